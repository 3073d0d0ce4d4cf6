/*
 * Ties the character's view to its maker: one static maker creates the proxies, and each proxy
 * passes that maker's index to its base.
 */
#include "characters/character_net_proxy.h"

#include "characters/character.h"

namespace {

class CCharacterViewMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return std::make_unique<CCharacterNetProxy>(); }
};

} // namespace

CViewMaker& GetCharacterViewMaker() {
    static CCharacterViewMaker maker;
    return maker;
}

CCharacterNetProxy::CCharacterNetProxy() : CViewBase(GetCharacterViewMaker().Index()) {}
