// Makes the game's bundled models under Data/models/: crate.dam, a textured
// box of one material that sags and bulges as it is damaged ("damage"),
// figure.dam, a character-sized figure of about a thousand
// triangles with two skins and the animations "walk", "cast", "breathe" and
// "look" (the last two for the character screen's view) and the moving and
// fighting ones a character plays ("runf", "runb", "runl", "runr",
// "attack", "shoot", and a pusher's "push"), in the red tunic of the village
// and the road's foes; hero.dam, the same figure in the hero's blue one;
// elder.dam, the same figure stooped in an elder's robe; the models of the bundled obstacles: rock.dam, a lumpy boulder that chips as it is damaged
// ("damage"), and lamp_post.dam, an iron post with a glowing lamp that sways
// ("idle"), bends when hit ("damage") and sinks into the ground and rises
// again ("hide", "unhide"), and grasper.dam, the paint brush a character's
// hand holds ("idle", "make_fist", "fist").
// The bundled items lie on the ground with an "idle" animation each: gem.dam,
// a cut crystal that bobs and turns, and pebble.dam, a small stone that rocks.
// bomb_01.dam is the boom skill's bomb, an iron ball with a fuse neck, laid
// along +y (the bomb stands it up); flare.dam the flare skill's flare, a
// stick with a glowing head, and 50_01.dam its demon, a horned red bulk
// with glowing eyes, also laid along +y.
// The meshes are built here from closed parts and written with the game's
// own .dam writer (scene/dam_file.h); their textures come from
// tools/make_textures.cpp. A run gives the same bytes every time.
//
// Conventions of the bundled models: z is up and the model stands on z = 0;
// the figure faces -y. Every triangle is wound clockwise seen from outside in
// world coordinates (the game's camera mirrors x, so these are its front
// faces), normals point outward, and every mesh is closed, so every edge has
// its neighbour. The reserved vector carries the model's size.
//
// Build and run with tools/make_models.sh.
#include "platform/atomic_save.h"
#include "scene/dam_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// The geometry of frame 0 as it is built, with the part of every vertex and
// triangle so the frames can pose the parts apart.
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<float> texCoords;
    std::vector<std::uint32_t> indices;
    std::vector<int> vertexPart;
    std::vector<int> trianglePart;

    std::uint32_t AddVertex(int part, const Vec3& p, const Vec3& n, float u, float v) {
        positions.push_back(p);
        normals.push_back(n);
        // Texture rows are stored bottom-up, so v, measured from the top of
        // the picture as the painters do, is flipped here.
        texCoords.push_back(u);
        texCoords.push_back(1.0f - v);
        vertexPart.push_back(part);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    // Adds the triangle wound clockwise seen from outside: its right-handed
    // normal must point against the outward vertex normals.
    void AddTriangle(int part, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 n = (positions[b] - positions[a]).Cross(positions[c] - positions[a]);
        const Vec3 out = normals[a] + normals[b] + normals[c];
        if (n.Dot(out) > 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
        trianglePart.push_back(part);
    }
};

Vec3 Normalized(Vec3 v) {
    v.Normalize();
    return v;
}

// ------------------------------------------------------------- crate

void AddBoxFace(Mesh& m, const Vec3& centre, const Vec3& normal, const Vec3& right, const Vec3& up) {
    const std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const auto& c : corners)
        m.AddVertex(0, centre + right * c[0] + up * c[1], normal, (c[0] + 1.0f) * 0.5f, (1.0f - c[1]) * 0.5f);
    m.AddTriangle(0, first, first + 1, first + 2);
    m.AddTriangle(0, first, first + 2, first + 3);
}

// A box of side 1 standing on z = 0, centred on the z axis.
Mesh BuildCrate() {
    Mesh m;
    const float h = 0.5f;
    const Vec3 c{0.0f, 0.0f, h};
    AddBoxFace(m, c + Vec3{h, 0, 0}, {1, 0, 0}, {0, h, 0}, {0, 0, h});
    AddBoxFace(m, c + Vec3{-h, 0, 0}, {-1, 0, 0}, {0, -h, 0}, {0, 0, h});
    AddBoxFace(m, c + Vec3{0, h, 0}, {0, 1, 0}, {-h, 0, 0}, {0, 0, h});
    AddBoxFace(m, c + Vec3{0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, h});
    AddBoxFace(m, c + Vec3{0, 0, h}, {0, 0, 1}, {h, 0, 0}, {0, h, 0});
    AddBoxFace(m, c + Vec3{0, 0, -h}, {0, 0, -1}, {h, 0, 0}, {0, -h, 0});
    return m;
}

// ------------------------------------------------------------- figure

// A closed surface of revolution about a vertical axis: from the bottom pole
// at base to the top pole height above it, with radius(s) at the fraction s
// of the height, an elliptic cross-section (sx, sy), slices around and rings
// between the poles. It takes the picture's rows v0 (top) to v1 (bottom).
struct Lathe {
    Vec3 base;
    float height;
    std::function<float(float)> radius;
    int slices;
    int rings;
    float sx = 1.0f, sy = 1.0f;
    float v0, v1;
};

Vec3 LathePoint(const Lathe& l, float s, float angle) {
    const float r = l.radius(s);
    return l.base + Vec3{r * l.sx * std::cos(angle), r * l.sy * std::sin(angle), s * l.height};
}

// The outward normal from the surface's partial derivatives.
Vec3 LatheNormal(const Lathe& l, float s, float angle) {
    const float ds = 1e-3f, da = 1e-3f;
    const Vec3 alongS = LathePoint(l, std::min(s + ds, 1.0f), angle) - LathePoint(l, std::max(s - ds, 0.0f), angle);
    const Vec3 around = LathePoint(l, s, angle + da) - LathePoint(l, s, angle - da);
    Vec3 n = Normalized(around.Cross(alongS));
    const Vec3 radial{std::cos(angle) / l.sx, std::sin(angle) / l.sy, 0.0f};
    if (n.Dot(radial) < 0.0f) n = -n;
    return n;
}

void AddLathe(Mesh& m, int part, const Lathe& l) {
    const int S = l.slices;
    // Rings crowd towards the poles, where the profile turns fastest.
    const auto ringS = [&l](int i) {
        return 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(l.rings + 1));
    };
    const auto rowV = [&l](float s) { return l.v1 + (l.v0 - l.v1) * s; };
    // One pole vertex a slice, so each pole triangle has its own texture column.
    std::vector<std::uint32_t> bottom, top;
    for (int j = 0; j < S; ++j) {
        const float u = (static_cast<float>(j) + 0.5f) / static_cast<float>(S);
        bottom.push_back(m.AddVertex(part, l.base, {0, 0, -1}, u, l.v1));
        top.push_back(m.AddVertex(part, l.base + Vec3{0, 0, l.height}, {0, 0, 1}, u, l.v0));
    }
    // Rings with the seam vertex doubled (u 0 and 1).
    std::vector<std::vector<std::uint32_t>> ring(static_cast<std::size_t>(l.rings));
    for (int i = 0; i < l.rings; ++i) {
        const float s = ringS(i + 1);
        for (int j = 0; j <= S; ++j) {
            const float angle = 2.0f * kPi * static_cast<float>(j % S) / static_cast<float>(S);
            ring[static_cast<std::size_t>(i)].push_back(m.AddVertex(part, LathePoint(l, s, angle),
                                                                     LatheNormal(l, s, angle),
                                                                     static_cast<float>(j) / static_cast<float>(S),
                                                                     rowV(s)));
        }
    }
    for (int j = 0; j < S; ++j) {
        const auto& first = ring.front();
        const auto& last = ring.back();
        m.AddTriangle(part, bottom[static_cast<std::size_t>(j)], first[static_cast<std::size_t>(j)],
                      first[static_cast<std::size_t>(j + 1)]);
        m.AddTriangle(part, top[static_cast<std::size_t>(j)], last[static_cast<std::size_t>(j)],
                      last[static_cast<std::size_t>(j + 1)]);
    }
    for (int i = 0; i + 1 < l.rings; ++i)
        for (int j = 0; j < S; ++j) {
            const auto& lo = ring[static_cast<std::size_t>(i)];
            const auto& hi = ring[static_cast<std::size_t>(i + 1)];
            const std::size_t a = static_cast<std::size_t>(j), b = a + 1;
            m.AddTriangle(part, lo[a], lo[b], hi[b]);
            m.AddTriangle(part, lo[a], hi[b], hi[a]);
        }
}

// A rounded capsule profile: full radius along the middle, closing smoothly
// at both poles, tapering linearly from bottom to top radius.
std::function<float(float)> Capsule(float bottomRadius, float topRadius) {
    return [=](float s) {
        const float e = std::abs(2.0f * s - 1.0f);
        const float round = std::pow(std::max(0.0f, 1.0f - std::pow(e, 4.0f)), 0.25f);
        return (bottomRadius + (topRadius - bottomRadius) * s) * round;
    };
}

enum FigurePart { kHead, kTorso, kArmLeft, kArmRight, kLegLeft, kLegRight, kPartCount };

// Where each part turns when posed.
const Vec3 kPivots[kPartCount] = {
    {0.0f, 0.0f, 1.56f},   {0.0f, 0.0f, 0.92f},   {0.31f, 0.0f, 1.47f},
    {-0.31f, 0.0f, 1.47f}, {0.12f, 0.0f, 0.93f},  {-0.12f, 0.0f, 0.93f},
};

Mesh BuildFigure() {
    Mesh m;
    // Rows of the picture: head, torso, arms, legs.
    AddLathe(m, kHead, {{0.0f, 0.0f, 1.52f}, 0.34f, Capsule(0.13f, 0.12f), 12, 7, 1.0f, 1.0f, 0.0f, 0.25f});
    AddLathe(m, kTorso, {{0.0f, 0.0f, 0.82f}, 0.76f, Capsule(0.23f, 0.26f), 12, 9, 1.0f, 0.62f, 0.25f, 0.55f});
    for (const int arm : {kArmLeft, kArmRight}) {
        const float x = arm == kArmLeft ? 0.33f : -0.33f;
        AddLathe(m, arm, {{x, 0.0f, 0.82f}, 0.72f, Capsule(0.055f, 0.075f), 10, 7, 1.0f, 1.0f, 0.55f, 0.75f});
    }
    for (const int leg : {kLegLeft, kLegRight}) {
        const float x = leg == kLegLeft ? 0.12f : -0.12f;
        AddLathe(m, leg, {{x, 0.0f, 0.0f}, 0.98f, Capsule(0.075f, 0.11f), 10, 9, 1.0f, 1.0f, 0.75f, 1.0f});
    }
    return m;
}

// Angles in radians: pitch turns about x (negative swings forward, towards
// -y), roll about y (negative lifts the left arm outward).
struct Pose {
    float head = 0.0f;
    float headTurn = 0.0f; // about the vertical axis, towards +x for positive
    float torso = 0.0f;
    float armPitch[2] = {0.0f, 0.0f}; // left, right
    float armRoll[2] = {0.0f, 0.0f};
    float legPitch[2] = {0.0f, 0.0f};
    float bob = 0.0f; // the whole body's rise
};

Vec3 Turn(Vec3 v, float pitch, float roll) {
    if (pitch != 0.0f) v.RotateAboutAxis(1.0f, 0.0f, 0.0f, pitch);
    if (roll != 0.0f) v.RotateAboutAxis(0.0f, 1.0f, 0.0f, roll);
    return v;
}

CVertexList PoseFigure(const Mesh& m, const Pose& pose) {
    CVertexList list(m.positions, m.normals);
    for (std::size_t i = 0; i < list.positions.size(); ++i) {
        const int part = m.vertexPart[i];
        float pitch = 0.0f, roll = 0.0f;
        switch (part) {
        case kHead: pitch = pose.head; break;
        case kTorso: pitch = pose.torso; break;
        case kArmLeft: case kArmRight:
            pitch = pose.armPitch[part - kArmLeft];
            roll = pose.armRoll[part - kArmLeft];
            break;
        default: pitch = pose.legPitch[part - kLegLeft]; break;
        }
        const Vec3 pivot = kPivots[part];
        Vec3 d = list.positions[i] - pivot;
        Vec3 n = list.normals[i];
        // The head turns about its neck first, then nods.
        if (part == kHead && pose.headTurn != 0.0f) {
            d.RotateAboutAxis(0.0f, 0.0f, 1.0f, pose.headTurn);
            n.RotateAboutAxis(0.0f, 0.0f, 1.0f, pose.headTurn);
        }
        Vec3 p = pivot + Turn(d, pitch, roll);
        n = Turn(n, pitch, roll);
        // The head and arms ride on the torso's lean.
        if (part == kHead || part == kArmLeft || part == kArmRight) {
            p = kPivots[kTorso] + Turn(p - kPivots[kTorso], pose.torso, 0.0f);
            n = Turn(n, pose.torso, 0.0f);
        }
        list.positions[i] = p + Vec3{0.0f, 0.0f, pose.bob};
        list.normals[i] = n;
    }
    return list;
}

// Poses 14 and 15, the shove: both arms drawn in to the chest with the body
// sunk and the right leg braced back, then both thrust out level with the
// body leaning hard into them.
void AddPushStroke(std::vector<Pose>& poses) {
    Pose gather;
    gather.armPitch[0] = gather.armPitch[1] = -0.75f;
    gather.armRoll[0] = 0.12f;
    gather.armRoll[1] = -0.12f;
    gather.torso = 0.06f;
    gather.legPitch[0] = -0.2f;
    gather.legPitch[1] = 0.35f;
    gather.bob = -0.06f;
    Pose shove;
    shove.armPitch[0] = shove.armPitch[1] = -1.45f;
    shove.armRoll[0] = 0.08f;
    shove.armRoll[1] = -0.08f;
    shove.torso = -0.32f;
    shove.head = 0.2f;
    shove.legPitch[0] = -0.3f;
    shove.legPitch[1] = 0.5f;
    shove.bob = -0.1f;
    poses.push_back(gather);
    poses.push_back(shove);
}

// ------------------------------------------------------------- obstacles

// The duration of an animation's last key when the keys before it fill its
// length: the animation ends on that key (a duration must be above 0).
constexpr float kHeld = 0.001f;

// Frames that move every vertex by a function of its position only, so the
// vertices doubled at seams and poles stay together and the mesh closed.
// Normals are turned by the same map, taken from nearby points.
template <typename Map>
CVertexList Warp(const Mesh& m, Map map) {
    CVertexList list(m.positions, m.normals);
    for (std::size_t i = 0; i < list.positions.size(); ++i) {
        const Vec3 p = m.positions[i];
        const Vec3 n = m.normals[i];
        const float e = 1e-3f;
        // Two directions across the normal, carried through the map.
        Vec3 t = std::abs(n.z) < 0.9f ? n.Cross({0.0f, 0.0f, 1.0f}) : n.Cross({1.0f, 0.0f, 0.0f});
        t.Normalize();
        const Vec3 b = n.Cross(t);
        const Vec3 q = map(p);
        Vec3 warped = (map(p + t * e) - q).Cross(map(p + b * e) - q);
        warped.Normalize();
        if (warped.Dot(n) < 0.0f) warped = -warped;
        list.positions[i] = q;
        list.normals[i] = warped;
    }
    return list;
}

// A smooth pseudo-random field of a point, about -1..1.
float Field(const Vec3& p, float a, float b, float c) {
    return std::sin(p.x * a + 1.3f) * std::cos(p.y * b - 0.7f) + 0.5f * std::sin(p.z * c + p.x * 1.7f);
}

// A boulder about 1.1 across and 0.7 high, lumpy around and flatter below.
Mesh BuildRock() {
    Mesh m;
    AddLathe(m, 0, {{0.0f, 0.0f, 0.0f}, 0.7f, Capsule(0.56f, 0.42f), 14, 8, 1.0f, 0.86f, 0.0f, 1.0f});
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        Vec3& p = m.positions[i];
        const float bump = 1.0f + 0.09f * Field(p, 5.1f, 4.3f, 6.7f);
        p = {p.x * bump, p.y * bump, p.z};
    }
    return m;
}

// Knocks dents into the boulder: deeper and wider with the amount 0..1.
Vec3 ChipRock(const Vec3& p, float amount) {
    const float dent = std::max(0.0f, Field(p, 7.3f, 6.1f, 8.9f) - 0.2f);
    const float k = 1.0f - amount * 0.35f * dent;
    return {p.x * k, p.y * k, p.z * (1.0f - amount * 0.25f * dent)};
}

// The crate battered by the amount 0..1: its top is knocked askew and one
// side sinks (the crate's faces are single quads, so only corners move).
Vec3 BatterCrate(const Vec3& p, float amount) {
    const float up = p.z * amount;
    return {p.x + 0.12f * up, p.y - 0.06f * up, p.z - 0.14f * up * (1.0f + p.x) - 0.05f * up * p.y};
}

enum LampPart { kLampBase, kLampPole, kLampHead, kLampGlass };

// A post 3.2 high: a stepped base, a thin pole, a cap and a glass globe.
Mesh BuildLampPost() {
    Mesh m;
    // Rows of the picture: iron above 0.75, glass below.
    AddLathe(m, kLampBase, {{0.0f, 0.0f, 0.0f}, 0.35f, Capsule(0.22f, 0.14f), 12, 5, 1.0f, 1.0f, 0.0f, 0.75f});
    AddLathe(m, kLampPole, {{0.0f, 0.0f, 0.25f}, 2.55f, Capsule(0.06f, 0.045f), 8, 9, 1.0f, 1.0f, 0.0f, 0.75f});
    AddLathe(m, kLampGlass, {{0.0f, 0.0f, 2.62f}, 0.42f, Capsule(0.17f, 0.15f), 12, 6, 1.0f, 1.0f, 0.75f, 1.0f});
    AddLathe(m, kLampHead, {{0.0f, 0.0f, 2.98f}, 0.22f, Capsule(0.22f, 0.05f), 12, 4, 1.0f, 1.0f, 0.0f, 0.75f});
    return m;
}

constexpr float kLampHeight = 3.2f;

// The post leans by lean (radians about x, each height turned by lean times
// the square of its fraction of the height) and sinks by sink (0 standing,
// 1 under the ground, squeezed flat).
Vec3 PoseLamp(const Vec3& p, float lean, float sink) {
    const float h = p.z / kLampHeight;
    const float bend = lean * h * h;
    Vec3 q{p.x, p.y * std::cos(bend) - p.z * std::sin(bend), p.y * std::sin(bend) + p.z * std::cos(bend)};
    q.z = q.z * (1.0f - 0.97f * sink) - 0.05f * sink;
    return q;
}

// ------------------------------------------------------------- items

// A cut crystal 0.42 high: six facets round a girdle a third of the way up,
// a point above and below (the item's colour tints its untextured material).
Mesh BuildGem() {
    Mesh m;
    const auto profile = [](float s) { return s < 0.35f ? 0.17f * s / 0.35f : 0.17f * (1.0f - s) / 0.65f; };
    AddLathe(m, 0, {{0.0f, 0.0f, 0.0f}, 0.42f, profile, 6, 3, 1.0f, 1.0f, 0.0f, 1.0f});
    return m;
}

// The gem lifted by lift and turned by turn radians about its axis.
Vec3 PoseGem(const Vec3& p, float lift, float turn) {
    const float c = std::cos(turn), s = std::sin(turn);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z + lift};
}

// A flat stone about 0.3 across, lumpy like the boulder it breaks from.
Mesh BuildPebble() {
    Mesh m;
    AddLathe(m, 0, {{0.0f, 0.0f, 0.0f}, 0.16f, Capsule(0.15f, 0.12f), 10, 5, 1.0f, 0.8f, 0.0f, 1.0f});
    for (Vec3& p : m.positions) {
        const float bump = 1.0f + 0.12f * Field(p * 4.0f, 5.1f, 4.3f, 6.7f);
        p = {p.x * bump, p.y * bump, p.z};
    }
    return m;
}

// The pebble rocked by lean radians about its long axis (x), on its base.
Vec3 RockPebble(const Vec3& p, float lean) {
    const float c = std::cos(lean), s = std::sin(lean);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

// ------------------------------------------------------------- file

// Every directed edge (a, b) of a closed mesh meets exactly one edge (b, a)
// of another triangle, found by the corners' positions (seams and poles
// double vertices). The code is 3 × that triangle + its corner.
bool FindEdgeNeighbours(const Mesh& m, std::vector<std::int32_t>& out, const char* model) {
    using Key = std::tuple<float, float, float, float, float, float>;
    const auto key = [&m](std::uint32_t a, std::uint32_t b) {
        const Vec3& p = m.positions[a];
        const Vec3& q = m.positions[b];
        return Key{p.x, p.y, p.z, q.x, q.y, q.z};
    };
    std::map<Key, std::int32_t> edges;
    const std::size_t n = m.indices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t t = i / 3, k = i % 3;
        const std::uint32_t a = m.indices[i], b = m.indices[3 * t + (k + 1) % 3];
        if (!edges.emplace(key(a, b), static_cast<std::int32_t>(i)).second) {
            std::fprintf(stderr, "make_models: %s has an edge twice in one direction\n", model);
            return false;
        }
    }
    out.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t t = i / 3, k = i % 3;
        const std::uint32_t a = m.indices[i], b = m.indices[3 * t + (k + 1) % 3];
        const auto across = edges.find(key(b, a));
        if (across == edges.end()) {
            std::fprintf(stderr, "make_models: %s is not closed\n", model);
            return false;
        }
        out[i] = across->second;
    }
    return true;
}

DamMaterial Material(const char* texture, ColorRGBA specular, ColorRGBA emissive = ColorRGBA()) {
    DamMaterial material;
    material.texturePath = texture;
    material.specular = specular;
    material.emissive = emissive;
    return material;
}

bool StartFile(const Mesh& m, DamFile& f, const char* model) {
    f.castsShadow = 1;
    f.mutualShadows = 1;
    f.indices = m.indices;
    f.texCoords = m.texCoords;
    return FindEdgeNeighbours(m, f.edgeNeighbours, model);
}

bool MakeCrate(DamFile& f) {
    const Mesh m = BuildCrate();
    if (!StartFile(m, f, "crate")) return false;
    f.materials.push_back(Material("Data/textures/crate.tga", {0.12f, 0.10f, 0.08f}));
    f.skins.push_back(std::vector<std::int32_t>(m.trianglePart.size(), 0));
    // Frame 0 whole, 1 battered: the damage animation runs between them.
    f.frames.push_back({CVertexList(m.positions, m.normals), 0});
    f.frames.push_back({Warp(m, [](const Vec3& p) { return BatterCrate(p, 1.0f); }), 0});
    f.reservedVector = {1.0f, 1.0f, 1.0f};
    f.animations.push_back({"damage", 1.0f, {0, 1}, {1.0f, kHeld}});
    return true;
}

// A character-sized figure of the figure mesh in its own clothes (texture),
// bent forward by stoop (radians, 0 upright): the hero and the elder.
bool MakeFigureModel(DamFile& f, const char* name, const char* texture, float stoop) {
    const Mesh m = BuildFigure();
    if (!StartFile(m, f, name)) return false;
    // 0 cloth, 1 face and hands, 2 the glowing mantle of the cast.
    f.materials.push_back(Material(texture, {0.0f, 0.0f, 0.0f}));
    f.materials.push_back(Material(texture, {0.18f, 0.16f, 0.15f}));
    f.materials.push_back(Material("Data/textures/figure_glow.tga", {0.7f, 0.75f, 0.9f}, {0.25f, 0.4f, 0.75f}));
    std::vector<std::int32_t> plain, glowing;
    for (const int part : m.trianglePart) {
        plain.push_back(part == kHead ? 1 : 0);
        glowing.push_back(part == kHead ? 1 : part == kTorso || part == kArmLeft || part == kArmRight ? 2 : 0);
    }
    f.skins = {plain, glowing};

    // Frame 0 stands; 1 to 4 walk (left leg forward, passing, right leg
    // forward, passing); 5 and 6 raise the arms for the cast in the glowing skin.
    Pose stand;
    Pose stepLeft;
    stepLeft.legPitch[0] = -0.42f;
    stepLeft.legPitch[1] = 0.42f;
    stepLeft.armPitch[0] = 0.35f;
    stepLeft.armPitch[1] = -0.35f;
    stepLeft.bob = -0.08f;
    stepLeft.torso = -0.05f;
    Pose passing;
    passing.legPitch[0] = passing.legPitch[1] = 0.0f;
    passing.torso = -0.03f;
    Pose stepRight = stepLeft;
    std::swap(stepRight.legPitch[0], stepRight.legPitch[1]);
    std::swap(stepRight.armPitch[0], stepRight.armPitch[1]);
    Pose castLow;
    castLow.armPitch[0] = castLow.armPitch[1] = -1.1f;
    castLow.armRoll[0] = -0.25f;
    castLow.armRoll[1] = 0.25f;
    castLow.head = -0.1f;
    Pose castHigh;
    castHigh.armPitch[0] = castHigh.armPitch[1] = -2.3f;
    castHigh.armRoll[0] = -0.45f;
    castHigh.armRoll[1] = 0.45f;
    castHigh.head = 0.15f;
    castHigh.bob = 0.03f;
    // 7 breathes in: the chest rises and the arms ease out; 8 and 9 look
    // over either shoulder, the head tipped a little.
    Pose breatheIn;
    breatheIn.bob = 0.02f;
    breatheIn.torso = 0.04f;
    breatheIn.armRoll[0] = -0.06f;
    breatheIn.armRoll[1] = 0.06f;
    Pose lookLeft;
    lookLeft.headTurn = 0.75f;
    lookLeft.head = 0.12f;
    Pose lookRight = lookLeft;
    lookRight.headTurn = -0.75f;
    // 10 and 11 the blow: the right arm drawn back, then thrust forward with
    // the body leaning into it.
    Pose windUp;
    windUp.armPitch[1] = 0.9f;
    windUp.torso = 0.05f;
    Pose thrust;
    thrust.armPitch[1] = -1.5f;
    thrust.armPitch[0] = 0.3f;
    thrust.torso = -0.15f;
    thrust.legPitch[0] = -0.3f;
    // 12 and 13 the shot: the right arm held out level at the target, then
    // thrown up by the kick with the body rocked back.
    Pose aim;
    aim.armPitch[1] = -1.55f;
    aim.armRoll[1] = 0.1f;
    aim.head = 0.05f;
    Pose kick = aim;
    kick.armPitch[1] = -1.95f;
    kick.torso = 0.08f;
    kick.head = 0.12f;
    std::vector<Pose> poses = {stand,     stepLeft, passing,   stepRight, passing, castLow, castHigh,
                               breatheIn, lookLeft, lookRight, windUp,    thrust,  aim,     kick};
    AddPushStroke(poses);
    for (Pose& pose : poses) {
        pose.torso += stoop;
        pose.head += 0.5f * stoop;
    }
    for (std::size_t i = 0; i < poses.size(); ++i)
        f.frames.push_back({PoseFigure(m, poses[i]), i == 5 || i == 6 ? 1 : 0});

    // The upright figure is 1.86 tall; a stooped one as tall as it stands.
    float top = 1.86f;
    if (stoop != 0.0f) {
        top = 0.0f;
        for (const Vec3& p : f.frames[0].vertexList.positions) top = std::max(top, p.z);
    }
    f.reservedVector = {0.9f, 0.42f, top};
    f.animations.push_back({"walk", 1.0f, {1, 2, 3, 4}, {0.25f, 0.25f, 0.25f, 0.25f}});
    f.animations.push_back({"cast", 1.2f, {5, 6}, {0.6f, 0.6f}});
    // Breathing loops; the look plays once, from standing over the left
    // shoulder and the right back to standing.
    f.animations.push_back({"breathe", 3.0f, {0, 7}, {1.5f, 1.5f}});
    f.animations.push_back({"look", 4.0f, {0, 8, 9, 0}, {1.2f, 1.4f, 1.4f, kHeld}});
    // What a character plays as it moves and fights: running forward, back
    // (the stride reversed) and to either side, and the blow.
    f.animations.push_back({"runf", 1.0f, {1, 2, 3, 4}, {0.25f, 0.25f, 0.25f, 0.25f}});
    f.animations.push_back({"runb", 1.0f, {4, 3, 2, 1}, {0.25f, 0.25f, 0.25f, 0.25f}});
    f.animations.push_back({"runl", 1.0f, {1, 2, 3, 4}, {0.25f, 0.25f, 0.25f, 0.25f}});
    f.animations.push_back({"runr", 1.0f, {3, 4, 1, 2}, {0.25f, 0.25f, 0.25f, 0.25f}});
    f.animations.push_back({"attack", 0.5f, {0, 10, 11, 0}, {0.15f, 0.1f, 0.25f, kHeld}});
    // A marksman's shot, played in step with its rate: aimed, the kick just
    // after the middle, where the bolt leaves, and aimed again.
    f.animations.push_back({"shoot", 1.0f, {12, 12, 13, 12}, {0.5f, 0.1f, 0.4f, kHeld}});
    // A pusher's shove, stepped by its stroke: gathered, the shove at the
    // middle, where the push lands, and back to standing.
    f.animations.push_back({"push", 0.8f, {0, 14, 15, 0}, {0.25f, 0.15f, 0.4f, kHeld}});
    return true;
}

bool MakeRock(DamFile& f) {
    const Mesh m = BuildRock();
    if (!StartFile(m, f, "rock")) return false;
    f.materials.push_back(Material("Data/textures/rock.tga", {0.10f, 0.10f, 0.10f}));
    f.skins.push_back(std::vector<std::int32_t>(m.trianglePart.size(), 0));
    // Frame 0 whole, 1 and 2 ever more chipped.
    for (const float amount : {0.0f, 0.5f, 1.0f})
        f.frames.push_back({Warp(m, [amount](const Vec3& p) { return ChipRock(p, amount); }), 0});
    f.reservedVector = {1.2f, 1.05f, 0.7f};
    f.animations.push_back({"damage", 1.0f, {0, 1, 2}, {0.5f, 0.5f, kHeld}});
    return true;
}

bool MakeLampPost(DamFile& f) {
    const Mesh m = BuildLampPost();
    if (!StartFile(m, f, "lamp_post")) return false;
    f.materials.push_back(Material("Data/textures/lamp_post.tga", {0.35f, 0.35f, 0.38f}));
    f.materials.push_back(Material("Data/textures/lamp_post.tga", {0.6f, 0.55f, 0.4f}, {0.95f, 0.8f, 0.45f}));
    std::vector<std::int32_t> skin;
    for (const int part : m.trianglePart) skin.push_back(part == kLampGlass ? 1 : 0);
    f.skins.push_back(skin);
    // 0 standing; 1, 2 swaying either way; 3 bent; 4 half sunk; 5 sunk.
    const float poses[][2] = {{0.0f, 0.0f}, {0.04f, 0.0f}, {-0.04f, 0.0f}, {0.6f, 0.0f}, {0.0f, 0.5f}, {0.0f, 1.0f}};
    for (const auto& pose : poses)
        f.frames.push_back({Warp(m, [&pose](const Vec3& p) { return PoseLamp(p, pose[0], pose[1]); }), 0});
    f.reservedVector = {0.45f, 0.45f, kLampHeight};
    f.animations.push_back({"idle", 4.0f, {1, 2}, {2.0f, 2.0f}});
    f.animations.push_back({"damage", 1.0f, {0, 3}, {1.0f, kHeld}});
    f.animations.push_back({"hide", 1.0f, {0, 4, 5}, {0.5f, 0.5f, kHeld}});
    f.animations.push_back({"unhide", 1.0f, {5, 4, 0}, {0.5f, 0.5f, kHeld}});
    return true;
}

// ------------------------------------------------------------- grasper

// The paint brush held by a character's hand: a bristle tuft whose tip is
// the model's origin, a ferrule and a handle 0.9 long, built along z and
// turned to point along +y (the direction the brush trails in), its handle
// lifted 35 degrees off the ground.
Mesh BuildGrasper() {
    Mesh m;
    const auto profile = [](float s) {
        const float z = s * 0.9f;
        if (z < 0.28f) return 0.012f + 0.07f * std::sqrt(z / 0.28f); // the tuft
        if (z < 0.36f) return 0.055f;                                  // the ferrule
        return 0.045f * std::pow(std::max(0.0f, 1.0f - std::pow((z - 0.36f) / 0.54f, 6.0f)), 0.25f) + 0.001f;
    };
    AddLathe(m, 0, {{0.0f, 0.0f, 0.0f}, 0.9f, profile, 10, 12, 1.0f, 1.0f, 0.55f, 1.0f});
    return m;
}

// The tuft spread by spread (1 as built) and pressed shorter by press
// (0 as built), then the whole turned to point along +y.
Vec3 PoseGrasper(const Vec3& p, float spread, float press) {
    const float tuft = std::max(0.0f, 1.0f - p.z / 0.3f);
    const float widen = 1.0f + (spread - 1.0f) * tuft;
    Vec3 q{p.x * widen, p.y * widen, p.z + press * 0.1f * tuft};
    const float c = std::cos(35.0f * kPi / 180.0f), s = std::sin(35.0f * kPi / 180.0f);
    return {q.x, q.z * c - q.y * s, q.z * s + q.y * c};
}

bool MakeGrasper(DamFile& f) {
    const Mesh m = BuildGrasper();
    if (!StartFile(m, f, "grasper")) return false;
    f.materials.push_back(Material("Data/textures/figure.tga", {0.2f, 0.18f, 0.15f}));
    f.skins.push_back(std::vector<std::int32_t>(m.trianglePart.size(), 0));
    // 0 at rest, 1 reaching out (the tuft spread), 2 the fist (pressed tight).
    const float poses[][2] = {{1.0f, 0.0f}, {1.5f, 0.0f}, {0.6f, 1.0f}};
    for (const auto& pose : poses)
        f.frames.push_back({Warp(m, [&pose](const Vec3& p) { return PoseGrasper(p, pose[0], pose[1]); }), 0});
    f.reservedVector = {0.16f, 0.9f, 0.6f};
    f.animations.push_back({"idle", 1.0f, {0, 1}, {1.0f, kHeld}});
    f.animations.push_back({"make_fist", 1.0f, {0, 2}, {1.0f, kHeld}});
    f.animations.push_back({"fist", 1.0f, {2, 2}, {0.5f, 0.5f}});
    return true;
}

bool MakeGem(DamFile& f) {
    const Mesh m = BuildGem();
    if (!StartFile(m, f, "gem")) return false;
    f.materials.push_back(Material("", {0.9f, 0.9f, 0.9f}, {0.15f, 0.15f, 0.15f}));
    f.skins.push_back(std::vector<std::int32_t>(m.trianglePart.size(), 0));
    // 0 resting, 1 lifted and turned by a sixth (one facet): idle bobs
    // between them.
    f.frames.push_back({CVertexList(m.positions, m.normals), 0});
    f.frames.push_back({Warp(m, [](const Vec3& p) { return PoseGem(p, 0.08f, kPi / 6.0f); }), 0});
    f.reservedVector = {0.34f, 0.34f, 0.42f};
    f.animations.push_back({"idle", 2.0f, {0, 1}, {1.0f, 1.0f}});
    return true;
}

bool MakePebble(DamFile& f) {
    const Mesh m = BuildPebble();
    if (!StartFile(m, f, "pebble")) return false;
    f.materials.push_back(Material("Data/textures/rock.tga", {0.10f, 0.10f, 0.10f}));
    f.skins.push_back(std::vector<std::int32_t>(m.trianglePart.size(), 0));
    // Rocking a little either way.
    for (const float lean : {0.0f, 0.06f, -0.06f})
        f.frames.push_back({Warp(m, [lean](const Vec3& p) { return RockPebble(p, lean); }), 0});
    f.reservedVector = {0.36f, 0.29f, 0.16f};
    f.animations.push_back({"idle", 3.0f, {1, 2}, {1.5f, 1.5f}});
    return true;
}

// ------------------------------------------------------------- bomb

// The boom skill's bomb: an iron ball 1.1 across with a fuse neck on top,
// built standing along z, then laid along +y: the bomb's own matrix stands
// the model's +y up.
Mesh BuildBomb() {
    Mesh m;
    AddLathe(m, 0, {{0.0f, 0.0f, 0.0f}, 1.1f, Capsule(0.55f, 0.55f), 14, 8, 1.0f, 1.0f, 0.0f, 1.0f});
    AddLathe(m, 0, {{0.0f, 0.0f, 1.02f}, 0.24f, Capsule(0.12f, 0.09f), 8, 3, 1.0f, 1.0f, 0.0f, 1.0f});
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i], n = m.normals[i];
        m.positions[i] = {p.x, p.z, -p.y};
        m.normals[i] = {n.x, n.z, -n.y};
    }
    return m;
}

bool MakeBomb(DamFile& f) {
    const Mesh m = BuildBomb();
    if (!StartFile(m, f, "bomb_01")) return false;
    f.materials.push_back(Material("Data/textures/rock.tga", {0.25f, 0.25f, 0.25f}));
    f.skins.push_back(std::vector<std::int32_t>(m.trianglePart.size(), 0));
    f.frames.push_back({CVertexList(m.positions, m.normals), 0});
    f.reservedVector = {1.1f, 1.26f, 1.1f};
    return true;
}

// ------------------------------------------------------------- flare

// The flare skill's flare: a stick 0.45 long with a glowing head, built
// along z, which the flare's matrix lays along the ground (its +y stands
// up), lifted to lie on it.
Mesh BuildFlare() {
    Mesh m;
    AddLathe(m, 0, {{0.0f, 0.04f, -0.28f}, 0.45f, Capsule(0.035f, 0.035f), 8, 5, 1.0f, 1.0f, 0.0f, 1.0f});
    AddLathe(m, 1, {{0.0f, 0.04f, 0.14f}, 0.16f, Capsule(0.06f, 0.055f), 10, 5, 1.0f, 1.0f, 0.0f, 1.0f});
    return m;
}

bool MakeFlare(DamFile& f) {
    const Mesh m = BuildFlare();
    if (!StartFile(m, f, "flare")) return false;
    DamMaterial stick = Material("", {0.05f, 0.05f, 0.05f});
    stick.ambient = stick.diffuse = ColorRGBA(0.35f, 0.26f, 0.18f);
    DamMaterial head = Material("", {0.3f, 0.3f, 0.3f}, {1.0f, 0.55f, 0.25f});
    head.ambient = head.diffuse = ColorRGBA(1.0f, 0.7f, 0.4f);
    f.materials = {stick, head};
    f.skins.push_back(std::vector<std::int32_t>(m.trianglePart.begin(), m.trianglePart.end()));
    f.frames.push_back({CVertexList(m.positions, m.normals), 0});
    f.reservedVector = {0.12f, 0.16f, 0.6f};
    return true;
}

// ------------------------------------------------------------- flare demon

// The flare demon "50_01": a hunched bulk about 3.4 across, as wide as its
// circle, with long arms, a low head pushed forward (-y), two horns and two
// glowing eyes. Built standing along z, then laid along +y as the bomb is:
// the demon's matrix stands the model's +y up.
Mesh BuildFlareDemon() {
    Mesh m;
    AddLathe(m, 0, {{0.0f, 0.1f, 0.0f}, 2.3f, Capsule(1.45f, 1.1f), 16, 10, 1.0f, 0.8f, 0.0f, 1.0f});
    AddLathe(m, 0, {{0.0f, -0.55f, 1.95f}, 0.95f, Capsule(0.55f, 0.45f), 12, 7, 1.0f, 1.0f, 0.0f, 1.0f});
    for (const float x : {-1.45f, 1.45f})
        AddLathe(m, 0, {{x, -0.25f, 0.1f}, 1.7f, Capsule(0.36f, 0.3f), 10, 7, 1.0f, 1.0f, 0.0f, 1.0f});
    for (const float x : {-0.32f, 0.32f})
        AddLathe(m, 0, {{x, -0.6f, 2.7f}, 0.55f, Capsule(0.13f, 0.02f), 8, 5, 1.0f, 1.0f, 0.0f, 1.0f});
    for (const float x : {-0.2f, 0.2f})
        AddLathe(m, 1, {{x, -1.08f, 2.3f}, 0.2f, Capsule(0.1f, 0.1f), 8, 4, 1.0f, 1.0f, 0.0f, 1.0f});
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i], n = m.normals[i];
        m.positions[i] = {p.x, p.z, -p.y};
        m.normals[i] = {n.x, n.z, -n.y};
    }
    return m;
}

bool MakeFlareDemon(DamFile& f) {
    const Mesh m = BuildFlareDemon();
    if (!StartFile(m, f, "50_01")) return false;
    DamMaterial hide = Material("Data/textures/rock.tga", {0.15f, 0.1f, 0.1f}, {0.12f, 0.01f, 0.0f});
    hide.ambient = hide.diffuse = ColorRGBA(0.55f, 0.12f, 0.1f);
    DamMaterial eye = Material("", {0.5f, 0.5f, 0.5f}, {1.0f, 0.85f, 0.2f});
    f.materials = {hide, eye};
    f.skins.push_back(std::vector<std::int32_t>(m.trianglePart.begin(), m.trianglePart.end()));
    f.frames.push_back({CVertexList(m.positions, m.normals), 0});
    f.reservedVector = {3.5f, 3.25f, 2.5f};
    return true;
}

bool Write(const std::string& path, const DamFile& f) {
    const std::string fault = CheckDamFile(f);
    if (!fault.empty()) {
        std::fprintf(stderr, "make_models: %s: %s\n", path.c_str(), fault.c_str());
        return false;
    }
    if (AtomicSave(path, [&f](std::ostream& out) { return WriteDamFile(out, f); })) return true;
    std::fprintf(stderr, "make_models: write to %s failed\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = "Data/models/";
    if (argc > 1) folder = argv[1];
    if (argc > 2) {
        std::fprintf(stderr, "usage: make_models [output folder]\n");
        return 2;
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    DamFile crate, figure, hero, elder, rock, lampPost, grasper, gem, pebble, bomb, flare, demon;
    bool ok = MakeCrate(crate) && Write(folder + "crate.dam", crate);
    ok = MakeFigureModel(figure, "figure", "Data/textures/figure.tga", 0.0f) && Write(folder + "figure.dam", figure) && ok;
    ok = MakeFigureModel(hero, "hero", "Data/textures/hero.tga", 0.0f) && Write(folder + "hero.dam", hero) && ok;
    ok = MakeFigureModel(elder, "elder", "Data/textures/elder.tga", 0.22f) && Write(folder + "elder.dam", elder) && ok;
    ok = MakeRock(rock) && Write(folder + "rock.dam", rock) && ok;
    ok = MakeLampPost(lampPost) && Write(folder + "lamp_post.dam", lampPost) && ok;
    ok = MakeGrasper(grasper) && Write(folder + "grasper.dam", grasper) && ok;
    ok = MakeGem(gem) && Write(folder + "gem.dam", gem) && ok;
    ok = MakePebble(pebble) && Write(folder + "pebble.dam", pebble) && ok;
    ok = MakeBomb(bomb) && Write(folder + "bomb_01.dam", bomb) && ok;
    ok = MakeFlare(flare) && Write(folder + "flare.dam", flare) && ok;
    ok = MakeFlareDemon(demon) && Write(folder + "50_01.dam", demon) && ok;
    if (ok)
        std::printf("crate: %zu triangles; figure: %zu triangles, %zu frames; rock: %zu triangles; "
                    "lamp_post: %zu triangles\n",
                    crate.indices.size() / 3, figure.indices.size() / 3, figure.frames.size(),
                    rock.indices.size() / 3, lampPost.indices.size() / 3);
    return ok ? 0 : 1;
}
