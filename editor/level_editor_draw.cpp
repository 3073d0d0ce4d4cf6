// The editor's picture: the world through the editor camera, the current
// panel's marks and the regions in the world's projection, the widgets on
// top. The only editor-object code that calls GL.
#include "editor/level_editor.h"

#include "camera/camera_controller.h"
#include "core/matrix.h"
#include "net/game/world_universe.h"
#include "objects/regions/region.h"
#include "platform/gl.h"
#include "world/kest_world.h"

void CLevelEditor::Draw() {
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    Matrix4 projection;
    Matrix4 modelView;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);

    CKestWorld& world = GetWorld();
    world.ShowTerrain(layerVisible[kLandLayer]);
    world.ShowObstacles(layerVisible[kObstacleLayer]);
    world.ShowLightIcons(layerVisible[kLightLayer]);
    world.ShowSpawnPoints(layerVisible[kCharacterLayer]);

    PlaceCamera();
    world.Draw();

    // The world's projection and view, whatever the scene's draw left.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(world.Camera().projectionMatrix.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(world.Camera().viewMatrix.m);
    if (currentPanel) currentPanel->Draw();
    if (layerVisible[kRegionLayer]) {
        // A world without a region list draws none (none is made here).
        const auto found = world.TypeLists().find(CRegion::GetClass()->Id());
        if (found != world.TypeLists().end() && found->second) {
            const TObjectList& regions = *found->second;
            // Each at the ground's height under its centre: its corners were
            // put on the ground under the cursor.
            for (int i = 0; i < regions.Count(); ++i) {
                auto* region = dynamic_cast<CRegion*>(regions.Entity(i));
                if (!region) continue;
                const Vec2 centre = region->GetCentroid();
                glPushMatrix();
                glTranslatef(0.0f, 0.0f, GroundHeightAt(centre.x, centre.y));
                region->Draw();
                glPopMatrix();
            }
        }
    }

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.m);
    glMatrixMode(static_cast<GLenum>(matrixMode));

    CWidgetContainer::Draw();
}
