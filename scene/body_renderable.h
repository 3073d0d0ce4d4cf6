// The renderable part of a thing's body (a character, an obstacle, an item):
// the member the scene renderer's lists hold for the thing. It shows the
// thing's model instance (ShownModel), and asks its owner how to draw,
// outline, shadow, place and bound the thing and whether a segment hits it:
// the owner answers under the renderable's own names (Draw with a render
// state, DrawOutline, DrawShadowVolume, ComputeWorldMatrix,
// ComputeLocalBounds, HitSegment). The owner sets the part's dirty flags
// whenever it moves or its geometry changes, as every member's owner does
// (scene/renderable.h).
//
// Ownership: the owner holds the part as a member, with the model it shows;
// the part refers to both, leaves its renderer's list in its destructor and
// dies with its owner. Window thread only.
#pragma once

#include "scene/renderable.h"

template <typename TOwner>
class TBodyRenderable final : public CRenderable {
public:
    TBodyRenderable(TOwner& owner, CModelInstance& model) : m_owner(owner), m_model(model) {}

    void Draw(CRenderState* state) override { m_owner.Draw(state); }
    void DrawOutline(float eyeX, float eyeY, float eyeZ) override { m_owner.DrawOutline(eyeX, eyeY, eyeZ); }
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) override {
        m_owner.DrawShadowVolume(lx, ly, lz, noCapsNeeded);
    }
    const float* ComputeWorldMatrix(float* scratch) override { return m_owner.ComputeWorldMatrix(scratch); }
    void ComputeLocalBounds(Vec3* min, Vec3* max) override { m_owner.ComputeLocalBounds(min, max); }
    bool HitSegment(const Vec3* start, const Vec3* end) override { return m_owner.HitSegment(start, end); }
    CModelInstance* ShownModel() override { return &m_model; }

private:
    TOwner& m_owner;
    CModelInstance& m_model;
};
