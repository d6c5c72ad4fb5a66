#pragma once
// What the client knows about a player: the record Player with its ids, seat, state, counters and
// eight coin kinds, the signed-in player's bag, task states and achievement progress, the small
// records that travel with them and the login record MyInifo.
//
// Exactly three Player records exist for the process; Desk owns them (desk.h), slot 0 being the
// local, signed-in player. Properties whose change the screens must see are set through evented
// setters that raise Player::event_PlayerChange with a change code. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/tile.h"
#include "engine/core/event.h"

namespace mj {

// Change codes raised with Player::event_PlayerChange (0..7 are the coin kinds themselves).
namespace PlayerChange {
inline constexpr int kState = 8;
inline constexpr int kSiteid = 9;
inline constexpr int kNick = 10;
inline constexpr int kWins = 11;
inline constexpr int kLosses = 12;
inline constexpr int kSex = 13;
inline constexpr int kTitle = 14;
inline constexpr int kVipLevel = 23;
inline constexpr int kSeatTaken = 20;  // raised by the desk, not by a setter
inline constexpr int kSeatLeft = 21;
}  // namespace PlayerChange

// Coin kinds with a fixed use; the others are only displayed.
namespace CoinKind {
inline constexpr int kCoin = 0;     // table scores are counted in it
inline constexpr int kDiamond = 1;  // exchanged into coins
inline constexpr int kSafeBox = 2;  // counts towards a room's minimum when the safe box is allowed
inline constexpr int kCharm = 3;
inline constexpr int kGrowth = 6;  // the level scale of GameSDK::GetVIPLevel
}  // namespace CoinKind

// Prize and item ids from this one on name coin kind id - kItemCoinId; smaller ids name items.
inline constexpr int kItemCoinId = 10000;

struct PTask {
    std::int32_t TaskID = 0;
    std::int32_t TaskState = 0;
};

// Progress of one achievement.
struct achieve {
    std::int32_t id = 0;
    std::int64_t val = 0;
};

// A placeholder the table model keeps in every player; it holds nothing.
struct UserDefPlayer {
    void Clear() {}
};

// One tile operation offered to or made by a seat.
struct PlayerOper {
    PlayerOper() = default;
    PlayerOper(std::uint8_t pindex, PaiOper oper, std::uint8_t pai) : Oper(oper), Pai(pai), Pindex(pindex) {}
    PaiOper Oper = PaiOper::OPER_NULL;
    std::uint8_t Pai = 0;
    std::uint8_t Pindex = 0;
    // Discard tile -> the tiles the hand then waits on; none until its user sets it.
    std::optional<std::map<std::uint8_t, std::vector<std::uint8_t>>> tingPaiDic;
};

// The bag reply of the web operations, as far as the bag reads it.
struct BagReplyItem {
    std::int32_t Itemid = 0;
    std::int32_t numInt = 0;
    std::int32_t typeInt = 0;  // 1 owned, 2 received as a gift
};
struct BagReply {
    std::int32_t RetInt = 0;
    std::vector<BagReplyItem> items;
};

class PlayerBag {
  public:
    std::vector<ItemSrc> MyItem;   // owned items, copies of the item definitions with Count
    std::vector<ItemSrc> RecItem;  // items received as gifts

    // The first owned entry with that item id; null when none. Valid until the bag changes.
    [[nodiscard]] ItemSrc* FindItem(int itemid);
    // The first received entry with that item id (the entry, not a count); null when none.
    [[nodiscard]] ItemSrc* GetRevItemCountByID(int itemid);
    // Adds num (negative to take away, never below 0) to the owned entry, or appends a copy of the
    // catalogue's definition when none is owned and num is positive. An id the item catalogue
    // lacks, or a missing catalogue, adds nothing.
    void AddItem(int itemid, int num);
    // Refills both lists from the web bag reply; a reply with a non-zero result changes nothing.
    void DecodeItem(const BagReply& reply);
};

class Player;

class PlayerTask {
  public:
    std::vector<PTask> TaskList;

    // Sets the state of every entry with that id; none: nothing.
    void SetTaskState(int taskid, int taskstate);
    // A task's prize as the client gives it itself once the server has marked it due: nothing,
    // since the server credits every task prize and reports the new balances.
    static void GiveTaskPrize(Player& p, int taskid);
    // The state of the first entry with that id, 0 when none.
    [[nodiscard]] int GetTaskState(int taskid) const;
    // Replaces the list with one entry per task of the task table, state 0, the first list first.
    // A login refills it this way, so a second sign-in never doubles an id.
    void ResetFromTable(const TaskConfig* table);
};
// (player, change code, value, value, nick): both value slots carry the new value; for code 10
// they are 0 and the nick slot holds the new nick, else it is empty.
using Event_PlayerChange = eng::Event<Player&, int, std::int64_t, std::int64_t, const std::string&>;

class Player {
  public:
    static constexpr int CoinTypeNum = 8;
    static inline Event_PlayerChange event_PlayerChange;

    Player() = default;
    explicit Player(std::uint8_t playerIndex) : PlayerIndex(playerIndex) {}
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Plain fields; see the setters below for the evented ones.
    std::int32_t Gameid = 0;
    std::int32_t Deskid = 0;
    std::int32_t Token = 0;
    std::int32_t sp = 0;
    std::int32_t LoginState = 0;
    std::int32_t Ip = 0;
    std::int32_t GameIP = 0;
    std::int32_t GamePort = 0;
    std::int32_t m_Uid = 0;  // the raw id as the server sends it; see Uid()
    std::int32_t chatLevel = 0;
    std::int32_t playerType = 0;  // bit 3: account removal requested
    std::int64_t WinNun = 0;
    std::int64_t LoseNum = 0;
    std::int64_t DiBao = 0;
    std::int32_t LastLoginIP = 0;
    std::int32_t LastLoginTime = 0;
    std::int32_t PlatformType = 0;
    bool Enable = false;  // the seat slot holds a player
    bool IsReConnect = false;
    std::int32_t RoomIndex = -1;
    bool IsFull = false;
    std::vector<achieve> achieves;  // achievement progress
    std::uint8_t PlayerIndex = 255;
    bool IsBankPwd = false;
    const Vip* VipInfo = nullptr;  // the VIP level of VipLevel(); owned by the VIP table
    std::int32_t VipPrizeCount = 0;
    std::int32_t Dialcount = 0;
    std::int32_t Radarcount = 0;
    std::int32_t Kinghucount = 0;
    std::int32_t KingHuKG = 0;
    std::string Newhead;
    std::string Userid;
    std::string pwdMd5;  // a credential for web requests: never logged
    PlayerBag Bag;
    PlayerTask Task;
    std::int32_t LoginDay = 0;
    UserDefPlayer UserPlayer;
    std::int32_t MotoringID = 0;
    std::uint8_t JiabeiNum = 1;
    std::uint8_t JinYan = 0;  // 1: may not chat
    std::int32_t MotoringTime = 0;
    std::string shortNick;

    // The id the rest of the client uses: m_Uid below 2000000001, else m_Uid + Desk::Deskid -
    // 1988890000 in 32-bit arithmetic (the server's form for guests at a desk).
    [[nodiscard]] std::int32_t Uid() const;

    // The nick in display form ("" for none; with the channel login 103 the part after the first
    // "-").
    [[nodiscard]] std::string Nick() const;
    [[nodiscard]] std::string RawNick() const { return m_Nick.value_or(std::string()); }
    // Cut at the first NUL, stored, shortNick refreshed and code 10 raised, unless the given text
    // equals the stored one.
    void SetNick(std::string_view nick);

    [[nodiscard]] std::int32_t TouX() const { return m_TouX; }
    void SetTouX(std::int32_t v) { m_TouX = v; }
    [[nodiscard]] std::string HeadImgName() const { return std::to_string(m_TouX); }

    // Coin kind k; 0 for a kind outside 0..7.
    [[nodiscard]] std::int64_t GetCoin(int coinType) const;
    // Sets coin kind k (0..7) with its event rule; a kind outside is ignored.
    void SetCoin(int coinType, std::int64_t value);
    // Adds coinval to coin kind cointype for update types 1 and 2; anything else changes nothing.
    void UpdatePlayerCoin(int cointype, std::int64_t coinval, int updatatype);

    [[nodiscard]] std::int32_t State() const { return m_State; }
    [[nodiscard]] std::int32_t IsReady() const { return m_State; }
    void SetState(std::int32_t v);
    [[nodiscard]] std::uint8_t Siteid() const { return m_Siteid; }
    void SetSiteid(std::uint8_t v);
    [[nodiscard]] std::int64_t GameWinNum() const { return m_GameWinNum; }
    void SetGameWinNum(std::int64_t v);
    [[nodiscard]] std::int64_t GameLoseNum() const { return m_GameLoseNum; }
    void SetGameLoseNum(std::int64_t v);
    [[nodiscard]] std::uint8_t Usex() const { return m_sex; }
    void SetUsex(std::uint8_t v);  // always stores and raises 13
    [[nodiscard]] std::int32_t Title() const { return m_Title; }
    void SetTitle(std::int32_t v);
    // The VIP value (hundredths of a yuan paid); setting it also refreshes VipInfo.
    [[nodiscard]] std::int64_t VipLevel() const { return VipValue; }
    void SetVipLevel(std::int64_t v);

    // "" while signatures are switched off for the channel.
    [[nodiscard]] std::string Autograph() const;
    void SetAutograph(std::string v) { autograph = std::move(v); }

    // The voice set for spoken operations; 0 without a voice table or for a voice table too small.
    [[nodiscard]] int SoundID() const;
    // Charm level 1..6 from coin kind 3.
    [[nodiscard]] int MeiliLevel() const;
    // The first progress record with that id; null when none.
    [[nodiscard]] const achieve* GetAchieveByID(int id) const;

    // Credits each prize in order: coin kinds through UpdatePlayerCoin, items into the bag.
    void GivePrize(const std::vector<PrizeItem>& prizes);
    void GiveVipPrize();
    void GiveKingHuPrive(int) {}

    // Resets the record for a new sign-in (see the setters' event rules: codes 0 and 13 always).
    void Clear();

  private:
    void Raise(int type, std::int64_t value, const std::string& nick = {});

    std::int32_t m_State = 0;
    std::int64_t VipValue = 0;
    std::string autograph;
    std::int32_t m_TouX = 0;
    std::uint8_t m_sex = 0;
    std::optional<std::string> m_Nick;  // none until a nick was set
    std::int64_t m_GameWinNum = 0;
    std::int64_t m_GameLoseNum = 0;
    std::uint8_t m_Siteid = 0;
    std::int32_t m_Title = 0;
    std::array<std::int64_t, CoinTypeNum> m_Coin{};
};

// The signed-in user's login record, held by the controller.
struct MyInifo {
    std::int32_t gameid = 0;
    std::string userid;
    std::string pwd;  // as typed or its 32-character salted hash: never logged
    std::string nick;
    std::int32_t token = 0;
    std::int32_t uid = 0;
    std::int32_t sp = 0;
    std::string head;
    std::int32_t ChatLevel = 0;
    std::string GameIP;
    std::int32_t GamePort = 0;
    bool IsLogin = false;
    std::string PhoneNum;
    bool flgBindIdentity = false;

    // Everything back to zero or empty but head.
    void Clear();
};

}  // namespace mj
