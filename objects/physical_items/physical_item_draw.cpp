// The physical item's draw: its model tinted and faded by age, and its
// stand-alone draw under its own world matrix.
#include "objects/physical_items/physical_item.h"

#include "platform/gl.h"
#include "render/render_state.h"

#include <algorithm>

ColorRGBA CPhysicalItem::FadeColor() const {
    ColorRGBA c = desc.color;
    const float t = age / desc.lifetime;
    if (t > 0.5f) {
        const float k = (0.75f - t) * 4.0f;
        c.r *= k;
        c.g *= k;
        c.b *= k;
        c.a = (1.0f - t) * 4.0f;
        c.Clamp(0.0f, 1.0f);
    }
    return c;
}

void CPhysicalItem::Draw(CRenderState* given) {
    CRenderState state = given ? *given : CRenderState();
    state.textureOverride = texture;
    state.overrideAmbient = true;
    state.ambientColor = desc.color;
    state.overrideDiffuse = true;
    state.diffuseColor = FadeColor();
    model.Draw(&state);
}

void CPhysicalItem::DrawStandalone() {
    glPushMatrix();
    glMultMatrixf(m_renderable.WorldMatrix().m);
    CRenderState state;
    model.Draw(&state);
    glPopMatrix();
}
