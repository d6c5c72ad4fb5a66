#pragma once
// The result screens: uiHuPai, the panel that names the local player's win with its fans and a
// rolling score; uiFenFrm, the score sheet with one column (uiSfItem) per seat that fills itself
// step by step and closes by itself; uiSuanfen, the holder of both, which keeps the last sheet for
// re-opening; uiFenItem, the floating score over a seat.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "net/table_handlers.h"
#include "table_hud/hud_self.h"

namespace mj {

// Score colours by sign.
struct ScoreColours {
    glm::vec4 top, bottom;
};
[[nodiscard]] ScoreColours TotalColours(std::int64_t score);
[[nodiscard]] glm::vec4 RowValueColour(std::int64_t score);

class uiHuPai : public eng::Component {
  public:
    static constexpr int kRows = 5;
    static constexpr float kRollSeconds = 2.2f;

    eng::Ref<eng::UILabel> txtDijin, txtHuType, txtDefen;
    std::array<eng::Ref<eng::UILabel>, kRows> txtHuname, txtHufan;

    // Fills and shows the panel; the stake and the local double stake come from the running hand.
    void Show(const net::GameHuRet& ret, int deskDijin, int localJiabei);
    void Hide() { node()->SetActive(false); }
    void Awake() override { node()->SetActive(false); }
};

class uiSfItem : public eng::Component {
  public:
    static constexpr int kRows = 4;
    static constexpr float kRollSeconds = 1.0f;

    eng::Ref<eng::UILabel> lbNick, txtDefen;
    std::array<eng::NodeRef, kRows> objItem;
    std::array<std::array<eng::Ref<eng::UILabel>, 2>, kRows> itemArr;
    eng::NodeRef imgDafei;

    void Init(const net::SuanfenRet& ret, int index);
    void ShowItem(const std::string& txt, std::int64_t fen, int line);
    void ShowDafei();
    void ShowDefen(std::int64_t defen);

    void Awake() override;

  private:
    eng::TaskId rollTask_ = 0;
};

class uiFenFrm : public eng::Component {
  public:
    static constexpr float kSlideSeconds = 0.3f;

    eng::Ref<eng::UILabel> txtDijin;
    std::array<eng::Ref<uiSfItem>, 3> itemArr;
    eng::NodeRef btnClose, btnShared;
    glm::vec3 hidePos{0, 520, 0}, showPos{0, 0, 0};

    // With a record: fills and plays the sheet; without: re-opens it as it was.
    void Show(const net::SuanfenRet* ret, int deskDijin);
    void Hide();
    void sm_close_click();
    void sm_share_click();

    void Awake() override { node()->SetActive(false); }

  private:
    eng::Task Sequence(net::SuanfenRet ret);
};

class uiSuanfen : public eng::Component, public HudSelf<uiSuanfen> {
  public:
    eng::Ref<uiHuPai> huPaiFrm;
    eng::Ref<uiFenFrm> suanFenFrm;
    bool haveSuanfenfrm = false;

    void ShowHupai(const net::GameHuRet& ret);
    void ShowSuanfen(const net::SuanfenRet& ret, bool vis);
    // Re-opens (or hides) the last sheet; nothing before the first.
    void ShowSuanfen(bool vis);
    // Hides the hu panel and the sheet, keeping the last sheet for the drawer.
    void HideAll();
    [[nodiscard]] const std::optional<net::SuanfenRet>& Last() const { return last_; }

    void Awake() override { TakeSelf(this); }

  private:
    std::optional<net::SuanfenRet> last_;
};

class uiFenItem : public eng::Component {
  public:
    static constexpr const char* kTemplate = "UIPrefabs/TableHud/PiaoFen";

    eng::Ref<eng::UILabel> lbTxt, huXing;
    eng::NodeRef huXingBg;

    // A popup under parent that rises and fades, then destroys itself.
    static void Show(eng::Node* parent, const std::string& huxing, std::int64_t fen);
    void Show(const std::string& huxing, std::int64_t fen);
};

// The caption of a seat's hu row on the sheet.
[[nodiscard]] std::string HuRowCaption(const net::SuanfenRet& ret, int seat);

void RegisterScoreSheet();

}  // namespace mj
