/*
 * Keeps the renderer's three member lists consistent and answers line-of-sight queries over the
 * renderables. A member carries its own link, an owner and a list index, and the templates behind
 * the public add and remove calls change list and link together, so removal needs no search. The
 * per-update countdown and the segment query walk the same renderable list, whose order changes
 * when a member is removed.
 */
#include "scene/scene_renderer.h"

#include "render/geometry.h"
#include "scene/internal/blended_batch.h"
#include "scene/internal/frame_record.h"
#include "scene/internal/spot_scissor.h"

#include <algorithm>

template <typename T>
bool SceneRenderer::Register(T* member) {
    if (!member || member->m_link.owner == this) return false;
    if (member->m_link.owner) member->m_link.owner->Unregister(member);
    std::vector<T*>& list = ListOf(member);
    member->m_link.owner = this;
    member->m_link.listIndex = static_cast<std::int32_t>(list.size());
    list.push_back(member);
    return true;
}

template <typename T>
bool SceneRenderer::Unregister(T* member) {
    // The overload is chosen by the pointer's type and never reads the pointer, so a null member
    // may get this far.
    std::vector<T*>& list = ListOf(member);
    if (!member || member->m_link.owner != this || member->m_link.listIndex < 0 ||
        member->m_link.listIndex >= static_cast<std::int32_t>(list.size()))
        return false;
    const std::size_t i = static_cast<std::size_t>(member->m_link.listIndex);
    // Removing index 1 from A, B, C, D moves D into slot 1 and changes its index from 3 to 1,
    // leaving A, D, C. A loop over the list that removes members must therefore visit the same
    // slot again.
    if (i + 1 != list.size()) {
        list[i] = list.back();
        list[i]->m_link.listIndex = static_cast<std::int32_t>(i);
    }
    list.pop_back();
    member->m_link = SceneListLink();
    return true;
}

template <typename T>
void SceneRenderer::UnlinkAll() {
    std::vector<T*>& list = ListOf(static_cast<T*>(nullptr));
    while (!list.empty()) {
        // The first member's index should be 0; should it ever not be, the
        // slot goes anyway rather than looping forever.
        if (!Unregister(list.front())) {
            list.front() = list.back();
            list.pop_back();
        }
    }
}

SceneRenderer::SceneRenderer() : m_frame(std::make_unique<FrameRecord>()) {}

SceneRenderer::~SceneRenderer() {
    UnlinkAll<CRenderable>();
    UnlinkAll<CBlendedRenderable>();
    UnlinkAll<CSceneOverlay>();
}

bool SceneRenderer::AddRenderable(CRenderable* member) { return Register(member); }
bool SceneRenderer::AddBlended(CBlendedRenderable* member) { return Register(member); }
bool SceneRenderer::AddOverlay(CSceneOverlay* member) { return Register(member); }
bool SceneRenderer::RemoveRenderable(CRenderable* member) { return Unregister(member); }
bool SceneRenderer::RemoveBlended(CBlendedRenderable* member) { return Unregister(member); }
bool SceneRenderer::RemoveOverlay(CSceneOverlay* member) { return Unregister(member); }

void SceneRenderer::Update(float dt) {
    lightManager.Update(dt);
    // A count of 2 reaches -1 after three updates and then stays there.
    for (CRenderable* r : m_renderables)
        if (r->warmupFrames >= 0) --r->warmupFrames;
}

bool SceneRenderer::PickAlongSegment(float x0, float y0, float z0, float x1, float y1, float z1,
                                     const std::vector<CRenderable*>& ignore) {
    const Vec3 start{x0, y0, z0}, end{x1, y1, z1};
    for (CRenderable* r : m_renderables) {
        if (!r->castsShadow) continue;
        if (std::find(ignore.begin(), ignore.end(), r) != ignore.end()) continue;
        // The segment goes into the member's own space, where its bounds are an axis-aligned box.
        const Matrix4& inverse = r->InverseWorldMatrix();
        Vec3 localStart, localEnd;
        TransformPoint(localStart, inverse, start);
        TransformPoint(localEnd, inverse, end);
        r->UpdateLocalBounds();
        // The box test comes first, so HitSegment runs only for members whose bounds the segment
        // meets.
        if (SegmentHitsBox(localStart, localEnd, r->localMin.x, r->localMin.y, r->localMin.z,
                           r->localMax.x, r->localMax.y, r->localMax.z) &&
            r->HitSegment(&localStart, &localEnd))
            return false;
    }
    return true;
}

void SceneRenderer::SetView(const Matrix4& view, const Matrix4& projection) {
    viewMatrix = view;
    m_projection = projection;
    // InvertMatrix4 works in place, hence the copy first.
    inverseViewMatrix = view;
    InvertMatrix4(inverseViewMatrix);
}
