// The friend and chat operations of OperWWW and the local message history.

#include <algorithm>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "web/arr_operations.h"
#include "web/friend_store.h"
#include "web/oper_www.h"
#include "web/web_link.h"

namespace mj::web {

namespace {

namespace Oper {
constexpr int kFriendList = 1, kAddFriend = 2, kChat3 = 3, kMessageList = 4, kSend = 5, kChat6 = 6,
              kReadMessage = 10;
}  // namespace Oper

// Goes into ToOrRecive of a message the local player sent. MergerJson leaves that member unset for
// a received one, so the two directions can be told apart in one file.
constexpr const char* kSentMark = "To";
constexpr int kHistoryDays = 7;

// Gives "0" when seat 0 holds no player. The text serves both as the expected arr1 of a list reply
// and as the name of the history folder.
std::string LocalUid() {
    const Player* me = Desk::Players[0].get();
    return std::to_string(me ? me->Uid() : 0);
}

// An absent member reads as 0; one that is present but no number spoils the entry.
std::int64_t Number64(const std::optional<std::string>& text, bool& ok) {
    if (!text) return 0;
    const auto v = ToInt64(Trim(*text));
    // The flag is only cleared, not set, so one ok can gather the verdict on several fields in a
    // row; the caller sets it to true before the first.
    if (!v) ok = false;
    return v.value_or(0);
}

// A list reply read and checked for the list oper: none when it does not read (oper reported as
// unreadable with unreadableText), when it answers another request (tag) or player (silently),
// or when the server refused it (reported with its message).
template <class Reply>
std::optional<Reply> CheckedList(const std::string& json, int oper, std::string_view tag, const char* what,
                                 int unreadable, const std::string& unreadableText) {
    std::string fault;
    auto jd = eng::FromJson<Reply>(json, &fault);
    if (!jd) {
        eng::Log::Warning("OperWWW.ResolveJson: the {} is unreadable: {}", what, fault);
        OperWWW::event_myfriendoper.Raise(oper, unreadable, unreadableText, 0);
        return std::nullopt;
    }
    // A reply can arrive after the player at seat 0 has changed, so the uid is compared at reading
    // time. This comes before the result check, which keeps another player's refusal from being
    // reported to this one.
    if (jd->arr0 != tag || jd->arr1 != LocalUid()) return std::nullopt;
    if (jd->result != "0") {
        OperWWW::event_myfriendoper.Raise(oper, OperResult::kFailed, jd->msg, 0);
        return std::nullopt;
    }
    return jd;
}

// Sort key for history entries: a time that is absent or no number counts as 0 and so sorts behind
// every positive time.
std::int64_t TimeOf(const std::optional<std::string>& stime) {
    return stime ? ToInt64(Trim(*stime)).value_or(0) : 0;
}

// The stored record of a history file: none and true when there is no file; none and false when
// the file cannot be read as a record.
std::optional<Smsdetail> ReadHistory(const std::filesystem::path& file, bool& readable) {
    readable = true;
    const auto text = eng::ReadFile(file);
    if (!text) return std::nullopt;
    std::string fault;
    // Trim takes off the newline that the history writers below append after the JSON object.
    auto record = eng::FromJson<Smsdetail>(Trim(*text), &fault);
    if (!record) {
        eng::Log::Warning("OperWWW: a message history file is unreadable: {}", fault);
        readable = false;
    }
    return record;
}

}  // namespace

// With size 3, a count of "2" gives 2, "5" gives 3, and "-1" or "x" gives 0. Negative numbers are
// turned away before the cast, because -1 as an unsigned size would be huge and std::min would
// then let the whole array through.
std::size_t BoundedCount(const std::string& count, std::size_t size) {
    const auto n = ToInt64(Trim(count));
    if (!n || *n <= 0) return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(*n), size);
}

// The entry is in its list before the caller has filled it, so callers check their input first and
// call this only when nothing can make them skip the entry any more.
std::shared_ptr<MyFriendStore> MyFriendStore::Create(int idx) {
    auto entry = std::make_shared<MyFriendStore>();
    if (idx == kFriendList) myfriendlist.push_back(entry);
    if (idx == kMessageList) myMsgList.push_back(entry);
    return entry;
}

std::shared_ptr<MyFriendStore> MyFriendStore::FindFriend(const std::string& uid) {
    for (const auto& f : myfriendlist)
        if (f->uid == uid) return f;
    return nullptr;
}

// The uid is appended with no separator, so the path from GameDataPath has to bring its own. Each
// local player gets a separate folder, and a change of player changes where HistoryFile points.
std::string OperWWW::HistoryFolder() {
    return GameConfig::GameDataPath() + LocalUid();
}

std::optional<std::string> OperWWW::HistoryFile(const std::string& peer) {
    // A peer uid names a file only as one plain name inside the local player's folder.
    if (peer.find('/') != std::string::npos) return std::nullopt;
    auto path = eng::JoinOutsideName(HistoryFolder(), peer);
    if (!path) return std::nullopt;
    return path->string();
}

void OperWWW::friendOper(int oper, const std::string& fuid, const std::string& sms, bool islogin) {
    StartTask(Requstjson(oper, fuid, sms, islogin));
}

// Builds the request and its reply reader, then hands both to RunFrame. What goes into arr7 and
// arr8 depends on the operation: the peer uid alone, the uid with sms, or nothing for the two list
// requests.
eng::Task OperWWW::Requstjson(int oper, std::string fuid, std::string sms, bool isLogin) {
    Frame f;
    f.oper = oper;
    f.endpoint = GameConfig::Urls().URL_Friend;
    f.quiet = isLogin;
    switch (oper) {
        case Oper::kAddFriend:
        case Oper::kChat3:
        case Oper::kChat6:
            f.own = {{"arr7", fuid}};
            break;
        case Oper::kSend:
        case Oper::kReadMessage:
            f.own = {{"arr7", fuid}, {"arr8", sms}};
            break;
        default:
            break;
    }
    // The reader takes copies of oper, fuid and sms because it can run after this function and its
    // parameters are gone. It also holds this, so the object must still exist when the reply is
    // read.
    std::function<void(const std::string&)> reader = [this, oper, fuid, sms](const std::string& text) {
        switch (oper) {
            case Oper::kFriendList:
            case Oper::kMessageList:
                ResolveJson(text, oper);
                break;
            case Oper::kAddFriend:
            case Oper::kChat3:
            case Oper::kSend:
            case Oper::kChat6:
                event_mychatoper.Raise(text, oper, fuid, sms);
                break;
            // For this operation sms is not a text but the stime of the message that was read, or
            // "0". With "0" a friend's pending text is cleared and nothing else happens: no entry
            // is removed and no event is raised.
            case Oper::kReadMessage: {
                if (auto f = MyFriendStore::FindFriend(fuid)) f->msg.clear();
                if (sms == "0") return;
                auto& list = MyFriendStore::myMsgList;
                // Both uid and stime must match, since one sender can have several entries in the
                // list. Erasing drops only the list's share of the entry; a holder such as
                // myfriendstore can still use it.
                auto it = std::find_if(list.begin(), list.end(),
                                       [&](const auto& e) { return e->uid == fuid && e->stime == sms; });
                if (it != list.end()) list.erase(it);
                event_mychatoper.Raise(text, oper, fuid, sms);
                break;
            }
            default:
                break;
        }
    };
    return RunFrame(std::move(f), std::move(reader));
}

// Rebuilds the shared lists from a reply and then raises event_myfriendoper, so listeners find the
// lists complete when they are called. For messages, friends are looked up in myfriendlist, so
// what counts as a friend depends on the friend list read before.
void OperWWW::ResolveJson(const std::string& json, int oper) {
    const auto& texts = ConstString::Texts();
    if (oper == Oper::kFriendList) {
        // Emptied before the reply is checked, so an unreadable reply leaves the list in the state
        // its event reports. The message list below is emptied only once its reply has passed the
        // checks.
        MyFriendStore::myfriendlist.clear();
        // An unreadable friend list reads as having no friends.
        auto jd = CheckedList<jdUinfo>(json, Oper::kFriendList, "1", "friend list", OperResult::kOk,
                                       texts.strNoFriend);
        if (!jd) return;
        if (jd->arr8) {
            const std::size_t n = BoundedCount(jd->arr8->count, jd->arr8->jsonarr.size());
            for (std::size_t i = 0; i < n; ++i) {
                const Uinfo& u = jd->arr8->jsonarr[i];
                // Nick and credit are the two members an entry cannot do without. The other
                // numbers may be absent and read as 0, but a jfen of "abc" still drops the whole
                // entry.
                if (!u.nick || !u.credit) continue;
                bool ok = true;
                const std::int64_t memLv = Number64(u.credit, ok);
                const std::int64_t charm = Number64(u.jfen, ok);
                const std::int64_t coin = Number64(u.coin1, ok);
                const std::int64_t sex = Number64(u.sex, ok);
                if (!ok) {
                    eng::Log::Warning("OperWWW.ResolveJson: a friend entry with a bad number is skipped");
                    continue;
                }
                // Created only after all the numbers are known to be good, so a skipped entry
                // leaves nothing half filled in the list. After the loop myfriendstore points at
                // the last friend added.
                auto f = MyFriendStore::Create(MyFriendStore::kFriendList);
                myfriendstore = f;
                f->nick = *u.nick;
                f->uid = u.uid.value_or("");
                f->head = u.head.value_or("");
                f->game = u.game.value_or("");
                f->MemLv = memLv;
                f->time = u.logind.value_or("");
                f->uinfo = u.uinfo.value_or("");
                f->level = u.viplv.value_or("");
                f->charm = charm;
                f->coin = coin;
                f->sex = static_cast<int>(sex);
                f->sign = u.uinfo.value_or("");
                const auto headindx = u.headindx ? ToInt(Trim(*u.headindx)) : std::nullopt;
                // Uid "42" with headindx "3" gives "42_3". An index that is absent, no number,
                // zero or negative leaves newhead empty without costing the friend his entry.
                if (headindx.value_or(0) > 0) f->newhead = f->uid + "_" + std::to_string(*headindx);
                f->isFriend = 1;
            }
        }
        event_myfriendoper.Raise(Oper::kFriendList, OperResult::kOk, "", 0);
        return;
    }
    if (oper != Oper::kMessageList) return;
    auto jd = CheckedList<jdMsginfo>(json, Oper::kMessageList, "4", "message list", OperResult::kFailed,
                                     texts.strMissConnaction);
    if (!jd) return;
    MyFriendStore::myMsgList.clear();
    if (!jd->arr8) {
        event_myfriendoper.Raise(Oper::kMessageList, OperResult::kOk, jd->msg, 0);
        return;
    }
    // The task receives its own copy of the reply, because it goes on over several frames while jd
    // ends with this function.
    StartTask(localjsons(*jd));
    int newcount = 0;
    const std::size_t n = BoundedCount(jd->arr8->count, jd->arr8->jsonarr.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Msginfo& item = jd->arr8->jsonarr[i];
        const auto parts = ReadMessageText(item.sms);
        if (!parts) continue;
        // A message from a friend updates his entry instead of making one in myMsgList, and only
        // while it is unread. The continue also keeps it out of newcount, which therefore covers
        // only senders who are not friends.
        if (auto f = MyFriendStore::FindFriend(item.fuid)) {
            if (item.read == "0") {
                f->time = showTimestr(item.stime, 0);
                f->stime = item.stime;
                f->msg = (*parts)[TextPart::kMessage];
                f->isFriend = 1;
            }
            continue;
        }
        const auto& p = *parts;
        if (p[TextPart::kType] != kGiftNoteType && item.read != "1") {
            const auto coin = ToInt64(p[TextPart::kCoins]), charm = ToInt64(p[TextPart::kCharm]);
            const auto type = ToInt(p[TextPart::kType]), read = ToInt(item.read);
            // The numbers are checked before Create, so a bad message adds no entry; the continue
            // leaves it uncounted as well.
            if (!coin || !charm || !type || !read) {
                eng::Log::Warning("OperWWW.ResolveJson: a message with a bad number is skipped");
                continue;
            }
            auto e = MyFriendStore::Create(MyFriendStore::kMessageList);
            myfriendstore = e;
            e->uid = item.fuid;
            e->nick = p[TextPart::kNick];
            e->isFriend = 0;
            e->game = "";
            e->time = showTimestr(item.stime, 0);
            e->stime = item.stime;
            e->ismsgread = *read;
            e->msg = p[TextPart::kMessage];
            e->head = p[TextPart::kHead];
            e->level = p[TextPart::kVipLevel];
            e->coin = *coin;
            e->charm = *charm;
            e->MsgType = *type;
            e->newhead = p[TextPart::kNewHead];
        }
        // Gift notes make no entry but are still counted here. One unread message each from a
        // friend, a stranger and a stranger's gift note give one new entry in myMsgList and a
        // newcount of 2.
        if (item.read == "0") ++newcount;
    }
    // Newest first, by the raw stime, since time has already been turned into display text by
    // showTimestr. Entries with equal times keep the order of the reply.
    std::stable_sort(MyFriendStore::myMsgList.begin(), MyFriendStore::myMsgList.end(),
                     [](const auto& a, const auto& b) {
                         return ToInt64(a->stime).value_or(0) > ToInt64(b->stime).value_or(0);
                     });
    event_myfriendoper.Raise(Oper::kMessageList, OperResult::kOk, jd->msg, newcount);
}

// Gives none when the reply does not read, otherwise whether the friend was added and the server's
// message. On success the friend joins the local list at once with only nick and uid set; the next
// friend list replaces the entry with a full one.
std::optional<OperWWW::AddFriendAnswer> OperWWW::AddFriendReply(const std::string& json,
                                                                const std::string& uid,
                                                                const std::string& nick) {
    auto reply = eng::FromJson<BaseJsonObj>(json);
    if (!reply) return std::nullopt;
    AddFriendAnswer answer{reply->arr0 == std::to_string(Oper::kAddFriend) && reply->result == "0",
                           reply->msg};
    // The lookup keeps a friend who is already listed from appearing twice when the same answer is
    // handled again.
    if (answer.added && !uid.empty() && !MyFriendStore::FindFriend(uid)) {
        auto f = MyFriendStore::Create(MyFriendStore::kFriendList);
        f->nick = nick;
        f->uid = uid;
        f->isFriend = 1;
    }
    return answer;
}

// Works out the new text of a history file without touching the disk; localjsons reads before it
// and writes after it. None means the stored record belongs to another uid and the file must not
// be written.
std::optional<std::string> OperWWW::MergerJson(const Msginfo& item, const Smsdetail* stored) {
    smstotime entry;
    entry.msg = item.sms;
    entry.stime = item.stime;
    if (!stored) {
        Smsdetail fresh;
        fresh.fuid = item.fuid;
        fresh.msgs.push_back(std::move(entry));
        return eng::ToJson(fresh);
    }
    // Earlier versions began the peer's file, for a message the local player sent, under the
    // local player's own uid: that file is still the peer's conversation, and his replies join it
    // under his name. A record of any other uid is kept as it is.
    const bool begunBySelf = stored->fuid == LocalUid();
    if (stored->fuid != item.fuid && !begunBySelf) return std::nullopt;
    // The stime identifies a message within one conversation. The server may list a message that
    // was already stored, and without this test each fetch would append it again.
    for (const auto& m : stored->msgs)
        if (m.stime == item.stime) return eng::ToJson(*stored);
    Smsdetail merged = *stored;
    merged.fuid = item.fuid;
    merged.msgs.push_back(std::move(entry));
    return eng::ToJson(merged);
}

eng::Task OperWWW::localjsons(jdMsginfo jd) {
    if (!jd.arr8) co_return;
    for (const Msginfo& item : jd.arr8->jsonarr) {
        const auto file = HistoryFile(item.fuid);
        // The wait comes before the file is read. Reading, merging and replacing then run without
        // a pause, so no other task on the main thread can change the file in between and have its
        // change overwritten.
        co_await eng::NextFrame();
        if (!file) {
            eng::Log::Warning("OperWWW.localjsons: a sender uid is no plain name; its message is not kept");
            continue;
        }
        bool readable = true;
        const auto stored = ReadHistory(*file, readable);
        if (!readable) co_return;
        const auto text = MergerJson(item, stored ? &*stored : nullptr);
        if (!text) continue;
        (void)eng::ReplaceFile(*file, *text + "\n", /*ownerOnly=*/true);
    }
}

void OperWWW::addlocalsms(const std::string& time, const std::string& sms, const std::string& uid) {
    StartTask(iaddlocalsms(time, sms, uid));
}

// Adds a sent message to the peer's file. The parameters are taken by value because the task
// outlives the call that started it. A text that ReadMessageText refuses leaves entry empty; an
// existing file is then still pruned and sorted.
eng::Task OperWWW::iaddlocalsms(std::string time, std::string sms, std::string uid) {
    Smsdetail fresh;
    std::optional<smstotime> entry;
    if (ReadMessageText(sms)) {
        // The file is the peer's: it names him, not the sender the text names (the local player),
        // or his replies would not be merged into it.
        fresh.fuid = uid;
        entry = smstotime{sms, std::string(kSentMark), time};
        fresh.msgs.push_back(*entry);
    }
    const auto file = HistoryFile(uid);
    co_await eng::NextFrame();
    if (!file) {
        eng::Log::Warning("OperWWW.iaddlocalsms: the peer uid is no plain name; the message is not kept");
        co_return;
    }
    bool readable = true;
    auto stored = ReadHistory(*file, readable);
    // An unreadable file is left as it is; going on would replace the conversation with just this
    // message.
    if (!readable) co_return;
    if (!stored) {
        (void)eng::ReplaceFile(*file, eng::ToJson(fresh) + "\n", /*ownerOnly=*/true);
        co_return;
    }
    if (entry) stored->msgs.push_back(*entry);
    std::erase_if(stored->msgs,
                  [](const smstotime& m) { return GetDel(m.stime.value_or(""), kHistoryDays); });
    // MergerJson appends received messages at the end, so the order is restored here: stored times
    // 100, 300, 200 become 300, 200, 100.
    std::stable_sort(stored->msgs.begin(), stored->msgs.end(), [](const smstotime& a, const smstotime& b) {
        return TimeOf(a.stime) > TimeOf(b.stime);
    });
    (void)eng::ReplaceFile(*file, eng::ToJson(*stored) + "\n", /*ownerOnly=*/true);
}

}  // namespace mj::web
