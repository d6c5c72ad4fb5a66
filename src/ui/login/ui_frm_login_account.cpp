/*
 * Signs a player in by account name and password, with saved accounts offered in a drop-down.
 * Show() fills the inputs from the first saved account, a row click refills them through
 * Show(int), and sm_OK_click starts a fresh login with whatever they then hold. The answer arrives
 * through event_Login, which hides the form on acceptance. isShowArr records whether the rows are
 * open, and ShowArr flips it together with the rows and the inputs' touch boxes, so the three must
 * change together.
 */
#include "ui/login/ui_frm_login_account.h"

#include <cstdlib>

#include "engine/render/physics.h"
#include "engine/ui/controls.h"
#include "net/message_logic.h"
#include "ui/dialogs/ui_frm_bg.h"
#include "ui/hall/head_picture.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/ui_frm_login_reg.h"
#include "ui/login/ui_frm_login_sel.h"

namespace mj {

void RegisterForm_UIFrmLoginAccount() {
    [[maybe_unused]] static const bool done = UIFrmBase::RegisterForm<UIFrmLoginAccount>(
        "UIFrmLoginAccount",
        [](UIFrmLoginAccount& f, eng::FieldReader& r) {
            r.Child("txtName", f.txtName, "txtName");
            r.Child("txtPwd", f.txtPwd, "txtPwd");
            r.Child("uiArrBack", f.uiArrBack, "arr");
            for (int i = 0; i < UIFrmLoginAccount::kRows; ++i) {
                const std::string row = "arr/item" + std::to_string(i);
                r.Child("item" + std::to_string(i), f.itemArr[i], row);
                r.Child("head" + std::to_string(i), f.uiHeadImg[i], row + "/head");
                r.Child("nick" + std::to_string(i), f.uiNickArr[i], row + "/nick");
                r.Child("uname" + std::to_string(i), f.uiUnameArr[i], row + "/uname");
            }
        },
        {{"sm_OK_click", &UIFrmLoginAccount::sm_OK_click},
         {"sm_reg_click", &UIFrmLoginAccount::sm_reg_click},
         {"sm_back_click", &UIFrmLoginAccount::sm_back_click},
         {"sm_More_click", &UIFrmLoginAccount::sm_More_click},
         {"sm_Item0_click", &UIFrmLoginAccount::sm_Item0_click},
         {"sm_Item1_click", &UIFrmLoginAccount::sm_Item1_click},
         {"sm_Item2_click", &UIFrmLoginAccount::sm_Item2_click},
         {"sm_Item3_click", &UIFrmLoginAccount::sm_Item3_click}});
}

namespace {

// A reference to the live list in MessageLogic, so callers check its size each time and keep no
// copy.
const std::vector<net::AccountInfo>& Saved() {
    return net::MessageLogic::AccountList.AccountList;
}

// Switches just the collider, so the input stays visible but takes no touches.
void SetTouchable(const eng::Ref<eng::UIInput>& input, bool on) {
    if (!input) return;
    if (auto* box = input->node()->GetComponent<eng::BoxCollider>()) box->SetEnabled(on);
}

}  // namespace

// The handler captures this, so OnDestroy has to drop the subscription before the form goes away.
void UIFrmLoginAccount::Awake() {
    loginSub_ = net::MessageLogic::event_Login.Subscribe([this](int ret, Player&, const std::string&) {
        if (ret == net::LoginRet::kAccepted || ret == net::LoginRet::kAcceptedToo) Hide();
    });
}

void UIFrmLoginAccount::OnDestroy() {
    net::MessageLogic::event_Login.Unsubscribe(loginSub_);
}

void UIFrmLoginAccount::Init() {
    UIFrmBase::Init();
    node()->SetLocalPosition(kAt);
    node()->SetLocalScale(glm::vec3(kScale));
}

void UIFrmLoginAccount::Show() {
    // lastUID is set here and not when a row is picked, so it keeps naming the first saved account
    // while the inputs may hold another.
    lastUID = Saved().empty() ? std::string() : Saved().front().userid;
    Show(Saved().empty() ? -1 : 0);
}

void UIFrmLoginAccount::Show(int idx) {
    // An index outside the list, such as -1 for no saved accounts, leaves the inputs as they are;
    // the form still closes its rows and shows.
    if (idx >= 0 && idx < static_cast<int>(Saved().size())) {
        const auto& a = Saved()[static_cast<std::size_t>(idx)];
        if (txtName) txtName->SetValue(a.userid);
        if (txtPwd) txtPwd->SetValue(a.pwd);
    }
    if (isShowArr) ShowArr();
    UIFrmBase::Show();
}

// A toggle: open rows are closed and the inputs get their touches back, closed rows are filled and
// opened. With nothing saved it stays closed.
void UIFrmLoginAccount::ShowArr() {
    if (isShowArr) {
        for (auto& row : itemArr) {
            if (auto n = row.lock()) n->SetActive(false);
        }
        if (uiArrBack) uiArrBack->node()->SetActive(false);
        SetTouchable(txtName, true);
        SetTouchable(txtPwd, true);
        isShowArr = false;
        return;
    }
    const int n = std::min<int>(kRows, static_cast<int>(Saved().size()));
    if (n == 0) return;
    for (int i = 0; i < kRows; ++i) {
        auto row = itemArr[static_cast<std::size_t>(i)].lock();
        if (!row) continue;
        // Rows beyond the saved accounts are hidden, as they may still show an earlier, longer
        // list.
        row->SetActive(i < n);
        if (i >= n) continue;
        const auto& a = Saved()[static_cast<std::size_t>(i)];
        if (auto& h = uiHeadImg[static_cast<std::size_t>(i)])
            h->SetSprite(HeadSprite(std::atoi(a.head.c_str())));
        if (auto& l = uiNickArr[static_cast<std::size_t>(i)]) l->SetText(a.nick.empty() ? a.userid : a.nick);
        if (auto& l = uiUnameArr[static_cast<std::size_t>(i)]) l->SetText(a.userid);
    }
    if (uiArrBack) {
        uiArrBack->node()->SetActive(true);
        // The backing grows with the rows: three accounts give 3 * 60 + 10 = 190.
        uiArrBack->SetHeight(static_cast<float>(n) * kRowHeight + kRowsMargin);
    }
    // The inputs take no touches while the rows are open; the closing branch above must undo this.
    SetTouchable(txtName, false);
    SetTouchable(txtPwd, false);
    isShowArr = true;
}

void UIFrmLoginAccount::sm_OK_click() {
    const std::string name = txtName ? txtName->value() : std::string();
    // Pressing OK with the name unchanged while a connection is up does nothing. In every other
    // case the old socket is closed and the state set to idle before the new login starts.
    if (name == lastUID && net::MessageManage::IsConnected()) return;
    net::MessageLogic::CloseSocket();
    net::MessageLogic::m_LoginState = net::LoginState::kIdle;
    (void)net::MessageLogic::Login_server(name, txtPwd ? txtPwd->value() : std::string());
}

void UIFrmLoginAccount::sm_reg_click() {
    Hide();
    if (auto* reg = UIManage::Self().GetFrm<UIFrmLoginReg>()) reg->Show();
}

void UIFrmLoginAccount::sm_back_click() {
    Hide();
    if (auto* sel = UIManage::Self().GetFrm<UIFrmLoginSel>()) sel->Show();
    if (auto* bg = UIManage::Self().GetFrm<UIFrmBG>()) bg->LogoReset();
}

}  // namespace mj
