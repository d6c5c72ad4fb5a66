/*
 * Keeps the three seat records, answers who sits where, and turns occupancy changes into desk
 * events. InitDeskPlayer has to run first; until then the lookups find nobody. Update_deskPlayer
 * compares a new occupancy list with the Enable flags, which most of the seat lookups then rely
 * on.
 */
#include "data/desk.h"

#include <algorithm>
#include <limits>

namespace mj {

void Desk::InitDeskPlayer() {
    for (std::size_t i = 0; i < Players.size(); ++i) {
        // A filled slot keeps its record, so pointers handed out earlier survive a second call.
        if (!Players[i]) Players[i] = std::make_unique<Player>(static_cast<std::uint8_t>(i));
    }
    // Subscribes once: a second subscription would raise every change twice.
    if (relay_ == 0) {
        relay_ = Player::event_PlayerChange.Subscribe(
            [](Player& p, int type, std::int64_t, std::int64_t, const std::string&) {
                if (!event_DeskPlayerChangeInfo.Empty()) event_DeskPlayerChangeInfo.Raise(p, type);
            });
    }
}

Player* Desk::At(int index) {
    if (index < 0 || index >= DeskPlayerNum) return nullptr;
    return Players[static_cast<std::size_t>(index)].get();
}

void Desk::Update_deskPlayer(const std::array<bool, DeskPlayerNum>& siteEnable) {
    const int before = currDeskPlayerNum();
    bool anyLeft = false;
    for (std::size_t i = 0; i < Players.size(); ++i) {
        Player* p = Players[i].get();
        if (!p) continue;
        if (siteEnable[i] && !p->Enable) {
            p->Enable = true;
            if (!event_DeskPlayerChangeInfo.Empty())
                event_DeskPlayerChangeInfo.Raise(*p, PlayerChange::kSeatTaken);
        } else if (!siteEnable[i] && p->Enable) {
            // Raised while Enable is still true, so handlers can still find the leaving player by
            // seat id.
            if (!event_DeskPlayerChangeInfo.Empty())
                event_DeskPlayerChangeInfo.Raise(*p, PlayerChange::kSeatLeft);
            p->Enable = false;
            anyLeft = true;
        }
    }
    // Full needs a rise: 2 to 3 raises it, 3 to 3 does not. One player leaving while another sits
    // down stays at 2 and raises only kLeft.
    if (before <= 2 && currDeskPlayerNum() == DeskPlayerNum && !event_Desk.Empty()) {
        event_Desk.Raise(DeskEvent::kFull, std::string());
    }
    if (anyLeft && !event_Desk.Empty()) event_Desk.Raise(DeskEvent::kLeft, std::string());
}

std::uint8_t Desk::currDeskPlayerNum() {
    std::uint8_t n = 0;
    for (const auto& p : Players) n += (p && p->Enable) ? 1 : 0;
    return n;
}

Player* Desk::GetPlayerByID(std::int32_t uid) {
    for (const auto& p : Players) {
        if (p && p->Uid() == uid) return p.get();
    }
    return nullptr;
}

Player* Desk::GetPlayerBySiteId(std::uint8_t siteid) {
    for (std::size_t i = 0; i < Players.size(); ++i) {
        Player* p = Players[i].get();
        // Slot 0 matches even while not enabled; GetPlayerIndexBySiteId gives kNoSeat in that
        // case.
        if (p && (i == 0 || p->Enable) && p->Siteid() == siteid) return p;
    }
    return nullptr;
}

std::uint8_t Desk::GetPlayerIndexBySiteId(std::uint8_t siteid) {
    for (std::size_t i = 0; i < Players.size(); ++i) {
        const Player* p = Players[i].get();
        if (p && p->Enable && p->Siteid() == siteid) return static_cast<std::uint8_t>(i);
    }
    return kNoSeat;
}

std::uint8_t Desk::GetSiteIndexBySiteId(std::uint8_t siteid) {
    if (!Players[0] || siteid >= DeskPlayerNum) return kNoSeat;
    // The local seat id comes from the server: a value outside 0..2 maps nothing.
    const std::uint8_t mine = Players[0]->Siteid();
    if (mine >= DeskPlayerNum) return kNoSeat;
    // Adding DeskPlayerNum keeps the difference from going negative: my seat 2 and siteid 0 give
    // (0 + 3 - 2) % 3 = 1.
    return static_cast<std::uint8_t>((siteid + DeskPlayerNum - mine) % DeskPlayerNum);
}

std::uint8_t Desk::GetMySiteID() {
    return Players[0] ? Players[0]->Siteid() : 0;
}

bool Desk::IsInDesk() {
    const Player* me = Players[0].get();
    // Seat 0 is a real seat, so it counts only together with a nonzero desk id.
    return me && (me->Deskid != 0 || me->Siteid() != 0);
}

void Desk::Clear() {
    Deskid = BaseRate = CoinRate = Owner = ZhuangSite = 0;
    UserDesk.Clear();
    for (auto& p : Players) {
        if (p) p->Clear();
    }
}

void Desk::ResetForTest() {
    if (relay_ != 0) Player::event_PlayerChange.Unsubscribe(relay_);
    relay_ = 0;
    for (auto& p : Players) p.reset();
    Deskid = DeskType = DeskPwd = BaseRate = CoinRate = Owner = ZhuangSite = 0;
    event_DeskPlayerChangeInfo.Clear();
    event_Desk.Clear();
}

void DeskData::Init() {
    const auto keep = rec4_100Cmd;
    *this = DeskData{};
    rec4_100Cmd = keep;
    // The default state 0 equals kAfterSettlement, so waiting must be set explicitly.
    CurrGameState = kWaiting;
}

std::int32_t DeskData::StakeOf(std::int32_t caifu, std::int32_t dijin) {
    // 64 bits hold any product of two 32-bit values: 100000 x 50000 is 5000000000, which the clamp
    // turns into 2147483647.
    const std::int64_t product = std::int64_t{caifu} * dijin;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        product, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace mj
