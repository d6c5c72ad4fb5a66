#pragma once
// What the hall's forms ask of the form manager and the common dialogs, in one place: entering and
// leaving rooms, the hall itself, forms of other features opened by class name, the message box,
// the busy tip and the game's web pages. Main thread only; every call is safe before the form
// manager exists (it then does nothing).

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "engine/core/wiring.h"

namespace mj {

struct RoomType;

namespace lobby {

// The three hall forms together: the menu bar, the loudspeaker ticker and the room panel.
void ShowRoom();
// Enters a room (loading the table on the first entry); mult is a private desk's stake multiplier
// (0 for an ordinary entry), pwd its number (0 for none).
void EnterRoom(const RoomType& room, int mult, int pwd);
// Back to the hall from the table or a refused entry; tells the server when signed in.
void LeaveGame();
// The sign-in forms, for switching accounts.
void ShowLogin();
// Shows a form by its class name (forms of other features: the shop, recharge, tasks, the bag).
void ShowForm(const std::string& className);
// The message box with one OK button; onClose runs once when it closes, for whatever reason. A
// blank text is replaced by a general one, so that the box always shows and its close action
// never waits for a later box.
void MessageBox(const std::string& text, std::function<void()> onClose = {});
// The two-button box with the default captions; exactly one of the answers runs.
void Confirm(const std::string& text, std::function<void()> yes, std::function<void()> no);
// The busy tip; seconds <= 0 keeps it until HideBusyTip.
void BusyTip(const std::string& text, float seconds = -1.0f);
void HideBusyTip();
// Sends a profile edit (1 user name, 2 nick, 3 head number, 6 signature, 7 password, 8 sex) under
// the busy tip; on success the player record, the tasks it completes and an open profile card or
// task list follow, on failure a box says why.
void ChangeUserInfo(int editType, const std::string& value);
// The privacy policy (1) or the user licence (2).
void ShowPolicy(int type);
// A signed web API call (com/task with the caller's fields); the answer gets the envelope's
// status (0 success) and message and the whole reply text, on the main thread.
using ApiAnswer = std::function<void(int status, const std::string& msg, const std::string& text)>;
void ApiRequest(const std::string& com, const std::string& task,
                std::vector<std::pair<std::string, std::string>> fields, ApiAnswer answer);
// Quits the program.
void ExitApp();
// Opens a web page of the game: through the phone host, which shows it over the game after it
// has been told the coin totals, or in the system browser inside the development editor.
void OpenUrl(const std::string& url);

// The general text that replaces a blank box text.
inline constexpr const char* kGeneralFailure = "操作失败，请稍后再试";

}  // namespace lobby
}  // namespace mj

namespace mj {

// Hooks for features that live on other floors or arrive later (ads, gift packs, the lobby
// advertisement; the shop and recharge forms are reached through HallFeatures). An empty hook
// means the feature is off, which a test of one form may want; the program installs every one.
struct HallHooks {
    // Whether the daily gift-pack offer may be shown now.
    static inline std::function<bool()> dailyGiftShown;
    MJ_WIRING(HallHooks, dailyGiftShown, eng::Need::Always);
    // The free-coin advert and the daily gift-pack advert offered from the menu bar.
    static inline std::function<void()> freeCoin;
    MJ_WIRING(HallHooks, freeCoin, eng::Need::Always);
    static inline std::function<void()> dailyGift;
    MJ_WIRING(HallHooks, dailyGift, eng::Need::Always);
    // A step of the store-rating journey (1: the player opened the ticket exchange).
    static inline std::function<void(int step)> praiseStep;
    MJ_WIRING(HallHooks, praiseStep, eng::Need::Always);
    // Whether the channel privilege is offered to this player, and its form.
    static inline std::function<bool()> privilegeShown;
    MJ_WIRING(HallHooks, privilegeShown, eng::Need::Always);
    static inline std::function<void()> privilege;
    MJ_WIRING(HallHooks, privilege, eng::Need::Always);
    // The gift pack offered on exit: true when it was shown; answer(1) buys, answer(0) declines.
    static inline std::function<bool(std::function<void(int)> answer)> exitOffer;
    MJ_WIRING(HallHooks, exitOffer, eng::Need::Always);
    // Buys the pack that the exit offer showed.
    static inline std::function<void()> buyExitOffer;
    MJ_WIRING(HallHooks, buyExitOffer, eng::Need::Always);
    // Forgets the exit offer, so that the next exit goes straight on.
    static inline std::function<void()> clearExitOffer;
    MJ_WIRING(HallHooks, clearExitOffer, eng::Need::Always);
    // The lobby advertisement's prize-exchange switch ("0" off); none while no record is held.
    static inline std::function<std::optional<std::string>()> prizeExchangeFlag;
    MJ_WIRING(HallHooks, prizeExchangeFlag, eng::Need::Always);
    // The exit's first step, the same from the exit button and the back key: the offer when there
    // is one, its answer going to answer; straight on to answer(0) without.
    static void AskExitOffer(const std::function<void(int)>& answer) {
        if (exitOffer && exitOffer(answer)) return;
        answer(0);
    }
    // What every answer to the offer does first: 1 buys the pack. True for 0, the player going on
    // to leave.
    [[nodiscard]] static bool DeclinedExitOffer(int val) {
        if (val == 1 && buyExitOffer) buyExitOffer();
        return val == 0;
    }
    // Clears every hook, for tests.
    static void Reset() {
        dailyGiftShown = {};
        freeCoin = {};
        dailyGift = {};
        praiseStep = {};
        privilegeShown = {};
        privilege = {};
        exitOffer = {};
        buyExitOffer = {};
        clearExitOffer = {};
        prizeExchangeFlag = {};
    }
};

}  // namespace mj
