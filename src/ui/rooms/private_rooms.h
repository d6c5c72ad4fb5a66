#pragma once
// Private desks: opening one in one of the first three room types with a chosen stake multiplier
// (UIFrmCharteredRoom), or joining one by its number: the numeric keypad (UIFrmInputNum), the
// server's answer 2/13, the found desk's card (UIFrmFindDesk) and the entry with the number as
// the desk password. UIFrmInputPwd is the keypad's text-input twin. All four are created once and
// kept; the private-room form's desk-event handling lasts from its creation to the end of the run.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

// The keypad's delegates: rewrite of the typed text, completion check, close callback (text and
// 1 for OK, 0 for cancelled).
using CheckVal = std::function<std::string(const std::string&)>;
using CheckRet = std::function<bool(const std::string&)>;
using InputNumClose = std::function<void(const std::string&, std::uint8_t)>;

class UIFrmCharteredRoom : public UIFrmBase {
  public:
    static constexpr int RoomNum = 3;
    static constexpr float kScale = 0.9f;

    std::array<eng::NodeRef, RoomNum> rows;  // one per offered room type
    std::array<eng::Ref<eng::UIButton>, RoomNum> btnAdds, btnSubs, btnCreates;
    std::array<eng::Ref<eng::UILabel>, RoomNum> InptDijins, lbDescs, lbNames;
    std::array<eng::Ref<eng::UISprite>, RoomNum> btnBackImg;
    eng::Ref<eng::UILabel> lbTip;
    std::vector<std::int64_t> DiJing;
    std::vector<int> maxAdd;
    bool isCreateing = false;

    void Init() override;
    using UIFrmBase::Show;
    void Show() override;
    void ShowInit();
    void OnDestroy() override;

    void btnAdd1OnClick() { btnAddsOnClick(0); }
    void btnAdd2OnClick() { btnAddsOnClick(1); }
    void btnAdd3OnClick() { btnAddsOnClick(2); }
    void btnSub1OnClick() { btnSubsOnClick(0); }
    void btnSub2OnClick() { btnSubsOnClick(1); }
    void btnSub3OnClick() { btnSubsOnClick(2); }
    void btnCreate1OnClick() { CreateDesk(0); }
    void btnCreate2OnClick() { CreateDesk(1); }
    void btnCreate3OnClick() { CreateDesk(2); }
    void btnCloseOnClick();
    void btnFindOnClick();

    // An index the form does not offer is ignored.
    void btnAddsOnClick(int index);
    void btnSubsOnClick(int index);
    void CreateDesk(int index);
    void SetbtnCreateState(int idx, bool state);
    void MessageLogic_event_Desk(int type, const std::string& desc);

    // The multiplier after one add or subtract step for a room whose highest multiplier is max;
    // a room with a highest multiplier below 1 offers only 1.
    [[nodiscard]] static int NextMultiplier(int m, int max);
    [[nodiscard]] static int PrevMultiplier(int m, int max);

    // Opens the keypad for joining a desk by number.
    static void ShowFrmFindDesk();

  private:
    void ShowStake(int index);
    eng::SubscriptionId deskSub_ = 0;
};

// What the keypad and its text twin share: the title and description, the delegates, and the
// close button, which answers ("", 0) and hides.
class UIFrmInputBase : public UIFrmBase {
  public:
    eng::Ref<eng::UILabel> lbTitle, lbDes;
    CheckVal checkval;
    CheckRet checkRet;
    InputNumClose closeCallBack;

    void sm_close_click();

  protected:
    // Shows the form with its texts and keeps the delegates for this showing.
    void ShowWith(const std::string& title, const std::string& des, CheckVal checkIn, CheckRet checkret,
                  InputNumClose callback);
    // Drops the delegates of the showing that ended.
    void ForgetDelegates();
};

class UIFrmInputNum : public UIFrmInputBase {
  public:
    eng::Ref<eng::UILabel> lbVal;
    eng::NodeRef btnPaste;
    std::string inputStr;
    static inline std::string pasteStr;

    using UIFrmBase::Show;
    void Show(const std::string& title, const std::string& val, const std::string& des, CheckVal checkIn,
              CheckRet checkret, InputNumClose callback);
    void sm_0_click() { ChangeLB("0"); }
    void sm_1_click() { ChangeLB("1"); }
    void sm_2_click() { ChangeLB("2"); }
    void sm_3_click() { ChangeLB("3"); }
    void sm_4_click() { ChangeLB("4"); }
    void sm_5_click() { ChangeLB("5"); }
    void sm_6_click() { ChangeLB("6"); }
    void sm_7_click() { ChangeLB("7"); }
    void sm_8_click() { ChangeLB("8"); }
    void sm_9_click() { ChangeLB("9"); }
    void sm_del_click();
    void sm_ok_click();
    void sm_paste_click();
    static void SetPasteStr(const std::string& str) { pasteStr = str; }
    void hideDone() override;

  private:
    void ChangeLB(const std::string& digit);
    void Refresh();
};

class UIFrmFindDesk : public UIFrmBase {
  public:
    eng::NodeRef Deskinfo;
    eng::Ref<eng::UILabel> lbDeskDesc, lbDijing, lbHost, lbMenkan, InputDeskPwd;
    std::string const_Dijing, const_Host, const_Menkan;
    int mRoomIndex = 0;
    int mPwd = 0;

    void Init() override;
    using UIFrmBase::Show;
    void Show(int opt, int roomIndex, int Deskid, int pwd, int dijin, const std::string& hostName);
    void btnEnterOnClick();
    void btnCloseOnClick();
    void MessageLogic_event_Desk(int type, const std::string& desc);

    [[nodiscard]] static bool CheckDeskPwdRet(const std::string& val);
    static void InputNumFinish(const std::string& val, std::uint8_t oper);
    static void MessageLogic_event_DecodeMsg_2_13(int ret, const std::string& desc, int roomIndex, int deskid,
                                                  int pwd, int dijin, int opt, const std::string& hostname);

  private:
    eng::SubscriptionId deskSub_ = 0;
};

class UIFrmInputPwd : public UIFrmInputBase {
  public:
    eng::Ref<eng::UIInput> txtVal;

    using UIFrmBase::Show;
    void Show(const std::string& title, const std::string& val, const std::string& des, CheckVal checkIn,
              CheckRet checkret, InputNumClose callback);
    void sm_ok_click();
    void hideDone() override;
};

}  // namespace mj
