/*
 * Prepares the whole box, buttons, hostess and text, before the base form shows it, and turns a
 * click into an answer for OnOperRet. Show takes no handler, so a caller who wants the answer sets
 * OnOperRet himself.
 */
#include "ui/dialogs/ui_frm_girl_tips.h"

namespace mj {

[[maybe_unused]] static const bool kRegistered = UIFrmBase::RegisterForm<UIFrmGirlTips>(
    "UIFrmGirlTips",
    [](UIFrmGirlTips& f, eng::FieldReader& r) {
        r.Child("girlobj", f.girlobj, "girl");
        r.Child("btnOK", f.btnOK, "btnOK");
        r.Child("btnNo", f.btnNo, "btnNo");
        r.Child("lbMsg", f.lbMsg, "panel/lbMsg");
        // Bound when the tree is complete, so the form itself is captured.
        r.ChildNode(
            "bgArr",
            [&f](eng::Node* n) -> std::string {
                auto* w = n->GetComponent<eng::UIWidget>();
                if (!w) return "has no widget";
                f.bgArr.emplace_back(w);
                return {};
            },
            "bg");
    },
    {{"sm_ok_click", &UIFrmGirlTips::sm_ok_click}, {"sm_no_click", &UIFrmGirlTips::sm_no_click}});

static bool Blank(const std::string& s) {
    // An empty string finds no character either and so counts as blank.
    return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

void UIFrmGirlTips::Init() {
    for (auto& bg : bgArr) {
        if (bg) bg->SetWidth(static_cast<float>(normalScreenWidth + 10));
    }
    if (auto g = girlobj.lock()) g->SetLocalPosition(kGirlAt);
    UIFrmBase::Init();
}

void UIFrmGirlTips::Show(int /*happy*/, const std::string& msg, int btn) {
    // Returns before anything is touched, so a box already open keeps its text and buttons.
    if (Blank(msg)) return;
    auto ok = btnOK.lock();
    auto no = btnNo.lock();
    if (btn == kNoButton) {
        if (ok) ok->SetActive(false);
        if (no) no->SetActive(false);
    } else if (btn == kOk) {
        if (ok) {
            // The same OK button serves both layouts, so its place is set at each showing: x = 200
            // alone, x = 90 beside No.
            ok->SetLocalPosition(kOkAloneAt);
            ok->SetActive(true);
        }
        if (no) no->SetActive(false);
    } else {
        if (ok) {
            ok->SetLocalPosition(kOkPairedAt);
            ok->SetActive(true);
        }
        if (no) no->SetActive(true);
    }
    if (auto g = girlobj.lock()) g->SetActive(true);
    if (lbMsg) lbMsg->SetText(msg);
    UIFrmBase::Show();
}

void UIFrmGirlTips::sm_ok_click() {
    // Hiding comes before the answer, so that a handler may show this box again without having it
    // closed right after.
    Hide();
    OnOperRet.Fire(kAnswerOk);
}

void UIFrmGirlTips::sm_no_click() {
    Hide();
    OnOperRet.Fire(kAnswerNo);
}

}  // namespace mj
