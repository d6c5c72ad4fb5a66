#pragma once
// The web purchase of a catalogue entry (the "arr" operation 1): the player's envelope, then the
// item id, the count and the coin kind. The answer comes once, on the main thread, with result 0
// for success and the item id, count and coin kind that the server reports bought; a failed or
// unreadable reply gives 1000, an empty text and zeros. A success also refills the bag from the
// server, since the bought items reach the client no other way.

#include <cstdint>
#include <functional>
#include <string>

namespace mj {

struct ShopConfig;
struct ShopItem;

using WebPurchaseCallback =
    std::function<void(int result, const std::string& text, int itemid, int count, int coinKind, int)>;

void BuyItemByWeb(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, const ShopItem& item,
                  int count, WebPurchaseCallback callback);
// The same for the entry itemid on the pages numbered shopid of shop; an entry that is not there
// is logged and never answered.
void BuyItemByWeb(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, const ShopConfig* shop,
                  int shopid, int itemid, int count, WebPurchaseCallback callback);

}  // namespace mj
