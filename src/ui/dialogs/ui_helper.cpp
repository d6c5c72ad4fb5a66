/*
 * Small UI helpers, each ignoring an absent target: a null caption, an empty link or a node that
 * is gone.
 */
#include "ui/dialogs/ui_helper.h"

#include "engine/io/browser.h"
#include "engine/ui/label.h"
#include "engine/ui/templates.h"

namespace mj {

void RegisterForm_OpenURLOnClick() {
    [[maybe_unused]] static const bool done = eng::UITypes::Register<OpenURLOnClick>(
        "OpenURLOnClick", [](OpenURLOnClick& c, eng::FieldReader& f) { f("url", c.url); },
        {{"OnUrlClick", &OpenURLOnClick::OnUrlClick}});
}

void UIHelper::SetBtnColor(eng::UILabel* btntxt, eng::UISprite* /*sp*/, int /*c*/) {
    if (!btntxt) return;
    // The effect kind is passed back unchanged and only its colour is replaced, with channels
    // scaled to 0..1 (42 becomes about 0.16).
    btntxt->SetEffect(btntxt->effect(), FontColor_blue.vec());
}

void OpenURLOnClick::OnUrlClick() {
    if (!url.empty()) (void)eng::Browser::Open(url);
}

void SetShown(const eng::NodeRef& node, bool on) {
    if (auto n = node.lock()) n->SetActive(on);
}

}  // namespace mj
