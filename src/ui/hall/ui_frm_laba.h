#pragma once
// The hall's loudspeaker ticker: one line of broadcast messages. Player loudspeaker messages wait
// in a queue; system messages jump it. Each message rises into the line, rests, then scrolls out
// sideways by its own width, and the next follows. Player messages are also kept in a short
// notice history. The send form spends one loudspeaker item to broadcast a line.
//
// The ticker is created with the hall and lives for the run; its queue persists while it is
// hidden, and messages that arrive then are taken one after another without animation. Hiding it
// stops the running animation.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ranked_queue.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

// One history entry: the message's parts and its local arrival time ("hh:mm", 12-hour).
struct NoticeItem {
    static constexpr std::size_t kMaxNotices = 50;
    std::vector<std::string> Itemlist;
    std::string strTime;
    // Newest first, at most kMaxNotices.
    static inline std::deque<NoticeItem> NoticeList;
};

class UIFrmLaba : public UIFrmBase {
  public:
    // Each of these characters separates the parts of a queued player message.
    static constexpr const char* kSeparator = "υσξ";
    static constexpr float kRiseSeconds = 0.5f;
    static constexpr float kRestSeconds = 3.0f;
    static constexpr float kPlayerPace = 0.1f;  // scroll seconds per unit of sender width
    static constexpr float kSystemPace = 0.2f;
    static constexpr float kLineX = -140.0f;
    static constexpr float kRiseFrom = -35.0f;
    static constexpr int kLoudspeakerBit = 2;

    eng::Ref<eng::UILabel> lbName, lbMsg;
    eng::Ref<eng::UIPanel> msgPanel;
    eng::NodeRef line;  // what moves: the sender and the text

    // Broadcasts come as fast as the server sends them; one shows every few seconds. What waits
    // is held to the newest 20 player lines and the newest 5 system lines, a few minutes of
    // ticker at the usual pace: older ones would no longer be news. System lines stay first.
    static constexpr std::size_t kMaxSystemLines = 5, kMaxPlayerLines = 20;
    eng::RankedQueue<std::string> allMsg{kMaxSystemLines, kMaxPlayerLines};
    std::vector<std::string> strArr;
    bool bAni = false;

    void Init() override;
    using UIFrmBase::Show;
    void Show() override;
    void hideDone() override;
    void OnDestroy() override;

    void MessageLogic_event_MoreChat(int type, int type2, int siteIndex, int frmId, int uid, int headid,
                                     const std::string& msg);
    void AddMsg(const std::string& msg, bool isHead);
    void ShowMsg();
    static void AddNotice(const std::string& addval);
    void onfinish();
    // Opens the send form.
    void TestBtnClick();
    // A tap on the line selects nothing: the line only shows.
    void onSelect() {}

    // Splits a queue entry at every separator character, dropping empty parts.
    [[nodiscard]] static std::vector<std::string> Split(const std::string& entry);
    // Where the table's own broadcast line takes the same messages (true for a system message);
    // unset while no table exists.
    static inline std::function<void(const std::string&, bool)> tableLine;

  private:
    eng::Task playAni(float tm);
    eng::SubscriptionId chatSub_ = 0;
    eng::TaskId aniTask_ = 0;
};

class UIfrmSendLaba : public UIFrmBase {
  public:
    static constexpr int kLoudspeakerItem = 1;
    static constexpr int kUseType = 3;

    eng::Ref<eng::UIInput> inputLaba;
    eng::Ref<eng::UILabel> lblabaNum;

    using UIFrmBase::Show;
    void Show() override;
    void btnSendLaba();
    void btnClose();
    void MessageLogic_event_DecodeMsg_2_74(int ret, int itemid, int num, int usetype, int usetarget,
                                           const std::string& desc);
    void OnDestroy() override;

  private:
    eng::SubscriptionId sub_ = 0;
};

}  // namespace mj
