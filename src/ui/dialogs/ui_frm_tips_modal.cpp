/*
 * Registers the two message boxes as template types during static initialisation, then fills and
 * answers them. A Show overload stores the callbacks and writes the texts before it calls
 * UIFrmBase::Show, which returns early for a box already on screen, so a second Show replaces the
 * content in place. The button handlers, bound by name at registration, hide the box and run the
 * stored callback if there is one.
 */
#include "ui/dialogs/ui_frm_tips_modal.h"

#include "engine/render/physics.h"
#include "engine/ui/widget.h"

namespace mj {

[[maybe_unused]] static const bool kRegisteredModal = UIFrmBase::RegisterForm<UIFrmTipsModal>(
    "UIFrmTipsModal",
    [](UIFrmTipsModal& f, eng::FieldReader& r) {
        r.Child("txtMsg", f.txtMsg, "txtMsg");
        r.Child("box", f.box, "box");
    },
    {{"btnOk", &UIFrmTipsModal::btnOk}, {"btnClose", &UIFrmTipsModal::btnClose}});

[[maybe_unused]] static const bool kRegisteredModal2 = UIFrmBase::RegisterForm<UIFrmTipsModal2>(
    "UIFrmTipsModal2",
    [](UIFrmTipsModal2& f, eng::FieldReader& r) {
        r.Child("txtMsg", f.txtMsg, "txtMsg");
        r.Child("box", f.box, "box");
        r.Child("btnOk", f.btnOk, "btnOk");
        r.Child("btnCancel", f.btnCancel, "btnCancel");
        r.Child("txtOk", f.txtOk, "btnOk/animation/back/Label");
        r.Child("txtCancel", f.txtCancel, "btnCancel/animation/back/Label");
    },
    {{"btnOkOnClick", &UIFrmTipsModal2::btnOkOnClick},
     {"btnCloseOnClick", &UIFrmTipsModal2::btnCloseOnClick}});

void UIFrmTipsModal::Init() {
    UIFrmBase::Init();
    // UIFrmBase::Init returns early when repeated, but this override carries on, so the blocker is
    // sized from the current screen values on each Init.
    SizeBlocker();
}

void UIFrmTipsModal::SizeBlocker() {
    auto b = box.lock();
    if (!b) return;
    // Ten units over the screen, for example 864 x 490 at the reference size, so the touch box and
    // the sprite reach past the edges.
    const float w = static_cast<float>(normalScreenWidth + 10),
                h = static_cast<float>(normalScreenHeight + 10);
    if (auto* c = b->GetComponent<eng::BoxCollider>()) c->size = glm::vec3(w, h, 0.0f);
    if (auto* s = b->GetComponent<eng::UIWidget>()) s->SetSize(w, h);
}

void UIFrmTipsModal::Show(const std::string& txt) {
    Show(txt, nullptr, nullptr);
}

void UIFrmTipsModal::Show(const std::string& txt, TipsModalYes yes, TipsModalNo no) {
    delYes = std::move(yes);
    delNo = std::move(no);
    if (txtMsg) txtMsg->SetText(txt);
    UIFrmBase::Show();
}

void UIFrmTipsModal::btnOk() {
    // Hiding comes first: Show on a box that is still active returns early, and a later Hide would
    // close what the callback had just opened.
    Hide();
    // A copy: the answer may show this box again with new callbacks.
    if (auto yes = delYes) yes();
}

void UIFrmTipsModal::btnClose() {
    Hide();
    if (auto no = delNo) no();
}

static void PlaceX(const eng::NodeRef& ref, float x, float y, float z) {
    if (auto n = ref.lock()) n->SetLocalPosition({x, y, z});
}

void UIFrmTipsModal2::Show(const std::string& txt) {
    delYes = nullptr;
    delNo = nullptr;
    if (txtMsg) txtMsg->SetText(txt);
    if (auto ok = btnOk.lock()) {
        const glm::vec3 p = ok->localPosition();
        // Only x changes, so OK keeps its template height; a paired Show later moves it back to
        // kPairOffset.
        ok->SetLocalPosition({0.0f, p.y, p.z});
        ok->SetActive(true);
    }
    if (auto cancel = btnCancel.lock()) cancel->SetActive(false);
    if (txtOk) txtOk->SetText(kDefaultOk);
    UIFrmBase::Show();
}

void UIFrmTipsModal2::Show(const std::string& txt, TipsModalYes yes, TipsModalNo no, const std::string& strOk,
                           const std::string& strCancel) {
    delYes = std::move(yes);
    delNo = std::move(no);
    if (txtMsg) txtMsg->SetText(txt);
    auto ok = btnOk.lock();
    // Cancel borrows the y and z of OK, which puts both in one row: OK at x 100, cancel at x -100.
    const glm::vec3 p = ok ? ok->localPosition() : glm::vec3(0.0f);
    if (ok) ok->SetActive(true);
    if (auto cancel = btnCancel.lock()) cancel->SetActive(true);
    PlaceX(btnOk, kPairOffset, p.y, p.z);
    PlaceX(btnCancel, -kPairOffset, p.y, p.z);
    if (txtOk) txtOk->SetText(strOk.empty() ? kDefaultOk : strOk);
    if (txtCancel) txtCancel->SetText(strCancel.empty() ? kDefaultCancel : strCancel);
    UIFrmBase::Show();
}

void UIFrmTipsModal2::btnOkOnClick() {
    Hide();
    // A copy: the answer may show this box again with new callbacks.
    if (auto yes = delYes) yes();
}

void UIFrmTipsModal2::btnCloseOnClick() {
    Hide();
    if (auto no = delNo) no();
}

}  // namespace mj
