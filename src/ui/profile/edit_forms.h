#pragma once
// The five small profile edit forms the profile card opens: head picture and sex, nick (with
// server-suggested random nicks), password, signature and user name. Each sends its change
// through lobby::ChangeUserInfo; invalid input is ignored without a message. Created once, kept.

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

namespace EditType {
inline constexpr int kUserName = 1, kNick = 2, kHead = 3, kSign = 6, kPassword = 7, kSex = 8;
}

class UIFrmEditHead;

// One head cell of the head editor.
class headImgItem : public eng::Component {
  public:
    int headid = 0;
    UIFrmEditHead* frmhead = nullptr;
    eng::Ref<eng::UISprite> headImg;
    eng::Ref<eng::UIToggle> checkBox;

    void SetInit(UIFrmEditHead* frm, int head);
    void sm_item_click();
};

class UIFrmEditHead : public UIFrmBase {
  public:
    std::array<eng::Ref<eng::UIToggle>, 2> btnsex;
    eng::NodeRef rootTrans;
    std::vector<eng::Ref<headImgItem>> headitemArr;
    int sex = 1;
    int sexEdit = -1, headEdit = -1;  // -1: unchanged

    using UIFrmBase::Show;
    void Show() override;
    void hideDone() override;
    void sm_sex1_click();
    void sm_sex2_click();
    void SetHeadEdit(int id) { headEdit = id; }
    // Sends what changed and hides.
    void sm_Close_click();
};

class UIFrmEditNick : public UIFrmBase {
  public:
    eng::Ref<eng::UIInput> txtNick;
    bool isRandom = false;
    std::deque<std::string> nicks;  // suggestions not yet shown

    using UIFrmBase::Show;
    void Show() override;
    void sm_Rdm_click();
    void sm_OK_click();
    void sm_close_click();
    // Reads the random-nick reply {"ret": [...]}; a reply that does not parse is ignored.
    void getnicks(const std::string& json);

  private:
    void ShowNextNick();
    void RequestNicks();
};

class UIFrmEditPWD : public UIFrmBase {
  public:
    static constexpr std::size_t kMinChars = 6, kMaxChars = 20;
    eng::Ref<eng::UIInput> txtPwd;
    using UIFrmBase::Show;
    void Show() override;
    void sm_OK_click();
    void sm_close_click();
};

class UIFrmEditSignTxt : public UIFrmBase {
  public:
    eng::Ref<eng::UIInput> txtSignTxt;
    using UIFrmBase::Show;
    void Show() override;
    void sm_OK_click();
    void sm_close_click();
};

class UIFrmEditUser : public UIFrmBase {
  public:
    eng::Ref<eng::UIInput> txtUname;
    using UIFrmBase::Show;
    void Show() override;
    void sm_ok_click();
    void sm_close_click();
};

// The text without blanks at either end.
[[nodiscard]] std::string Trimmed(const std::string& s);

}  // namespace mj
