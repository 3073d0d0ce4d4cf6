// The item preview's model draw.
#include "modes/model_preview.h"

#include "items/item_desc.h"
#include "modes/internal/model_viewport.h"
#include "render/render_state.h"
#include "render/texture_manager.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/model_library.h"
#include "script/global_var.h"

void CModelPreviewWidget::Draw() {
    if (!item || item->GetModelName().empty()) return;
    ModelLibrary::Request(item->GetModelName());
    ModelLibrary::LoadRequested();
    CModelDesc* desc = ModelLibrary::Find(item->GetModelName());
    if (!desc) return;
    // The instance stays attached while the same model shows; another item's
    // model moves it over (attaching detaches it from the old one).
    if (instance.desc != desc && !desc->Attach(&instance)) return;

    CModelViewport viewport(*this);
    CRenderState state;
    state.viewMatrix = viewport.ViewMatrix();
    ColorRGBA colour = item->color;
    colour.a = 1.0f;
    state.overrideAmbient = state.overrideDiffuse = true;
    state.ambientColor = state.diffuseColor = colour;
    if (!item->tex.empty()) {
        // The name comes from the item file: resolved under the texture
        // folder only. Handed to the render state too, as the item's draw in
        // the world does: a material binds its own texture (or none) over
        // one only bound before.
        if (const std::string* folder = GetGlobalVarString("path_texture")) {
            CTexture* texture = GetTextureFromData(*folder, item->tex);
            BindTexture(texture);
            state.textureOverride = texture;
        }
    }
    instance.Draw(&state);
}
