/*
 * Downloads ranking boards as XML and shows them through a fixed set of row widgets. Choosing a
 * tab goes through Choose and btnColor to LoadXml, whose reply reaches OnBoardFile; that fills the
 * board's shared list in RankStore and calls FirstShow. Dragging does not download: BtnDrag and
 * changeShow move the window curStartid to curEndid over the list, and ShowWindow hands the
 * entries to the rows. The board number, 0 to 3, ties tabs, lists, titles, addresses and myRank
 * together, and btncount holds the one now chosen.
 */
#include "ui/ranking/ui_frm_paihang.h"

#include <charconv>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/io/http.h"
#include "engine/io/record.h"
#include "web/http_helper.h"

namespace mj {

// The board file's records, as the server writes them.
using web::allUserInfo;
using web::userInfo;

// Registers the row component that the form below binds once per row.
[[maybe_unused]] static const bool kItemRegistered =
    eng::UITypes::Register<PaiHangItem>("PaiHangItem", [](PaiHangItem& c, eng::FieldReader& r) {
        r.Child("lbrank", c.lbrank, "rank");
        r.Child("lbnick", c.lbnick, "nick");
        r.Child("lbval", c.lbval, "val");
        r.Child("medal", c.medal, "medal");
    });

[[maybe_unused]] static const bool kRegistered = UIFrmBase::RegisterForm<UIFrmPaiHang>(
    "UIFrmPaiHang",
    [](UIFrmPaiHang& f, eng::FieldReader& r) {
        r.Child("myrank", f.myrank, "mine/rank");
        r.Child("lbval", f.lbval, "board/title");
        // Both fields bind the same node: the panel for its clip offset, the node for its
        // position. Scrolling has to change the two together.
        r.Child("ScorPanel", f.ScorPanel, "board/scroll");
        r.Child("ScorTrans", f.ScorTrans, "board/scroll");
        for (int i = 0; i < UIFrmPaiHang::kRows; ++i) {
            r.Child("row" + std::to_string(i), f.myPaiHangItem[static_cast<std::size_t>(i)],
                    "board/scroll/r" + std::to_string(i));
        }
        // The position in this array is the board number, so its order must match FindList, Title
        // and the tab handlers.
        static constexpr const char* kTabs[] = {"tabs/coin", "tabs/vip", "tabs/level", "tabs/charm"};
        for (int i = 0; i < RankStore::kBoards; ++i) {
            r.Child("tab" + std::to_string(i), f.tabs[static_cast<std::size_t>(i)], kTabs[i]);
        }
    },
    {{"btnCoinRank", &UIFrmPaiHang::btnCoinRank},
     {"btnLadouRank", &UIFrmPaiHang::btnLadouRank},
     {"btnLevelRank", &UIFrmPaiHang::btnLevelRank},
     {"btnCharmRank", &UIFrmPaiHang::btnCharmRank},
     {"BtnDrag", &UIFrmPaiHang::BtnDrag},
     {"btnClose", &UIFrmPaiHang::btnClose}});

// ---- entries ----

std::string RankStore::Nick() const {
    return GameSDK::FormatNick(_nick);
}

// The lists are static and outlive a closed form. A number outside 0 to 3 gives null, which
// callers have to check.
std::vector<RankStore>* RankStore::FindList(int board) {
    switch (board) {
        case 0:
            return &CoinRankList;
        case 1:
            return &LaidouRankList;
        case 2:
            return &LevelRankList;
        case 3:
            return &CharmRankList;
        default:
            return nullptr;
    }
}

void RankStore::ClearList(int board) {
    if (auto* list = FindList(board)) list->clear();
}

namespace {

template <class N>
bool ParseDecimal(const std::string& text, N& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be a number: "12a" stops before the end and fails, as do a leading
    // blank, a plus sign and a value too large for N. After a failure out may already hold the
    // leading digits, so it must not be used.
    return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

// Two kinds of failure are kept apart. XML that does not parse gives no result at all, while a bad
// number ends the reading and marks the result incomplete. If entry 3 is bad, entries 0 to 2 are
// still returned.
std::optional<RankFile> ReadRankFile(std::string_view xml, int board, std::size_t maxEntries) {
    std::string fault;
    auto file = eng::FromXml<allUserInfo>(xml, &fault);
    if (!file) {
        eng::Log::Error("UIFrmPaiHang.LoadXml: board {}: {}", board, fault);
        return std::nullopt;
    }
    RankFile out;
    const std::size_t n = std::min(file->info.size(), maxEntries);
    for (std::size_t i = 0; i < n; ++i) {
        const userInfo& u = file->info[i];
        RankStore r;
        r.uid = u.userId;
        r._nick = u.userNick;
        r.RankType = board;
        if (!ParseDecimal(u.userRank, r.Rank) || !ParseDecimal(u.userData, r.val)) {
            eng::Log::Error("UIFrmPaiHang.LoadXml: board {} entry {} is not a number", board, i);
            out.complete = false;
            break;
        }
        out.entries.push_back(std::move(r));
    }
    return out;
}

// ---- rows ----

std::string PaiHangItem::ValueText(const RankStore& r) {
    // Only board 2 shows a level name; the others show the plain number.
    if (r.RankType != 2) return std::to_string(r.val);
    constexpr int kLevelsPerName = 5, kTopName = 5, kTopLevel = 29;
    const auto low = static_cast<std::int32_t>(r.val);
    // Five levels share a name: level 12 gives 12 / 5 = 2, level 29 gives 5, and anything higher
    // stays at 5. An index outside the name table leaves the name empty, so only the suffix shows.
    const int index = low > kTopLevel ? kTopName : low / kLevelsPerName;
    const auto& names = ConstString::LevelName;
    const std::string name = index >= 0 && static_cast<std::size_t>(index) < names.size()
                                 ? names[static_cast<std::size_t>(index)]
                                 : "";
    return name + ConstString::Texts().strHuiYuan;
}

void PaiHangItem::Show(const RankStore* val) {
    // A null entry means the row has nothing to show and hides it. The pointer is used during this
    // call only, so the list may change afterwards.
    node()->SetActive(val != nullptr);
    if (!val) return;
    constexpr int kMedals = 3;
    // Ranks 1 to 3 show a medal in place of the number; rank 4 shows "4" and no medal. Rows are
    // reused, so the medal is also switched off again.
    const bool medalled = val->Rank >= 1 && val->Rank <= kMedals;
    if (medal) {
        medal->node()->SetActive(medalled);
        if (medalled) medal->SetSprite("hall/medal_" + std::to_string(val->Rank));
    }
    if (lbrank) lbrank->SetText(medalled ? std::string() : std::to_string(val->Rank));
    if (lbnick) lbnick->SetText(val->Nick());
    if (lbval) lbval->SetText(ValueText(*val));
}

// ---- the form ----

std::string UIFrmPaiHang::Title(int board) {
    const auto& t = ConstString::Texts();
    switch (board) {
        case 0:
            return t.strCoinRank;
        case 1:
            return t.strVipRank;
        case 2:
            return t.strMenRank;
        case 3:
            return t.strCharmRank;
        default:
            return {};
    }
}

void UIFrmPaiHang::Show() {
    // No board has the number -1, so Choose(0) gets past its early return and loads the board
    // afresh at each opening. myRank goes back to 0, which stands for not listed.
    btncount = -1;
    myRank.fill(0);
    if (myrank) myrank->SetText("");
    UIFrmBase::Show();
    Choose(0);
}

void UIFrmPaiHang::Choose(int board) {
    if (btncount == board) return;
    // Must be set before btnColor, which loads the board named by btncount. It also ends a loop:
    // should switching the tab on below lead back here through OnTab, the early return stops it.
    btncount = board;
    btnColor(board);
    // A new board starts with its first kRows entries, matching the scroll position btnColor has
    // just reset.
    curStartid = 0;
    curEndid = kRows - 1;
    if (auto* t = tabs[static_cast<std::size_t>(board)].get(); t && !t->value()) t->Set(true, false);
}

// Without a bound tab widget there is no state to ask, and the call counts as a choice.
void UIFrmPaiHang::OnTab(int board) {
    // A tab also reports being switched off when another is chosen; only the one switched on counts.
    if (auto* t = tabs[static_cast<std::size_t>(board)].get(); t && !t->value()) return;
    Choose(board);
}

void UIFrmPaiHang::btnCoinRank() {
    OnTab(0);
}
void UIFrmPaiHang::btnLadouRank() {
    OnTab(1);
}
void UIFrmPaiHang::btnLevelRank() {
    OnTab(2);
}
void UIFrmPaiHang::btnCharmRank() {
    OnTab(3);
}
void UIFrmPaiHang::btnClose() {
    Hide();
}

// Clears the view for the new board and starts its download. The rows stay hidden until the reply
// comes, so a failed download leaves an empty board under the new title instead of the old board's
// entries.
void UIFrmPaiHang::btnColor(int val) {
    for (auto& row : myPaiHangItem) {
        if (auto* r = row.get()) r->node()->SetActive(false);
    }
    if (auto t = ScorTrans.lock()) t->SetLocalPosition(kTopPos);
    if (ScorPanel) ScorPanel->clipOffset = kTopClip;
    if (lbval) lbval->SetText(Title(val));
    LoadXml(btncount);
}

void UIFrmPaiHang::LoadXml(int ranktype) {
    const auto& urls = GameConfig::Urls().URL_Rank;
    if (ranktype < 0 || static_cast<std::size_t>(ranktype) >= urls.size()) return;  // no address for it
    auto req = eng::Http::Get(urls[static_cast<std::size_t>(ranktype)]);
    eng::Ref<UIFrmPaiHang> self(this);
    // The board number travels with the request, because btncount may have changed by the time the
    // reply arrives.
    req->OnDone([self, ranktype](const eng::HttpRequest& r) {
        auto* f = self.get();
        if (!f || r.error() || r.body().empty()) return;  // the rows stay as they are
        f->OnBoardFile(ranktype, r.body());
    });
}

void UIFrmPaiHang::OnBoardFile(int ranktype, const std::string& body) {
    auto* list = RankStore::FindList(ranktype);
    if (!list) return;
    // The old entries go before the new file is read, so a file that does not parse leaves the
    // board empty.
    list->clear();
    auto file = ReadRankFile(body, ranktype, kMaxEntries);
    if (!file) return;
    const std::string me = Desk::Players[0] ? std::to_string(Desk::Me().Uid()) : std::string();
    for (auto& e : file->entries) {
        // The file holds user ids as text, hence the comparison of strings. It must come before
        // the move on the next line, which empties the entry.
        if (e.uid == me) myRank[static_cast<std::size_t>(ranktype)] = e.Rank;
        list->push_back(std::move(e));
    }
    // A board that finished late must not fill the tab the player has moved to.
    if (file->complete && ranktype == btncount && Visible()) FirstShow(ranktype);
}

// Shows the top of a board. When it has fewer entries than there are rows, the remaining rows get
// null and hide.
void UIFrmPaiHang::FirstShow(int val) {
    const auto* list = RankStore::FindList(val);
    if (!list) return;
    const std::size_t k = std::min<std::size_t>(kRows, list->size());
    for (std::size_t i = 0; i < kRows; ++i) {
        if (auto* row = myPaiHangItem[i].get()) row->Show(i < k ? &(*list)[i] : nullptr);
    }
    // 0 means the player was not found among the entries read, and a fixed text built with
    // kNotListedAs replaces the rank.
    const int mine = myRank[static_cast<std::size_t>(val)];
    if (myrank) {
        myrank->SetText(mine != 0 ? std::to_string(mine)
                                  : FormatText(ConstString::Texts().strRankMingHou, kNotListedAs));
    }
}

void UIFrmPaiHang::BtnDrag() {
    auto t = ScorTrans.lock();
    if (!t) return;
    const float y = t->localPosition().y;
    // Between the two limits the drag is ordinary scrolling and the window stays where it is.
    if (y < kPullBackBelow) {
        changeShow(true);
    } else if (y > kPullOnAbove) {
        changeShow(false);
    }
}

// Moves the window by one page, back when down is true and on otherwise. Both ends take the same
// step, so it stays kRows wide, and whole pages from 0 lead back to exactly 0. The scroll node is
// put at a new place each time, ready for the next drag.
void UIFrmPaiHang::changeShow(bool down) {
    const auto* list = RankStore::FindList(btncount);
    if (!list) return;
    if (down) {
        if (curStartid == 0) return;
        curStartid -= kPage;
        curEndid -= kPage;
        if (auto t = ScorTrans.lock()) t->SetLocalPosition(kBackPos);
        if (ScorPanel) ScorPanel->clipOffset = kBackClip;
        if (curEndid <= kRows - 2) curEndid = kRows - 1;
    } else {
        // The size becomes an int before 1 is taken off: an empty list gives -1 and returns here,
        // where an unsigned 0 - 1 would wrap to a huge number.
        if (curEndid >= static_cast<int>(list->size()) - 1) return;
        curStartid += kPage;
        curEndid += kPage;
        if (auto t = ScorTrans.lock()) t->SetLocalPosition(kOnPos);
        if (ScorPanel) ScorPanel->clipOffset = kOnClip;
    }
    ShowWindow();
}

void UIFrmPaiHang::ShowWindow() {
    const auto* list = RankStore::FindList(btncount);
    for (int i = 0; i < kRows; ++i) {
        const int at = curStartid + i;
        // The last page may run past the list: with curStartid at 10 and 12 entries, rows 0 and 1
        // show indexes 10 and 11 and later rows hide. The test for at >= 0 has to precede the
        // cast, which would turn a negative index into a huge one.
        const bool has = list && at <= curEndid && at >= 0 && static_cast<std::size_t>(at) < list->size();
        if (auto* row = myPaiHangItem[static_cast<std::size_t>(i)].get()) {
            row->Show(has ? &(*list)[static_cast<std::size_t>(at)] : nullptr);
        }
    }
}

}  // namespace mj
