// The obstacle's construction, set-up from its description, its small
// operations, and the factory the world makes obstacles through.
#include "objects/obstacles/obstacle.h"

#include "objects/obstacles/obstacle_desc.h"
#include "physics/collision_shape.h"

#include <algorithm>
#include <limits>

namespace {

class CObstacleMaker : public CObstacleFactory {
public:
    CWorldObstacle* MakeEmpty() override { return new CObstacle; }
    // A description whose file failed to load makes nothing.
    CWorldObstacle* MakeFromDescription(int index, float x, float y) override {
        const CObstacleDesc* desc = ObstacleDescRegistry::At(index);
        if (!desc || !desc->IsValid()) return nullptr;
        auto* obstacle = new CObstacle;
        obstacle->SetUp(*desc, x, y);
        return obstacle;
    }
};

const struct ObstacleFactoryInstaller {
    ObstacleFactoryInstaller() {
        static CObstacleMaker maker;
        SetObstacleFactory(&maker);
    }
} s_obstacleFactory;

// The obstacle's damage part behind the shape, or null.
CDamageProps* ObstacleDamagePart(CCollisionShape* shape) {
    CObstacle* obstacle = CObstacle::FromBody(shape);
    return obstacle ? &obstacle->DamagePart() : nullptr;
}

} // namespace

CObstacle::CObstacle() {
    RegisterDamageCasters<CDamageProps, &ObstacleDamagePart>();
    SetCategoryFlags(kObstacleCategory);
    debugColor.Set(1.0f, 1.0f, 1.0f, 1.0f);
}

CObstacle::~CObstacle() {
    // The light leaves the light sprites before anything else goes; the
    // world's list, the renderer, the terrain, the pushable list and the
    // registry are left by the parts' own destructors.
    emitter.reset();
}

CObstacle* CObstacle::FromBody(CCollisionShape* s) {
    if (!s || !(s->categoryFlags & kCategoryObstacle)) return nullptr;
    return dynamic_cast<CObstacle*>(WorldObjectOwning(s));
}

void CObstacle::SetUp(const CObstacleDesc& desc, float x, float y) {
    desc.SetUpBody(*this, x, y);
    m_desc = &desc;
    m_pushable.pushFactor = desc.stretchiness;
    life = desc.life;
    hideLife = hideLifeInitial = desc.hideLife;
    hideTime = desc.hideTime;
    emitter.reset(desc.MakeLightEmitter());
    if (emitter) emitter->ownerObject = &m_renderable;
    desc.SetUpModel(model);
    m_renderable.castsShadow = model.castsShadow;
    m_renderable.mutualShadows = model.mutualShadows;
    desc.StartIdleAnimation(model);
    m_renderable.MarkGeometryChanged();
}

float CObstacle::GetMaxLife() const { return m_desc ? m_desc->life : -1.0f; }

std::string CObstacle::DescName() const { return m_desc ? m_desc->GetName() : std::string(); }

float CObstacle::GetHardness() const { return m_desc ? m_desc->hardness : 0.0f; }
float CObstacle::GetDamageIgnore() const { return m_desc ? m_desc->colDamIgnore : 0.0f; }
float CObstacle::GetDamageCap() const { return m_desc ? m_desc->colDamCap : 0.0f; }

void CObstacle::OnCollide(CCollisionShape* other) {
    CWorldObject::OnCollide(other);
    if (shape) ComputeCollisionDamage(shape, other);
}

float CObstacle::ShapeWidth() const {
    if (const CWorldObjectCircle* c = CircleShape()) return 2.0f * c->radius;
    if (const CWorldObjectPolygon* p = PolygonShape()) return p->maxX - p->minX;
    return 0.0f;
}

float CObstacle::ShapeDepth() const {
    if (const CWorldObjectCircle* c = CircleShape()) return 2.0f * c->radius;
    if (const CWorldObjectPolygon* p = PolygonShape()) return p->maxY - p->minY;
    return 0.0f;
}

float CObstacle::ShapeArea() const {
    return std::min(ShapeWidth() * ShapeDepth(), std::numeric_limits<float>::max());
}
