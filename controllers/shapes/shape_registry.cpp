#include "controllers/shapes/shape_registry.h"

#include "controllers/shapes/internal/basic_shapes.h"

std::vector<CShapeFactory*>& ShapeRegistry() {
    static std::vector<CShapeFactory*> registry;
    return registry;
}

namespace {

// The factories, with their prototypes, live until the program ends.
TShapeFactory<CCircleShape> s_circle("circle");
TShapeFactory<CFailShape> s_fail("fail");
TShapeFactory<CLineShape> s_line("line");

// One registrar for every shape, so that the order is fixed whatever order
// the linker puts the shapes' files in.
const struct ShapeRegistrar {
    ShapeRegistrar() {
        for (CShapeFactory* factory : {static_cast<CShapeFactory*>(&s_circle), static_cast<CShapeFactory*>(&s_fail),
                                       static_cast<CShapeFactory*>(&s_line)})
            ShapeRegistry().push_back(factory);
    }
} s_shapeRegistrar;

} // namespace
