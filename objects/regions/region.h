// Regions: invisible polygon areas on the ground where level designers
// attach scripts and dialogues to the map. A region watches the characters
// that touch its polygon and, as its region file (.drd, read by
// LoadRegionFile, region_file.cpp) asks, runs actions while one stands in it
// (over triggers, at most once a second each), when one enters or leaves it
// (pass triggers), or when the player examines it. An action is QEL text,
// run in a fresh script instance in which this_x and this_y give the
// region's centre, or an event description handed to the action world's
// pending event, which the world starts as a dialogue. A solid region has an
// immovable body: it blocks movement like a wall and runs no touch triggers.
//
// The world makes regions by class id (level and save files, the level
// editor) into its region list; the polygon joins the collision world, which
// reports touches and then runs the per-frame update (touches first, so a
// character is seen entering in the frame of its first touch).
//
// Record (after the class id, little-endian): vertex count (u16), a
// reserved byte (written 0, ignored), solid (u8: 1 with a body), each vertex
// as x, y (f32) and its selected flag (u8), then the region file's name as
// NUL-terminated bytes (may be empty). Triggers are not saved: loading reads
// the region file anew.
//
// Ownership: the world owns its regions; a region owns its polygon (and its
// body), its actions and triggers. The pass triggers' character lists hold
// identities only: compared and sorted by address, never followed. Window
// thread only.
#pragma once

#include "characters/casters.h"
#include "core/vector.h"
#include "physics/category_bits.h"
#include "physics/world_object.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CCharacter;
class CKestWorld;

// Category bits of a region's polygon: a region the interact probe touches.
constexpr std::uint32_t kRegionCategory = kCategoryRegion | kCategoryInteractable;

struct RegionAction {
    enum Kind : std::int32_t { kScript = 1, kEvent = 2 };
    std::string text;
    std::int32_t kind = kScript;
};
using RegionActions = std::vector<RegionAction>;

// Fires its actions while a character of its name (any, when empty) stands
// in the region: at the first touch, then once per interval.
struct RegionOverTrigger {
    RegionActions actions;
    std::string name;
    float interval = 1.0f;
    float timer = 0.0f;
};

// Fires its enter actions for each character of its name (any, when empty)
// that arrives, its exit actions for each one that leaves.
struct RegionPassTrigger {
    RegionActions enterActions;
    RegionActions exitActions;
    std::string name;
    std::vector<const CCharacter*> previous; // touched in the last frame, sorted
    std::vector<const CCharacter*> current;  // touched in this frame
};

// The world object half of a region. The world's entity update and the
// collision world's shape update share the name Update; a region works in
// the shape's (after the step's touches), so this half takes that one and
// hands it on as UpdateTriggers, and the entity's Update stays the base's,
// which does nothing.
class CRegionShape : public CWorldObject {
public:
    // The world object's own update, then UpdateTriggers.
    void Update(float dt) final;

protected:
    virtual void UpdateTriggers(float dt) = 0;
};

class CRegion : public CWorldEntity, public CRegionShape, public CInteractable {
public:
    // Category kRegionCategory, ignoring nothing, not movable, with the placeholder
    // polygon far outside any level; the first region of the run registers
    // the regions' interactable caster.
    CRegion();
    ~CRegion() override;

    // The region type's registration, made by the first call (the static
    // registrar's, before the program entry).
    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // ---- the entity (region.cpp)

    // Joins world's region list, leaving any other list first; false when
    // the world has no region list or the region is already in it.
    bool Init(CKestWorld* world) override;
    // Queues the polygon into the collision world.
    WorldBody BodyParts() override;
    // Writes the record; false when the vertex count does not fit its field.
    bool Save(std::ostream& out) const override;
    // Reads the record and then the region file it names. False on a short
    // record (the region unchanged) or a region file that does not load (the
    // record's vertices, flags and body kept).
    bool Load(std::istream& in) override;
    // Always (0, 0, 0).
    Vec3 GetPosition() const override { return {}; }

    // Replaces the vertices (none selected), marks the region closed and
    // rebuilds the polygon when there are three or more.
    void SetVertices(const std::vector<Vec2>& points);
    // The polygon from the whole vertex list, the last vertex its reference
    // point; with fewer than three the polygon stays as it was.
    void RebuildPolygon();
    // Makes the region solid: an immovable body of mass 1e11, drag 5, no
    // friction, no bounce, linked into the polygon's collision world.
    void ResetBody();
    // The mean of the vertices; (0, 0) without any.
    Vec2 GetCentroid() const;

    // ---- the triggers (region_triggers.cpp)

    // A character's shape touching the polygon feeds the first over trigger
    // and the first pass trigger of its name; a solid region ignores touches.
    void OnTouch(CCollisionShape* other) override;
    // Runs the actions in order; false at the first script action whose run
    // fails (the rest do not run).
    bool FireActions(const RegionActions& actions);

    // ---- the interactable (region.cpp)

    // From the point to the reference point (the last vertex), less half the
    // polygon's width.
    float DistanceTo(float x, float y, float z) override;
    // With examine actions, the closer the more often: three sparkles at
    // random points inside the polygon, 1 to 2 above the ground there.
    void Highlight(float strength) override;
    // The examine actions' FireActions; false without any.
    bool Interact() override;

    // ---- the region file (region_file.cpp)

    // Stores name as the file name and adds the triggers of
    // path_region + name + ".drd" to those already held. False (after the
    // box) when path_region is missing, the name is refused or the file does
    // not open, or at the first bad entry (the triggers read before it stay).
    bool LoadRegionFile(const std::string& name);

    // ---- the level editor's region tool (region_edit.cpp)

    // The first vertex, in list order, strictly closer to (x, y) than r; -1
    // when none.
    int FindVertex(float x, float y, float r) const;
    // Open: a point within r of the first vertex closes the region (the
    // polygon rebuilt, which keeps the placeholder below three vertices),
    // any other point is appended. Closed: the point becomes a vertex of the
    // first edge, starting with the closing one (last to first, so the point
    // becomes vertex 0), that passes within r of it. False when a closed
    // region has no edge near the point.
    bool InsertVertexOnEdge(float x, float y, float r);
    // False for an index outside the list; rebuilds when three or more remain.
    bool RemoveVertex(int index);
    void ClearSelection();
    // When the polygon overlaps the rectangle, every vertex within it (grown
    // by 0.25 on each side) gets the select flag; others keep theirs.
    void SelectVerticesInRect(Vec2 min, Vec2 max, bool select);
    // Both do nothing without a selected vertex, else change the selected
    // ones and rebuild. The rotation turns by a radians about the centre in
    // the sense of Vec2::Rotate.
    void MoveSelected(float dx, float dy);
    void RotateSelected(float a, float cx, float cy);
    // Drops the selected vertices (the rest keep their order), clears the
    // selection and rebuilds when three or more remain.
    void DeleteSelected();
    // Asks for a region file in the Open dialog, starting in path_region, and
    // loads it (its triggers join those held). False when cancelled, when the
    // file lies outside path_region or when it does not load.
    bool ChooseSourceFile();

    // ---- the level editor's map view (region_draw.cpp)

    // The outline, the corners and the file name at the centroid, in the
    // current top-down projection.
    void Draw() override;

    std::string fileName; // under path_region, without ".drd"; empty: none
    RegionActions examineActions;
    RegionActions continuousActions; // read from the file, never run
    std::vector<RegionOverTrigger> overTriggers;
    std::vector<RegionPassTrigger> passTriggers;
    std::vector<Vec2> vertices;
    std::vector<std::uint8_t> selected; // one per vertex, 1 = selected
    std::int32_t selectedCount = 0;
    std::uint8_t closed = 0;

private:
    // Counts the over timers down and walks every pass trigger's previous
    // and current lists, firing enter and exit actions.
    void UpdateTriggers(float dt) override;
};
