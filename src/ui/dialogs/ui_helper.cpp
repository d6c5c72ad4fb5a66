#include "ui/dialogs/ui_helper.h"

#include "engine/io/browser.h"
#include "engine/ui/label.h"
#include "engine/ui/templates.h"

namespace mj {

MJ_UI_TYPE(OpenURLOnClick, [](OpenURLOnClick& c, eng::FieldReader& f) { f("url", c.url); },
           {{"OnUrlClick", &OpenURLOnClick::OnUrlClick}});

void UIHelper::SetBtnColor(eng::UILabel* btntxt, eng::UISprite* /*sp*/, int /*c*/) {
    if (!btntxt) return;
    btntxt->SetEffect(btntxt->effect(), FontColor_blue.vec());
}

void OpenURLOnClick::OnUrlClick() {
    if (!url.empty()) (void)eng::Browser::Open(url);
}

}  // namespace mj
