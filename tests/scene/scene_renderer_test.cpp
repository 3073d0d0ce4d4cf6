// The renderer's member lists, the renderables' cached matrices and boxes,
// the warm-up count and the line-of-sight query; no GL.
#include "scene/scene_renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A box renderable at a translation and uniform scale, counting how often
// the renderer asks for its matrix and box; its exact hit test answers
// `hits`.
class FakeRenderable : public CRenderable {
public:
    // With no arguments this is an unscaled box at the origin that reports a hit, so the
    // membership tests can make members without caring about placement.
    explicit FakeRenderable(Vec3 at = {}, float scale = 1.0f, bool hits = true)
        : m_at(at), m_scale(scale), m_hits(hits) {}

    void Draw(CRenderState*) override {}
    void DrawOutline(float, float, float) override {}
    void DrawShadowVolume(float, float, float, bool) override {}
    const float* ComputeWorldMatrix(float* scratch) override {
        ++matrixCalls;
        // Only the diagonal, the translation and the last element are written below, so the rest
        // must be zeroed first or stale scratch values would end up in the matrix.
        for (int i = 0; i < 16; ++i) scratch[i] = 0;
        scratch[0] = scratch[5] = scratch[10] = m_scale;
        scratch[12] = m_at.x;
        scratch[13] = m_at.y;
        scratch[14] = m_at.z;
        scratch[15] = 1;
        return scratch;
    }
    void ComputeLocalBounds(Vec3* min, Vec3* max) override {
        // The box reaches 2 up but only 1 down in y, so a mix-up of the two corners or of the axes
        // changes the expected world boxes.
        ++boundsCalls;
        *min = {-1, -1, -1};
        *max = {1, 2, 1};
    }
    bool HitSegment(const Vec3* start, const Vec3* end) override {
        // Kept as received, which lets the pick test check which frame the segment was handed over
        // in.
        lastStart = *start;
        lastEnd = *end;
        ++hitCalls;
        return m_hits;
    }

    void MoveTo(Vec3 at) {
        m_at = at;
        // World matrix, inverse and world box all depend on the position. The local box does not,
        // so its flag stays down and boundsCalls must not rise after a move.
        worldMatrixDirty = inverseWorldDirty = worldBoxDirty = true;
    }

    int matrixCalls = 0;
    int boundsCalls = 0;
    int hitCalls = 0;
    Vec3 lastStart, lastEnd;

private:
    Vec3 m_at;
    float m_scale;
    bool m_hits;
};

class FakeOverlay : public CSceneOverlay {
public:
    void Draw() override {}
};

// Checks order as well as content, and that each member's back-link agrees with its slot. Callers
// name T because braces holding pointers to a derived fake would otherwise deduce a type that
// clashes with the list's.
template <typename T>
void ExpectList(const std::vector<T*>& list, std::initializer_list<T*> members, SceneRenderer* owner) {
    // A size mismatch returns from this helper before the loop could index past the end of the
    // list; the calling test still carries on.
    ASSERT_EQ(list.size(), members.size());
    int i = 0;
    for (T* m : members) {
        EXPECT_EQ(list[static_cast<std::size_t>(i)], m) << i;
        EXPECT_EQ(m->Owner(), owner);
        EXPECT_EQ(m->ListIndex(), i);
        ++i;
    }
}

} // namespace

TEST(SceneRenderer, StartsWithItsDefaults) {
    SceneRenderer r;
    EXPECT_TRUE(r.lightsEnabled && r.shadowsEnabled && r.highlightsEnabled && r.outlinesEnabled);
    EXPECT_EQ(r.highlightDistance, 20.0f);
    EXPECT_EQ(r.lightManager.maxLights, 8);
    EXPECT_TRUE(r.lightManager.AmbientOn());
    FakeRenderable f;
    EXPECT_EQ(f.Owner(), nullptr);
    EXPECT_EQ(f.ListIndex(), -1);
    EXPECT_EQ(f.warmupFrames, 2);
    EXPECT_TRUE(f.castsShadow && f.mutualShadows && f.opaque);
}

TEST(SceneRenderer, AddAndRemoveBySwapWithTheLast) {
    SceneRenderer r;
    FakeRenderable a, b, c;
    EXPECT_FALSE(r.AddRenderable(nullptr));
    EXPECT_TRUE(r.AddRenderable(&a));
    EXPECT_TRUE(r.AddRenderable(&b));
    EXPECT_TRUE(r.AddRenderable(&c));
    EXPECT_FALSE(r.AddRenderable(&b)); // twice
    ExpectList<CRenderable>(r.Renderables(), {&a, &b, &c}, &r);

    // From {a, b, c}, c takes slot 0 and must have its index rewritten from 2 to 0, while b keeps
    // slot 1.
    EXPECT_TRUE(r.RemoveRenderable(&a)); // the third moves into the gap
    ExpectList<CRenderable>(r.Renderables(), {&c, &b}, &r);
    EXPECT_EQ(a.Owner(), nullptr);
    EXPECT_EQ(a.ListIndex(), -1);
    EXPECT_FALSE(r.RemoveRenderable(&a));
    EXPECT_FALSE(r.RemoveRenderable(nullptr));

    SceneRenderer other;
    // The refusal must also leave b linked to r, or the removal on the next line would fail.
    EXPECT_FALSE(other.RemoveRenderable(&b)); // not its member
    EXPECT_TRUE(r.RemoveRenderable(&b));      // the last simply goes
    EXPECT_TRUE(r.RemoveRenderable(&c));      // the only one: the list empties
    EXPECT_TRUE(r.Renderables().empty());
    EXPECT_EQ(c.Owner(), nullptr);
}

TEST(SceneRenderer, AddingTakesAMemberFromAnotherRenderer) {
    SceneRenderer first, second;
    FakeOverlay a, b;
    first.AddOverlay(&a);
    first.AddOverlay(&b);
    EXPECT_TRUE(second.AddOverlay(&a));
    // b was in slot 1 and must now report slot 0, so the implicit removal has to repair indices
    // just as an explicit one does.
    ExpectList<CSceneOverlay>(first.Overlays(), {&b}, &first);
    ExpectList<CSceneOverlay>(second.Overlays(), {&a}, &second);

    CBlendedRenderable q;
    first.AddBlended(&q);
    EXPECT_TRUE(second.AddBlended(&q));
    EXPECT_TRUE(first.Blended().empty());
    ExpectList<CBlendedRenderable>(second.Blended(), {&q}, &second);
}

TEST(SceneRenderer, MembersLeaveWhenDestroyed) {
    SceneRenderer r;
    FakeRenderable keep;
    auto gone = std::make_unique<FakeRenderable>();
    auto overlay = std::make_unique<FakeOverlay>();
    auto quad = std::make_unique<CBlendedRenderable>();
    r.AddRenderable(gone.get());
    // Added after the member about to be destroyed, so keep has to move from slot 1 to slot 0.
    r.AddRenderable(&keep);
    r.AddOverlay(overlay.get());
    r.AddBlended(quad.get());
    gone.reset();
    overlay.reset();
    quad.reset();
    ExpectList<CRenderable>(r.Renderables(), {&keep}, &r);
    EXPECT_TRUE(r.Overlays().empty());
    EXPECT_TRUE(r.Blended().empty());
}

TEST(SceneRenderer, DestroyedRendererLeavesItsMembersUnlinkedAndIntact) {
    // Declared outside the inner block so that the members outlive the renderer, whose destructor
    // runs at the closing brace.
    FakeRenderable a, b;
    FakeOverlay o;
    CBlendedRenderable q;
    CLight light;
    {
        SceneRenderer r;
        r.AddRenderable(&a);
        r.AddRenderable(&b);
        r.AddOverlay(&o);
        r.AddBlended(&q);
        r.lightManager.Add(&light);
    }
    for (CRenderable* m : {static_cast<CRenderable*>(&a), static_cast<CRenderable*>(&b)}) {
        EXPECT_EQ(m->Owner(), nullptr);
        EXPECT_EQ(m->ListIndex(), -1);
    }
    EXPECT_EQ(o.Owner(), nullptr);
    EXPECT_EQ(q.ListIndex(), -1);
    EXPECT_EQ(light.owner, nullptr);
    EXPECT_EQ(a.warmupFrames, 2); // intact; their own destruction touches no list
}

TEST(SceneRenderer, UpdateCountsWarmupFramesDownToMinusOne) {
    SceneRenderer r;
    FakeRenderable a, b;
    // Starts at the last count before the floor: the first update takes it to -1 and the other
    // three must leave it there.
    b.warmupFrames = 0;
    r.AddRenderable(&a);
    r.AddRenderable(&b);
    const int expected[] = {1, 0, -1, -1};
    for (int e : expected) {
        r.Update(0.1f);
        EXPECT_EQ(a.warmupFrames, e);
    }
    EXPECT_EQ(b.warmupFrames, -1);
    FakeRenderable outside; // only members are counted
    r.Update(0.1f);
    EXPECT_EQ(outside.warmupFrames, 2);
}

TEST(Renderable, MatricesAndBoxesOnlyWhenDirty) {
    FakeRenderable f({10, 0, 0}, 2.0f);
    // Scale 2 about x = 10 gives 10 - 2 = 8 to 10 + 2 = 12; in y the local -1 to 2 becomes -2 to
    // 4.
    EXPECT_EQ(f.WorldBoxMin(), (Vec3{8, -2, -2}));
    EXPECT_EQ(f.WorldBoxMax(), (Vec3{12, 4, 2}));
    EXPECT_FALSE(f.worldBoxDirty);
    EXPECT_FALSE(f.localBoundsDirty);
    EXPECT_FALSE(f.worldMatrixDirty);
    EXPECT_EQ(f.WorldMatrix()[12], 10.0f);
    // The inverse undoes the translation after the scale: -10 / 2 = -5, with 1 / 2 = 0.5 on the
    // diagonal.
    EXPECT_EQ(f.InverseWorldMatrix()[12], -5.0f);
    EXPECT_EQ(f.InverseWorldMatrix()[0], 0.5f);
    // One more read with everything up to date; the counts below show that it asks for nothing
    // again.
    f.WorldBoxMin();
    EXPECT_EQ(f.matrixCalls, 1);
    EXPECT_EQ(f.boundsCalls, 1);

    f.MoveTo({0, 5, 0});
    // The top in y is 5 + 2 * 2 = 9.
    EXPECT_EQ(f.WorldBoxMax(), (Vec3{2, 9, 2}));
    EXPECT_EQ(f.InverseWorldMatrix()[13], -2.5f);
    // One new matrix serves both the box and the inverse after the move.
    EXPECT_EQ(f.matrixCalls, 2);
    EXPECT_EQ(f.boundsCalls, 1); // the local box did not change

    // UpdateWorldBox recomputes but leaves the flag to its caller.
    f.worldBoxDirty = true;
    f.UpdateWorldBox();
    EXPECT_TRUE(f.worldBoxDirty);
}

TEST(SceneRenderer, PickAlongSegment) {
    SceneRenderer r;
    std::vector<CRenderable*> none;
    // True means that nothing blocks the segment, false that something was hit.
    EXPECT_TRUE(r.PickAlongSegment(0, 0, 0, 10, 0, 0, none)); // empty list

    FakeRenderable wall({5, 0, 0}, 1.0f, true);
    FakeRenderable ghost({5, 0, 0}, 1.0f, true);
    ghost.castsShadow = false;
    FakeRenderable hollow({5, 0, 0}, 1.0f, false); // box crossed, exact test misses
    // Its box spans y from 19 to 22, far from a segment running along y = 0.
    FakeRenderable aside({5, 20, 0}, 1.0f, true);
    r.AddRenderable(&ghost);
    r.AddRenderable(&hollow);
    r.AddRenderable(&aside);
    EXPECT_TRUE(r.PickAlongSegment(0, 0, 0, 10, 0, 0, none));
    EXPECT_EQ(ghost.hitCalls, 0);  // never asked
    EXPECT_EQ(hollow.hitCalls, 1);
    EXPECT_EQ(aside.hitCalls, 0);  // its box is not crossed
    // The segment reaches the exact test in the local frame.
    EXPECT_EQ(hollow.lastStart, (Vec3{-5, 0, 0}));
    // With hollow at x = 5 and unscaled, the world ends 0 and 10 become -5 and 5.
    EXPECT_EQ(hollow.lastEnd, (Vec3{5, 0, 0}));

    r.AddRenderable(&wall);
    EXPECT_FALSE(r.PickAlongSegment(0, 0, 0, 10, 0, 0, none));
    // The wall's box begins at x = 4, and this segment ends at 3.
    EXPECT_TRUE(r.PickAlongSegment(0, 0, 0, 3, 0, 0, none)); // stops short
    // Without the wall, hollow is the only member whose box is crossed and that gets asked, and it
    // misses.
    std::vector<CRenderable*> ignore{&wall};
    EXPECT_TRUE(r.PickAlongSegment(0, 0, 0, 10, 0, 0, ignore));

    // The first hit in list order ends the search.
    FakeRenderable later({5, 0, 0}, 1.0f, true);
    // Appended behind the wall at the same place, so it would be asked too if the search went on
    // past the wall's hit.
    r.AddRenderable(&later);
    EXPECT_FALSE(r.PickAlongSegment(0, 0, 0, 10, 0, 0, none));
    EXPECT_EQ(later.hitCalls, 0);
}
