/*
 * Builds sprite names from numbers forced into range and draws a player's head in two layers, the
 * built-in sprite at once and the uploaded picture when its download completes.
 */
#include "ui/hall/head_picture.h"

#include <algorithm>

#include "data/player.h"
#include "engine/ui/sprites.h"

namespace mj {

std::string HeadSprite(int head) {
    // Not a clamp like the others: 37 becomes head 1, not 36.
    if (head < 1 || head > kHeadCount) head = 1;
    return "hall/head_" + std::to_string(head);
}

std::string VipBadgeSprite(int level) {
    return "hall/vip_" + std::to_string(std::clamp(level, 0, 10));
}

std::string RankMedalSprite(int rank) {
    return "hall/rank_" + std::to_string(std::clamp(rank, 1, 6));
}

std::string CharmSprite(int level) {
    return "hall/charm_" + std::to_string(std::clamp(level, 1, 6));
}

void ShowHead(const Player& p, eng::UISprite* sprite, eng::UITexture* web, eng::NodeRef owner) {
    if (sprite) sprite->SetSprite(HeadSprite(p.TouX()));
    if (!web) return;
    // Hidden before the early returns, so a picture left from an earlier call does not cover the
    // new built-in head.
    web->node()->SetActive(false);
    if (p.Newhead.empty() || !HeadPictures::fetch) return;
    const std::string name = p.Newhead;
    eng::Ref<eng::UITexture> target(web);
    HeadPictures::fetch(name, p.Uid(), [target, owner, name, &p](std::shared_ptr<eng::Texture> tex) {
        eng::UITexture* w = target.get();
        if (!tex || !w || owner.expired() || p.Newhead != name)
            return;  // a failed download keeps the built-in head
        w->SetTexture(std::move(tex));
        w->node()->SetActive(true);
    });
}

}  // namespace mj
