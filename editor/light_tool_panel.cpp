/*
 * Places, drags, opens and deletes lights with the mouse in world coordinates. The three tool
 * buttons share one tool value, which OnMouse switches on; the sun button stands apart and is
 * answered in Update. A dragged light is remembered between mouse calls, so it is looked up in the
 * world's list before each use. Each change to the world follows an undo snapshot.
 */
#include "editor/light_tool_panel.h"

#include "core/color_rgba.h"
#include "editor/level_editor.h"
#include "objects/lights/light_object.h"
#include "platform/keys.h"
#include "script/global_var.h"
#include "world/kest_world.h"

#include <cmath>
#include <string>

CLightToolPanel::CLightToolPanel()
    : placeButton(&tool, 'L'), moveButton(&tool, 'M'), deleteButton(&tool, 'T') {
    placeButton.value = kPlace;
    moveButton.value = kMove;
    deleteButton.value = kDelete;
}

void CLightToolPanel::Show() {
    // Icons and positions are set up once, but the buttons join the editor on every Show, as Hide
    // takes the same four out again.
    if (!built) {
        PlaceIconButtons({{&placeButton, kPlaceX, "modelight.tga"},
                          {&moveButton, kPlaceX + CEditorIconButton::kSize, "commonarrow.tga"},
                          {&deleteButton, kPlaceX + 2.0f * CEditorIconButton::kSize, "commontrash.tga"},
                          {&sunButton, kSunX, "lightsun.tga"}});
        built = true;
    }
    AddToEditor({&placeButton, &moveButton, &deleteButton, &sunButton});
}

void CLightToolPanel::Hide() { RemoveFromEditor({&placeButton, &moveButton, &deleteButton, &sunButton}); }

// Compares addresses without touching the light, so it may be asked about one that has been
// deleted.
bool CLightToolPanel::InWorld(const CLightObject* light) const {
    const TObjectList& lights = GetWorldLightList(&editor->GetWorld());
    for (int i = 0; i < lights.Count(); ++i)
        if (lights.Entity(i) == light) return true;
    return false;
}

CLightObject* CLightToolPanel::PickLight(float x, float y) const {
    const TObjectList& lights = GetWorldLightList(&editor->GetWorld());
    for (int i = 0; i < lights.Count(); ++i) {
        auto* light = dynamic_cast<CLightObject*>(lights.Entity(i));
        if (!light) continue;
        const Vec3& p = light->emitter.position;
        // Height plays no part, and a point exactly on the icon's edge misses. Where icons
        // overlap, the first light in the list wins.
        if (std::fabs(p.x - x) < kIconWidth * 0.5f && std::fabs(p.y - y) < kIconHeight * 0.5f) return light;
    }
    return nullptr;
}

void CLightToolPanel::Place(float x, float y) {
    // Taken before the light is created, so that undo removes it.
    editor->TakeUndoSnapshot();
    auto* light = dynamic_cast<CLightObject*>(editor->GetWorld().CreateObject(CLightObject::GetClass()->Id()));
    if (!light) return;
    CLightSpriteEmitter& e = light->emitter;
    // The light sits at kBaseHeight and the offset holds the rest, so the two add up to ll_height.
    e.position.Set(x, y, kBaseHeight);
    e.light.isSpot = true;
    e.maximum = kFullLevel;
    e.level = kFullLevel;
    e.total = kFullLevel;
    // A missing variable (after the table's box) leaves the emitter's own value.
    if (const float* height = static_cast<const float*>(GetGlobalVar("ll_height", GVT_FLOAT)))
        e.offset = *height - kBaseHeight;
    if (const float* range = static_cast<const float*>(GetGlobalVar("ll_range", GVT_FLOAT))) e.range = *range;
    if (const float* softness = static_cast<const float*>(GetGlobalVar("ll_softness", GVT_FLOAT)))
        e.light.spotExponent = *softness;
}

void CLightToolPanel::OnMouse(const MouseState& mouse, float, float) {
    const float cx = editor->CursorWorldX(static_cast<float>(mouse.x));
    const float cy = editor->CursorWorldY(static_cast<float>(mouse.y));
    // This must come before the switch, which writes through the pointer.
    if (dragging && !InWorld(dragging)) dragging = nullptr; // deleted, or the world replaced

    switch (tool) {
    case kPlace:
        if (mouse.LeftReleased()) Place(cx, cy);
        break;
    case kMove:
        if (dragging) {
            if (!mouse.left) {
                dragging = nullptr;
                break;
            }
            // Moving by the cursor's step, not to its position, keeps the spot where the icon was
            // grabbed: from 10 to 12 adds 2 to x.
            const float dx = cx - editor->CursorWorldX(static_cast<float>(mouse.prevX));
            const float dy = cy - editor->CursorWorldY(static_cast<float>(mouse.prevY));
            dragging->emitter.position.x += dx;
            dragging->emitter.position.y += dy;
            break;
        }
        if (mouse.LeftPressed()) {
            if (CLightObject* light = PickLight(cx, cy)) {
                // One snapshot at the grab covers the whole drag; the steps that follow take none.
                editor->TakeUndoSnapshot();
                dragging = light;
            }
        } else if (mouse.RightReleased() && editor->pendingDialogs == 0) {
            // OpenLightProperties takes its own snapshot, so none is taken here.
            if (CLightObject* light = PickLight(cx, cy)) editor->OpenLightProperties(*light);
        }
        break;
    case kDelete:
        if (mouse.LeftReleased()) {
            if (CLightObject* light = PickLight(cx, cy)) {
                editor->TakeUndoSnapshot();
                // A drag can outlast a change of tool, so the pointer is dropped before its light
                // is deleted.
                if (dragging == light) dragging = nullptr;
                editor->GetWorld().DeleteEntity(light);
            }
        }
        break;
    default:
        break;
    }
}

void CLightToolPanel::Update(float) {
    if (!sunButton.clicked) return;
    // The click is used up even while a dialog is pending, so it cannot open the ambient dialog
    // later.
    sunButton.clicked = false;
    if (editor->pendingDialogs == 0) editor->pendingDialogs = CLevelEditor::kAmbientLightBit;
}

// The light panel's cursor marker.
void CLightToolPanel::Draw() { DrawCursorMarker(0.25f, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f)); }
