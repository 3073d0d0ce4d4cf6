// The classes of the parts a CKestWorld owns (its terrain, collision world,
// scene renderer, camera, effect managers, clock, dialogue window and
// widgets), for the world's own files that build, step, read and draw them.
// world/kest_world.h holds the parts behind pointers and names their classes
// only, so that the files including it do not compile every part's header;
// what a file outside the world uses of a part it includes itself.
#pragma once

#include "camera/camera_controller.h"
#include "core/handle_list.h"
#include "dialogue/dialogue_window.h"
#include "effects/light_sprites.h"
#include "effects/particle_system.h"
#include "effects/screen_fx_manager.h"
#include "effects/stroke_renderer.h"
#include "physics/collision_world.h"
#include "render/convex_volume.h"
#include "scene/pushable.h"
#include "scene/scene_renderer.h"
#include "shell/gui/widget_container.h"
#include "terrain/terrain.h"
#include "world/floating_text.h"
#include "world/indicators.h"
#include "world/kest_world.h"
#include "world/stroke.h"
#include "world/world_character.h"
#include "world/world_clock.h"
#include "world/world_entity.h"
#include "world/world_obstacle.h"
