// The obstacles selected with the editor's obstacle tool, the rubber band
// that selects them, and their common centre, the pivot of rotations.
//
// Membership and two flags of each obstacle go together: while an obstacle
// is in the list its editor selection flag is set (it is drawn highlighted)
// and its collides flags (world object and shape) are clear, so that the
// collision queries skip it while it is being moved through others; leaving
// the list restores both at once.
//
// The world owns the obstacles; the selection only points at them, so the
// editor clears it before it replaces the world's content (new level, open,
// undo, redo) and DeleteAll empties it as it deletes. Window thread only.
#pragma once

#include "editor/rubber_band.h"

#include <vector>

class CKestWorld;
class CObstacle;

class CObjectSelection {
public:
    // Only while the band is active: ends it, then adds to the selection
    // (select) or removes from it (not select) every obstacle whose shape
    // overlaps the band, and recomputes the centre over the whole list. A
    // removed obstacle's place is taken by the last entry.
    void ApplyRubberBand(CKestWorld& world, bool select);
    // Every obstacle leaves the selection; the band and the centre stay.
    void Clear();
    // Whether the point lies in the shape of a selected obstacle.
    bool Contains(float px, float py) const;
    // Moves every selected obstacle and the centre.
    void MoveBy(float dx, float dy);
    // Turns every selected obstacle, its heading and its place, about the
    // centre, which stays where it is; a point (x, y) goes to
    // (cx + (x - cx) cos a + (y - cy) sin a, cy + (y - cy) cos a - (x - cx) sin a).
    void RotateBy(float angle);
    // A copy of every selected obstacle, made from its own record, lying on
    // it; copies are neither selected nor kept from colliding.
    void Duplicate(CKestWorld& world);
    // Deletes every selected obstacle, last first; the list ends empty.
    void DeleteAll();

    const std::vector<CObstacle*>& Selected() const { return selected; }
    float CentreX() const { return centreX; }
    float CentreY() const { return centreY; }

    RubberBand band;

private:
    static void Select(CObstacle& obstacle, bool on);

    std::vector<CObstacle*> selected;
    float centreX = 0.0f;
    float centreY = 0.0f;
};
