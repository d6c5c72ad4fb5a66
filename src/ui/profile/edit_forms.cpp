/*
 * Edits the player's own profile: head and sex, nick, password, signature and user name, one form
 * each. Every form reads its input, drops values that are empty, unchanged or out of bounds as its
 * own rules say, and sends the rest through lobby::ChangeUserInfo with an EditType. Nothing is
 * written to the Player here. The nick form can also fetch suggested names over HTTP and hands
 * them out one per click. The player being edited is Desk::At(0), which may be null and is checked
 * at each use.
 */
#include "ui/profile/edit_forms.h"

#include <nlohmann/json.hpp>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/io/documents.h"
#include "engine/io/http.h"
#include "engine/ui/utf8.h"
#include "net/frame.h"
#include "net/message_logic.h"
#include "ui/hall/head_picture.h"
#include "ui/hall/lobby_link.h"

namespace mj {

// These registrations run during static initialisation, before main, so they must not rely on
// objects set up later.
[[maybe_unused]] static const bool kItemRegistered = eng::UITypes::Register<headImgItem>(
    "headImgItem", [](headImgItem& c, eng::FieldReader& r) { r.Child("headImg", c.headImg, "img"); },
    {{"sm_item_click", &headImgItem::sm_item_click}});

[[maybe_unused]] static const bool kHeadRegistered =
    UIFrmBase::RegisterForm<UIFrmEditHead>("UIFrmEditHead",
                                           [](UIFrmEditHead& f, eng::FieldReader& r) {
                                               r.Child("btnsex0", f.btnsex[0], "sex/male");
                                               r.Child("btnsex1", f.btnsex[1], "sex/female");
                                               r.Child("rootTrans", f.rootTrans, "heads/grid");
                                           },
                                           {{"sm_sex1_click", &UIFrmEditHead::sm_sex1_click},
                                            {"sm_sex2_click", &UIFrmEditHead::sm_sex2_click},
                                            {"sm_Close_click", &UIFrmEditHead::sm_Close_click}});

[[maybe_unused]] static const bool kNickRegistered = UIFrmBase::RegisterForm<UIFrmEditNick>(
    "UIFrmEditNick", [](UIFrmEditNick& f, eng::FieldReader& r) { r.Child("txtNick", f.txtNick, "input"); },
    {{"sm_Rdm_click", &UIFrmEditNick::sm_Rdm_click},
     {"sm_OK_click", &UIFrmEditNick::sm_OK_click},
     {"sm_close_click", &UIFrmEditNick::sm_close_click}});

[[maybe_unused]] static const bool kPwdRegistered = UIFrmBase::RegisterForm<UIFrmEditPWD>(
    "UIFrmEditPWD", [](UIFrmEditPWD& f, eng::FieldReader& r) { r.Child("txtPwd", f.txtPwd, "input"); },
    {{"sm_OK_click", &UIFrmEditPWD::sm_OK_click}, {"sm_close_click", &UIFrmEditPWD::sm_close_click}});

[[maybe_unused]] static const bool kSignRegistered = UIFrmBase::RegisterForm<UIFrmEditSignTxt>(
    "UIFrmEditSignTxt",
    [](UIFrmEditSignTxt& f, eng::FieldReader& r) { r.Child("txtSignTxt", f.txtSignTxt, "input"); },
    {{"sm_OK_click", &UIFrmEditSignTxt::sm_OK_click}, {"sm_close_click", &UIFrmEditSignTxt::sm_close_click}});

[[maybe_unused]] static const bool kUserRegistered = UIFrmBase::RegisterForm<UIFrmEditUser>(
    "UIFrmEditUser", [](UIFrmEditUser& f, eng::FieldReader& r) { r.Child("txtUname", f.txtUname, "input"); },
    {{"sm_ok_click", &UIFrmEditUser::sm_ok_click}, {"sm_close_click", &UIFrmEditUser::sm_close_click}});

// Cuts spaces, tabs and line ends from both ends: " ab " has b = 1 and e = 2 and gives "ab". A
// text of nothing else gives an empty string, which is why b is tested before the subtraction.
// Other blanks, such as the full-width space, are kept.
std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// ---- head and sex ----

void headImgItem::SetInit(UIFrmEditHead* frm, int head) {
    // Head ids start at 1 while cells count from 0, so the first cell stands for head 1.
    headid = head + 1;
    frmhead = frm;
    checkBox = node()->GetComponent<eng::UIToggle>();
    if (headImg) headImg->SetSprite(HeadSprite(headid));
}

void headImgItem::sm_item_click() {
    // The toggle also reports the cell that is switched off when another is picked; only the one
    // now on may set the form's choice.
    if (checkBox && checkBox->value() && frmhead) frmhead->SetHeadEdit(headid);
}

void UIFrmEditHead::Show() {
    UIFrmBase::Show();
    // -1 means not touched in this showing, so a choice from an earlier one cannot be sent at
    // close.
    sexEdit = headEdit = -1;
    auto grid = rootTrans.lock();
    // The cells are collected once and reused on later shows; if none were found, the next show
    // looks again. Inactive ones are included because the grid may still be switched off at this
    // point. Cells past kHeadCount are left out.
    if (headitemArr.empty() && grid) {
        std::vector<headImgItem*> cells;
        grid->GetComponentsInChildren(cells, true);
        eng::Log::Info("UIFrmEditHead.Show: 1 = {}", cells.size());
        for (std::size_t i = 0; i < cells.size() && i < static_cast<std::size_t>(kHeadCount); ++i) {
            cells[i]->SetInit(this, static_cast<int>(i));
            headitemArr.emplace_back(cells[i]);
        }
    }
    // Undoes hideDone, which switches the grid off.
    if (grid) grid->SetActive(true);
    Player* p = Desk::At(0);
    if (!p) return;
    // Usex counts from 1 and the toggles from 0, so Usex 2 selects btnsex[1]. Any other value
    // leaves the pair as it stands.
    sex = p->Usex() - 1;
    if (sex == 0 || sex == 1) {
        if (auto* t = btnsex[static_cast<std::size_t>(sex)].get()) t->Set(true, false);
    }
    for (auto& ref : headitemArr) {
        // Turns on the cell of the current head and the others off; a TouX that matches no cell
        // leaves them all off.
        if (auto* cell = ref.get(); cell && cell->checkBox)
            cell->checkBox->Set(cell->headid == p->TouX(), false);
    }
}

void UIFrmEditHead::hideDone() {
    if (auto grid = rootTrans.lock()) grid->SetActive(false);
    UIFrmBase::hideDone();
}

// A toggle of the pair also reports being switched off; only the one switched on counts.
void UIFrmEditHead::sm_sex1_click() {
    if (btnsex[0] && btnsex[0]->value()) sexEdit = 1;
}
void UIFrmEditHead::sm_sex2_click() {
    if (btnsex[1] && btnsex[1]->value()) sexEdit = 2;
}

// Closing is what commits the edits. Head and sex go as separate requests, each only if it was
// picked and differs from the current value, so picking another head and then the old one again
// sends nothing.
void UIFrmEditHead::sm_Close_click() {
    if (Player* p = Desk::At(0)) {
        if (headEdit != -1 && headEdit != p->TouX())
            lobby::ChangeUserInfo(EditType::kHead, std::to_string(headEdit));
        if (sexEdit != -1 && sexEdit != p->Usex())
            lobby::ChangeUserInfo(EditType::kSex, std::to_string(sexEdit));
    }
    Hide();
}

// ---- nick ----

void UIFrmEditNick::Show() {
    if (txtNick) txtNick->SetValue("");
    UIFrmBase::Show();
}

void UIFrmEditNick::sm_OK_click() {
    const std::string nick = txtNick ? Trimmed(txtNick->value()) : std::string();
    // An empty nick keeps the form open and sends nothing.
    if (nick.empty()) return;
    lobby::ChangeUserInfo(EditType::kNick, nick);
    Hide();
}

void UIFrmEditNick::sm_close_click() {
    Hide();
}

// Takes each name off the queue as it is shown, so no queued entry is offered twice.
void UIFrmEditNick::ShowNextNick() {
    if (nicks.empty()) return;
    if (txtNick) txtNick->SetValue(nicks.front());
    nicks.pop_front();
}

// Queued names are used up before the server is asked again. A reply of three shows the first at
// once, serves the next two clicks, and the third click sends a new request.
void UIFrmEditNick::sm_Rdm_click() {
    if (!nicks.empty()) {
        ShowNextNick();
        return;
    }
    RequestNicks();
}

void UIFrmEditNick::RequestNicks() {
    Player* p = Desk::At(0);
    const std::string& url = GameConfig::Urls().URL_Randomnick;
    if (!p || url.empty()) return;
    isRandom = true;
    // Read once, so that the time inside the key and the one sent as arr5 are the same.
    const std::string t = std::to_string(net::MessageLogic::Time_Server);
    const std::string uid = std::to_string(p->Uid()), sp = std::to_string(p->sp),
                      platform = std::to_string(GameConfig::PlatformCode);
    std::string key;
    try {
        // The key covers arr0 to arr5, joined in that order with no separator, so a change to one
        // of those fields must be made here as well. The sex in arr7 is not part of it.
        key = net::MessageData::PwdMd5("1" + uid + sp + p->pwdMd5 + platform + t);
    } catch (const std::logic_error& e) {
        eng::Log::Error("UIFrmEditNick.RequestNicks: {}", e.what());
        return;
    }
    // Raised after the key is made, so the error return above leaves no tip hanging.
    lobby::BusyTip(ConstString::Texts().strWait);
    auto req = eng::Http::PostForm(url, {{"arr0", "1"},
                                         {"arr1", uid},
                                         {"arr2", sp},
                                         {"arr3", p->pwdMd5},
                                         {"arr4", platform},
                                         {"arr5", t},
                                         {"arr6", key},
                                         {"arr7", std::to_string(p->Usex())}});
    // The reply can come after the form is gone, so the callback holds a Ref and checks it instead
    // of using this.
    eng::Ref<UIFrmEditNick> self(this);
    req->OnDone([self](const eng::HttpRequest& r) {
        // Comes before the check on the form, so the tip goes away even when the form no longer
        // exists.
        lobby::HideBusyTip();
        auto* f = self.get();
        if (!f) return;
        f->isRandom = false;
        if (r.error()) {
            eng::Log::Warning("UIFrmEditNick.RequestNicks: {}", *r.error());
            return;
        }
        if (!r.body().empty()) f->getnicks(r.body());
    });
}

// A reply that is not an object with an array under "ret" is ignored, and entries that are not
// strings are skipped. The new names join the end of the queue, then the first goes into the
// input.
void UIFrmEditNick::getnicks(const std::string& json) {
    const auto doc = eng::ReadJsonDocument<nlohmann::json>(json);
    if (!doc || !doc->is_object() || !doc->contains("ret") || !(*doc)["ret"].is_array()) return;
    for (const auto& n : (*doc)["ret"]) {
        if (n.is_string()) nicks.push_back(n.get<std::string>());
    }
    ShowNextNick();
}

// ---- password, signature, user name ----

void UIFrmEditPWD::Show() {
    if (txtPwd) txtPwd->SetValue("");
    UIFrmBase::Show();
}

void UIFrmEditPWD::sm_OK_click() {
    // Passwords are changed here only when ThirdAcccount is 0; otherwise OK does nothing.
    if (GameConfig::ThirdAcccount != 0 || !txtPwd) return;
    const std::string pwd = Trimmed(txtPwd->value());
    // Length is counted in UTF-16 units after trimming, not in bytes: a Chinese character of three
    // UTF-8 bytes counts as 1, most emoji as 2. Both bounds are allowed lengths; outside them the
    // form stays open with no message.
    const std::size_t n = eng::utf8::Utf16Length(pwd);
    if (n < kMinChars || n > kMaxChars) return;
    lobby::ChangeUserInfo(EditType::kPassword, pwd);
    Hide();
}

void UIFrmEditPWD::sm_close_click() {
    Hide();
}

void UIFrmEditSignTxt::Show() {
    if (txtSignTxt) {
        txtSignTxt->SetValue("");
        if (Player* p = Desk::At(0)) txtSignTxt->placeholder = p->Autograph();
    }
    UIFrmBase::Show();
}

void UIFrmEditSignTxt::sm_OK_click() {
    Player* p = Desk::At(0);
    // An empty input shows the current signature as its hint, so left empty it keeps that
    // signature: nothing is sent, rather than an empty text that would erase it.
    const std::string typed = txtSignTxt ? Trimmed(txtSignTxt->value()) : std::string();
    // Both sides are trimmed, so a difference in outer blanks alone is not a change. A typed text
    // that is not empty also proves txtSignTxt is bound, which the next line relies on.
    if (p && !typed.empty() && typed != Trimmed(p->Autograph())) {
        lobby::ChangeUserInfo(EditType::kSign, txtSignTxt->value());
    }
    Hide();
}

void UIFrmEditSignTxt::sm_close_click() {
    Hide();
}

void UIFrmEditUser::Show() {
    if (txtUname) txtUname->SetValue("");
    UIFrmBase::Show();
}

void UIFrmEditUser::sm_ok_click() {
    // The same condition as for the password: with ThirdAcccount other than 0 the name cannot be
    // changed here.
    if (GameConfig::ThirdAcccount != 0 || !txtUname) return;
    const std::string name = Trimmed(txtUname->value());
    // Any name but an empty one goes: the server decides which it takes.
    if (name.empty()) return;
    lobby::ChangeUserInfo(EditType::kUserName, name);
    Hide();
}

void UIFrmEditUser::sm_close_click() {
    Hide();
}

}  // namespace mj
