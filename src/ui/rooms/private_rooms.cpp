/*
 * Opens a private desk or joins one by its number. The private-room form rebuilds its stakes and
 * multipliers from the room list at each showing, the row buttons step a multiplier, and creating
 * sends the entry with it; a desk event then decides whether the form hides. For joining,
 * InputNumFinish turns the accepted keypad text into a number, listens for one reply and sends the
 * request. A found desk fills and shows the card and hides the keypad, and the card's enter button
 * checks the player again before entering with the stored number.
 */
#include "ui/rooms/private_rooms.h"

#include <charconv>
#include <memory>

#include <fmt/format.h>

#include "data/desk.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/render/physics.h"
#include "net/message_logic.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/ui_manage.h"
#include "ui/profile/edit_forms.h"

namespace mj {

[[maybe_unused]] static const bool kCharteredRegistered = UIFrmBase::RegisterForm<UIFrmCharteredRoom>(
    "UIFrmCharteredRoom",
    [](UIFrmCharteredRoom& f, eng::FieldReader& r) {
        // Nodes count from 0 while the click names below count from 1, so btnAdd3OnClick serves
        // the row at rooms/r2.
        for (int i = 0; i < UIFrmCharteredRoom::RoomNum; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const std::string n = std::to_string(i), row = "rooms/r" + n;
            r.Child("row" + n, f.rows[k], row);
            r.Child("btnAdd" + n, f.btnAdds[k], row + "/add");
            r.Child("btnSub" + n, f.btnSubs[k], row + "/sub");
            r.Child("btnCreate" + n, f.btnCreates[k], row + "/create");
            r.Child("InptDijin" + n, f.InptDijins[k], row + "/stake/value");
            r.Child("lbDesc" + n, f.lbDescs[k], row + "/desc");
            r.Child("lbName" + n, f.lbNames[k], row + "/name");
        }
        r.Child("lbTip", f.lbTip, "tip");
    },
    {{"btnAdd1OnClick", &UIFrmCharteredRoom::btnAdd1OnClick},
     {"btnAdd2OnClick", &UIFrmCharteredRoom::btnAdd2OnClick},
     {"btnAdd3OnClick", &UIFrmCharteredRoom::btnAdd3OnClick},
     {"btnSub1OnClick", &UIFrmCharteredRoom::btnSub1OnClick},
     {"btnSub2OnClick", &UIFrmCharteredRoom::btnSub2OnClick},
     {"btnSub3OnClick", &UIFrmCharteredRoom::btnSub3OnClick},
     {"btnCreate1OnClick", &UIFrmCharteredRoom::btnCreate1OnClick},
     {"btnCreate2OnClick", &UIFrmCharteredRoom::btnCreate2OnClick},
     {"btnCreate3OnClick", &UIFrmCharteredRoom::btnCreate3OnClick},
     {"btnCloseOnClick", &UIFrmCharteredRoom::btnCloseOnClick},
     {"btnFindOnClick", &UIFrmCharteredRoom::btnFindOnClick}});

[[maybe_unused]] static const bool kInputNumRegistered =
    UIFrmBase::RegisterForm<UIFrmInputNum>("UIFrmInputNum",
                                           [](UIFrmInputNum& f, eng::FieldReader& r) {
                                               r.Child("lbTitle", f.lbTitle, "frame/ribbon/title");
                                               r.Child("lbVal", f.lbVal, "value/text");
                                               r.Child("lbDes", f.lbDes, "desc");
                                               r.Child("btnPaste", f.btnPaste, "paste");
                                           },
                                           {{"sm_0_click", &UIFrmInputNum::sm_0_click},
                                            {"sm_1_click", &UIFrmInputNum::sm_1_click},
                                            {"sm_2_click", &UIFrmInputNum::sm_2_click},
                                            {"sm_3_click", &UIFrmInputNum::sm_3_click},
                                            {"sm_4_click", &UIFrmInputNum::sm_4_click},
                                            {"sm_5_click", &UIFrmInputNum::sm_5_click},
                                            {"sm_6_click", &UIFrmInputNum::sm_6_click},
                                            {"sm_7_click", &UIFrmInputNum::sm_7_click},
                                            {"sm_8_click", &UIFrmInputNum::sm_8_click},
                                            {"sm_9_click", &UIFrmInputNum::sm_9_click},
                                            {"sm_del_click", &UIFrmInputNum::sm_del_click},
                                            {"sm_ok_click", &UIFrmInputNum::sm_ok_click},
                                            {"sm_close_click", &UIFrmInputNum::sm_close_click},
                                            {"sm_paste_click", &UIFrmInputNum::sm_paste_click}});

[[maybe_unused]] static const bool kFindRegistered =
    UIFrmBase::RegisterForm<UIFrmFindDesk>("UIFrmFindDesk",
                                           [](UIFrmFindDesk& f, eng::FieldReader& r) {
                                               r.Child("Deskinfo", f.Deskinfo, "info");
                                               r.Child("lbDeskDesc", f.lbDeskDesc, "info/desc");
                                               r.Child("lbDijing", f.lbDijing, "info/stake");
                                               r.Child("lbHost", f.lbHost, "info/host");
                                               r.Child("lbMenkan", f.lbMenkan, "info/limit");
                                               r.Child("InputDeskPwd", f.InputDeskPwd, "info/number");
                                           },
                                           {{"btnEnterOnClick", &UIFrmFindDesk::btnEnterOnClick},
                                            {"btnCloseOnClick", &UIFrmFindDesk::btnCloseOnClick}});

[[maybe_unused]] static const bool kInputPwdRegistered = UIFrmBase::RegisterForm<UIFrmInputPwd>(
    "UIFrmInputPwd",
    [](UIFrmInputPwd& f, eng::FieldReader& r) {
        r.Child("lbTitle", f.lbTitle, "frame/ribbon/title");
        r.Child("lbDes", f.lbDes, "desc");
        r.Child("txtVal", f.txtVal, "input");
    },
    {{"sm_ok_click", &UIFrmInputPwd::sm_ok_click}, {"sm_close_click", &UIFrmInputPwd::sm_close_click}});

namespace {

constexpr const char* kCreateOn = "skin/button_gold";
constexpr const char* kCreateOff = "skin/button_grey";

// Null when the form manager does not exist yet as well as when it gives no form, so callers test
// the result once.
template <class F>
F* Form() {
    return UIManage::Exists() ? UIManage::Self().GetFrm<F>() : nullptr;
}

}  // namespace

// ---- the private-room form ----

int UIFrmCharteredRoom::NextMultiplier(int m, int max) {
    // A maximum of 0 would make the remainder below divide by zero.
    if (max < 1) return 1;
    // Steps through 1..max and wraps: with max 5, 4 gives 4 % 5 + 1 = 5, and 5 gives 5 % 5 + 1 =
    // 1.
    return m % max + 1;
}

int UIFrmCharteredRoom::PrevMultiplier(int m, int max) {
    if (max < 1) return 1;
    // Wraps the other way: with max 5, 3 gives 2, and 1 gives 5 because 1 - 1 falls below 1.
    return m - 1 < 1 ? max : m - 1;
}

void UIFrmCharteredRoom::Init() {
    UIFrmBase::Init();
    // An id of 0 means not subscribed, so a repeated Init adds no second handler. The handler
    // holds a plain this and has to be removed before the form goes, which OnDestroy does.
    if (!deskSub_) {
        deskSub_ = net::MessageLogic::event_Desk.Subscribe(
            [this](int type, const std::string& desc) { MessageLogic_event_Desk(type, desc); });
    }
}

void UIFrmCharteredRoom::OnDestroy() {
    if (deskSub_) net::MessageLogic::event_Desk.Unsubscribe(deskSub_);
    // With the id back at 0, a second call unsubscribes nothing and a later Init can subscribe
    // again.
    deskSub_ = 0;
}

void UIFrmCharteredRoom::Show() {
    UIFrmBase::Show();
    ShowInit();
}

// Every showing starts over: the multipliers return to 1 and the stakes are read again from the
// room list. Both vectors get one element per offered row, and their size is the bound that the
// button handlers test, so the two must keep the same length.
void UIFrmCharteredRoom::ShowInit() {
    // At most RoomNum rows: a list of two rooms gives n = 2 and hides the third row, and a list of
    // five gives n = 3.
    const std::size_t n = std::min<std::size_t>(Room::RoomList.size(), RoomNum);
    DiJing.assign(n, 0);
    maxAdd.assign(n, 1);
    Player* p = Desk::At(0);
    for (std::size_t i = 0; i < RoomNum; ++i) {
        // Rows the server did not list are not offered at all.
        if (auto row = rows[i].lock()) row->SetActive(i < n);
        // The vectors and possibly the room list end at n, so a row past it must be left before
        // anything is indexed.
        if (i >= n) continue;
        const RoomType& room = Room::RoomList[i];
        DiJing[i] = room.DiJin;
        // The tests run left to right, so the player is dereferenced only when there is one. The
        // add and subtract buttons below depend on IsCreate alone: a player who may not enter can
        // still step the stake.
        SetbtnCreateState(static_cast<int>(i), room.IsCreate && p && Room::checkCanEnterRoom(*p, room));
        for (auto* b : {btnAdds[i].get(), btnSubs[i].get()}) {
            if (b) b->SetEnabledState(room.IsCreate);
        }
        if (lbNames[i]) {
            // The text table names rooms by list position; the room's own name is used only past
            // the end of the table.
            const auto& names = ConstString::Texts().RoomName;
            lbNames[i]->SetText(i < names.size() ? names[i] : room.RoomName);
        }
        ShowStake(static_cast<int>(i));
        if (lbDescs[i]) lbDescs[i]->SetText(room.roomDesc1);
    }
    if (lbTip)
        lbTip->SetText(ConstString::Texts().strBaoFangTip1 + "\n" + ConstString::Texts().strBaoFangTip2);
    // Sets the scale outright instead of multiplying it, so repeated showings do not shrink the
    // form further.
    node()->SetLocalScale(glm::vec3(kScale));
}

// Shows the base stake times the multiplier, so a base of 500 at multiplier 3 reads 1500. The
// product is taken in 64 bits. The index is not checked here: callers pass only rows below the
// size of maxAdd.
void UIFrmCharteredRoom::ShowStake(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (InptDijins[i])
        InptDijins[i]->SetText(std::to_string(DiJing[i] * static_cast<std::int64_t>(maxAdd[i])));
}

void UIFrmCharteredRoom::SetbtnCreateState(int idx, bool state) {
    if (idx < 0 || idx >= RoomNum) return;
    const auto i = static_cast<std::size_t>(idx);
    auto* button = btnCreates[i].get();
    if (!button) return;
    // The background sprite is looked up at the first need and kept. If the node or its sprite is
    // not found, the next call looks again, and the collider below is switched all the same.
    if (!btnBackImg[i]) {
        if (eng::Node* back = button->node()->Find("animation/back"))
            btnBackImg[i] = back->GetComponent<eng::UISprite>();
    }
    if (auto* s = btnBackImg[i].get()) s->SetSprite(state ? kCreateOn : kCreateOff);
    if (auto* c = button->node()->GetComponent<eng::BoxCollider>()) c->SetEnabled(state);
}

void UIFrmCharteredRoom::btnAddsOnClick(int index) {
    // maxAdd is empty until the first ShowInit, so a click before that, or on a row without a
    // room, changes nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= maxAdd.size()) return;
    const auto i = static_cast<std::size_t>(index);
    maxAdd[i] = NextMultiplier(maxAdd[i], Room::RoomList[i].max_Dijing);
    ShowStake(index);
}

void UIFrmCharteredRoom::btnSubsOnClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= maxAdd.size()) return;
    const auto i = static_cast<std::size_t>(index);
    // Subtracting at 1 goes to the room's highest multiplier instead of stopping there.
    maxAdd[i] = PrevMultiplier(maxAdd[i], Room::RoomList[i].max_Dijing);
    ShowStake(index);
}

// A running game and a failed entry check are answered with a message; an index not offered, a
// room that allows no creating and a missing player end silently. The entry check is made again
// because the button's state dates from the last ShowInit.
void UIFrmCharteredRoom::CreateDesk(int index) {
    if (net::MessageLogic::IsInGameing) {
        lobby::MessageBox(ConstString::Texts().strRoomInGameCreateFalse);
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= maxAdd.size()) return;
    const auto i = static_cast<std::size_t>(index);
    const RoomType& room = Room::RoomList[i];
    Player* p = Desk::At(0);
    if (!room.IsCreate || !p) return;
    if (Room::checkCanEnterRoom(*p, room)) {
        // Creating passes the multiplier and 0 for the password; the found desk's card does the
        // reverse and passes 0 and the desk's number.
        lobby::EnterRoom(room, maxAdd[i], 0);
        // Remembers that the entry came from this form, which the desk event needs to tell it from
        // a seat taken by another way.
        isCreateing = true;
    } else {
        lobby::MessageBox(ConstString::Texts().strRoomCreateFalse);
    }
}

// A refusal or a seat ends the pending creation; other event types leave isCreateing as it is. The
// refusal message appears whether or not this form asked for the desk, and its callback leaves the
// game.
void UIFrmCharteredRoom::MessageLogic_event_Desk(int type, const std::string& desc) {
    if (type == net::DeskChange::kRefused) {
        lobby::MessageBox(desc, [] { lobby::LeaveGame(); });
        isCreateing = false;
    } else if (type == net::DeskChange::kSeated) {
        // Hides only for a desk with a positive number that this form asked for. A seat gained
        // through the found desk's card finds isCreateing false and leaves this form alone.
        if (Desk::DeskPwd > 0 && isCreateing && Visible()) Hide();
        isCreateing = false;
    }
}

void UIFrmCharteredRoom::btnCloseOnClick() {
    Hide();
    lobby::ShowRoom();
}

void UIFrmCharteredRoom::btnFindOnClick() {
    ShowFrmFindDesk();
}

void UIFrmCharteredRoom::ShowFrmFindDesk() {
    if (UIManage::Exists()) UIManage::Self().ShowFrmFindDesk();
}

// ---- what the keypad and its twin share ----

void UIFrmInputBase::ShowWith(const std::string& title, const std::string& des, CheckVal checkIn,
                              CheckRet checkret, InputNumClose callback) {
    UIFrmBase::Show();
    if (lbTitle) lbTitle->SetText(title);
    if (lbDes) lbDes->SetText(des);
    checkval = std::move(checkIn);
    checkRet = std::move(checkret);
    closeCallBack = std::move(callback);
}

void UIFrmInputBase::ForgetDelegates() {
    closeCallBack = {};
    checkval = {};
}

void UIFrmInputBase::sm_close_click() {
    // Called before hiding, while the delegate is still set: hideDone empties it.
    if (closeCallBack) closeCallBack("", 0);
    Hide();
}

// ---- the keypad ----

void UIFrmInputNum::Show(const std::string& title, const std::string& val, const std::string& des,
                         CheckVal checkIn, CheckRet checkret, InputNumClose callback) {
    ShowWith(title, des, std::move(checkIn), std::move(checkret), std::move(callback));
    // val is only the first text on the label and is not part of the input. inputStr starts empty,
    // so with no rewrite a keypad opened with 8 shows 5, not 85, after pressing 5.
    if (lbVal) lbVal->SetText(val);
    inputStr.clear();
    if (auto b = btnPaste.lock()) b->SetActive(!pasteStr.empty());
}

// Digits, delete and paste all end here. The rewritten text is stored back, so the next digit
// extends the rewritten text and not the raw one: a rewrite that cuts to nine characters makes a
// tenth digit vanish at once.
void UIFrmInputNum::Refresh() {
    if (checkval) inputStr = checkval(inputStr);
    if (lbVal) lbVal->SetText(inputStr);
}

void UIFrmInputNum::ChangeLB(const std::string& digit) {
    inputStr += digit;
    Refresh();
}

void UIFrmInputNum::sm_del_click() {
    // pop_back on an empty string is undefined behaviour.
    if (inputStr.empty()) return;
    inputStr.pop_back();
    Refresh();
}

// Does nothing when checkRet is not set or turns the text down. The keypad does not hide itself on
// OK; when joining a desk, the successful reply hides it, so a number the server turns down can be
// corrected.
void UIFrmInputNum::sm_ok_click() {
    if (checkRet && checkRet(inputStr) && closeCallBack) closeCallBack(inputStr, 1);
}

void UIFrmInputNum::sm_paste_click() {
    inputStr += pasteStr;
    Refresh();
    // One paste per showing; the next Show offers the button again if a paste text is set by then.
    if (auto b = btnPaste.lock()) b->SetActive(false);
}

void UIFrmInputNum::hideDone() {
    ForgetDelegates();
    inputStr.clear();
    // The paste text is shared by the whole class and lasts for one showing, so SetPasteStr has to
    // come before each Show that should offer it.
    pasteStr.clear();
    if (lbVal) lbVal->SetText("");
    UIFrmBase::hideDone();
}

// ---- the found desk ----

bool UIFrmFindDesk::CheckDeskPwdRet(const std::string& val) {
    // Accepts four to nine characters: 1234 and 123456789 pass, 123 and 1234567890 do not. Only
    // the length counts here; InputNumFinish tests that the text is a number. Nine digits always
    // fit the 32-bit number it parses into.
    constexpr std::size_t kMin = 4, kMaxPlusOne = 10;
    return val.size() >= kMin && val.size() < kMaxPlusOne;
}

void UIFrmFindDesk::InputNumFinish(const std::string& val, std::uint8_t oper) {
    if (oper != 1) return;
    std::int32_t number = 0;
    const auto [p, ec] = std::from_chars(val.data(), val.data() + val.size(), number);
    // from_chars stops at the first character that is no digit, so the end pointer is compared
    // too: 12a4 yields 12 with two characters left over and is dropped. Leading zeros are
    // accepted, so 0012 asks for desk 12, while 0000 is dropped as not positive.
    if (ec != std::errc() || p != val.data() + val.size() || number <= 0) return;
    // Each accepted OK waits for one reply and then stops listening.
    auto id = std::make_shared<eng::SubscriptionId>(0);
    *id = net::MessageLogic::event_DecodeMsg_2_13.Subscribe(
        [id](int ret, const std::string& desc, int roomIndex, int deskid, int pwd, int dijin, int opt,
             const std::string& host) {
            // The id is known only after Subscribe returns, later than the lambda is made, so the
            // lambda reads it through the shared pointer when the reply comes.
            net::MessageLogic::event_DecodeMsg_2_13.Unsubscribe(*id);
            MessageLogic_event_DecodeMsg_2_13(ret, desc, roomIndex, deskid, pwd, dijin, opt, host);
        });
    // Sent last, so the handler is in place however soon the reply comes.
    net::MessageLogic::SendMsg_2_13(number, 0);
}

void UIFrmFindDesk::MessageLogic_event_DecodeMsg_2_13(int ret, const std::string& desc, int roomIndex,
                                                      int deskid, int pwd, int dijin, int opt,
                                                      const std::string& hostname) {
    // Any result but 1 shows the server's text and leaves the keypad open for another try.
    if (ret != 1) {
        lobby::MessageBox(desc);
        return;
    }
    if (auto* card = Form<UIFrmFindDesk>()) card->Show(opt, roomIndex, deskid, pwd, dijin, hostname);
    if (auto* keypad = Form<UIFrmInputNum>(); keypad && keypad->Visible()) keypad->Hide();
}

void UIFrmFindDesk::Init() {
    UIFrmBase::Init();
    // The layout's label texts serve as patterns and must be saved before the first Show
    // overwrites them; read later, they would already hold a desk's values.
    if (lbDijing) const_Dijing = lbDijing->text();
    if (lbHost) const_Host = lbHost->text();
    if (lbMenkan) const_Menkan = lbMenkan->text();
}

// Keeps the room index and number for btnEnterOnClick, so the button enters the desk shown last.
// An unknown room index still shows the card, with empty description and limit, and entering then
// ends in the strRoomEnterFalse message.
void UIFrmFindDesk::Show(int /*opt*/, int roomIndex, int /*Deskid*/, int pwd, int dijin,
                         const std::string& hostName) {
    UIFrmBase::Show();
    mRoomIndex = roomIndex;
    mPwd = pwd;
    const RoomType* room = Room::GetRoomTypeByRoomIndex(roomIndex);
    if (lbDeskDesc) lbDeskDesc->SetText(room ? room->roomDesc1 : std::string());
    if (lbDijing) lbDijing->SetText(FormatText(const_Dijing, dijin));
    if (lbHost) lbHost->SetText(FormatText(const_Host, hostName));
    if (lbMenkan)
        lbMenkan->SetText(FormatText(const_Menkan, room ? Room::GetLimitDesc(*room) : std::string()));
    if (InputDeskPwd) InputDeskPwd->SetText(std::to_string(pwd));
    if (auto info = Deskinfo.lock()) info->SetActive(true);
}

void UIFrmFindDesk::btnEnterOnClick() {
    if (net::MessageLogic::IsInGameing) {
        lobby::MessageBox(ConstString::Texts().strRoomInGameEnterFalse);
        return;
    }
    // Looked up again at the click, so the card keeps no pointer into the room list between
    // showing and entering.
    const RoomType* room = Room::GetRoomTypeByRoomIndex(mRoomIndex);
    Player* p = Desk::At(0);
    if (room && p && Room::checkCanEnterRoom(*p, *room)) {
        // Subscribes before entering so that the seated event finds the handler. After a refused
        // attempt the id is still set, and another click adds no second handler.
        if (!deskSub_) {
            deskSub_ = net::MessageLogic::event_Desk.Subscribe(
                [this](int type, const std::string& desc) { MessageLogic_event_Desk(type, desc); });
        }
        lobby::EnterRoom(*room, 0, mPwd);
    } else {
        lobby::MessageBox(ConstString::Texts().strRoomEnterFalse);
    }
}

void UIFrmFindDesk::MessageLogic_event_Desk(int type, const std::string&) {
    // Anything but a seat gained while the card shows leaves the subscription in place for the
    // next attempt.
    if (type != net::DeskChange::kSeated || !Visible()) return;
    Hide();
    net::MessageLogic::event_Desk.Unsubscribe(deskSub_);
    deskSub_ = 0;
}

void UIFrmFindDesk::btnCloseOnClick() {
    Hide();
}

// ---- the text twin ----

void UIFrmInputPwd::Show(const std::string& title, const std::string& val, const std::string& des,
                         CheckVal checkIn, CheckRet checkret, InputNumClose callback) {
    ShowWith(title, des, std::move(checkIn), std::move(checkret), std::move(callback));
    if (txtVal) txtVal->SetValue(val);
}

void UIFrmInputPwd::sm_ok_click() {
    // The form stays open after OK; hiding it is up to the callback.
    if (closeCallBack && txtVal) closeCallBack(Trimmed(txtVal->value()), 1);
}

void UIFrmInputPwd::hideDone() {
    ForgetDelegates();
    // Clears the field so that typed text does not stay in the form after it closes.
    if (txtVal) txtVal->SetValue("");
    UIFrmBase::hideDone();
}

}  // namespace mj
