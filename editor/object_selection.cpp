/*
 * Keeps the editor's list of selected obstacles and the shared centre they turn about. A band
 * fills or thins the list and works out the centre; MoveBy carries the centre along, and RotateBy
 * leaves it fixed. Obstacles enter and leave the list through Select, which switches their flags,
 * except in DeleteAll, where they are about to go.
 */
#include "editor/object_selection.h"

#include "objects/obstacles/obstacle.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <sstream>

void CObjectSelection::Select(CObstacle& obstacle, bool on) {
    obstacle.selected = on ? 1 : 0;
    obstacle.SetCollides(!on);
}

void CObjectSelection::ApplyRubberBand(CKestWorld& world, bool select) {
    if (!band.active) return;
    band.active = false;
    std::vector<CWorldObstacle*> found;
    world.FindObstaclesInRect(found, band.minX, band.minY, band.maxX, band.maxY);
    for (CWorldObstacle* entry : found) {
        auto* obstacle = dynamic_cast<CObstacle*>(entry);
        if (!obstacle) continue;
        if (!select && obstacle->selected) {
            // The last entry fills the gap, so removal moves no other entry, but the list's order
            // is not kept.
            auto it = std::find(selected.begin(), selected.end(), obstacle);
            if (it == selected.end()) continue;
            Select(*obstacle, false);
            *it = selected.back();
            selected.pop_back();
        } else if (select && !obstacle->selected) {
            Select(*obstacle, true);
            selected.push_back(obstacle);
        }
    }
    // An emptied selection keeps its old centre, as the average below would divide by zero.
    if (selected.empty()) return;
    float sumX = 0.0f, sumY = 0.0f;
    for (const CObstacle* obstacle : selected) {
        sumX += obstacle->GetX();
        sumY += obstacle->GetY();
    }
    // The centre is the plain average of the places, whatever the shapes' sizes: x of 2 and 6 give
    // 4.
    const float inverse = 1.0f / static_cast<float>(selected.size());
    centreX = sumX * inverse;
    centreY = sumY * inverse;
}

void CObjectSelection::Clear() {
    for (CObstacle* obstacle : selected) Select(*obstacle, false);
    selected.clear();
}

bool CObjectSelection::Contains(float px, float py) const {
    return std::any_of(selected.begin(), selected.end(),
                       [px, py](const CObstacle* obstacle) { return obstacle->ContainsPoint(px, py); });
}

void CObjectSelection::MoveBy(float dx, float dy) {
    for (CObstacle* obstacle : selected) obstacle->SetPosition(obstacle->GetX() + dx, obstacle->GetY() + dy);
    centreX += dx;
    centreY += dy;
}

void CObjectSelection::RotateBy(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (CObstacle* obstacle : selected) {
        obstacle->SetMoved(true);
        // The heading wraps into [0, 2 pi) and a polygon turns about its own
        // centre; then its centre turns about the selection's.
        obstacle->Rotate(angle);
        // Offsets are taken after the obstacle's own turn and before SetPosition. With the centre
        // at (0, 0) and a quarter turn, (1, 0) goes to (0, -1).
        const float dx = obstacle->GetX() - centreX;
        const float dy = obstacle->GetY() - centreY;
        obstacle->SetPosition(centreX + dx * c + dy * s, centreY + dy * c - dx * s);
    }
}

void CObjectSelection::Duplicate(CKestWorld& world) {
    // Neither the selection flag nor the collides flag is in the record, so
    // a copy comes out unselected and colliding.
    for (const CObstacle* obstacle : selected) {
        std::stringstream record;
        if (obstacle->Save(record)) world.ReadObstacle(record);
    }
}

// Each pointer leaves the list before its obstacle is deleted, so the list never holds a deleted
// one.
void CObjectSelection::DeleteAll() {
    while (!selected.empty()) {
        CObstacle* obstacle = selected.back();
        selected.pop_back();
        delete obstacle;
    }
}
