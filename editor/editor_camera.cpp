// The editor's camera: panning, zooming, the narrow view and the ground
// point under the cursor. The drawing helpers are in editor_camera_draw.cpp.
#include "editor/level_editor.h"

#include "camera/camera_controller.h"
#include "core/math_constants.h"
#include "platform/keys.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace {

constexpr int kKeyQ = 'Q';
constexpr int kKeyE = 'E';

// Below 0, or not a number, is 0; above the top is the top.
float HeldInside(float v, float top) {
    if (!(v >= 0.0f)) return 0.0f;
    return v > top ? top : v;
}

// A screen coordinate as a pixel; one that is not a number is 0.
int Pixel(float v) {
    if (!(v == v)) return 0;
    constexpr float kLimit = 1.0e9f;
    return static_cast<int>(v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v));
}

// The ground height under (x, y), the point held to the grid's samples
// (beyond the last one there is no ground to interpolate); 0 without a grid.
float GroundHeightNear(const CTerrain& terrain, float x, float y) {
    if (terrain.Width() < 1 || terrain.Height() < 1) return 0.0f;
    const float lastX = static_cast<float>(terrain.Width() - 1) * terrain.CellSizeX();
    const float lastY = static_cast<float>(terrain.Height() - 1) * terrain.CellSizeY();
    return terrain.GetHeight(HeldInside(x, lastX), HeldInside(y, lastY));
}

// The ground point under a pixel: where the ray through it meets the
// terrain's ground. The ray is met with the level plane at the ground
// height under the camera's look point, then again at the height under
// each point found, a few times: exact on level ground, and close on the
// slopes the editor makes.
Vec2 GroundUnderPixel(CKestWorld& world, float lookX, float lookY, int px, int py) {
    constexpr int kRefinements = 8;
    float h = GroundHeightNear(world.Terrain(), lookX, lookY);
    Vec2 p = world.ScreenToWorldRay(px, py, h);
    for (int i = 0; i < kRefinements; ++i) {
        const float next = GroundHeightNear(world.Terrain(), p.x, p.y);
        if (next == h || !(next == next)) break;
        h = next;
        p = world.ScreenToWorldRay(px, py, h);
    }
    return p;
}

// QEL text run once in a fresh script instance, as a level script would.
void RunText(const std::string& text) {
    CScriptInstance script;
    std::istringstream in(text);
    script.Run(in);
}

} // namespace

void CLevelEditor::UpdateCamera(float dt) {
    const float step = kPanSpeed * dt;
    if (g_Keyboard.Held(VK_LEFT)) cameraX -= step;
    if (g_Keyboard.Held(VK_RIGHT)) cameraX += step;
    if (g_Keyboard.Held(VK_UP)) cameraY -= step;
    if (g_Keyboard.Held(VK_DOWN)) cameraY += step;

    CKestWorld& world = GetWorld();
    if (g_Mouse.middle) {
        // The ground under the cursor follows the cursor (at the height of
        // the ground looked at).
        const float ground = GroundHeightNear(world.Terrain(), cameraX, cameraY);
        const Vec2 before = world.ScreenToWorldRay(g_Mouse.prevX, g_Mouse.prevY, ground);
        const Vec2 now = world.ScreenToWorldRay(g_Mouse.x, g_Mouse.y, ground);
        cameraX += before.x - now.x;
        cameraY += before.y - now.y;
    }

    const CTerrain& terrain = world.Terrain();
    maxCameraX = static_cast<float>(terrain.Width()) * terrain.CellSizeX();
    maxCameraY = static_cast<float>(terrain.Height()) * terrain.CellSizeY();
    cameraX = HeldInside(cameraX, maxCameraX);
    cameraY = HeldInside(cameraY, maxCameraY);

    if (g_Keyboard.Held(kKeyQ)) zoom = (1.0f - kZoomOutRate * dt) * zoom;
    if (g_Keyboard.Held(kKeyE)) zoom = (1.0f + kZoomInRate * dt) * zoom;
    if (zoom > kMaxZoom) zoom = kMaxZoom;
    else if (!(zoom >= kMinKeyZoom)) zoom = kMinKeyZoom;
    if (g_Keyboard.Held(VK_SHIFT) && g_Keyboard.Pressed(kKeyE)) zoom = kMaxZoom;
    if (g_Keyboard.Held(VK_SHIFT) && g_Keyboard.Pressed(kKeyQ)) zoom = kMinKeyZoom;

    // The narrow view stands higher by what shows as much ground as the
    // normal view at the same zoom; without cam_fov it stands as high.
    float ratio = 1.0f;
    if (narrowView) {
        if (const float* fov = static_cast<const float*>(Setting("cam_fov", GVT_FLOAT, kReportFov)))
            ratio = std::tan(DegreesToRadiansF(*fov) * 0.5f) / std::tan(DegreesToRadiansF(0.5f * kNarrowFov));
    }
    cameraHeight = kBaseHeight * ratio / zoom;
}

void CLevelEditor::SetNarrowView(bool narrow) {
    GetWorld().Camera().Free();
    if (narrow && !narrowView) {
        RunText("camera_set_fov( 3.0, 0.0 );");
        narrowView = true;
    } else if (!narrow && narrowView) {
        // Without cam_fov (reported once) the camera keeps its field of view.
        if (const float* fov = static_cast<const float*>(Setting("cam_fov", GVT_FLOAT, kReportFov))) {
            std::ostringstream text;
            text.imbue(std::locale::classic());
            text << "camera_set_fov( " << *fov << ", 0.0 );";
            RunText(text.str());
        }
        narrowView = false;
    }
}

float CLevelEditor::CursorWorldX(float screenX) {
    return GroundUnderPixel(GetWorld(), cameraX, cameraY, Pixel(screenX), g_Mouse.y).x;
}

float CLevelEditor::CursorWorldY(float screenY) {
    return GroundUnderPixel(GetWorld(), cameraX, cameraY, g_Mouse.x, Pixel(screenY)).y;
}

void CLevelEditor::CentreView() {
    const CTerrain& terrain = GetWorld().Terrain();
    cameraX = static_cast<float>(terrain.Width()) * terrain.CellSizeX() * 0.5f;
    cameraY = static_cast<float>(terrain.Height()) * terrain.CellSizeY() * 0.5f;
}

float CLevelEditor::GroundHeightAt(float x, float y) { return GroundHeightNear(GetWorld().Terrain(), x, y); }

void CLevelEditor::PlaceCamera() {
    CKestWorld& world = GetWorld();
    // The camera looks at the ground and stands its height above it: a
    // level's ground lies 20 high, and measured from 0 the closer zooms
    // put the camera under it (nothing but black to see).
    const float ground = GroundHeightNear(world.Terrain(), cameraX, cameraY);
    // Without cam_tilt (reported once) the normal view looks straight down.
    float offset = 0.0f;
    if (!narrowView) {
        if (const float* tilt = static_cast<const float*>(Setting("cam_tilt", GVT_FLOAT, kReportTilt)))
            offset = std::sin(DegreesToRadiansF(*tilt)) * cameraHeight;
    }
    world.Camera().HoldAt(Vec3{cameraX, cameraY + offset, ground + cameraHeight}, Vec3{cameraX, cameraY, ground});
}
