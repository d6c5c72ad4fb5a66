#pragma once
// uiDaojishi: the table's one countdown. A bar fills over the time the player has for a decision,
// with large digits and a tick for the last five seconds; at the end it carries out the decision's
// default. Two claim or discard time-outs in a hand switch the player to auto-play, after which
// every countdown lasts one second so the defaults play the hand.
//
// Starting a countdown replaces the running one without its action. It advances on the engine's
// fixed step. A scene component of the table HUD; Self() is the instance.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "table_hud/hud_self.h"

namespace mj {

// The decisions a countdown can stand for.
namespace Countdown {
inline constexpr std::uint8_t Claim = 1;     // answer claim offers: pass
inline constexpr std::uint8_t Discard = 2;   // own discard: discard for the player
inline constexpr std::uint8_t Continue = 3;  // after the game: leave the desk
inline constexpr std::uint8_t Piao = 4;      // side bet: none
inline constexpr std::uint8_t Double = 5;    // double stake: none
}  // namespace Countdown

class uiDaojishi : public eng::Component, public HudSelf<uiDaojishi> {
  public:
    static constexpr float kAutoSeconds = 1.0f;
    static constexpr float kBarStart = 20.0f;  // the bar's width at the start
    static constexpr int kDigitsFrom = 4;      // digits show once this many whole seconds are left
    static constexpr float kDigitSeconds = 0.5f;
    static constexpr float kDigitScale = 2.0f;
    static constexpr int kTimeOutsToAuto = 2;
    // In play the bar runs across the far edge of the table, centred, where no seat, hand or claim
    // button sits: at (-125, 100) it would cover the top of the left seat's standing tiles and hang
    // over the table's rim beside that seat's piao badge. Raised over the start screen it stands
    // at (-125, 120), clear above the avatars.
    static constexpr float kRootX = 0.0f, kRootY = 140.0f;
    static constexpr float kRaisedX = -125.0f, kRaisedY = 120.0f;

    // Template references.
    eng::Ref<eng::UISprite> cover;
    eng::Ref<eng::UILabel> txtNum;
    eng::NodeRef objTxt;
    eng::NodeRef root;

    float coverWidth = 0;
    bool isAutoState = false;
    int outTimeCount = 0;
    bool flgAni = false;
    float expAniTime = 1.0f;
    float passTime = 0;
    int lastLeftTime = 0;
    std::uint8_t currOperType = 0;

    void ShowOper(std::uint8_t oper, float tm) { ShowOper(oper, tm, false); }
    void ShowOper(std::uint8_t oper, float tm, bool up);
    // Lengthens the running countdown; nothing when none runs.
    void ShowOperAddTime(float tm);
    // Hides and stops the countdown without its action.
    void Hide();
    // Auto-play on or off; either way the time-out count starts again.
    void SetIsAutoState(bool on) {
        isAutoState = on;
        outTimeCount = 0;
    }

    // One fixed step of dt seconds; FixedUpdate calls it, tests may too.
    void Step(float dt);

    void Awake() override;
    void FixedUpdate() override;

  private:
    void TimeOut(std::uint8_t kind);
};

}  // namespace mj
