/*
 * Scrolls queued messages across the table one after another. AddMessage queues and calls
 * ShowMessage, which starts a scroll unless one is running; when the tween ends, onfinish takes
 * the next message or returns the line to kIdle. The state decides who may start a scroll, and the
 * backdrop is shown from kStarting until the queue is empty.
 */
#include "table_hud/frame/loudspeaker_line.h"

#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/templates.h"

namespace mj {

void RegisterLoudspeakerLine() {
    static const bool done =
        eng::UITypes::Register<uiGameLaba>("uiGameLaba", [](uiGameLaba& c, eng::FieldReader& f) {
            f.Child("txtmsg", c.txtmsg, "clip/txt");
            f.Child("backimg", c.backimg, "bg");
        });
    (void)done;
}

void uiGameLaba::Awake() {
    TakeSelf(this);
    if (auto* l = txtmsg.get()) l->SetText("");
    if (auto* b = backimg.get()) b->node()->SetActive(false);
    state = kIdle;
}

void uiGameLaba::OnDisable() {
    // The scroll ends with the HUD; the queue waits for the table to show again.
    if (auto* l = txtmsg.get()) {
        // The message on screen has already left the queue, so it is lost; those still waiting
        // stay.
        eng::Tween::KillAll(l->node());
        l->SetText("");
    }
    if (auto* b = backimg.get()) b->node()->SetActive(false);
    state = kIdle;
}

void uiGameLaba::OnEnable() {
    if (state == kIdle && !allmsg.empty()) ShowMessage();
}

void uiGameLaba::AddMessage(const std::string& msg, bool system) {
    // While the table is hidden the hall's own ticker shows the text; kept, it would scroll long
    // after it was news.
    if (!node()->activeInHierarchy()) return;
    allmsg.Push(msg, system);
    ShowMessage();
}

void uiGameLaba::ShowMessage() {
    if (state == kIdle) {
        state = kStarting;
        if (auto* b = backimg.get()) b->node()->SetActive(true);
    }
    // While a message scrolls, a new one just waits in the queue.
    if (state != kStarting || allmsg.empty()) return;
    auto* l = txtmsg.get();
    if (!l) return;
    state = kScrolling;
    l->SetText(allmsg.front());
    allmsg.pop_front();
    // Measured after the text is set, since the width sets both the end point and the duration.
    const float width = l->printedSize().x;
    l->node()->SetLocalPosition({kStartX, 0, 0});
    eng::Ref<uiGameLaba> self(this);
    eng::Tween::KillAll(l->node());
    // The time follows the distance, so long and short texts move at the same speed. If kStartX
    // were 300, a text 200 wide would run from 300 to -500, which is 800 units.
    eng::Tween::MoveLocal(l->node(), {-width - kStartX, 0, 0}, (width + 2 * kStartX) * kSecondsPerUnit)
        .SetEase(eng::Ease::Linear)
        .OnComplete([self] {
            if (auto* line = self.get()) line->onfinish();
        });
}

void uiGameLaba::onfinish() {
    if (state != kScrolling) return;
    if (!allmsg.empty()) {
        // Skipping kIdle keeps the backdrop up between two messages.
        state = kStarting;
        ShowMessage();
        return;
    }
    if (auto* b = backimg.get()) b->node()->SetActive(false);
    if (auto* l = txtmsg.get()) l->SetText("");
    state = kIdle;
}

}  // namespace mj
