/*
 * Switches sphere-map generation for s and t together, setting each mode before enabling it;
 * switching off leaves the modes set.
 */
#include "render/sphere_map.h"

#include "platform/gl.h"

void SetSphereMapCoordinates(bool on) {
    if (on) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}
