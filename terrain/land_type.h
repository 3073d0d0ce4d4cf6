// Land types: named kinds of ground read from QEL files under the folder
// `path_land_type` names ("<name>.qel"). A land type says how its ground
// splats look, how it grips and sounds, how hard it is and which dust it
// throws up.
//
// Every terrain cell stores the 16-bit index of its land type, which is the
// land type's position in the program-wide g_LandTypeList (0xFFFF is "none",
// so 0 to 65534 are usable). A level names the land types it needs; the
// world queues each name with LoadLandTypeIfNeeded, then LoadLandType loads
// the queue. Land types stay until ClearLandTypes, so levels sharing one
// read its file once; indices restart at 0 after a clear.
//
// g_LandTypeList owns its land types. Their texture pointers refer into the
// texture library, which owns them; a land type never frees them.
#pragma once

#include "core/color_rgba.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTexture;
class ResourceList;

class CLandType {
public:
    // Sets name, runs the land type file (every key bound, colorRGB in its
    // table) and converts its colours and loads its textures. False when
    // the file could not be run: it is missing, its name is refused, or
    // path_land_type is missing; fields then keep their values. A file with
    // an error part way keeps what ran before the error and answers true.
    bool ParseLandTypeFile(const std::string& landTypeName);
    // Adds the name of every splat texture (folder stripped) under "texture";
    // the shine textures are not added.
    void GetLandTypeTextureNames(ResourceList& list) const;
    // A particle name drawn evenly from particles with the game's random
    // source, or the empty name (and no draw) when there are none.
    std::string RandomParticle() const;

    kest_long index = -1;                // position in g_LandTypeList
    std::vector<ColorRGBA> colors;       // splat colours, alpha 1
    std::vector<CTexture*> textures;     // splat textures that loaded, file order
    std::vector<float> spec_intensities; // splat shine intensities
    std::vector<CTexture*> spec_textures; // splat shine textures that loaded
    std::vector<std::string> particles;  // landing dust particle names
    float height_offset = 0.0f;          // splat height
    float min_rad = 1.0f;                // splat radius range
    float max_rad = 1.0f;
    kest_long random_rotation = 0;       // non-zero: splats turn at random
    float jitter = 0.1f;                 // splat position jitter
    kest_long footprints = 0;            // stored only
    float footprintColor[3] = {0.3f, 0.15f, 0.0f}; // stored only
    float footprint_opacity = 0.5f;      // stored only
    std::string sound_class;             // surface sound class; empty is silent
    float master_volume = 1.0f;          // factor on every surface sound volume
    float speed = 1.0f;                  // factor on character moves
    float traction = 1.0f;               // grip
    float grav_mult = 1.0f;              // gravity factor resting on the ground
    float damage = 0.0f;                 // stored only
    float hardness = 1.0f;               // landing damage factor
    float absorbency = 0.0f;             // stored only
    float dig_mult = 1.0f;               // factor on land changer edits
    float temperature = 300.0f;          // stored only
    kest_long paintable = 1;             // stored only
    std::string name;                    // lower case, as it was loaded
};

// Element i is the land type whose index is i.
extern std::vector<std::unique_ptr<CLandType>> g_LandTypeList;
// Lower-case names queued by LoadLandTypeIfNeeded and not loaded yet.
extern std::vector<std::string> g_PendingLandTypeNames;

// Lower-cases the name (A to Z only) and queues it unless it is queued or
// loaded already; true when it was queued.
bool LoadLandTypeIfNeeded(std::string name);
// Loads every queued name, the last queued first. Each gets the next index
// whether its file loaded or not, so a name is never tried twice. The queue
// is empty afterwards.
void LoadLandType();
// The first land type whose name equals name byte for byte (no lower-casing:
// a name with capitals finds nothing), or null.
CLandType* FindLandType(const std::string& name);
// The land type a cell's index names, or null for 0xFFFF and for an index
// past the end of g_LandTypeList (the list can be cleared under a living
// terrain): such a cell has no land type.
CLandType* LandTypeAt(std::uint32_t index);
// Deletes every land type; the queue is left as it is.
void ClearLandTypes();
