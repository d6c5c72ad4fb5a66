#include "hall_features/shop/web_purchase.h"

#include "data/catalogue.h"
#include "data/game_config.h"
#include "engine/core/log.h"
#include "web/arr_operations.h"
#include "web/game_www.h"
#include "web/web_link.h"

namespace mj {

namespace {
constexpr const char* kBuyOperation = "1";
}

void BuyItemByWeb(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, const ShopItem& item,
                  int count, WebPurchaseCallback callback) {
    auto fields = web::ArrEnvelope(kBuyOperation, uid, sp, pwdmd5);
    fields.emplace_back("arr7", std::to_string(item.Itemid));
    fields.emplace_back("arr8", std::to_string(count));
    fields.emplace_back("arr9", std::to_string(item.CoinType));
    const int itemid = item.Itemid, kind = item.CoinType;
    web::WebRequest::Post(
        GameConfig::Urls().URL_BuyItem, fields,
        [callback, itemid, count, kind, uid, pwdmd5, sp](const eng::HttpRequest& www) {
            int result = web::kLocalFailure;
            std::string text;
            if (!www.error() && !www.body().empty()) {
                std::string fault;
                if (auto r = eng::FromJson<web::Json_BuyItem_Type>(web::Trim(www.body()), &fault)) {
                    result = r->RetInt();
                    text = r->msg;
                } else {
                    eng::Log::Error("BuyItemByWeb: {}", fault);
                }
            }
            if (result == 0) web::GameWWW::GetBagItem(uid, pwdmd5, sp, [](int, const std::string&) {});
            if (callback) callback(result, text, itemid, count, kind, 0);
        });
}

}  // namespace mj
