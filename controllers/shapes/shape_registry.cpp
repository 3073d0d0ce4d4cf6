#include "controllers/shapes/shape_registry.h"

#include "controllers/shapes/internal/basic_shapes.h"
#include "controllers/shapes/internal/drawn_shapes.h"

std::vector<CShapeFactory*>& ShapeRegistry() {
    static std::vector<CShapeFactory*> registry;
    return registry;
}

namespace {

// The factories, with their prototypes, live until the program ends.
TShapeFactory<CCircleShape> s_circle("circle");
TShapeFactory<CFailShape> s_fail("fail");
TShapeFactory<CLineShape> s_line("line");
TShapeFactory<CScribbleShape> s_scribble("scribble");
TShapeFactory<CSpiralShape> s_spiral("spiral");
TShapeFactory<CStarShape> s_star("star");

// One registrar for every shape, so that the order is fixed whatever order
// the linker puts the shapes' files in.
const struct ShapeRegistrar {
    ShapeRegistrar() {
        CShapeFactory* const inOrder[] = {&s_circle, &s_fail, &s_line, &s_scribble, &s_spiral, &s_star};
        for (CShapeFactory* factory : inOrder) ShapeRegistry().push_back(factory);
    }
} s_shapeRegistrar;

} // namespace
