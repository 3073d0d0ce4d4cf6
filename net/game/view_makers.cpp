// The one place that builds the replication view makers, in the order of
// their wire indices: 0 the character view, 1 the world view, 2 the obstacle
// view. A maker takes its index from its position in the program-wide list
// when it is built, and C++ orders no static initialisers across files, so
// nothing else may build one of these first. net/game/ is the lowest layer
// that sees all three view classes.

#include "net/game/character_net_proxy.h"
#include "objects/obstacles/obstacle_net_view.h"
#include "world/replication/view_base.h"
#include "world/world_net_view.h"

namespace {

const struct ViewMakers {
    ViewMakers() {
        GetCharacterViewMaker();        // 0
        GetWorldViewMaker();            // 1
        GetObstacleViewMaker();         // 2
    }
} s_viewMakers;

} // namespace
