#include "ui/hall/lobby_link.h"

#include "data/room.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/io/browser.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/hall/ui_frm_laba.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/lobby/ui_manage.h"
#include "ui/rooms/ui_frm_room.h"

namespace mj::lobby {

void ShowRoom() {
    if (!UIManage::Exists()) return;
    auto& m = UIManage::Self();
    if (auto* f = m.GetFrm<UIFrmSystem>()) f->Show();
    if (auto* f = m.GetFrm<UIFrmLaba>()) f->Show();
    if (auto* f = m.GetFrm<UIFrmRoom>()) f->Show();
}

void EnterRoom(const RoomType& room, int mult, int pwd) {
    if (!UIManage::Exists()) return;
    UIManage::Self().EnterRoom(&room, static_cast<std::uint8_t>(mult), pwd);
}

void LeaveGame() {
    if (UIManage::Exists()) UIManage::Self().LeaveGame();
}

void ShowLogin() {
    if (UIManage::Exists()) UIManage::Self().ShowLogin();
}

void ShowForm(const std::string& className) {
    eng::Log::Warning("lobby: no form {}", className);
}

void MessageBox(const std::string& text, std::function<void()> onClose) {
    eng::Log::Warning("lobby: message box: {}", text.empty() ? kGeneralFailure : text);
    if (onClose) onClose();
}

void Confirm(const std::string& text, std::function<void()> /*yes*/, std::function<void()> no) {
    eng::Log::Warning("lobby: question box: {}", text);
    if (no) no();
}

void BusyTip(const std::string& text, float seconds) {
    if (!UIManage::Exists()) return;
    if (auto* t = UIManage::Self().GetFrm<UIFrmTips>()) t->Show(text, seconds);
}

void HideBusyTip() {
    if (!UIManage::Exists()) return;
    if (UIManage::Self().GetFrmState<UIFrmTips>() == 1) UIManage::Self().GetFrm<UIFrmTips>()->Hide();
}

void ChangeUserInfo(int editType, const std::string& value) {
    eng::Log::Warning("lobby: profile edit {} ({} bytes) needs the web edit request", editType, value.size());
}

void ShowPolicy(int type) {
    eng::Log::Warning("lobby: no policy form for {}", type);
}

void ApiRequest(const std::string& com, const std::string& task,
                std::vector<std::pair<std::string, std::string>> /*fields*/, ApiAnswer answer) {
    eng::Log::Warning("lobby: web API {}/{} is not linked", com, task);
    if (answer) answer(1, "未知错误", "");
}

void ExitApp() {
    eng::Loop::RequestQuit();
}

void OpenUrl(const std::string& url) {
    (void)eng::Browser::Open(url);
}

}  // namespace mj::lobby
