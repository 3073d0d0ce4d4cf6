// CCharacter: the one class behind the player and every other figure. A
// character is a physical object of the collision world (a circle with a
// rigid body), a drawable model, a replicated object, a member of factions,
// a target of damage, pushes and interaction, and the owner of attributes,
// skills, carried items, a paint brush, a light and a stack of behaviour
// controllers. The player is the character named exactly "player".
//
// The world makes characters through the factory this folder installs
// (world/world_character.h) and holds them through CWorldCharacter; code
// that meets only a collision shape finds the character behind it with
// CharacterFromWorldObject and its interfaces through the caster lists
// (characters/casters.h, physics/damage_receiver.h).
//
// The record (Save, Load) is part of level and save files: see
// character_record.cpp for its layout. The per-frame update, damage, the
// character file (a .npc file under path_character, read by the parser in
// characters/internal/npc_file_parser.h) and the actions join this class
// from their own files.
//
// Ownership: a character owns its kit (skills and carried items,
// characters/character_kit.h), its controllers, its pending control
// commands, its sensors, its brush, its model instance and its light; its
// world owns it (or, once its shape is in a collision world, the collision
// world deletes it when the shape is removed dead). The destructor leaves every list. Window thread only.
#pragma once

#include "characters/casters.h"
#include "characters/character_kit.h"
#include "characters/character_profile.h"
#include "characters/character_vitals.h"
#include "characters/controller.h"
#include "characters/paint_brush.h"
#include "characters/replica_target.h"
#include "characters/sensors.h"
#include "characters/stat_tracker.h"
#include "core/handle_list.h"
#include "core/vector.h"
#include "effects/light_sprites.h"
#include "effects/particle_system.h"
#include "items/item_desc.h"
#include "physics/category_bits.h"
#include "physics/damage_receiver.h"
#include "physics/object_ref.h"
#include "physics/world_object.h"
#include "scene/body_renderable.h"
#include "scene/model_instance.h"
#include "scene/pushable.h"
#include "terrain/terrain_contact.h"
#include "world/faction_file.h"
#include "world/replication/view_registry.h"
#include "world/world_character.h"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CGroundDecal;
struct MouseState;
class CKestWorld;
class CTexture;

// Category bits of every character's shape, and what it ignores (the
// sensing shapes, flares, items).
constexpr std::uint32_t kCharacterCategory = kCategoryMatter | kCategoryDamageable | kCategoryCharacter |
                                             kCategoryInteractable | kCategoryCollisionDamage |
                                             kCategoryCombatTarget;
constexpr std::uint32_t kCharacterIgnoreMask = kCategorySensing | kCategoryFlare | kCategoryItem;

// Why each base: every one is an interface a lower folder's list, registry
// or caster holds the character by. The parts that need no more than to ask
// their owner are members instead (the damage part, the replication view,
// the interaction part, the faction part, the pushable part that the
// pushing effects and the brush move and deform, the renderable part that
// the scene renderer's lists draw, outline and cast the shadow of), which
// the character answers as the body's owner (core/body_owner.h, world/world_body.h,
// through CWorldCharacter); so are the parts that ask it nothing (its ground
// contact) or that no list holds it by (its saved links).
class CCharacter : public CWorldObject,     // its body: the collision world steps, moves and collides it
                   public CWorldCharacter { // the world, below this folder, makes, lists and steps it
public:
    explicit CCharacter(int creationValue = 0);
    ~CCharacter() override;

    // ---- the update (character_update.cpp)

    // The collision world's per-step update, in this order: the queued
    // control changes (a jump or pop on an empty stack is dropped; a jump to
    // an unknown kind still removes the top), the top controller while
    // active, a replica's correction, the body step with the ground's
    // traction, the ground contact, the actions (close combat, skills,
    // light, animation, roll, hands, death), regeneration, bleeding while
    // badly hurt and, for the player, the interaction detector and levelling.
    void Update(float dt) override;
    // Carries out the queued control commands in order, as the update does
    // first: a jump or pop removes the top (dropped on an empty stack), a
    // jump or push makes the named controller. A level writer calls it so
    // that a character placed from its file stores the controller it names.
    void ApplyControlCommands();
    // Queues a control command (CControlCommand::Op) for the next update.
    void QueueControl(std::int32_t op, const std::string& controller, const std::string& parameters,
                      std::uint8_t flag) {
        m_commandQueue.emplace_back(op, controller, parameters, flag);
    }
    // Queues a push of the named controller for the next update.
    void QueuePushControl(const std::string& controller, const std::string& parameters, std::uint8_t flag) {
        QueueControl(CControlCommand::Push, controller, parameters, flag);
    }
    // Queues a pop: a controller ends itself with it, and is deleted at the
    // start of the next update.
    void QueuePopControl() { QueueControl(CControlCommand::Pop, "", "", 0); }
    // The "health" stat's value less the hurt total; a missing stat is made
    // (after the tracker's warning box, when it warns).
    float GetRemainingHealth() { return static_cast<float>(m_attributes.Get("health").Value()) - m_vitals.hurtTotal; }

    // ---- the actions in the update (character_actions.cpp)

    // Steers a client replica's body towards its replication target; the
    // update runs it only outside the server side of a view registry. While
    // the blend time of the last received update runs, the body's velocity
    // is blended toward the target's; a spring pulls it toward the target
    // throughout. Once the blend is spent the body is also damped toward
    // rest, critically for that spring with its own drag and ground friction
    // counted in, so it settles on the target without swinging.
    void ApplyNetCorrection(float dt);
    // The damping of the correction once its blend is spent, per second:
    // 2 sqrt(15), critical for the spring of 15 per second squared.
    static constexpr float kRestDamping = 7.745967f;
    // The combat sensor looks for enemies one frame in every 0.4 s, the
    // character faces the enemy it holds and strikes it every 1 / ccspeed
    // seconds with an explosion and a push circle; the player's item pull
    // sensor follows it.
    void UpdateCloseCombat(float dt);
    // The light follows the character 1.75 above its base; its attraction
    // is the attribute "attract".
    void UpdateLightAttraction(float dt);
    // Attack, breathe and run weights, the walk clock, the model's update
    // inside the deformation, and the body's height from the model.
    void UpdateAnimation(float dt);
    // A rolling character turns over as it moves and rights itself when slow,
    // fighting or squashed.
    void UpdateRoll(float dt);
    // The player's interaction detector follows it in its collision world.
    void PlaceInteractionDetector();

    // ---- the hands and death (character_hands.cpp, character_death.cpp)

    // The player's mouse buttons become pose changes of its brush (the left
    // one paints; releasing every button lets go, never during a punch or a
    // hurt pose); the brush gets its target from the aim point, its paint
    // values from the attributes and its reach from the distance, then
    // updates. Only the player in a world; the first form reads g_Mouse.
    void UpdateHands(float dt);
    void UpdateHands(float dt, const MouseState& mouse);
    // While a death state is set: a non-player's carried items scattered
    // once, the squash fading into an imprint on the ground after landing,
    // then (squashed or burst) the dead flags, the death script and the
    // experience handed to the player.
    void UpdateDeath(float dt);
    // Close combat's blow at the held target: an explosion and a push circle
    // there, a sound, and the attack timer set to the attack period.
    void Strike();

    // ---- the record (character_record.cpp)

    // Writes the character record; purges gone items first. False when a
    // part's record fails.
    bool Save(std::ostream& out);
    // Reads a character record over this character; false on the first
    // failing or out-of-bounds part (the character is then partly loaded).
    bool Load(std::istream& in) override;
    // Stores the name and reads path_character + name + ".npc" into the
    // character (characters/npc_file_parser.cpp). False, after the box, when
    // the file does not open or an entry stops it; what earlier entries set
    // stays.
    bool LoadNpcFile(const std::string& fileName);
    // Runs the text of a .npc file's general entry with its keys bound and
    // the terrain contact's commands, then applies the body, factions,
    // model, texture, grasper and death mode (character_general.cpp). False
    // when the run fails (its box names sourceName, the file the text came
    // from); nothing after the run is applied then.
    bool ParseNpcGeneral(std::istream& in, const std::string& sourceName = std::string());
    // Creates the controller the command names, pushes it and hands it its
    // parameter text; the command's parameters become the source name
    // ("inline", "local" or the file name). False for an unknown controller
    // (nothing pushed), a script file that does not open (pushed without
    // parameters) or parameters the controller refuses.
    bool PushControlFromCommand(CControlCommand& command);
    // Deletes every controller (top first) and every queued command.
    void ClearControllers();
    // Copies source into target (an existing character): see character_clone.cpp.
    static void Clone(const CCharacter& source, CCharacter& target);

    // ---- skills, movement and effects (character_items.cpp)

    // Puts a new skill of the named description, made for this character,
    // into the kit's slot (the old skill deleted first); false when the slot
    // lies outside the slots or no skill was made (the slot is then empty).
    bool SetSkill(int index, const std::string& descName);
    // Scales a wanted move by speed, mass, air and ground, and adds it to
    // the body's forces.
    void ScaleMoveBySpeed(Vec2& move);
    // Stands still where it is: a walk to a point or a move in a direction
    // ends and the body stops on the ground (set down somewhere else, or
    // come to whom it talks to). Keys still held move it at its next update.
    void Halt();
    CParticleHandle EmitParticles(const std::string& particleName);
    CGroundDecal* MakeLeakDecal(const std::string& textureName, float width, float height);
    // The override colour from a packed script colour (red in the low byte,
    // alpha 1; the top byte and anything beyond 32 bits ignored), flag set.
    void SetOverrideColour(double packed);
    // Flags the world object and its shape dead.
    void MarkDead();

    // ---- parts

    std::unique_ptr<CViewBase> MakeView() override;
    // Its renderable part, which the scene renderer's lists hold and which
    // shows its model.
    CRenderable& RenderPart() { return m_renderable; }
    const CRenderable& RenderPart() const { return m_renderable; }
    // What the renderable part asks: drawing forwards to the model instance.
    void Draw(CRenderState* state);
    void DrawOutline(float eyeX, float eyeY, float eyeZ);
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded);
    const float* ComputeWorldMatrix(float* scratch);
    void ComputeLocalBounds(Vec3* min, Vec3* max);
    bool HitSegment(const Vec3* start, const Vec3* end);
    // CWorldObject: its drawable slot is DrawDebug, the model drawn under
    // the world matrix with a plain render state.
    void Draw() override;
    void DrawDebug();
    void OnCollide(CCollisionShape* other) override;
    // Its pushable part: the pushing effects and the brush move and deform
    // the character through it, and a puller holds it by its link.
    CPushable& PushPart() { return m_pushable; }
    const CPushable& PushPart() const { return m_pushable; }
    // CBodyOwner, what the pushable part asks: moves the character from
    // point a towards point b within time t, its velocity change limited by
    // force / mass × t; a limited push also spins it (character_damage.cpp).
    // Only a movable shape is pushed.
    void Push(float fromX, float fromY, float toX, float toY, float force, float dt) override;
    // Its damage part: damage found from its shape (blasts, shots, burning
    // ground) hurts the character, and collisions read its hardness and
    // damage limits, through it.
    CDamageProps& DamagePart() { return m_damageProps; }
    // CBodyOwner, what the damage part asks (character_damage.cpp). TakeDamage divides by "res",
    // shows the number, lets the brush's paint soak the hit, runs the
    // on-damage script, bleeds, and kills the character when its health is
    // used up; it answers the damage taken. While damage records are kept
    // it records the hit, as shown, with its marked source. Heal lowers the hurt total, never
    // below 0, and answers the amount given.
    float TakeDamage(float amount, DamageType kind) override;
    float Heal(float amount) override;
    float GetHardness() const override { return m_vitals.hardnessValue; }
    float GetDamageIgnore() const override { return m_vitals.damageIgnore; }
    float GetDamageCap() const override { return m_vitals.damageCap; }
    // Its faction part: sensors and controllers tell friend from foe by it,
    // and find it from the character's shape.
    CFactionSet& FactionPart() { return m_factions; }
    const CFactionSet& FactionPart() const { return m_factions; }
    // CBodyOwner, what the faction part asks: the shape's centre and base
    // height (0 without a shape).
    Vec3 GetPosition() const override;
    // Its interaction part: the player's interaction detector finds it from
    // the character's shape and asks the character through it.
    CInteractable& InteractPart() { return m_interact; }
    // CBodyOwner, what the interaction part asks
    float DistanceTo(float x, float y, float z) override;
    void Highlight(float strength) override;
    bool Interact() override;
    // CWorldCharacter
    CWorldObject& WorldObject() override { return *this; }
    WorldBody BodyParts() override {
        return {.contact = &m_contact,
                .shape = CWorldObject::shape,
                .renderable = &m_renderable,
                .emitter = &m_emitter,
                .pushable = &m_pushable,
                .viewable = &m_view};
    }
    CLightSpriteEmitter& Emitter() { return m_emitter; }
    // Its ground contact: its terrain's list holds it on the ground and
    // gives its traction; the character file's scripts fill its sounds.
    CTerrainContact& Contact() { return m_contact; }
    const CTerrainContact& Contact() const { return m_contact; }
    // Its saved links: each link end points back at this list.
    CObjectRefList& Links() { return m_links; }
    const std::string& CharacterName() const override { return m_name; }
    int CreationValue() const override { return m_creationValue; }
    void SetActive(bool on) override { m_active = on ? 1 : 0; }

    THandleList<THandleListMember>& OwnerList() override { return m_attached; }
    double HealthValue() override { return m_attributes.Get("health").Value(); }
    float HurtTotal() const override { return m_vitals.hurtTotal; }
    void FadeBrushTo(float target, float seconds) override { m_brush.FadeTo(target, seconds); }
    void UpdateBrush(float dt, CKestWorld& world) override { m_brush.Update(dt, world); }
    CModelInstance* BrushModel() override { return &m_brush.grasper; }
    std::int16_t DeathState() const override { return m_vitals.deathState; }
    void Report(CharacterReport& out) override;

    bool IsPlayer() const { return m_name == "player"; }
    bool IsDead() const { return dead; }
    // The world whose list holds the character, or null.
    CKestWorld* GetWorld() const { return CWorldCharacter::World(); }
    int GetWorldIndex() const { return CWorldCharacter::WorldIndex(); }

    // ---- the parts, for those that use or step them

    CCharacterVitals& Vitals() { return m_vitals; }
    const CCharacterVitals& Vitals() const { return m_vitals; }
    // Its names, model turn, aim, walk clock, roll, levelling show and
    // interaction (characters/character_profile.h).
    CCharacterProfile& Profile() { return m_profile; }
    const CCharacterProfile& Profile() const { return m_profile; }
    CCharacterKit& Kit() { return m_kit; }
    const CCharacterKit& Kit() const { return m_kit; }
    CReplicaTarget& Replica() { return m_replica; }
    const CReplicaTarget& Replica() const { return m_replica; }
    SteeringState& Steering() { return m_steering; }
    const SteeringState& Steering() const { return m_steering; }
    CCombatSensor& CombatSensor() { return m_combatSensor; }
    CItemPullSensor& ItemPullSensor() { return m_itemPullSensor; }
    CInteractionDetector& InteractionDetector() { return m_interactionDetector; }
    TStatTracker<CStat>& Attributes() { return m_attributes; }
    const TStatTracker<CStat>& Attributes() const { return m_attributes; }
    // Named numbers the character record carries with it.
    TStatTracker<double>& Values() { return m_values; }
    const TStatTracker<double>& Values() const { return m_values; }
    const CLightSpriteEmitter& Emitter() const { return m_emitter; }
    CPaintBrush& Brush() { return m_brush; }
    const CPaintBrush& Brush() const { return m_brush; }
    CModelInstance& Model() { return m_model; }
    const CModelInstance& Model() const { return m_model; }
    // The control stack, the last the top; the character owns its
    // controllers and deletes them (ClearControllers, a pop, the destructor).
    const std::vector<CController*>& Controllers() const { return m_controllers; }
    void PushController(CController* controller) { m_controllers.push_back(controller); }
    // The control commands waiting for the next update, first first.
    const std::deque<CControlCommand>& CommandQueue() const { return m_commandQueue; }
    void DropControlCommands() { m_commandQueue.clear(); }

    // ---- what it is and shows

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& ModelName() const { return m_modelName; }
    CTexture* Texture() const { return m_texture; }
    std::uint8_t ColourOverride() const { return m_colourOverride; }
    const ColorRGBA& OverrideColour() const { return m_overrideColour; }
    // The override colour, flag set.
    void SetOverrideColour(const ColorRGBA& colour) {
        m_overrideColour = colour;
        m_colourOverride = 1;
    }
    // Clears the flag; the colour stays for the next override.
    void ClearColourOverride() { m_colourOverride = 0; }
    std::uint8_t Active() const { return m_active; }

private:
    // ---- fields, in the character's order

    // Its renderable part, which shows the model and asks the character.
    // First of the parts: it leaves the scene renderer's list after every
    // other part that is in it (the brush's grasper), which keeps the order
    // of the list's other members.
    TBodyRenderable<CCharacter> m_renderable{*this, m_model};
    CTerrainContact m_contact; // its ground contact, in its terrain's list
    CBodyView m_view{*this};   // its replication view, which asks the character for its view
    CCharacterVitals m_vitals; // damage and death
    CDamageProps m_damageProps{*this}; // its damage part, which asks the character
    CObjectRefList m_links;    // its saved links, in its record
    CInteractPart m_interact{*this}; // its interaction part, which asks the character
    CFactionSet m_factions{*this}; // its faction part, which asks the character where it stands
    CCharacterKit m_kit;       // skill slots and carried items
    CCharacterProfile m_profile; // names, model turn, aim, walk clock, roll, levelling, interaction
    CReplicaTarget m_replica; // a client copy's pull towards its server's character
    SteeringState m_steering;
    CCombatSensor m_combatSensor{this};
    CItemPullSensor m_itemPullSensor;
    CInteractionDetector m_interactionDetector;
    std::string m_name = "Veska";
    std::string m_modelName; // the character file's model, whether it loaded or not
    TStatTracker<CStat> m_attributes;
    CLightSpriteEmitter m_emitter;
    CPaintBrush m_brush;
    CModelInstance m_model;
    // its pushable part, which shows the model and asks the character
    CBodyPushable m_pushable{*this, m_model, m_renderable, &m_damageProps};
    CTexture* m_texture = nullptr;
    std::uint8_t m_colourOverride = 0;
    ColorRGBA m_overrideColour{0.0f, 0.0f, 0.0f}; // alpha 1
    std::vector<CController*> m_controllers; // the last is the top
    std::deque<CControlCommand> m_commandQueue;
    std::uint8_t m_active = 1;
    const std::int32_t m_creationValue;
    TStatTracker<double> m_values{false};

    // The owner list: handles attached to the character (indicator markers),
    // every one detached when the character goes.
    THandleList<THandleListMember> m_attached;

    Matrix4 m_worldMatrix;

    // The hits taken since they were last taken away, while damage records
    // are kept (character_damage.cpp).
    std::vector<DamageRecord> m_damageRecords;
    void RecordHit(float amount);

    // The bookkeeping after the actions (character_update.cpp).
    void Regenerate(float dt);
    void Bleed(float dt);
    void LevelUp(float dt);
    // The death sequence's parts (character_death.cpp).
    void DropCarriedItems();
    void LeaveImprint();
    void Burst();
    void RunDeathScript();
    void GiveExperience();
    // The traction of the land type under the character: 1 off a terrain
    // and on land without a type.
    float GroundTraction() const;
};

// The character owning the shape (a circle or polygon carrying the
// character bit), or null.
CCharacter* CharacterFromWorldObject(CCollisionShape* shape);

// The unit's light brackets, written by every character construction: the
// count (ch_light_brackets, at least 1) and the light each bracket spans.
int CharacterLightBrackets();
float CharacterBracketSize();

// What makes a character's replication view: the character view lives in
// net/, above this folder, which installs it at start-up. Without one a
// character makes no view (it still registers, and replicates nothing).
using CharacterViewFactory = std::unique_ptr<CViewBase> (*)(CCharacter& character);
void SetCharacterViewFactory(CharacterViewFactory factory);
