// The obstacle stand-in's parts and the factory the world makes obstacles
// through.
#include "objects/obstacles/obstacle.h"

#include "objects/obstacles/obstacle_desc.h"

#include <cstring>

const float* CObstacle::CNoDraw::ComputeWorldMatrix(float* scratch) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(scratch, kIdentity, sizeof kIdentity);
    return scratch;
}

void CObstacle::CNoDraw::ComputeLocalBounds(Vec3* min, Vec3* max) {
    *min = {-0.5f, -0.5f, -0.5f};
    *max = {0.5f, 0.5f, 0.5f};
}

void CObstacle::Update(float dt) {
    CWorldObject::Update(dt);
    HandleContact(dt, this, nullptr, nullptr);
}

namespace {

class CObstacleMaker : public CObstacleFactory {
public:
    CWorldObstacle* MakeEmpty() override { return new CObstacle; }
    // A description whose file failed to load makes nothing.
    CWorldObstacle* MakeFromDescription(int index, float x, float y) override {
        const CObstacleDesc* desc = ObstacleDescRegistry::At(index);
        if (!desc || !desc->IsValid()) return nullptr;
        auto* obstacle = new CObstacle;
        obstacle->descName = desc->GetName();
        desc->SetUpBody(*obstacle, x, y);
        return obstacle;
    }
};

const struct ObstacleFactoryInstaller {
    ObstacleFactoryInstaller() {
        static CObstacleMaker maker;
        SetObstacleFactory(&maker);
    }
} s_obstacleFactory;

} // namespace
