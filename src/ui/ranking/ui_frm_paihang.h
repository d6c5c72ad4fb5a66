#pragma once
// The leaderboards: four boards (0 coins, 1 VIP, 2 level, 3 charm), each downloaded as an XML file
// from its own configured address when its tab is chosen, at most kMaxEntries entries, kept in
// four process-wide lists and shown in kRows reusable rows that slide over the list seven entries
// at a time when the player drags past either end. The player's own position shows below.
//
// A download that finishes after the player chose another tab only refreshes its own list; the
// rows show the board whose tab is chosen.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

struct RankStore {
    static constexpr int kBoards = 4;
    std::string uid;
    std::int32_t Rank = 0;
    std::string _nick;
    std::int64_t val = 0;
    int RankType = 0;

    [[nodiscard]] std::string Nick() const;

    static std::vector<RankStore> CoinRankList, LaidouRankList, LevelRankList, CharmRankList;
    // The board's list; null for a number outside 0..3.
    [[nodiscard]] static std::vector<RankStore>* FindList(int board);
    static void ClearList(int board);
};
// Defined after the class: a vector of a class cannot be made inside that class.
inline std::vector<RankStore> RankStore::CoinRankList, RankStore::LaidouRankList, RankStore::LevelRankList,
    RankStore::CharmRankList;

// What a board file says, for the form to store: the entries in board order, or none when the
// file is not a board file. A userRank or userData that is not a decimal integer ends the reading:
// the entries before it are kept and complete is false.
struct RankFile {
    std::vector<RankStore> entries;
    bool complete = true;
};
[[nodiscard]] std::optional<RankFile> ReadRankFile(std::string_view xml, int board, std::size_t maxEntries);

class PaiHangItem : public eng::Component {
  public:
    eng::Ref<eng::UILabel> lbrank, lbnick, lbval;
    eng::Ref<eng::UISprite> medal;  // the top three's medals
    // No entry: the row hides.
    void Show(const RankStore* val);
    // The value column: the level name for board 2, else the number.
    [[nodiscard]] static std::string ValueText(const RankStore& r);
};

class UIFrmPaiHang : public UIFrmBase {
  public:
    static constexpr int kRows = 14;
    static constexpr int kMaxEntries = 20;
    static constexpr int kPage = 7;
    static constexpr glm::vec3 kTopPos{-21.4f, 126.4f, 0.0f};
    static constexpr glm::vec2 kTopClip{0.0f, -148.0f};
    // The rows keep the top position's x, so that paging moves them only up and down.
    static constexpr glm::vec3 kBackPos{-21.4f, 325.0f, 0.0f};
    static constexpr glm::vec2 kBackClip{0.0f, -370.0f};
    static constexpr glm::vec3 kOnPos{-21.4f, 70.0f, 0.0f};
    static constexpr glm::vec2 kOnClip{0.0f, -115.0f};
    static constexpr float kPullBackBelow = 68.0f, kPullOnAbove = 327.0f;
    static constexpr int kNotListedAs = 100;

    eng::Ref<eng::UILabel> myrank, lbval;
    eng::NodeRef ScorTrans;
    eng::Ref<eng::UIPanel> ScorPanel;
    std::array<eng::Ref<PaiHangItem>, kRows> myPaiHangItem;
    std::array<eng::Ref<eng::UIToggle>, RankStore::kBoards> tabs;

    int btncount = -1;
    std::array<int, RankStore::kBoards> myRank{};
    int curStartid = 0, curEndid = kRows - 1;

    using UIFrmBase::Show;
    void Show() override;
    void btnCoinRank();
    void btnLadouRank();
    void btnLevelRank();
    void btnCharmRank();
    void btnColor(int val);
    void LoadXml(int ranktype);
    // Stores a downloaded board file and, when its board is the chosen one, fills the rows.
    void OnBoardFile(int ranktype, const std::string& body);
    void FirstShow(int val);
    void BtnDrag();
    void changeShow(bool down);
    void btnClose();

    // The board titles, from the text table.
    [[nodiscard]] static std::string Title(int board);

  private:
    void Choose(int board);
    void OnTab(int board);
    void ShowWindow();
};

}  // namespace mj
