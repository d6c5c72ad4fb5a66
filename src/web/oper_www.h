#pragma once
// The lobby's web operations client: the pay-list addresses and the hand-over of a downloaded pay
// list to the phone host, the game list with its icons and banner, and the friend, chat and gift
// operations (friend_operations.cpp, gift_operations.cpp) that travel as "arr" forms.
//
// OperWWW is a component; Attach puts one on the controller's node, which is kept across scene
// loads, and the first live instance becomes Self. Its operations are frame-stepped tasks on that
// instance, so they end with it. Events report with 1 for success and 2 for failure and are not
// raised without subscribers. Main thread only.
//
// Player-to-player messages and gift notes are ten-part texts joined by "υσξ"; a text that does
// not split into exactly ten non-empty parts is no message and every reader skips it.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/wiring.h"
#include "engine/io/http.h"
#include "engine/io/record.h"
#include "web/pictures.h"

namespace mj {
struct ItemSrc;
struct ShopItem;
}  // namespace mj

namespace mj::web {

// ---- the ten-part message text ----
inline constexpr std::string_view kTextSeparator = "\xCF\x85\xCF\x83\xCE\xBE";  // υσξ
inline constexpr int kTextParts = 10;
using MessageParts = std::array<std::string, kTextParts>;
namespace TextPart {
inline constexpr int kNick = 0, kHead = 1, kVipLevel = 2, kTime = 3, kMessage = 4, kUid = 5, kCoins = 6,
                     kCharm = 7, kType = 8, kNewHead = 9;
}  // namespace TextPart
inline constexpr const char* kGiftNoteType = "3";

// The pieces of text split at every one of the separator's three characters, empty pieces dropped.
[[nodiscard]] std::vector<std::string> SplitText(std::string_view text);
// The ten parts, or none when the text does not split into exactly ten.
[[nodiscard]] std::optional<MessageParts> ReadMessageText(std::string_view text);
[[nodiscard]] std::string JoinMessageText(const MessageParts& parts);
// The local player's own text around a message: nick, head, VIP level, uid, coins, charm and
// uploaded head ("null" when none) filled in; time, message and type as given.
[[nodiscard]] MessageParts LocalMessageParts(std::int32_t time, const std::string& message,
                                             const std::string& type);

// ---- records of the game list ----
class gameid;
using DownGameIcoCallBack = std::function<void(gameid& item)>;

class gameid : public std::enable_shared_from_this<gameid> {
  public:
    gameid() = default;
    std::string id, name, ico;
    std::int32_t num = 0;
    std::string state;
    Picture Texture;  // never part of the reply

    static inline eng::Event<gameid&> GameIcoDown;

    // The icon: at once when it is built in, else null while the cached copy decodes or it is
    // fetched (GameIcoDown follows).
    // Only an entry owned by a shared pointer stores a picture that arrives later.
    Picture GetGameIco();
    void SetGameIco(Picture picture) { Texture = std::move(picture); }
    void GetimgCallback(int ret, Picture picture);
};
MJ_RECORD(gameid, id, name, ico, num, state)

struct GamelistRoot {
    std::string logourl, logostr;
    std::vector<gameid> Gamelist;

    // The first entry whose id text is the decimal text of id; null when none.
    [[nodiscard]] gameid* FindGameByID(int id);
};
MJ_RECORD(GamelistRoot, logourl, logostr, Gamelist)

struct gameitem {
    std::int32_t id = 0;
    std::int32_t num = 0;
    std::shared_ptr<gameid> item;
};

// ---- the sent-gift store (gift_operations.cpp) ----
struct SendListItem {
    std::string sendt, toolid, msg, ToUid, ToNick;
    bool operator==(const SendListItem&) const = default;
};
MJ_RECORD(SendListItem, sendt, toolid, msg, ToUid, ToNick)

struct SendList {
    std::vector<SendListItem> sendlist;
};
MJ_RECORD(SendList, sendlist)

struct giftrec {
    std::string id, num;
};

struct Msginfo;
struct Smsdetail;
struct jdMsginfo;
class MyFriendStore;

// The values of the last pay-list request.
struct PayListValues {
    std::string sp, imei, vgameid, type, vcode, yys;
};

// (eventid, 1 success or 2 failure, text, count)
using MyFriendOper = eng::Event<int, int, const std::string&, int>;
using MyGiftOper = eng::Event<int, int, const std::string&, int>;
// (reply text, operation, peer uid, message)
using MyChatOper = eng::Event<const std::string&, int, const std::string&, const std::string&>;
// (eventid, 1 or 2, text, counts or none)
using MyGetGiftOper = eng::Event<int, int, const std::string&, const std::vector<giftrec>*>;
using MyGameOper = eng::Event<int, int, const std::string&>;

namespace OperResult {
inline constexpr int kOk = 1, kFailed = 2;
}  // namespace OperResult

class OperWWW : public eng::Component {
  public:
    static constexpr int kSecondsPerDay = 86400;
    static constexpr int kGameListTries = 5;
    static constexpr float kGameListSeconds = 5.0f;
    static constexpr int kSentGiftStoreEvent = 100;

    // The registered instance; null before the first one and once it is gone.
    [[nodiscard]] static OperWWW* Self() { return self_.get(); }
    // Adds an OperWWW to the controller's node (or a kept node of its own without a controller)
    // unless a live one is registered; gives the registered one.
    static OperWWW* Attach();

    void Awake() override;

    // ---- pay list ----
    // One pay-list address per pay-list mirror, in order; replaces m.
    [[nodiscard]] static std::vector<std::string> GetChongzhi_Url();
    // Hands a downloaded pay list to the phone host; off Android, or without a host, nothing.
    static void PushXML(const std::string& xml);
    // The phone host's setPayXml, installed by the host bridge; failures are its own to swallow.
    static inline std::function<void(const std::string& xml)> HostSetPayXml;
    MJ_WIRING(OperWWW, HostSetPayXml, eng::Need::Always);
    // The version code the host reported to the version check; unset, or before it reports: "1".
    static inline std::function<std::string()> Vercode;
    MJ_WIRING(OperWWW, Vercode, eng::Need::Always);
    static inline std::optional<PayListValues> m;

    // ---- game list ----
    void GameIconXML();
    static void downGameXmlResult(int result, float btime, float etime, float delaytime,
                                  const eng::HttpRequest* www);
    void girl_OnOperRet(int) {}
    static inline std::vector<gameitem> GameshowList;
    static inline std::string guanggaoIco;
    static inline std::string guanggaostr;

    // ---- time ----
    // Seconds since 1970 of an instant, cut to 32 bits.
    [[nodiscard]] static std::int32_t ConvertDateTimeInt(std::chrono::system_clock::time_point t);
    // Now, on the engine's wall clock.
    [[nodiscard]] static std::chrono::system_clock::time_point CurrentTime();
    // True when the instant (seconds since 1970, decimal) lies more than Day days back from now;
    // a text that is no number counts as 0.
    [[nodiscard]] static bool GetDel(const std::string& now, int Day);
    [[nodiscard]] static std::chrono::system_clock::time_point GetNoralTime(const std::string& now);
    // The time of day within a day back, "yesterday", "the day before", else the date (2024-3-5).
    [[nodiscard]] static std::string showTimestr(const std::string& timeunix, int day);

    // ---- friends and chat (friend_operations.cpp) ----
    void friendOper(int oper, const std::string& fuid, const std::string& sms, bool islogin);
    eng::Task Requstjson(int oper, std::string fuid, std::string sms, bool isLogin);
    void ResolveJson(const std::string& json, int oper);
    eng::Task localjsons(jdMsginfo jd);
    // The history record to store for an incoming message, or none when the stored record belongs
    // to another uid (the file is then kept as it is).
    [[nodiscard]] static std::optional<std::string> MergerJson(const Msginfo& jsonarritem,
                                                               const Smsdetail* txtread);
    // The answer to an add-friend request (operation 2) about the player with that uid and display
    // nick: none when the reply does not read; else whether the server took it, and its text. A
    // request taken lists the player among the friends unless already there.
    struct AddFriendAnswer {
        bool added = false;
        std::string msg;
    };
    [[nodiscard]] static std::optional<AddFriendAnswer> AddFriendReply(const std::string& json,
                                                                       const std::string& uid,
                                                                       const std::string& nick);
    void addlocalsms(const std::string& time, const std::string& sms, const std::string& uid);
    eng::Task iaddlocalsms(std::string time, std::string sms, std::string uid);
    // The local player's history folder and a peer's file in it; none for a peer uid that is not
    // one plain name.
    [[nodiscard]] static std::string HistoryFolder();
    [[nodiscard]] static std::optional<std::string> HistoryFile(const std::string& peer);

    // ---- gifts (gift_operations.cpp) ----
    void giftOper(int oper, const std::string& arr7, int giftid);
    eng::Task giftoper(int oper, std::string arr7, int giftid);
    void ResolveJsongift(const std::string& json, int oper, int giftid);
    void get_send_giftOper(int oper, const ItemSrc& t, const std::string& uid, const std::string& nick);
    eng::Task get_send_giftoper(int oper, ItemSrc t, std::string uid, std::string nick);
    void ResolovegiftJson(const std::string& json, int oper, const ItemSrc& t, const std::string& uid,
                          const std::string& nick);
    void Send_HiddenGift(int oper, const ShopItem& t, const std::string& fuid, const std::string& nick);
    eng::Task send_HiddenGift(int oper, ShopItem t, std::string fuid, std::string nick);
    void send_HiddenGiftjSON(const std::string& json, int oper, const ShopItem& t, const std::string& uid,
                             const std::string& nick);
    void SendGiftLocal(const SendListItem& val, int isadd);
    eng::Task iSendGiftLocal(SendListItem val, int isadd);
    static void PushGiftStore();
    [[nodiscard]] static std::string SentGiftFile();

    std::shared_ptr<MyFriendStore> myfriendstore;  // the entry the list readers made last
    std::vector<SendListItem> SendList_OnTime;

    static inline MyFriendOper event_myfriendoper;
    static inline MyGiftOper event_mygiftoper;
    static inline MyChatOper event_mychatoper;
    static inline MyGetGiftOper event_mygetgiftoper;
    static inline MyGameOper event_mygameoper;

    // Forgets the class-wide lists and the registration; for tests.
    static void ResetForTest();

  private:
    // The request frame shared by the friend and gift operations: envelope with the server time
    // and check value, then own; POSTed once; a transport error shows the message box unless
    // quiet; an empty reply ends silently; otherwise reader gets the reply text.
    struct Frame {
        int oper = 0;
        std::string endpoint;
        eng::HttpFields own;
        std::optional<std::string> arr1;  // another uid in arr1; the check stays the local one's
        bool waitTip = false;
        bool quiet = false;
    };
    eng::Task RunFrame(Frame frame, std::function<void(const std::string&)> reader);
    static void MessageBox();

    static inline eng::Ref<OperWWW> self_;
};

}  // namespace mj::web
