/*
 * Draws and edits polygonal regions on the ground with three tools: one builds outlines vertex by
 * vertex, one moves and turns selected vertices, one picks a region's source file. The regions
 * stay in the world, and each handler collects them afresh. The one being drawn is remembered in
 * making, which must be read through Making so that a stale pointer is dropped first. Vertex
 * selection is kept in the regions themselves, so a single drag can act on several of them.
 */
#include "editor/region_tool_panel.h"

#include "core/color_rgba.h"
#include "editor/level_editor.h"
#include "objects/regions/region.h"
#include "platform/keys.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"
#include "world/kest_world.h"

#include <algorithm>

CRegionToolPanel::CRegionToolPanel() : editButton(&tool, '1'), moveButton(&tool, '2'), actionButton(&tool, '3') {
    editButton.value = kEdit;
    moveButton.value = kMove;
    actionButton.value = kAction;
}

void CRegionToolPanel::Show() {
    if (!built) {
        PlaceIconButtons({{&editButton, kFirstX, "regionedit.tga"},
                          {&moveButton, kFirstX + CEditorIconButton::kSize, "regionmove.tga"},
                          {&actionButton, kFirstX + 2.0f * CEditorIconButton::kSize, "regionaction.tga"},
                          {&physicalToggle, kToggleX, "regionphysical.tga"}});
        built = true;
    }
    AddToEditor({&editButton, &moveButton, &actionButton, &physicalToggle});
}

void CRegionToolPanel::Hide() { RemoveFromEditor({&editButton, &moveButton, &actionButton, &physicalToggle}); }

// The result is a separate list of pointers, so callers can delete regions from the world while
// looping over it. A world with no list for the class gives an empty one.
std::vector<CRegion*> CRegionToolPanel::Regions() const {
    std::vector<CRegion*> out;
    const auto& lists = editor->GetWorld().TypeLists();
    const auto found = lists.find(CRegion::GetClass()->Id());
    if (found == lists.end() || !found->second) return out;
    const TObjectList& list = *found->second;
    for (int i = 0; i < list.Count(); ++i)
        if (auto* region = dynamic_cast<CRegion*>(list.Entity(i))) out.push_back(region);
    return out;
}

CRegion* CRegionToolPanel::Making() {
    if (!making) return nullptr;
    const std::vector<CRegion*> regions = Regions();
    // A region read from a file is closed: one at the same address after a
    // world was replaced is not the one being drawn.
    if (std::find(regions.begin(), regions.end(), making) == regions.end() || making->closed) making = nullptr;
    return making;
}

void CRegionToolPanel::Cancel() {
    if (CRegion* region = Making()) {
        // The pointer is cleared before the region it names is deleted.
        making = nullptr;
        editor->GetWorld().DeleteEntity(region);
    }
}

void CRegionToolPanel::OnMouse(const MouseState& mouse, float, float) {
    const float cx = editor->CursorWorldX(static_cast<float>(mouse.x));
    const float cy = editor->CursorWorldY(static_cast<float>(mouse.y));
    switch (tool) {
    case kEdit:
        Edit(mouse, cx, cy);
        break;
    case kMove:
        Move(mouse, cx, cy, editor->CursorWorldX(static_cast<float>(mouse.prevX)),
             editor->CursorWorldY(static_cast<float>(mouse.prevY)));
        break;
    case kAction:
        Action(mouse, cx, cy);
        break;
    default:
        break;
    }
}

void CRegionToolPanel::Edit(const MouseState& mouse, float cx, float cy) {
    const bool left = mouse.LeftReleased();
    // Edits happen on button releases; presses and drags do nothing with this tool.
    if (!left && !mouse.RightReleased()) return;
    CKestWorld& world = editor->GetWorld();

    if (CRegion* region = Making()) {
        if (!left) {
            // The unfinished shape is abandoned, without an undo step.
            making = nullptr;
            world.DeleteEntity(region);
            return;
        }
        // Its later vertices block the click; its first one closes it.
        for (std::size_t i = 1; i < region->vertices.size(); ++i) {
            const float dx = region->vertices[i].x - cx, dy = region->vertices[i].y - cy;
            if (dx * dx + dy * dy < kHitRadius * kHitRadius) return;
        }
        // No snapshot here: the one taken when the shape was begun covers it, so the whole drawing
        // is one undo step.
        region->InsertVertexOnEdge(cx, cy, kHitRadius);
        if (region->closed) {
            // The toggle is read only at the moment of closing; switching it later does not touch
            // this region.
            if (physicalToggle.on) region->ResetBody();
            making = nullptr;
        }
        return;
    }

    const std::vector<CRegion*> regions = Regions();
    if (left) {
        // A click on an existing vertex is refused before the snapshot, with every region checked,
        // so it leaves no undo step.
        for (CRegion* region : regions)
            if (region->FindVertex(cx, cy, kHitRadius) >= 0) return;
        editor->TakeUndoSnapshot();
        // Existing edges come first: the first region that takes the click gets a new vertex, and
        // only if none does is a new region begun.
        for (CRegion* region : regions)
            if (region->InsertVertexOnEdge(cx, cy, kHitRadius)) return;
        auto* region = dynamic_cast<CRegion*>(world.CreateObject(CRegion::GetClass()->Id()));
        if (!region) return;
        making = region;
        region->InsertVertexOnEdge(cx, cy, kHitRadius);
        return;
    }
    for (CRegion* region : regions) {
        const int index = region->FindVertex(cx, cy, kHitRadius);
        if (index < 0) continue;
        editor->TakeUndoSnapshot();
        region->RemoveVertex(index);
        // Two vertices enclose nothing: a triangle that loses one is deleted, while a square
        // becomes a triangle and stays.
        if (region->vertices.size() <= 2) world.DeleteEntity(region);
        return;
    }
}

// The left button moves the selected vertices if pressed on one of them and otherwise draws a
// band; the right button turns them.
void CRegionToolPanel::Move(const MouseState& mouse, float cx, float cy, float px, float py) {
    const std::vector<CRegion*> regions = Regions();
    const auto anySelected = [&regions] {
        for (const CRegion* region : regions)
            if (region->selectedCount > 0) return true;
        return false;
    };

    if (mouse.left && !moving) {
        if (mouse.LeftPressed()) {
            bool onSelected = false;
            for (const CRegion* region : regions) {
                // FindVertex gives one vertex per region, and its index is checked against the
                // selected flags before they are read.
                const int index = region->FindVertex(cx, cy, kHitRadius);
                if (index >= 0 && static_cast<std::size_t>(index) < region->selected.size() &&
                    region->selected[static_cast<std::size_t>(index)] == 1) {
                    onSelected = true;
                    break;
                }
            }
            if (onSelected) {
                editor->TakeUndoSnapshot();
                moving = true;
            } else {
                band.Begin(cx, cy);
            }
        } else {
            band.Extend(cx, cy);
        }
    } else if (mouse.left) {
        // Every region is asked to move its selected vertices by the cursor's step since the last
        // event.
        for (CRegion* region : regions) region->MoveSelected(cx - px, cy - py);
    } else if (mouse.prevLeft && !moving && band.active) {
        // A plain band replaces the selection, Ctrl adds to it, Alt takes
        // from it. A release whose press never reached the panel (it began
        // on a button) has no band and changes nothing.
        band.Extend(cx, cy);
        const bool ctrl = g_Keyboard.Held(VK_CONTROL);
        const bool alt = g_Keyboard.Held(VK_MENU);
        if (!ctrl && !alt)
            for (CRegion* region : regions) region->ClearSelection();
        // Clearing has to come before this loop or it would undo the new selection. Alt decides
        // the direction, so Ctrl with Alt takes away.
        for (CRegion* region : regions)
            region->SelectVerticesInRect({band.minX, band.minY}, {band.maxX, band.maxY}, !alt);
        band.active = false;
    }
    // Reset only after the branches above: on the release that ends a move, moving must still be
    // set there, or the release could be taken for a band's.
    if (!mouse.left) moving = false;

    if (mouse.right && !rotating) {
        // Unlike a move, a turn may start anywhere. The cursor's place at that moment becomes the
        // pivot and stays fixed until the button is let go.
        if (anySelected()) {
            editor->TakeUndoSnapshot();
            rotating = true;
            pivotX = cx;
            pivotY = cy;
        }
    } else if (mouse.right) {
        for (CRegion* region : regions) region->RotateSelected((cx - px) * kTurnPerUnit, pivotX, pivotY);
    } else {
        rotating = false;
    }
}

void CRegionToolPanel::Action(const MouseState& mouse, float cx, float cy) {
    if (!mouse.LeftReleased()) return;
    // Where regions overlap, the first in the world's list is taken and the rest are not asked.
    for (CRegion* region : Regions()) {
        if (!region->ContainsPoint(cx, cy)) continue;
        editor->TakeUndoSnapshot();
        region->ChooseSourceFile(); // a cancelled or refused choice has shown its own box
        return;
    }
}

void CRegionToolPanel::Update(float) {
    // Choosing another tool in mid-drawing abandons the open region, since only the edit tool can
    // go on with it.
    if (Making() && tool != kEdit) Cancel();
    if (!g_Keyboard.Pressed(VK_DELETE)) return;
    CKestWorld& world = editor->GetWorld();
    const std::vector<CRegion*> regions = Regions();
    // With nothing selected, the key leaves no undo step.
    if (std::none_of(regions.begin(), regions.end(), [](const CRegion* r) { return r->selectedCount > 0; })) return;
    editor->TakeUndoSnapshot();
    // The region being drawn is open, so the three-vertex rule is not yet
    // its own: it stays (and stays the panel's).
    CRegion* drawn = Making();
    for (CRegion* region : regions) {
        region->DeleteSelected();
        // A square losing two vertices is left with two and is deleted; losing one, it stays as a
        // triangle.
        if (region != drawn && region->vertices.size() < 3) world.DeleteEntity(region);
    }
}

// The region panel's rubber band and cursor marker (drawn by the panel base).
void CRegionToolPanel::Draw() {
    DrawRubberBand(band);
    DrawCursorMarker(0.25f, ColorRGBA().Set(0.2f, 0.2f, 1.0f, 0.2f));
}
