/*
 * Sends the task, prize and bag operations as numbered forms and applies their replies to the
 * player at the desk. A request starts with ArrEnvelope, adds its own fields from arr7 on and
 * posts them; the reply goes through ReadReply, then has its number texts checked, and only a
 * result of 0 touches the player model before the caller's callback runs. A login prize also
 * starts a chain of windows: GetPrize stores the reply in LibaoVal and the pack on offer in
 * Curr_libao, and frm_OnOperRet reads both when a window closes to decide what comes next.
 */
#include "web/arr_operations.h"
#include "web/game_www.h"

#include <fmt/core.h>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/core/log.h"
#include "engine/core/timers.h"
#include "web/web_link.h"

namespace mj::web {

namespace {

// The three prize types are compared with arr7 of a GetPrize reply, not with the type the caller
// asked for.
constexpr int kPrizeVip = 1;
constexpr int kPrizeKingHu = 2;
constexpr int kPrizeLogin = 3;
// Task state, as returned in arr8, at which SetTaskInfo also hands out the task's prize.
constexpr int kTaskPrizeDue = 2;
constexpr float kPackOfferSeconds = 0.5f;

// A result text that is no number counts as a local failure, so it can't pass for the success code
// 0.
int ResultOf(const std::string& result) {
    return ToInt(result).value_or(kLocalFailure);
}

// Reads a reply into a record; a failed transfer, an empty or unreadable reply leaves result
// "1000" and an empty msg. The fault, when there is one, is given back for the log.
template <class R>
R ReadReply(const eng::HttpRequest& www, bool trim, std::string& fault) {
    R r;
    if (www.error() || www.body().empty()) {
        // The transfer's own error text wins; without one, the body must have been empty.
        fault = www.error().value_or("empty reply");
    } else if (auto parsed = eng::FromJson<R>(trim ? Trim(www.body()) : www.body(), &fault)) {
        r = std::move(*parsed);
        return r;
    }
    // Only result and msg are overwritten. The other members keep their record defaults, so arr7
    // and arr8 still read as 0 where the record has them.
    r.result = std::to_string(kLocalFailure);
    r.msg.clear();
    return r;
}

}  // namespace

int Json_SetTaskInfo_Type::retint() const {
    return ResultOf(result);
}
int Json_GetPrize_Type::retint() const {
    return ResultOf(result);
}
int Json_GetPrize_LoginPrize::retint() const {
    return ResultOf(result);
}
int Json_GetBag_Type::RetInt() const {
    return ResultOf(result);
}
int Json_BuyItem_Type::RetInt() const {
    return ResultOf(result);
}

eng::HttpFields ArrEnvelope(std::string_view op, std::int32_t uid, std::int32_t sp, std::string_view pwdmd5) {
    // The texts are built once and used for both the fields and the hash, so the time that is sent
    // is the time that is hashed.
    const std::string texts[] = {std::string(op),
                                 std::to_string(uid),
                                 std::to_string(sp),
                                 std::string(pwdmd5),
                                 std::to_string(WebLink::Platform()),
                                 std::to_string(WebLink::Now())};
    std::string joined;
    // Joined in field order with no separator: op "3", uid 12 and sp 7 begin the hashed text with
    // "3127".
    for (const auto& t : texts) joined += t;
    eng::HttpFields f;
    for (int i = 0; i < 6; ++i) f.emplace_back(fmt::format("arr{}", i), texts[i]);
    f.emplace_back("arr6", Salted(joined));
    return f;
}

void GameWWW::SetTaskInfo(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, int taskid,
                          int taskstate, TaskCallback callback) {
    // GetBagItem also uses operation "2"; the address it is posted to tells the two apart.
    auto fields = ArrEnvelope("2", uid, sp, pwdmd5);
    fields.emplace_back("arr7", std::to_string(taskid));
    fields.emplace_back("arr8", std::to_string(taskstate));
    WebRequest::Post(GameConfig::Urls().URL_TaskInfo, fields, [callback](const eng::HttpRequest& www) {
        std::string fault;
        auto r = ReadReply<Json_SetTaskInfo_Type>(www, true, fault);
        if (!fault.empty()) eng::Log::Error("GameWWW.SetTaskInfoCallback: {}", fault);
        // Parsed before the result is tested, because the callback reports both numbers on failure
        // too, with 0 for one that can't be read.
        const auto id = ToInt(r.arr7), state = ToInt(r.arr8);
        if (r.retint() == 0 && (!id || !state)) {
            eng::Log::Error("GameWWW.SetTaskInfoCallback: the task id or state is not a number");
            // Rewriting the result here makes the model update below skip and lets the callback
            // see 1000 instead of the server's 0.
            r.result = std::to_string(kLocalFailure);
            r.msg.clear();
        }
        // The reply arrives later, when the seat may be empty; the callback still runs then.
        if (r.retint() == 0 && Desk::Players[0]) {
            Desk::Me().Task.SetTaskState(*id, *state);
            // The new state is stored first, so GiveTaskPrize runs on a player whose task is
            // already updated.
            if (*state == kTaskPrizeDue) PlayerTask::GiveTaskPrize(Desk::Me(), *id);
        }
        if (callback) callback(r.retint(), r.msg, id.value_or(0), state.value_or(0));
    });
}

void GameWWW::GetPrize(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, int prizetype,
                       int daynum, GetPrizeCallback callback) {
    auto fields = ArrEnvelope("3", uid, sp, pwdmd5);
    // May be null when nobody is seated; the VIP level and the three balances are then sent as 0.
    const Player* me = Desk::Players[0].get();
    fields.emplace_back("arr7", std::to_string(prizetype));
    fields.emplace_back("arr8", std::to_string(daynum));
    fields.emplace_back("arr9", "1");
    fields.emplace_back("arr10", std::to_string(me ? me->VipLevel() : 0));
    fields.emplace_back("arr11", std::to_string(me ? me->GetCoin(0) : 0));
    fields.emplace_back("arr12", std::to_string(me ? me->GetCoin(1) : 0));
    fields.emplace_back("arr13", std::to_string(me ? me->GetCoin(3) : 0));
    fields.emplace_back("arr14", std::to_string(GameConfig::GameId()));
    fields.emplace_back("arr15", GameConfig::GameChannel);
    eng::Log::Info("GameWWW.GetPrize: prizetype={}, daynum={}", prizetype, daynum);
    WebRequest::Post(GameConfig::Urls().URL_PrizeInfo, fields, [callback](const eng::HttpRequest& www) {
        std::string fault;
        auto r = ReadReply<Json_GetPrize_Type>(www, true, fault);
        if (!fault.empty()) eng::Log::Error("GameWWW.VipCallback: {}", fault);
        eng::Log::Info("GameWWW.VipCallback: result={}",
                       www.error() ? r.result : eng::Log::Excerpt(Trim(www.body())));
        const auto type = ToInt(r.arr7), value = ToInt(r.arr8);
        // Only the king-hu prize reads the value: the VIP and login prizes the server granted
        // count whatever arr8 holds.
        if (r.retint() == 0 && (!type || (*type == kPrizeKingHu && !value))) {
            eng::Log::Error("GameWWW.VipCallback: the prize type or value is not a number");
            r.result = std::to_string(kLocalFailure);
            r.msg.clear();
        }
        if (r.retint() == 0 && Desk::Players[0]) {
            Player& me = Desk::Me();
            // The test for a positive count keeps the number of waiting prizes from going below
            // zero.
            if (*type == kPrizeVip && me.VipPrizeCount > 0) --me.VipPrizeCount;
            if (*type == kPrizeKingHu) {
                me.KingHuKG = *value;
                if (me.Kinghucount > 0) --me.Kinghucount;
            }
            if (*type == kPrizeLogin) {
                std::string loginFault;
                // The same body is read a second time, since the first record has no members for
                // the prize list and the pack. If this reading fails, the whole reply is reported
                // as 1000.
                auto login = eng::FromJson<Json_GetPrize_LoginPrize>(Trim(www.body()), &loginFault);
                LobbyServices* lobby = WebLink::Lobby;
                if (!login) {
                    eng::Log::Error("GameWWW.VipCallback: {}", loginFault);
                    r.result = std::to_string(kLocalFailure);
                    r.msg.clear();
                } else if (login->retint() == 0) {
                    // Kept beyond this callback because frm_OnOperRet and its timer need the reply
                    // after the window closes.
                    LibaoVal = *login;
                    if (login->arr10) {
                        // An empty Curr_libao tells frm_OnOperRet that the window being closed
                        // shows the login prizes and not the pack.
                        Curr_libao.reset();
                        if (lobby) lobby->ShowLibao(*login, 0, frm_OnOperRet);
                    } else if (login->arr11) {
                        // Set before the window opens, so that closing it is taken as the answer
                        // to the pack offer.
                        Curr_libao = *login->arr11;
                        if (lobby) lobby->ShowLibao(*login, 1, frm_OnOperRet);
                    } else if (lobby) {
                        lobby->ShowLoginAds();
                    }
                } else if (lobby) {
                    lobby->ShowLoginAds();
                }
            }
        }
        // Every reply is reported, an empty value too, so that the caller's busy tip comes down.
        if (callback) callback(r.retint(), r.msg, type.value_or(0), value.value_or(0));
    });
}

// Handles the closing of a ShowLibao window. For a reply with both arr10 and arr11, the first
// close finds Curr_libao empty and schedules the pack; the second finds it set, so 1 buys the pack
// and shows the ads, while 0 only shows the ads.
void GameWWW::frm_OnOperRet(int val) {
    LobbyServices* lobby = WebLink::Lobby;
    if (!Curr_libao && LibaoVal && LibaoVal->arr11) {
        // The login prizes were closed, by either button: the pack offer follows shortly.
        eng::Timers::Start(
            "GameWWW.laterShowLibao", kPackOfferSeconds,
            [] {
                // Checked again because LibaoVal may have been replaced during the half second.
                if (!LibaoVal || !LibaoVal->arr11) return;
                Curr_libao = *LibaoVal->arr11;
                if (WebLink::Lobby) WebLink::Lobby->ShowLibao(*LibaoVal, 1, frm_OnOperRet);
            },
            /*repeat=*/false);
        // The login ads wait until the pack window is closed as well.
        return;
    }
    if (val == 1) {
        if (Curr_libao) {
            // The purchase reads the pack, so Curr_libao may be emptied only afterwards.
            if (lobby) lobby->PayBuyItem(*Curr_libao);
            Curr_libao.reset();
        }
        if (lobby) lobby->ShowLoginAds();
    } else if (val == 0) {
        if (lobby) lobby->ShowLoginAds();
    }
}

void GameWWW::GetBagItem(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp,
                         ResultCallback callback) {
    auto fields = ArrEnvelope("2", uid, sp, pwdmd5);
    fields.emplace_back("arr7", std::to_string(uid));
    WebRequest::Post(GameConfig::Urls().URL_BuyItem, fields, [callback](const eng::HttpRequest& www) {
        std::string fault;
        auto r = ReadReply<Json_GetBag_Type>(www, false, fault);
        eng::Log::Info("GameWWW.GetBagItemCallback: {}", eng::Log::Excerpt(www.body()));
        std::string items;
        BagReply bag;
        bag.RetInt = r.RetInt();
        // Runs whatever the result was: an unreadable item turns a server code such as 5 into 1000
        // as well.
        for (const auto& it : r.arr8) {
            const auto id = ToInt(it.toolid), num = ToInt(it.num), type = ToInt(it.type);
            if (!id || !num || !type) {
                // One unreadable item fails the whole bag; the items gathered before it are never
                // decoded, because the result tested below is no longer 0.
                bag.RetInt = kLocalFailure;
                break;
            }
            items += fmt::format(" id={} num={}  type={}", *id, *num, *type);
            bag.items.push_back({*id, *num, *type});
        }
        // Carries an item failure over to the record, which the log, the model update and the
        // callback all read.
        if (bag.RetInt != r.RetInt()) {
            r.result = std::to_string(kLocalFailure);
            r.msg.clear();
        }
        eng::Log::Info(
            "GameWWW.GetBagItemCallback: Json_GetBag_Type  arr0={} arr1={} result={} msg={} arr8={}", r.arr0,
            r.arr1, r.result, r.msg, items);
        if (r.RetInt() == 0 && Desk::Players[0]) Desk::Me().Bag.DecodeItem(bag);
        if (callback) callback(r.RetInt(), r.msg);
    });
}

}  // namespace mj::web
