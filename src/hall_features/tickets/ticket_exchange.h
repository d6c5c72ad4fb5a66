#pragma once
// The ticket exchange: two kinds of ticket (items 1000 and 1001) buy prizes; type-2 prizes need the
// player's phone number, type-3 prizes a phone number, a name and a postal address. The manager
// makes the three "Act" requests and keeps the last list, balance and contact details; the form
// lists a type's prizes in tabs, opens a prize's details, exchanges it, and asks for missing
// contact details first.
//
// A list reply for a tab the player has left is dropped. While an exchange is in flight further
// exchange presses are ignored. Pictures arriving for a tile that is gone are dropped. Contact
// details are never logged. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/record.h"
#include "engine/ui/label.h"
#include "hall_features/api_reply.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
class UITexture;
class UIToggle;
class UIInput;
class UIPanel;
class UISprite;
}  // namespace eng

namespace mj {

struct TicketExchangeInfo {
    std::int32_t autoid = 0;  // the prize id, sent back as req_id
    std::int32_t type = 0;    // 2 or 3
    std::int32_t item = 0, val = 0;
    std::int32_t ex_item = 0;  // the ticket spent
    std::int32_t ex_val = 0;   // its price in tickets
    std::int32_t my_val = 0;   // the player's balance of ex_item
    std::int32_t g_left = 0, g_val = 0;
    std::int32_t u_left = 0, u_val = 0;
    std::int32_t u_type = 0;  // the period of u_left
    std::string u_time, g_time;
    std::int32_t g_type = 0;
    std::string name, info, pic;
};
MJ_RECORD(TicketExchangeInfo, autoid, type, item, val, ex_item, ex_val, my_val, g_left, g_val, u_left, u_val,
          u_type, u_time, g_time, g_type, name, info, pic)

struct TicketExchangeContact {
    std::int32_t uid = 0;
    std::string tel, name, address;
};
MJ_RECORD(TicketExchangeContact, uid, tel, name, address)

struct TicketExchangeInfoData {
    std::vector<TicketExchangeInfo> list;
    std::int32_t item_val = 0;
    std::optional<TicketExchangeContact> contact;
};
MJ_RECORD(TicketExchangeInfoData, list, item_val, contact)
using TicketExchangeInfoRet = ApiReply<TicketExchangeInfoData>;

struct TicketExchangeData {
    std::int32_t req_id = 0, req_type = 0, my_val = 0, ex_item = 0, g_left = 0, g_val = 0, u_left = 0,
                 u_val = 0;
    std::string msg;
};
MJ_RECORD(TicketExchangeData, req_id, req_type, my_val, ex_item, g_left, g_val, u_left, u_val, msg)
using TicketExchangeRet = ApiReply<TicketExchangeData>;

struct TicketExchangeContactData {
    std::optional<TicketExchangeContact> contact;
};
MJ_RECORD(TicketExchangeContactData, contact)
using TicketExchangeContactRet = ApiReply<TicketExchangeContactData>;

class TicketExchangeManager {
  public:
    static constexpr const char* kCom = "Act";
    static constexpr std::int32_t ITEM_TYPE_2 = 1000, ITEM_TYPE_3 = 1001;
    static constexpr int kTypePhone = 2, kTypeAddress = 3;

    std::vector<TicketExchangeInfo> InfoList;
    std::int32_t ItemVal = 0;
    std::optional<TicketExchangeContact> Contact;
    bool exchanging = false;  // an exchange is in flight

    [[nodiscard]] static TicketExchangeManager& Self();
    void init(int type);
    void exchange(int type, int id);
    void contact(int type, const std::string& tel, const std::string& name, const std::string& address);

    [[nodiscard]] static std::int32_t GetItemTypeId(int type) {
        return type == kTypePhone ? ITEM_TYPE_2 : ITEM_TYPE_3;
    }
    [[nodiscard]] static std::string GetItemTypeName(int type);
    [[nodiscard]] TicketExchangeInfo* GetInfoById(int id);
    [[nodiscard]] static std::string GetTypeDesc(int type);
    // Whether the saved details are enough for a prize of that type.
    [[nodiscard]] bool HasContactFor(int type) const;

    static void ResetForTest();
};

class UITicketExchangeItem : public eng::Component {
  public:
    static constexpr float MAX_WIDTH = 90.0f;
    eng::Ref<eng::UILabel> PrizeNameLabel, PrizeNumLabel;
    eng::Ref<eng::UITexture> PrizeIconTexture;
    TicketExchangeInfo Info;

    void Show(const TicketExchangeInfo& info);
    void OnClick();
};

class UITicketExchangeItemDetail : public eng::Component {
  public:
    static constexpr float MAX_WIDTH = 110.0f;
    eng::Ref<eng::UITexture> img;
    eng::Ref<eng::UILabel> txt1Label, txt2Label, txt3Label, tip3Label;
    std::string Tip3;  // "{0}" the period word, "{1}" the count left
    TicketExchangeInfo Info;

    void Awake() override;
    void Show(const TicketExchangeInfo& info);
    void btnExchange();
    void btnClose();
};

class UITicketExchangeContact : public eng::Component {
  public:
    int TYPE = TicketExchangeManager::kTypePhone;
    eng::Ref<eng::UIInput> txtTel, txtName, txtAddress;
    int Id = 0;  // the prize to exchange once saved; 0 for none

    void Show(int id);
    void btnSubmit();
    void btnClose();
};

class UIFrmTicketExchange : public UIFrmBase {
  public:
    static constexpr int ItemColCount = 4;
    static constexpr float ItemScale = 0.9f, ItemWidth = 189.0f, ItemHeight = 235.0f, ItemGap = 0.0f,
                           ItemBeginY = -30.0f;
    static constexpr float ScorPosX = 38.4f, ScorPosY = 55.6f, ScorClipOffsetX = -1.0f,
                           ScorClipOffsetY = 171.7f;
    static constexpr float kTicketIconWidth = 60.0f;
    static constexpr const char* kShort = "您的{0}数量不足，无法兑换！";
    static constexpr const char* kNoPhone = "手机号不能为空！";
    static constexpr const char* kNoName = "姓名不能为空！";
    static constexpr const char* kNoAddress = "地址不能为空！";
    static constexpr const char* kSaved = "保存成功！";
    // Said when the prizes could not be had: no answer, a refusal or a list that cannot be read.
    static constexpr const char* kListNotFetched = "奖品列表获取失败，请稍后再试";
    static constexpr const char* kNotSaved = "保存失败，请稍后再试";
    static constexpr float kTipSeconds = 1.0f;

    eng::Ref<eng::UITexture> ItemIconTexture;
    eng::Ref<eng::UILabel> ItemNumLabel;
    std::array<eng::Ref<eng::UIToggle>, 2> ToggleTypes;
    eng::NodeRef Scor;
    int CurrType = 0;
    eng::Ref<UITicketExchangeItemDetail> ItemDetail;
    eng::Ref<UITicketExchangeContact> ContactTel, ContactAddress;

    void Show() override;
    void OnCheck();
    void ShowByType(int type);
    void Reset();
    void ShowCallback();
    // The list of the tab shown could not be had: the player is told while the form is open.
    void ListNotFetched();
    void ExchangeCallback(int ret, const std::string& msg, const std::optional<TicketExchangeData>& data);
    void SetContactSuccess();
    void ShowDetail(const TicketExchangeInfo& info);
    void ShowContact(int type, int id);
    void ShowContact() { ShowContact(CurrType, 0); }
    void refreshItem(int id);
    void btnClose() { Hide(); }

    // A tile's place for prize k.
    [[nodiscard]] static glm::vec2 TilePosition(int k);
    // Shows a downloaded or cached prize picture, width wide; a tile gone by then is left alone.
    static void ShowPicture(eng::Ref<eng::UITexture> target, const std::string& url, float width);
};

void RegisterTicketForms();

}  // namespace mj
