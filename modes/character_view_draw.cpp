// The character view's model draw.
#include "modes/character_view.h"

#include "characters/character.h"
#include "modes/internal/model_viewport.h"
#include "platform/gl.h"
#include "render/render_state.h"

void CCharacterViewWidget::Draw() {
    if (!player) return;
    CModelViewport viewport(*this);
    // At the view's origin, turned as the character's model is when it
    // faces +y (towards the game's following camera), so the figure faces
    // the view's camera as it faces the game's.
    glPushMatrix();
    glRotatef(180.0f + player->Profile().modelRotation, 0.0f, 0.0f, 1.0f);
    CRenderState state;
    player->Draw(&state);
    glPopMatrix();
}
