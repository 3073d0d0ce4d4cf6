// The one place that builds the replication view makers, in the order of
// their wire indices: 0 the character view, 1 the world view, 2 the obstacle
// view. A maker takes its index from its position in the program-wide list
// when it is built, and C++ orders no static initialisers across files, so
// nothing else may build one of these first. net/game/ is the lowest layer
// that sees all three view classes.
//
// The obstacle view does not exist yet: a maker that makes no view keeps its
// index (a Create naming it is refused) until the obstacles bring theirs.

#include "net/game/character_net_proxy.h"
#include "world/replication/view_base.h"
#include "world/world_net_view.h"

namespace {

class CReservedViewMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return nullptr; }
};

CViewMaker& GetObstacleViewMakerStandIn() {
    static CReservedViewMaker maker;
    return maker;
}

const struct ViewMakers {
    ViewMakers() {
        GetCharacterViewMaker();        // 0
        GetWorldViewMaker();            // 1
        GetObstacleViewMakerStandIn();  // 2
    }
} s_viewMakers;

} // namespace
