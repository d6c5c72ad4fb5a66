/*
 * Implements the player record's setters, its bag, its task states and the login record's reset. A
 * change passes through a setter that stores the new value first and raises the static
 * Player::event_PlayerChange afterwards, so a listener reading the player back sees the new state.
 * Most setters stay silent when the value is unchanged. Prizes end in the same paths: coin kinds
 * go through SetCoin, items go into the bag as copies of catalogue definitions, so GameConfig's
 * tables must be loaded before items can be added.
 */
#include "data/player.h"

#include <algorithm>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "engine/core/log.h"

namespace mj {

namespace {
constexpr std::int32_t kGuestUidFloor = 2000000001;
constexpr std::int32_t kGuestUidShift = 1988890000;
constexpr int kShortNickLength = 5;
}  // namespace

std::int32_t Player::Uid() const {
    if (m_Uid < kGuestUidFloor) return m_Uid;
    // 32-bit wrap-around on purpose: the server forms the id the same way.
    const auto sum = static_cast<std::uint32_t>(m_Uid) + static_cast<std::uint32_t>(Desk::Deskid) -
                     static_cast<std::uint32_t>(kGuestUidShift);
    // For example, m_Uid 2000000001 at desk 5 gives 2000000001 + 5 - 1988890000 = 11110006. The
    // sum is formed unsigned because signed overflow would be undefined.
    return static_cast<std::int32_t>(sum);
}

// Both value slots get the same number. The event is shared by all players, so a listener must
// check which player it was handed.
void Player::Raise(int type, std::int64_t value, const std::string& nick) {
    if (!event_PlayerChange.Empty()) event_PlayerChange.Raise(*this, type, value, value, nick);
}

std::string Player::Nick() const {
    return m_Nick ? GameSDK::FormatNick(*m_Nick) : std::string();
}

void Player::SetNick(std::string_view nick) {
    // An unset nick differs from an empty one, so the first SetNick("") still stores and raises.
    if (m_Nick && *m_Nick == nick) return;
    const auto nul = nick.find('\0');
    m_Nick = std::string(nick.substr(0, nul));
    shortNick = GameSDK::GetShortNick(*m_Nick, kShortNickLength);
    // Listeners get the stored nick, not the display form that Nick() returns.
    if (!event_PlayerChange.Empty()) event_PlayerChange.Raise(*this, PlayerChange::kNick, 0, 0, *m_Nick);
}

std::int64_t Player::GetCoin(int coinType) const {
    if (coinType < 0 || coinType >= CoinTypeNum) return 0;
    return m_Coin[static_cast<std::size_t>(coinType)];
}

void Player::SetCoin(int coinType, std::int64_t value) {
    if (coinType < 0 || coinType >= CoinTypeNum) return;
    auto& slot = m_Coin[static_cast<std::size_t>(coinType)];
    // Coin kind 0 reports a 0 every time: the relief offers listen for it.
    if (slot == value && !(coinType == CoinKind::kCoin && value == 0)) return;
    slot = value;
    // The coin kind itself serves as the change code, which is why the codes 0 to 7 are reserved
    // for coins.
    Raise(coinType, value);
}

void Player::UpdatePlayerCoin(int cointype, std::int64_t coinval, int updatatype) {
    if (cointype < 0 || cointype >= CoinTypeNum) return;
    if (updatatype != 1 && updatatype != 2) return;
    // Going through SetCoin means listeners receive the new balance, not the difference: 100 coins
    // and coinval -30 raise 70. Nothing here stops a balance from going below 0.
    SetCoin(cointype, GetCoin(cointype) + coinval);
}

void Player::SetState(std::int32_t v) {
    if (m_State == v) return;
    m_State = v;
    Raise(PlayerChange::kState, v);
}

void Player::SetSiteid(std::uint8_t v) {
    if (m_Siteid == v) return;
    m_Siteid = v;
    Raise(PlayerChange::kSiteid, v);
}

void Player::SetGameWinNum(std::int64_t v) {
    if (m_GameWinNum == v) return;
    m_GameWinNum = v;
    Raise(PlayerChange::kWins, v);
}

void Player::SetGameLoseNum(std::int64_t v) {
    if (m_GameLoseNum == v) return;
    m_GameLoseNum = v;
    Raise(PlayerChange::kLosses, v);
}

// Unlike its neighbours it has no test for an equal value, so setting the same value again still
// notifies the screens.
void Player::SetUsex(std::uint8_t v) {
    m_sex = v;
    Raise(PlayerChange::kSex, v);
}

void Player::SetTitle(std::int32_t v) {
    if (m_Title == v) return;
    m_Title = v;
    Raise(PlayerChange::kTitle, v);
}

void Player::SetVipLevel(std::int64_t v) {
    if (VipValue == v) return;
    VipValue = v;
    const auto* table = GameConfig::VipConfig();
    // Looked up before the event so that listeners find the VipInfo that belongs to the new value.
    // Without a table it becomes null.
    VipInfo = table ? table->GetVip(VipValue) : nullptr;
    Raise(PlayerChange::kVipLevel, v);
}

std::string Player::Autograph() const {
    return GameConfig::EditSignDisable != 0 ? std::string() : autograph;
}

int Player::SoundID() const {
    const auto& table = GameConfig::PlayerSoundIndex;
    // Values 0 and 1 share the first row; anything higher takes the second.
    const std::size_t row = m_sex < 2 ? 0 : 1;
    // The local player's voice follows the raw id, so it does not change with the desk as Uid()
    // can; the other slots follow their seat number.
    const auto key =
        PlayerIndex == 0 ? static_cast<std::int64_t>(m_Uid) : static_cast<std::int64_t>(m_Siteid);
    // A negative id must still pick a column.
    const auto column = static_cast<std::size_t>(((key % 3) + 3) % 3);
    // For key -1 the remainder is -1, then (-1 + 3) % 3 = 2, a valid column; key -3 gives 0.
    if (row >= table.size() || column >= table[row].size()) return 0;
    return table[row][column];
}

// The bounds are exclusive: 500 is still level 1 and 501 is level 2, 99999 is level 5 and 100000
// is level 6.
int Player::MeiliLevel() const {
    const auto charm = GetCoin(CoinKind::kCharm);
    if (charm > 99999) return 6;
    if (charm > 30000) return 5;
    if (charm > 10000) return 4;
    if (charm > 2000) return 3;
    if (charm > 500) return 2;
    return 1;
}

const achieve* Player::GetAchieveByID(int id) const {
    for (const auto& a : achieves) {
        if (a.id == id) return &a;
    }
    return nullptr;
}

void Player::GivePrize(const std::vector<PrizeItem>& prizes) {
    for (const auto& p : prizes) {
        if (p.PrizeType >= kItemCoinId) {
            // PrizeType 10003 credits coin kind 3; 10008 names no kind and UpdatePlayerCoin drops
            // it.
            UpdatePlayerCoin(p.PrizeType - kItemCoinId, p.PrizeVal, 1);
        } else {
            Bag.AddItem(p.PrizeType, static_cast<std::int32_t>(p.PrizeVal));
        }
    }
}

void Player::GiveVipPrize() {
    if (VipInfo) GivePrize(VipInfo->Prize);
}

// Plain fields are reset before the evented setters run, so listeners called from here already
// read the cleared ids. PlayerIndex, the bag, the tasks, the VIP value and the autograph keep
// their content.
void Player::Clear() {
    Enable = false;
    IsReConnect = false;
    Gameid = Deskid = Token = sp = LoginState = 0;
    m_State = 0;
    Ip = GameIP = GamePort = m_Uid = chatLevel = playerType = 0;
    WinNun = LoseNum = DiBao = 0;
    RoomIndex = -1;
    UserPlayer.Clear();
    for (int k = 0; k < CoinTypeNum; ++k) SetCoin(k, 0);
    SetState(0);
    SetSiteid(0);
    SetNick("");
    SetGameWinNum(0);
    SetGameLoseNum(0);
    SetUsex(0);
    SetTitle(0);
}

ItemSrc* PlayerBag::FindItem(int itemid) {
    for (auto& i : MyItem) {
        if (i.Srcid == itemid) return &i;
    }
    return nullptr;
}

ItemSrc* PlayerBag::GetRevItemCountByID(int itemid) {
    for (auto& i : RecItem) {
        if (i.Srcid == itemid) return &i;
    }
    return nullptr;
}

void PlayerBag::AddItem(int itemid, int num) {
    if (auto* owned = FindItem(itemid)) {
        // An entry that runs out stays in the list: 2 owned and num -5 leaves Count 0. A non-null
        // FindItem therefore does not prove that the player has one left.
        owned->Count = std::max(0, owned->Count + num);
        return;
    }
    if (num <= 0) return;
    const auto* catalogue = GameConfig::SrcItemList();
    if (!catalogue) return;
    if (auto copy = catalogue->CloneItem(itemid, num)) MyItem.push_back(std::move(*copy));
}

void PlayerBag::DecodeItem(const BagReply& reply) {
    if (reply.RetInt != 0) return;
    // Both lists are rebuilt, so pointers from FindItem or GetRevItemCountByID are invalid after
    // this.
    MyItem.clear();
    RecItem.clear();
    const auto* catalogue = GameConfig::SrcItemList();
    for (const auto& entry : reply.items) {
        if (entry.numInt < 1) continue;
        // A missing catalogue is treated like an unknown id: each entry with a positive count is
        // logged and skipped, and both lists end up empty.
        auto copy = catalogue ? catalogue->CloneItem(entry.Itemid, entry.numInt) : std::nullopt;
        if (!copy) {
            eng::Log::Error("PlayerBag.DecodeItem not find item ={}", entry.Itemid);
            continue;
        }
        if (entry.typeInt == 1) {
            MyItem.push_back(std::move(*copy));
        } else if (entry.typeInt == 2) {
            RecItem.push_back(std::move(*copy));
        } else {
            eng::Log::Error("PlayerBag.DecodeItem not find type={}", entry.typeInt);
        }
    }
}

void PlayerTask::GiveTaskPrize(Player&, int) {}

// Only changes existing entries; ResetFromTable must have put the task in the list first.
void PlayerTask::SetTaskState(int taskid, int taskstate) {
    for (auto& t : TaskList) {
        if (t.TaskID == taskid) t.TaskState = taskstate;
    }
}

int PlayerTask::GetTaskState(int taskid) const {
    for (const auto& t : TaskList) {
        if (t.TaskID == taskid) return t.TaskState;
    }
    return 0;
}

// A null table leaves the list empty, after which GetTaskState answers 0 for every id.
void PlayerTask::ResetFromTable(const TaskConfig* table) {
    TaskList.clear();
    if (!table) return;
    for (const auto* list : {&table->TaskList1, &table->TaskList2}) {
        for (const auto& t : *list) TaskList.push_back(PTask{t.TaskID, 0});
    }
}

void MyInifo::Clear() {
    gameid = token = uid = sp = ChatLevel = GamePort = 0;
    IsLogin = flgBindIdentity = false;
    userid.clear();
    pwd.clear();
    nick.clear();
    GameIP.clear();
    PhoneNum.clear();
}

}  // namespace mj
