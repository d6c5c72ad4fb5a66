#pragma once
// The gift-pack popup: the daily login rewards, or a pack offered for purchase at login or when
// the player leaves, with up to four reward cells. It only shows the content and answers which
// button was pressed (1 OK, 0 closed), once per showing; the caller buys the pack.
//
// An offer whose pack or tools are missing shows nothing and answers nothing, so the caller's
// back key and exit button go on as if there were no offer (Available says so beforehand).

#include <array>
#include <cstdint>
#include <string>

#include "data/res_helper.h"
#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "ui/form/one_shot.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
class UISprite;
}

namespace mj {

namespace web {
struct Json_GetPrize_LoginPrize;
struct LoginPrizeItem;
}  // namespace web

class UILibaoItem : public eng::Component {
  public:
    static constexpr float kMaxWidth = 90.0f;
    static constexpr float kPixelsPerUnit = 2.0f;
    eng::Ref<eng::UITexture> img;
    eng::Ref<eng::UILabel> txtName;

    void Init();
    void Show(const web::LoginPrizeItem& item);

  private:
    void ShowPicture();
    std::int32_t shownId_ = -1;
    IconWatch icons_;
};

class UIFrmLibaoDl : public UIFrmBase {
  public:
    static constexpr int kCells = 4;
    static constexpr int kTitles = 2;
    static constexpr int kShowDaily = 0, kShowLogin = 1, kShowExit = 2;
    static constexpr int kOk = 1, kClosed = 0;

    std::array<eng::Ref<eng::UILabel>, kTitles> txtTitile;
    std::array<eng::Ref<UILibaoItem>, kCells> ItemArr;
    std::array<eng::NodeRef, kCells> objArr;
    eng::NodeRef rootGoods;
    eng::NodeRef rootBtn;
    eng::NodeRef objNo;
    std::array<eng::Ref<eng::UILabel>, 2> txtDes;
    std::array<eng::Ref<eng::UILabel>, 1> btnText;
    OneShot<int> OnOperRet;

    // Whether Show with that mode would show anything for info.
    [[nodiscard]] static bool Available(const web::Json_GetPrize_LoginPrize& info, std::uint8_t isexit);

    void Init() override;
    using UIFrmBase::Show;
    void Show(const web::Json_GetPrize_LoginPrize& info, std::uint8_t isexit);
    void ok_click();
    void close_click();
    void InitPos(int count);

  private:
    void Answer(int value);

    // The titles as the template has them, for an offer that names no title of its own.
    std::array<std::string, kTitles> templateTitles_;
};

void RegisterGiftPackForms();

}  // namespace mj
