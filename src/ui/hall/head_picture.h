#pragma once
// Player heads and badges as the hall draws them: the built-in head sprites "hall/head_<n>"
// (n 1 to kHeadCount), an uploaded head downloaded over the built-in one, and the sprite names
// of the VIP badges, rank medals and charm badges.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace eng {
class Texture;
class UISprite;
class UITexture;
}  // namespace eng

namespace mj {

class Player;

inline constexpr int kHeadCount = 36;

// The built-in head of a head number; numbers outside 1..kHeadCount show head 1.
[[nodiscard]] std::string HeadSprite(int head);
// "hall/vip_<level>" (0..10, clamped).
[[nodiscard]] std::string VipBadgeSprite(int level);
// "hall/rank_<n>" (1..6, clamped): the rank medal.
[[nodiscard]] std::string RankMedalSprite(int rank);
// "hall/charm_<n>" (1..6, clamped).
[[nodiscard]] std::string CharmSprite(int level);

// Fetches an uploaded head by name for a uid; calls back with the picture, or null on failure.
// Set by the web floor's picture loader at start-up; unset, uploaded heads are not fetched.
using HeadFetch = std::function<void(const std::string& name, std::int32_t uid,
                                     std::function<void(std::shared_ptr<eng::Texture>)> done)>;
struct HeadPictures {
    static inline HeadFetch fetch;
};

// Puts the player's built-in head into sprite and hides web; when the player has an uploaded head
// it is fetched and, if it arrives while owner still lives and still shows that player, shown in
// web over the built-in one.
void ShowHead(const Player& p, eng::UISprite* sprite, eng::UITexture* web, eng::NodeRef owner);

}  // namespace mj
