/*
 * Buys a catalogue entry with a web request and reports the outcome through a callback. The
 * request fields are built from the player's envelope and the entry, and the reply is parsed into
 * a result code, a text and the goods bought. Lookup by shop and item id is a thin layer over the
 * same request.
 */
#include "hall_features/shop/web_purchase.h"

#include <charconv>

#include "data/catalogue.h"
#include "data/game_config.h"
#include "engine/core/log.h"
#include "web/arr_operations.h"
#include "web/game_www.h"
#include "web/web_link.h"

namespace mj {

namespace {
constexpr const char* kBuyOperation = "1";

// A number the reply carries as text; 0 when it is none.
int Number(const std::string& text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number in int range: "12" gives 12, while "12a", an empty text or
    // an overflow gives 0.
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}
}  // namespace

void BuyItemByWeb(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, const ShopItem& item,
                  int count, WebPurchaseCallback callback) {
    auto fields = web::ArrEnvelope(kBuyOperation, uid, sp, pwdmd5);
    // The entry is turned into text here and not captured, so it need not live until the reply.
    fields.emplace_back("arr7", std::to_string(item.Itemid));
    fields.emplace_back("arr8", std::to_string(count));
    fields.emplace_back("arr9", std::to_string(item.CoinType));
    web::WebRequest::Post(
        GameConfig::Urls().URL_BuyItem, fields, [callback, uid, pwdmd5, sp](const eng::HttpRequest& www) {
            // Starting from failure means a network error, an empty body or a parse error needs no
            // handling of its own.
            int result = web::kLocalFailure;
            std::string text;
            web::BuyIteminfo bought;  // all "0" until a reply says otherwise
            if (!www.error() && !www.body().empty()) {
                // The reply holds the result and what was bought, no credential; its head says
                // enough, and a reply of any size stays a line of the log.
                eng::Log::Info("BuyItemByWeb: {}", eng::Log::Excerpt(www.body()));
                std::string fault;
                if (auto r = eng::FromJson<web::Json_BuyItem_Type>(web::Trim(www.body()), &fault)) {
                    result = r->RetInt();
                    text = r->msg;
                    bought = r->arr8;
                } else {
                    eng::Log::Error("BuyItemByWeb: {}", fault);
                }
            }
            // The refill is only started here; the callback runs without waiting for it, and the
            // refill's own result is ignored.
            if (result == 0) web::GameWWW::GetBagItem(uid, pwdmd5, sp, [](int, const std::string&) {});
            if (callback)
                callback(result, text, Number(bought.tid), Number(bought.tcount), Number(bought.coin_type),
                         0);
        });
}

void BuyItemByWeb(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, const ShopConfig* shop,
                  int shopid, int itemid, int count, WebPurchaseCallback callback) {
    const ShopItem* item = ShopConfig::GetShopItemByShopid(shop, shopid, itemid);
    if (!item) {
        eng::Log::Error("BuyItemByWeb not find item");
        return;
    }
    BuyItemByWeb(uid, pwdmd5, sp, *item, count, std::move(callback));
}

}  // namespace mj
