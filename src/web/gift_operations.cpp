// The gift operations of OperWWW and the local store of sent gifts.

#include <fmt/format.h>

#include <algorithm>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "web/gift_store.h"
#include "web/oper_www.h"
#include "web/web_link.h"

namespace mj::web {

namespace {

namespace Oper {
// Codes 2 and 5 are answered in ResolovegiftJson, 3 and 4 in ResolveJsongift; each of the two
// ignores a code that belongs to the other.
constexpr int kGiftCounts = 2, kReceivedList = 3, kGiftOper = 4, kSendGift = 5;
}  // namespace Oper

namespace StoreEdit {
constexpr int kAdd = 0, kRemove = 1, kClear = 2;
}  // namespace StoreEdit

// A received-gift line stands for num identical entries; more than this is no real gift count.
constexpr std::int64_t kMaxGiftCopies = 999;
// Items whose sent record is kept for two months; every other for a week.
constexpr const char* kLongKeptItems[] = {"11", "12"};
// GetDel compares strictly, so an entry aged exactly 7 days (604800 seconds) stays and one second
// more drops it.
constexpr int kLongKeptDays = 60, kKeptDays = 7;
// The item whose giving counts for a task, and that task.
constexpr int kTaskGiftItem = 5, kGiveTask = 10, kTaskDone = 1;
// The counts a failed count reply shows, all 0.
constexpr const char* kCountedGifts[] = {"5", "6", "7", "8", "11", "12"};
constexpr int kSuccessTipSeconds = 3, kFailureTipSeconds = 5;
// Item kinds that can be given.
constexpr int kGivableShowTypes[] = {1, 2, 3};

std::string LocalUid() {
    const Player* me = Desk::Players[0].get();
    return std::to_string(me ? me->Uid() : 0);
}

void Tip(const std::string& text, int seconds) {
    if (LobbyServices* lobby = WebLink::Lobby) lobby->ShowSuccessTip(text, seconds);
}

// Fills the configured format with the local nick, the receiver's nick and the item name, in that
// order. An empty or broken format gives, for example, "Ann -> Bob: Rose".
std::string NoteText(const std::string& toNick, const std::string& itemName) {
    const Player* me = Desk::Players[0].get();
    const std::string& format = ConstString::Texts().strSendGiftMsg;
    const std::string myNick = me ? me->Nick() : std::string();
    // An empty part would make the whole ten-part text unreadable, so a missing or broken format
    // still gives a plain note.
    std::string note;
    try {
        note = fmt::format(fmt::runtime(format), myNick, toNick, itemName);
    } catch (const fmt::format_error&) {
        note.clear();
    }
    return note.empty() ? myNick + " -> " + toNick + ": " + itemName : note;
}

// Part 4 of a reply's ten-part text, also from a text with fewer parts; empty without one.
std::string NoteOf(const std::string& text) {
    const auto parts = SplitText(text);
    return parts.size() > TextPart::kMessage ? parts[TextPart::kMessage] : std::string();
}

}  // namespace

std::shared_ptr<GiftList> GiftList::Create(int issend) {
    auto entry = std::make_shared<GiftList>();
    (issend == 1 ? giftlist : sendlist).push_back(entry);
    return entry;
}

std::string OperWWW::SentGiftFile() {
    // For uid 42 this is the data path followed by "42/gift_send42", so each account has its own
    // store.
    return GameConfig::GameDataPath() + LocalUid() + "/gift_send" + LocalUid();
}

void OperWWW::giftOper(int oper, const std::string& arr7, int giftid) {
    StartTask(giftoper(oper, arr7, giftid));
}

// Not a coroutine itself: it builds the frame at once and returns RunFrame's task. The reader
// captures its values by copy because it runs frames later, when the caller's arguments may be
// gone.
eng::Task OperWWW::giftoper(int oper, std::string arr7, int giftid) {
    Frame f;
    f.oper = oper;
    f.endpoint = GameConfig::Urls().URL_Lbs;
    if (oper == Oper::kGiftOper) f.own = {{"arr7", arr7}, {"arr8", std::to_string(giftid)}};
    std::function<void(const std::string&)> reader = [this, oper, giftid](const std::string& text) {
        ResolveJsongift(text, oper, giftid);
    };
    return RunFrame(std::move(f), std::move(reader));
}

void OperWWW::ResolveJsongift(const std::string& json, int oper, int giftid) {
    const std::string& failure = ConstString::Texts().strMissConnaction;
    // giftid is handed through from the request, not read from the reply, so subscribers can tell
    // which gift the answer concerns. The event text is arr8 on success and msg on a refusal.
    if (oper == Oper::kGiftOper) {
        auto r = eng::FromJson<RecGiftJsonObj>(json);
        if (!r) {
            event_mygiftoper.Raise(Oper::kGiftOper, OperResult::kFailed, failure, giftid);
        } else if (r->result == "0") {
            event_mygiftoper.Raise(Oper::kGiftOper, OperResult::kOk, r->arr8, giftid);
        } else {
            event_mygiftoper.Raise(Oper::kGiftOper, OperResult::kFailed, r->msg, giftid);
        }
        return;
    }
    if (oper != Oper::kReceivedList) return;
    // Cleared before the reply is parsed, so after an unreadable or refused reply no entries of an
    // earlier request remain.
    GiftList::giftlist.clear();
    std::string fault;
    auto r = eng::FromJson<gift>(json, &fault);
    if (!r) {
        eng::Log::Warning("OperWWW.ResolveJsongift: the received gifts are unreadable: {}", fault);
        event_mygiftoper.Raise(Oper::kReceivedList, OperResult::kFailed, failure, 0);
        return;
    }
    // The reply must echo operation 3 and the uid of the player now at the desk. After a change of
    // account, a late reply for the old uid ends here without an event.
    if (r->arr0 != "3" || r->arr1 != LocalUid()) return;
    if (r->result != "0" || !r->arr8) {
        event_mygiftoper.Raise(Oper::kReceivedList, OperResult::kFailed, r->msg, 0);
        return;
    }
    for (const giftinfo& line : *r->arr8) {
        const auto parts = ReadMessageText(line.str);
        const auto num = ToInt64(Trim(line.num));
        if (!parts || !num) continue;
        const auto& p = *parts;
        // A num of 3 makes three separate entries, 0 or a negative number makes none, and 5000
        // stops at 999.
        for (std::int64_t i = 0; i < std::min(*num, kMaxGiftCopies); ++i) {
            auto g = GiftList::Create(1);
            g->autoid = line.autoid;
            g->sendt = line.sendt;
            g->toolid = line.toolid;
            g->nick = p[TextPart::kNick];
            g->Toux = p[TextPart::kHead];
            g->menlv = p[TextPart::kVipLevel];
            g->t = p[TextPart::kTime];
            g->msg = p[TextPart::kMessage];
            g->uid = p[TextPart::kUid];
            g->coin = p[TextPart::kCoins];
            g->charm = p[TextPart::kCharm];
            g->newhead = p[TextPart::kNewHead];
            g->isread = 0;
        }
    }
    // The count is of reply lines, not of entries: two lines with num 3 and 1 report 2 while
    // giftlist holds 4. Skipped lines are counted too.
    event_mygiftoper.Raise(Oper::kReceivedList, OperResult::kOk, r->msg, static_cast<int>(r->arr8->size()));
}

void OperWWW::get_send_giftOper(int oper, const ItemSrc& t, const std::string& uid, const std::string& nick) {
    StartTask(get_send_giftoper(oper, t, uid, nick));
}

eng::Task OperWWW::get_send_giftoper(int oper, ItemSrc t, std::string uid, std::string nick) {
    Frame f;
    f.oper = oper;
    f.endpoint = GameConfig::Urls().URL_Lbs;
    f.waitTip = true;
    if (oper == Oper::kGiftCounts) f.arr1 = uid;
    if (oper == Oper::kSendGift) {
        const auto note =
            LocalMessageParts(ConvertDateTimeInt(CurrentTime()), NoteText(nick, t.SrcName), kGiftNoteType);
        f.own = {{"arr7", uid},
                 {"arr8", JoinMessageText(note)},
                 {"arr9", std::to_string(t.Srcid)},
                 {"arr10", "1"},
                 {"arr11", "1"}};
    }
    std::function<void(const std::string&)> reader = [this, oper, t, uid, nick](const std::string& text) {
        ResolovegiftJson(text, oper, t, uid, nick);
    };
    return RunFrame(std::move(f), std::move(reader));
}

void OperWWW::ResolovegiftJson(const std::string& json, int oper, const ItemSrc& t, const std::string& uid,
                               const std::string& nick) {
    const std::string& failure = ConstString::Texts().strMissConnaction;
    // The counts are a local vector passed by pointer, valid just while Raise runs, so a
    // subscriber must copy what it keeps. An unreadable reply passes null, a refusal a list of
    // zeros.
    if (oper == Oper::kGiftCounts) {
        auto r = eng::FromJson<RecGiftListJsonObj>(json);
        if (!r) {
            event_mygetgiftoper.Raise(Oper::kGiftCounts, OperResult::kFailed, failure, nullptr);
            return;
        }
        std::vector<giftrec> counts;
        if (r->result == "0") {
            for (const auto& e : r->arr8)
                if (e.type == "2") counts.push_back({e.toolid, e.num});
            event_mygetgiftoper.Raise(Oper::kGiftCounts, OperResult::kOk, r->msg, &counts);
        } else {
            for (const char* id : kCountedGifts) counts.push_back({id, "0"});
            event_mygetgiftoper.Raise(Oper::kGiftCounts, OperResult::kFailed, r->msg, &counts);
        }
        return;
    }
    if (oper != Oper::kSendGift) return;
    auto r = eng::FromJson<SendGiftJsonObj>(json);
    if (!r) {
        Tip(failure, kFailureTipSeconds);
        return;
    }
    // Nothing local changes before the server accepts: a refusal returns ahead of the task report,
    // the sent store and the bag.
    if (r->result != "0") {
        Tip(r->msg, kFailureTipSeconds);
        return;
    }
    if (t.Srcid == kTaskGiftItem) {
        if (LobbyServices* lobby = WebLink::Lobby) lobby->DoTask2Server(kGiveTask, kTaskDone);
    }
    // Time, item id and note come from the reply, so the stored record matches what the server
    // confirmed. Without a receiver or a note text nothing is stored.
    if (!uid.empty() && !r->arr8.sms.empty())
        SendGiftLocal({r->arr8.stime, r->arr8.tid, NoteOf(r->arr8.sms), uid, nick}, StoreEdit::kAdd);
    // The player may be gone by the time the reply arrives, so the desk is checked before one copy
    // leaves the bag.
    if (Desk::Players[0]) Desk::Me().Bag.AddItem(t.Srcid, -1);
    Tip(r->msg, kSuccessTipSeconds);
}

void OperWWW::Send_HiddenGift(int oper, const ShopItem& t, const std::string& fuid, const std::string& nick) {
    StartTask(send_HiddenGift(oper, t, fuid, nick));
}

// The hidden shop has its own field order: item id in arr8, receiver in arr9, note in arr10, where
// a normal gift puts the receiver in arr7 and the note in arr8.
eng::Task OperWWW::send_HiddenGift(int oper, ShopItem t, std::string fuid, std::string nick) {
    Frame f;
    f.oper = oper;
    f.endpoint = GameConfig::Urls().URL_Hiddenshop;
    const auto note =
        LocalMessageParts(ConvertDateTimeInt(CurrentTime()), NoteText(nick, t.ItemName), kGiftNoteType);
    f.own = {
        {"arr7", "1"}, {"arr8", std::to_string(t.Itemid)}, {"arr9", fuid}, {"arr10", JoinMessageText(note)}};
    std::function<void(const std::string&)> reader = [this, oper, t, fuid, nick](const std::string& text) {
        if (oper == Oper::kSendGift) send_HiddenGiftjSON(text, oper, t, fuid, nick);
    };
    return RunFrame(std::move(f), std::move(reader));
}

void OperWWW::send_HiddenGiftjSON(const std::string& json, int, const ShopItem&, const std::string& uid,
                                  const std::string& nick) {
    auto r = eng::FromJson<HiddenGiftJsonObj>(json);
    if (!r) {
        Tip(ConstString::Texts().strMissConnaction, kFailureTipSeconds);
        return;
    }
    if (r->result != "0") {
        Tip(r->msg, kFailureTipSeconds);
        return;
    }
    // The time is the local clock's and the item id is the reply's arr8. Unlike a normal gift,
    // this path takes nothing from the bag and reports no task.
    if (!uid.empty() && !r->arr10.empty()) {
        SendGiftLocal(
            {std::to_string(ConvertDateTimeInt(CurrentTime())), r->arr8, NoteOf(r->arr10), uid, nick},
            StoreEdit::kAdd);
    }
    Tip(r->msg, kSuccessTipSeconds);
}

void OperWWW::SendGiftLocal(const SendListItem& val, int isadd) {
    StartTask(iSendGiftLocal(val, isadd));
}

eng::Task OperWWW::iSendGiftLocal(SendListItem val, int isadd) {
    // The path is fixed before the wait, so the edit goes to the account that was active when it
    // was started.
    const std::string file = SentGiftFile();
    // After this wait the body runs to its end without suspending again, so two edits started
    // together cannot interleave on the main thread: the second reads what the first wrote.
    co_await eng::NextFrame();
    SendList list;
    if (const auto text = eng::ReadFile(file)) {
        std::string fault;
        auto stored = eng::FromJson<SendList>(Trim(*text), &fault);
        // Leaving here keeps an unreadable file as it is; SendList_OnTime stays unchanged and no
        // event is raised.
        if (!stored) {
            eng::Log::Warning("OperWWW.iSendGiftLocal: the sent-gift file is unreadable: {}", fault);
            co_return;
        }
        list = std::move(*stored);
    }
    // Pruning comes with each edit, whatever its kind. A sendt that is no number counts as 0 and
    // is dropped as too old.
    std::erase_if(list.sendlist, [](const SendListItem& e) {
        const bool longKept = std::find(std::begin(kLongKeptItems), std::end(kLongKeptItems), e.toolid) !=
                              std::end(kLongKeptItems);
        return GetDel(e.sendt, longKept ? kLongKeptDays : kKeptDays);
    });
    switch (isadd) {
        case StoreEdit::kAdd:
            list.sendlist.push_back(val);
            break;
        case StoreEdit::kRemove: {
            // Equality spans all five fields, and of several identical records just the first is
            // removed.
            auto it = std::find(list.sendlist.begin(), list.sendlist.end(), val);
            if (it != list.sendlist.end()) list.sendlist.erase(it);
            break;
        }
        case StoreEdit::kClear:
            list.sendlist.clear();
            break;
        default:
            break;
    }
    // Set before the event below, because that event carries no list and its handlers have to read
    // the new one from here.
    SendList_OnTime = list.sendlist;
    (void)eng::ReplaceFile(file, eng::ToJson(list) + "\n", /*ownerOnly=*/true);
    event_mygiftoper.Raise(kSentGiftStoreEvent, OperResult::kOk, "", 0);
}

void OperWWW::PushGiftStore() {
    // The list is built once. While the catalogue is still null it stays empty, so a later call
    // tries again.
    if (!giftstore::mygiftstore.empty()) return;
    giftstore::mygiftstore.clear();
    const SrcItemConfig* items = GameConfig::SrcItemList();
    if (!items) return;
    for (const ItemSrc& item : items->ItemList) {
        if (std::find(std::begin(kGivableShowTypes), std::end(kGivableShowTypes), item.ShowType) !=
            std::end(kGivableShowTypes))
            giftstore::mygiftstore.push_back({item});
    }
}

}  // namespace mj::web
