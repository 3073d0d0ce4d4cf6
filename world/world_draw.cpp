// The world's draw and its editor displays: the only world code that calls GL.

#include "world/kest_world.h"

#include "core/math_constants.h"
#include "platform/gl.h"
#include "render/convex_volume.h"
#include "scene/view_volume.h"
#include "shell/camera.h"
#include "shell/font.h"
#include "shell/screen.h"
#include "world/internal/world_parts.h"

#include <cmath>

namespace {

// The colour of the painted stroke the stroke renderer draws.
const ColorRGBA kStrokeColour = ColorRGBA().Set(1.0f, 1.0f, 0.75f, 0.04f);

} // namespace

void CKestWorld::Draw() {
    m_camera->ApplyView();
    m_sceneRenderer->SetView(m_camera->viewMatrix, m_camera->projectionMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_sceneRenderer->highlightDistance = m_camera->lookDistance;

    BuildViewVolume(*m_viewVolume, m_camera->viewProjectionMatrix);
    m_terrain->MarkVisibleCells(*m_viewVolume);
    m_terrain->MarkVisibleChunks(*m_viewVolume);

    // The stroke is drawn round the player and from its brush.
    CWorldCharacter* player = FindCharacter("player");
    m_strokeRenderer->character = player ? player->BodyParts().renderable : nullptr;
    m_strokeRenderer->brushModel = player ? player->BrushModel() : nullptr;
    m_strokeRenderer->strokeColour = kStrokeColour;

    // Place names and other words keep off a letter box's bars, drawn
    // over them, and wait under a dialogue's window till it goes: the hint
    // and the place names stood through its boxes over the words said.
    m_floatingTexts->KeepOffBars(m_screenEffects->BarShare());
    m_floatingTexts->SetHidden(m_widgets->Contains(m_dialogue.get()));
    m_sceneRenderer->Draw();

    // The editor displays lie in the world, under the scene's projection.
    if (m_showObstacleOutlines || m_showSpawnPoints || m_showLightIcons) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(m_sceneRenderer->viewMatrix.m);
        if (m_showObstacleOutlines) DrawObstacleOutlines();
        glDisable(GL_TEXTURE_2D);
        if (m_showSpawnPoints) DrawSpawnPoints();
        if (m_showLightIcons) DrawLightIcons();
        glEnable(GL_TEXTURE_2D);
    }

    // The world's widgets over everything, one unit a pixel.
    CCamera3D::PushMatrices();
    SetOrtho2D(1.0f, 1.0f);
    glLoadIdentity();
    m_widgets->Draw();
    CCamera3D::PopMatrices();
}

void CKestWorld::DrawObstacleOutlines() {
    for (CWorldObstacle* obstacle : m_obstacles) obstacle->DrawOutline();
}

void CKestWorld::DrawSpawnPoints() {
    for (const Vec2& p : m_spawnPoints) {
        glPushMatrix();
        // On the ground, which a level raises 20 above the plane z = 0.
        glTranslatef(p.x, p.y, m_terrain->GetHeight(p.x, p.y) + 0.01f);
        for (int j = 0; j < 3; ++j) {
            const float r = kSpawnRadius - static_cast<float>(j) / 5.0f;
            glColor4f(0.5f + static_cast<float>(j) * 0.5f * (1.0f / 3.0f), 0.0f, 0.0f, 1.0f);
            glBegin(GL_TRIANGLE_FAN);
            glVertex2f(0.0f, 0.0f);
            for (int k = 0; k < 32; ++k) {
                const float a = static_cast<float>(k) * kPiF / 15.0f;
                glVertex2f(r * std::sin(a), r * std::cos(a));
            }
            glEnd();
        }
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glScalef(0.025f, 0.08f, 1.0f);
        DrawTextAt(-35, -7, 0, "SPAWN");
        glPopMatrix();
    }
}

void CKestWorld::DrawLightIcons() {
    const TObjectList* lights = GetTypeList(kLightObjectClassId);
    if (!lights) return;
    for (int i = 0; i < lights->Count(); ++i)
        if (auto* owner = dynamic_cast<CLightOwner*>(lights->Entity(i))) owner->Light().DrawEditorIcon();
}
