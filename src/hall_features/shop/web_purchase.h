#pragma once
// The web purchase of a catalogue entry (the "arr" operation 1): the player's envelope, then the
// item id, the count and the coin kind. The answer comes once, on the main thread, with result 0
// for success; a failed or unreadable reply gives 1000 and an empty text. A success also refills
// the bag from the server, since the bought items reach the client no other way.

#include <cstdint>
#include <functional>
#include <string>

namespace mj {

struct ShopItem;

using WebPurchaseCallback =
    std::function<void(int result, const std::string& text, int itemid, int count, int coinKind, int)>;

void BuyItemByWeb(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, const ShopItem& item,
                  int count, WebPurchaseCallback callback);

}  // namespace mj
