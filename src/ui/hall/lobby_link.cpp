/*
 * Forwards the hall's requests to the form manager, the common dialogs and the web layer, and
 * keeps no state of its own. Calls that need the manager first test that it exists and otherwise
 * do nothing, except the message box, which then runs its close action at once. Web requests and
 * picture fetches report through callbacks, and their failures arrive there too. A static
 * initialiser at the end connects head pictures to the web picture cache at program start.
 */
#include "ui/hall/lobby_link.h"

#include "data/room.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/render/texture.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/hall/head_picture.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/policy_forms.h"
#include "web/api_www.h"
#include "web/pictures.h"

namespace mj::lobby {

namespace {

UIManage* Manager() {
    return UIManage::Exists() ? &UIManage::Self() : nullptr;
}

}  // namespace

void ShowRoom() {
    if (auto* m = Manager()) m->ShowRoom();
}

void EnterRoom(const RoomType& room, int mult, int pwd) {
    // mult is narrowed to eight bits, so it has to lie in 0 to 255; 256 would arrive as 0.
    if (auto* m = Manager()) m->EnterRoom(&room, static_cast<std::uint8_t>(mult), pwd);
}

void LeaveGame() {
    if (auto* m = Manager()) m->LeaveGame();
}

void ShowLogin() {
    if (auto* m = Manager()) m->ShowLogin();
}

void ShowForm(const std::string& className) {
    auto* m = Manager();
    if (!m) return;
    if (auto* f = m->GetFrmByName(className)) {
        f->Show();
    } else {
        eng::Log::Warning("lobby.ShowForm: no form {}", className);
    }
}

void MessageBox(const std::string& text, std::function<void()> onClose) {
    auto* m = Manager();
    auto* box = m ? m->GetFrm<UIFrmGirlTips>() : nullptr;
    if (!box) {
        // With no box to close, the close action runs here, so a caller that continues from it is
        // not left waiting.
        if (onClose) onClose();
        return;
    }
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    constexpr int kOkOnly = 1;
    box->Show(1, blank ? kGeneralFailure : text, kOkOnly);
    if (onClose) (void)box->eventFrmHide.Subscribe(std::move(onClose));
}

void Confirm(const std::string& text, std::function<void()> yes, std::function<void()> no) {
    auto* m = Manager();
    if (auto* box = m ? m->GetFrm<UIFrmTipsModal2>() : nullptr)
        box->Show(text, std::move(yes), std::move(no), "", "");
}

void BusyTip(const std::string& text, float seconds) {
    auto* m = Manager();
    if (auto* t = m ? m->GetFrm<UIFrmTips>() : nullptr) t->Show(text, seconds);
}

void HideBusyTip() {
    auto* m = Manager();
    // The state is tested first, so the form is fetched only when there is a tip in state 1 to
    // hide.
    if (m && m->GetFrmState<UIFrmTips>() == 1) m->GetFrm<UIFrmTips>()->Hide();
}

void ChangeUserInfo(int editType, const std::string& value) {
    if (auto* m = Manager()) m->ChangeUserInfo(editType, value);
}

void ShowPolicy(int type) {
    if (!UIManage::Exists()) return;
    if (auto* f = UIManage::Self().GetFrm<UIFrmLoginRegPrivacyPolicy>()) f->Show(type);
}

void ApiRequest(const std::string& com, const std::string& task,
                std::vector<std::pair<std::string, std::string>> fields, ApiAnswer answer) {
    // The callback keeps its own copy of answer, because the original is still needed below when
    // the request is not sent.
    const bool sent = web::ApiWWW::request(com, task, std::move(fields), {},
                                           [answer](int status, const std::optional<std::string>& msg,
                                                    const std::any&, const std::string& data) {
                                               if (answer) answer(status, msg.value_or(std::string()), data);
                                           });
    // A request that could not be sent is answered before this function returns, with status 1 and
    // an empty reply text, so callers must be ready for answer to run inside the call.
    if (!sent && answer) answer(1, web::ApiWWW::kUnknownError, "");
}

void ExitApp() {
    eng::Loop::RequestQuit();
}

void OpenUrl(const std::string& url) {
    UIManage::OpenUrl(url);
}

}  // namespace mj::lobby

namespace mj {

// Uploaded heads come through the web floor's picture cache.
[[maybe_unused]] static const bool kHeadFetchSet = [] {
    HeadPictures::fetch = [](const std::string& name, std::int32_t uid,
                             std::function<void(std::shared_ptr<eng::Texture>)> done) {
        auto toTexture = [](const web::Picture& pic) -> std::shared_ptr<eng::Texture> {
            if (!pic || pic->pixels.empty()) return nullptr;
            return eng::Texture::Create(pic->width, pic->height, eng::Texture::Format::RGBA8,
                                        pic->pixels.data());
        };
        // The callback holds copies of done and toTexture, since it may outlive this call. A
        // non-zero ret, or a picture without pixels, hands done a null texture.
        auto cached = web::Pictures::GetHeadImg(name, uid, [done, toTexture](int ret, web::Picture pic) {
            if (done) done(ret == 0 ? toTexture(pic) : nullptr);
        });
        (void)cached;  // a cached head also answers through the callback at once
    };
    return true;
}();

}  // namespace mj
