// Obstacle descriptions: what an obstacle type is (a rock, a crate, a lamp
// post), read once from its description file (path_obstacle + name + ".qel")
// and shared by every obstacle of that type in any world. A description says
// how the obstacle collides (circle or polygon, physical or not, movable or
// not, mass and friction), how much damage it takes and what debris it
// leaves, whether it hoards light, and which model draws it with which
// animations. Set-up hands these to an obstacle's parts; the level writer
// asks a description for the resources it needs; the level editor draws its
// preview.
//
// ObstacleDescRegistry is the program-wide library of descriptions: names
// are requested (lower-cased), loaded together (a description may request
// the descriptions its debris is made of while it loads) and found by exact
// name or by their index in the loaded list, which is how the world makes an
// obstacle of a type and how an obstacle's view names its type.
//
// Ownership: the registry owns every description until Clear; nothing else
// deletes one, and obstacles keep plain references, so the world frees a
// level's descriptions only after its obstacles. A description points at its
// model in the model library, which owns it. A description whose file failed
// to load still joins the registry (the indices depend on it) but is not
// valid: nothing is made or set up from it. Window thread only.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLightSpriteEmitter;
class CModelDesc;
class CModelInstance;
class CWorldObject;
class ResourceList;

// Collision shape kinds a description gives its obstacles (the codes of
// CCollisionShape).
constexpr std::int32_t kObstacleShapeCircle = 3;
constexpr std::int32_t kObstacleShapePolygon = 4;

// Animation modes, tested as bits.
constexpr std::int32_t kObstacleAnimDamage = 1;
constexpr std::int32_t kObstacleAnimIdle = 2;

// Debris kinds, one per debris entry; 0 for a type that was not recognised.
constexpr std::uint8_t kDebrisItem = 'i';
constexpr std::uint8_t kDebrisParticle = 'p';
constexpr std::uint8_t kDebrisObstacle = 'o';

class CObstacleDesc {
public:
    CObstacleDesc() = default;
    virtual ~CObstacleDesc() = default;
    CObstacleDesc(const CObstacleDesc&) = delete;
    CObstacleDesc& operator=(const CObstacleDesc&) = delete;

    // Reads the description file of that name and checks it: debris lists,
    // debris kinds (requesting obstacle debris from the registry), shape,
    // model, animation mode, the model's animations (warnings only) and the
    // preview scale. Every fault is shown at once (ShowObstacleDescError or
    // the script layer's box) and answers false; what was set before the
    // failing step stays. Called by ObstacleDescRegistry::LoadRequested.
    bool Load(const std::string& descName);
    // The preview scale from the model's stored size vector: e the larger
    // of its first two components, (atan(e × model scale × preview
    // constant) / (π/2))² capped at 1. Not above 0 shows "Are shape
    // dimensions valid?" and answers false.
    bool ComputePreviewScale();

    // Set-up, part by part (CObstacle's set-up runs them in this order).
    // The shape placed at (x, y) (a polygon's vertices are offsets from that
    // point), a rigid body with the physics values when physical, and the
    // movable flag on the object and its shape while each is in no
    // collision world.
    void SetUpBody(CWorldObject& body, float x, float y) const;
    // A new emitter with the light values for a light hoarder (its owner
    // sets its position source and owns it), else null.
    CLightSpriteEmitter* MakeLightEmitter() const;
    // The instance rescaled to the model scale, its outline value and
    // sphere-map flag, attached to the model.
    void SetUpModel(CModelInstance& instance) const;
    // In idle mode the "idle" animation starts at full weight with a speed
    // of 0.9 to 1.1 drawn from the random source, so that neighbours do not
    // move in step; nothing otherwise.
    void StartIdleAnimation(CModelInstance& instance) const;

    // The model's name (without its folder) under "model", or the "no model
    // could be found" message; each obstacle debris name under "obstacle".
    void AddRequiredResources(ResourceList& list) const;
    // The model lit by a light of its own, centred at (0.5, 0.5) of the
    // current GL transform and scaled to the preview scale; the level
    // editor's obstacle panel sets the transform up. Nothing without a model.
    void DrawPreview() const;

    const std::string& GetName() const { return name; }
    // True once Load has passed every check.
    bool IsValid() const { return valid; }

    float previewConstant = 2.5f;
    std::int32_t index = -1; // place in the registry's loaded list
    std::string name;        // lower case, the file's base name
    std::int32_t shapeKind = 0;
    float rad = 1.0f; // circle radius
    std::vector<Vec2> vertices;
    kest_long randomRot = 0;
    float height = 0.0f;
    kest_long isPhysical = 1;
    kest_long isMobile = 1;
    float mass = 1.0f;
    float elasticity = 0.0f;
    float hardness = 0.0f;
    float drag = 0.0f;
    float sFric = 0.5f;
    float kFric = 0.05f;
    float stretchiness = 2.0f;
    float life = 100.0f;
    float hideLife = -1.0f;
    float hideTime = 0.0f;
    float colDamIgnore = 1.0f;
    float colDamCap = 1000.0f;
    std::vector<std::string> damageSounds;
    std::vector<float> debTimeLs, debTimeHs, debLifeLs, debLifeHs, debSpeedLs, debSpeedHs;
    std::vector<kest_long> debDieNums;
    std::vector<std::uint8_t> debKinds;
    std::vector<std::string> debNames;
    kest_long isLightHoarder = 0;
    Vec3 lightOffset;
    float startLight = 0.0f;
    float maxLight = 0.0f; // at or below 0.0001 the emitter keeps its own maximum
    float minGlowLight = 0.0f;
    float lightRange = 0.0f;
    float lightAttract = 0.0f;
    float emissionRate = 0.0f;
    float gfxLightOffset = 0.0f;
    float lightSoftness = 0.0f;
    std::int32_t animMode = kObstacleAnimDamage;
    CModelDesc* model = nullptr; // the model library's
    float modelScale = 1.0f;     // vis_res_model_scale
    kest_long modelOutlines = 1;
    kest_long modelSphereMap = 0;
    float previewScale = 1.0f;
    bool valid = false;

private:
    // Step by step, each showing its own message; false fails the load.
    bool CheckDebris(const std::vector<std::string>& types);
    bool BuildShape(std::string shape, const std::vector<float>& vertX, const std::vector<float>& vertY);
    bool LinkModel(const std::string& modelName);
    bool SetAnimMode(std::string animType);
    void CheckAnimations() const;
    // Multiplies the instance's vertices by the model scale over its own
    // scale and takes the model scale as its own.
    void Rescale(CModelInstance& instance) const;
    // "Obstacle Desc: " + name: the start of most messages.
    std::string Prefix() const;
};

// Shows text in a box captioned "CObstacleDesc Error" with a warning icon.
void ShowObstacleDescError(const std::string& text);

namespace ObstacleDescRegistry {

// Queues the name lower-cased (A to Z only). False when that text is
// queued or is the name of a loaded description.
bool Request(const std::string& name);
// Loads every queued name, the last queued first, with whatever the loads
// request; each description joins the loaded list with its index, whether
// its load succeeded or not. The queue is empty afterwards.
void LoadRequested();
// Deletes every loaded description, the last first. The queue stays.
void Clear();
// The first loaded description whose name equals name byte for byte.
CObstacleDesc* Find(const std::string& name);
// The loaded description at index, or null outside the list.
CObstacleDesc* At(int index);
int Count();

const std::vector<std::string>& RequestedNames();

} // namespace ObstacleDescRegistry
