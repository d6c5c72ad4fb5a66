/*
 * Shows what a finished hand was worth: a panel for one win, a settlement sheet with three
 * columns, and scores that float up and vanish. uiSuanfen takes the results, adds stake and
 * multiplier from the table flow and passes them to uiHuPai or uiFenFrm. The sheet fills its
 * uiSfItem columns in a timed sequence that runs on the long task host, reports the settlement as
 * over and then closes the sheet. Once a result has been shown, the sheet can slide in again
 * without one, and its columns keep what they hold.
 */
#include "table_hud/results/score_sheet.h"

#include <algorithm>

#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/templates.h"
#include "table_hud/frame/function_drawer.h"
#include "table_hud/long_task_host.h"
#include "table_hud/results/rolling_number.h"
#include "table_hud/table_link.h"

namespace mj {

namespace {

glm::vec4 Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1.0f};
}

// Column rows the settlement sequence fills; ShowItem writes row 0 differently, as a multiplier.
constexpr int kHuRow = 1, kPiaoRow = 2, kKongRow = 3;
constexpr float kFirstWait = 0.5f, kStepWait = 0.2f, kCloseOffered = 3.0f, kAutoClose = 4.0f;
constexpr float kPopupGrow = 0.3f, kPopupHold = 0.5f, kPopupRise = 100.0f, kPopupFade = 1.0f,
                kPopupStart = 0.1f;
constexpr float kEmptyCaptionWait = 0.3f;

}  // namespace

// Zero counts with the gains here and in RowValueColour, so only a real loss turns grey.
ScoreColours TotalColours(std::int64_t score) {
    if (score >= 0) return {Rgb(255, 227, 135), Rgb(255, 58, 0)};
    return {Rgb(229, 229, 229), Rgb(117, 145, 168)};
}

glm::vec4 RowValueColour(std::int64_t score) {
    return score >= 0 ? Rgb(255, 216, 0) : Rgb(225, 225, 225);
}

void RegisterScoreSheet() {
    // The static initialiser runs its body once, so calling this again registers nothing twice.
    static const bool done = [] {
        eng::UITypes::Register<uiHuPai>("uiHuPai", [](uiHuPai& c, eng::FieldReader& f) {
            f.Child("txtDijin", c.txtDijin, "stake");
            f.Child("txtHuType", c.txtHuType, "huType");
            f.Child("txtDefen", c.txtDefen, "score");
            for (std::size_t i = 0; i < uiHuPai::kRows; ++i) {
                // Rows are found by path, from rows/r0/name and rows/r0/fan upwards; the template
                // must keep this numbering.
                f.Child("name" + std::to_string(i), c.txtHuname[i], "rows/r" + std::to_string(i) + "/name");
                f.Child("fan" + std::to_string(i), c.txtHufan[i], "rows/r" + std::to_string(i) + "/fan");
            }
        });
        eng::UITypes::Register<uiSfItem>("uiSfItem", [](uiSfItem& c, eng::FieldReader& f) {
            f.Child("lbNick", c.lbNick, "nick");
            f.Child("txtDefen", c.txtDefen, "total");
            f.Child("imgDafei", c.imgDafei, "dafei");
            for (std::size_t i = 0; i < uiSfItem::kRows; ++i)
                f.Child("row" + std::to_string(i), c.objItem[i], "row" + std::to_string(i));
        });
        eng::UITypes::Register<uiFenFrm>(
            "uiFenFrm",
            [](uiFenFrm& c, eng::FieldReader& f) {
                f.Child("txtDijin", c.txtDijin, "sheet/stake");
                for (std::size_t i = 0; i < 3; ++i)
                    f.Child("col" + std::to_string(i), c.itemArr[i], "sheet/col" + std::to_string(i));
                f.Child("btnClose", c.btnClose, "sheet/btnClose");
                f.Child("btnShared", c.btnShared, "sheet/btnShare");
                // The two ends of the sheet's slide come from the template; Show and Hide move
                // between them.
                f("hidePos", c.hidePos);
                f("showPos", c.showPos);
            },
            {{"sm_close_click", &uiFenFrm::sm_close_click}, {"sm_share_click", &uiFenFrm::sm_share_click}});
        eng::UITypes::Register<uiSuanfen>("uiSuanfen", [](uiSuanfen& c, eng::FieldReader& f) {
            f.Child("huPaiFrm", c.huPaiFrm, "hupai");
            f.Child("suanFenFrm", c.suanFenFrm, "sheet");
        });
        eng::UITypes::Register<uiFenItem>("uiFenItem", [](uiFenItem& c, eng::FieldReader& f) {
            f.Child("lbTxt", c.lbTxt, "txt");
            f.Child("huXing", c.huXing, "bg/caption");
            f.Child("huXingBg", c.huXingBg, "bg");
        });
        return true;
    }();
    (void)done;
}

// --- the hu panel ---

void uiHuPai::Show(const net::GameHuRet& ret, int deskDijin, int localJiabei) {
    // Rows 0 and 3 hold up to two pattern names, row 1 the doubling from daigen, row 2 the way of
    // winning and row 4 the local player's multiplier. The panel is reused, so every row is
    // switched off before those that apply are filled.
    const CNString& t = GameString::Texts();
    node()->SetActive(true);
    if (auto* l = txtDijin.get()) l->SetText(std::to_string(deskDijin));
    auto row = [&](int i, bool on) {
        if (auto* l = txtHuname[static_cast<std::size_t>(i)].get()) l->SetEnabled(on);
        if (auto* l = txtHufan[static_cast<std::size_t>(i)].get()) l->SetEnabled(on);
    };
    auto set = [&](int i, const std::string& name, const std::string& fan) {
        if (auto* l = txtHuname[static_cast<std::size_t>(i)].get()) l->SetText(name);
        if (auto* l = txtHufan[static_cast<std::size_t>(i)].get()) l->SetText(fan);
        row(i, true);
    };
    for (int i = 0; i < kRows; ++i) row(i, false);
    // hufanshu runs parallel to huname and must be at least as long, since only the length of
    // huname is tested.
    if (!ret.huname.empty()) set(0, ret.huname[0], ret.hufanshu[0]);
    if (ret.huname.size() >= 2) set(3, ret.huname[1], ret.hufanshu[1]);
    if (ret.daigen != 0) {
        // Each daigen doubles the win, so 2 gives 1 << 2 and shows x4. Only the value is written;
        // the row's name label keeps its text.
        if (auto* l = txtHufan[1].get()) l->SetText("x" + std::to_string(1 << ret.daigen));
        row(1, true);
    }
    std::string type, name2, fan2;
    const std::string payers = "(" + std::to_string(ret.losecount) + t.Hu_Jia + ")";
    // A self-drawn win adds one while the three kong cases double. A win on a discard fills only
    // the type line and leaves row 2 blank. The number of payers is added just for the two wins
    // that use the payers text.
    switch (ret.huway) {
        case net::GameHuRet::kOnDiscard:
            type = t.sf_dianpao;
            break;
        case net::GameHuRet::kSelfDrawn:
            type = t.Sf_zimo + payers;
            name2 = t.Sf_zimo;
            fan2 = "+1";
            break;
        case net::GameHuRet::kKongReplacement:
            type = t.Hu_GangKai + payers;
            name2 = t.Hu_GangKai;
            fan2 = "x2";
            break;
        case net::GameHuRet::kAfterKong:
            type = name2 = t.Hu_GangPao;
            fan2 = "x2";
            break;
        case net::GameHuRet::kRobbedKong:
            type = name2 = t.Hu_QiangGang;
            fan2 = "x2";
            break;
        default:
            break;
    }
    if (auto* l = txtHuType.get()) l->SetText(type);
    set(2, name2, fan2);
    if (auto* l = txtHufan[4].get()) l->SetText("x" + std::to_string(localJiabei));
    row(4, true);
    if (auto* l = txtDefen.get()) {
        // A roll left from the previous win would write into the same label in turn with the new
        // one, so it is stopped first.
        StopAllTasks();
        StartTask(
            RollNumber(l, 0, std::max<std::int64_t>(ret.defen, 0), ret.defen >= 1 ? "+" : "-", kRollSeconds));
    }
}

// --- one column ---

void uiSfItem::Awake() {
    // Looks up the caption and value labels of each row once. A row or label that is missing
    // leaves its reference empty, and ShowItem then skips that part.
    for (std::size_t i = 0; i < kRows; ++i) {
        auto n = objItem[i].lock();
        if (!n) continue;
        if (auto* c = n->Find("txt00")) itemArr[i][0] = c->GetComponent<eng::UILabel>();
        if (auto* c = n->Find("txt01")) itemArr[i][1] = c->GetComponent<eng::UILabel>();
    }
}

// Clears the column for a new result: rows and dafei mark hidden, total blank but already in its
// final colour, because ShowDefen writes digits and never sets a colour. index is the seat, and
// picks both name and total.
void uiSfItem::Init(const net::SuanfenRet& ret, int index) {
    if (auto* l = lbNick.get()) l->SetText(ret.userNames[static_cast<std::size_t>(index)]);
    for (auto& r : objItem) {
        if (auto n = r.lock()) n->SetActive(false);
    }
    StopTask(rollTask_);  // a total still rolling from the sheet before must not write into this one
    if (auto* l = txtDefen.get()) {
        l->SetText("");
        l->SetColor(TotalColours(ret.defen[static_cast<std::size_t>(index)]).top);
    }
    if (auto n = imgDafei.lock()) n->SetActive(false);
}

void uiSfItem::ShowItem(const std::string& txt, std::int64_t fen, int line) {
    if (line < 0 || line >= kRows) return;
    const auto l = static_cast<std::size_t>(line);
    if (auto n = objItem[l].lock()) n->SetActive(true);
    if (auto* c = itemArr[l][0].get()) c->SetText(txt);
    if (auto* v = itemArr[l][1].get()) {
        // A negative number brings its own minus, so only gains need a sign added: 5 reads +5, -3
        // reads -3 and 0 stays bare.
        v->SetText(line == 0 ? "×" + std::to_string(fen) : (fen > 0 ? "+" : "") + std::to_string(fen));
        v->SetColor(RowValueColour(fen));
    }
}

void uiSfItem::ShowDafei() {
    if (auto n = imgDafei.lock()) n->SetActive(true);
}

// RollingDigits works on values from 0 up, so the sign travels in the prefix: -40 rolls from 0 to
// 40 behind a minus. A total of 0 returns early and leaves the label blank, as Init set it.
void uiSfItem::ShowDefen(std::int64_t defen) {
    auto* l = txtDefen.get();
    if (!l || defen == 0) return;
    const std::int64_t magnitude = defen < 0 ? -defen : defen;
    // Where the sheet's sequence runs: the total reaches its end while the table is out of sight,
    // so the sheet the drawer opens again later shows it whole, not empty or stopped mid-roll.
    StopTask(rollTask_);
    rollTask_ =
        LongTaskHost(*this).StartTask(RollNumber(l, 0, magnitude, defen < 0 ? "-" : "+", kRollSeconds));
}

// --- the sheet ---

std::string HuRowCaption(const net::SuanfenRet& ret, int seat) {
    // Builds the caption of a seat's hu row from the parts that apply, in a fixed order and each
    // followed by a space. With ishuangzhuang set, all seats get the same fixed caption and
    // nothing else is looked at.
    const CNString& t = GameString::Texts();
    const auto s = static_cast<std::size_t>(seat);
    if (ret.ishuangzhuang) return t.Sf_LiangDao + t.Sf_PeiFu;
    std::string c;
    // The self-draw test comes first, so a seat never carries both the self-draw and the discard
    // words.
    if (seat == ret.zimo) {
        c += t.Sf_zimo + " ";
    } else if (seat == ret.dianpao) {
        c += t.sf_dianpao + " ";
    }
    if (ret.liangdaobyte[s] == net::SuanfenRet::kNotReadyByte) c += t.sf_buting + " ";
    if (ret.isliangdao[s]) c += t.Sf_LiangDao + " ";
    // Pattern names are added for winners only; another seat's entries in ani0 are ignored.
    if (std::find(ret.WinerIndex.begin(), ret.WinerIndex.end(), seat) != ret.WinerIndex.end()) {
        for (const auto& name : ret.ani0[s]) {
            if (!name.empty()) c += name + " ";
        }
    }
    return c;
}

// With a result, the columns are reset and the timed sequence starts. A null ret means the sheet
// is opened again: stake and columns stay as they were, no sequence starts, and the close button
// is there from the beginning.
void uiFenFrm::Show(const net::SuanfenRet* ret, int deskDijin) {
    node()->SetActive(true);
    if (ret) {
        if (auto* l = txtDijin.get()) l->SetText(std::to_string(deskDijin));
        for (std::size_t i = 0; i < 3; ++i) {
            if (auto* col = itemArr[i].get()) col->Init(*ret, static_cast<int>(i));
        }
    }
    // A Hide may still be sliding the sheet out, and its completion switches the node off; it has
    // to go before the new slide starts.
    eng::Tween::KillAll(node());
    node()->SetLocalPosition(hidePos);
    eng::Tween::MoveLocal(node(), showPos, kSlideSeconds).SetEase(eng::Ease::OutCubic);
    if (auto n = btnShared.lock()) n->SetActive(false);
    // While a new result plays, closing is held back until Sequence offers it.
    if (auto n = btnClose.lock()) n->SetActive(!ret);
    // The sequence runs on the form manager, which lives for the whole run: it goes on and ends
    // while the table, and this sheet with it, is out of sight, so a sheet left behind by leaving
    // the table or losing the connection still hands the hand back and closes.
    if (ret) LongTaskHost(*this).StartTask(Sequence(*ret));
}

// ret is taken by value because the task outlives the call that started it. The waits add up: rows
// at 0.5 s, totals at 0.7 s, dafei marks at 0.9 s, settlement over and close button at 3.9 s,
// automatic close at 7.9 s.
eng::Task uiFenFrm::Sequence(net::SuanfenRet ret) {
    // The task belongs to another host and can outlive this sheet, so self is tested after every
    // wait before a member is touched.
    eng::Ref<uiFenFrm> self(this);
    const CNString& t = GameString::Texts();
    co_await eng::Seconds(kFirstWait);
    if (!self) co_return;
    for (int i = 0; i < 3; ++i) {
        const auto s = static_cast<std::size_t>(i);
        auto* col = itemArr[s].get();
        if (!col) continue;
        col->ShowItem(HuRowCaption(ret, i), ret.hupai[s], kHuRow);
        // The piao caption carries the count, or its own text for none, while the value beside it
        // is the score that came of it.
        col->ShowItem(ret.piaoCount[s] != 0 ? t.Sf_Piao + std::to_string(ret.piaoCount[s]) : t.Sf_BuPiao,
                      ret.piaoFen[s], kPiaoRow);
        col->ShowItem(t.Sf_GangQian, ret.gangfen[s], kKongRow);
    }
    co_await eng::Seconds(kStepWait);
    if (!self) co_return;
    for (std::size_t s = 0; s < 3; ++s) {
        if (auto* col = itemArr[s].get()) col->ShowDefen(ret.defen[s]);
    }
    co_await eng::Seconds(kStepWait);
    if (!self) co_return;
    for (std::size_t s = 0; s < 3; ++s) {
        if (ret.isdafei[s]) {
            if (auto* col = itemArr[s].get()) col->ShowDafei();
        }
    }
    co_await eng::Seconds(kCloseOffered);
    if (!self) co_return;
    // Only while its hand is still being settled: a table set up again meanwhile (the player left
    // and came back, or signed in again) is on a later hand, which this sheet must not end.
    if (auto* flow = TableLinks::Flow(); flow && flow->currDeskData().CurrGameState == DeskData::kSettling)
        flow->G_SuanFenOver();
    // Offered even when the check above found a later hand, so the sheet can still be dismissed.
    if (auto n = btnClose.lock()) n->SetActive(true);
    if (auto n = btnShared.lock()) n->SetActive(false);
    co_await eng::Seconds(kAutoClose);
    // The player may have closed the sheet during the wait; closing it again would call showPay a
    // second time.
    if (self && node()->activeSelf()) sm_close_click();
}

// The node stays active until the slide has ended, so activeSelf still reads true while the sheet
// is on its way out.
void uiFenFrm::Hide() {
    eng::Tween::KillAll(node());
    eng::Ref<uiFenFrm> self(this);
    // The callback holds a reference it can test, since the sheet may be destroyed before the
    // slide completes.
    eng::Tween::MoveLocal(node(), hidePos, kSlideSeconds).OnComplete([self] {
        if (auto* f = self.get()) f->node()->SetActive(false);
    });
}

// Shared by the button and the automatic close, so both go on to showPay before the sheet slides
// away.
void uiFenFrm::sm_close_click() {
    if (auto* flow = TableLinks::Flow()) flow->showPay();
    Hide();
}

void uiFenFrm::sm_share_click() {
    if (auto* d = uiBtnFunction::Self()) d->Screenshot(true);
}

// --- the holder ---

void uiSuanfen::ShowHupai(const net::GameHuRet& ret) {
    // Without a table flow the panel still opens, with stake 0 and multiplier 1. Entry 0 of
    // JiaBeiVal is the one passed on as the local player's.
    auto* flow = TableLinks::Flow();
    const int dijin = flow ? flow->currDeskData().DeskDijin : 0;
    const int jiabei = flow ? flow->currDeskData().JiaBeiVal[0] : 1;
    if (auto* p = huPaiFrm.get()) p->Show(ret, dijin, jiabei);
}

// With vis false, ret is ignored and the sheet slides out. Otherwise the result is kept in last_,
// the sheet plays it, the hu panel makes way, and the flag that lets the other overload reopen the
// sheet is set.
void uiSuanfen::ShowSuanfen(const net::SuanfenRet& ret, bool vis) {
    auto* sheet = suanFenFrm.get();
    if (!sheet) return;
    if (!vis) {
        sheet->Hide();
        return;
    }
    last_ = ret;
    auto* flow = TableLinks::Flow();
    sheet->Show(&*last_, flow ? flow->currDeskData().DeskDijin : 0);
    if (auto* p = huPaiFrm.get()) p->Hide();
    haveSuanfenfrm = true;
}

// Opens or hides the sheet without a new result. It does nothing until a first settlement has been
// shown, as the columns would have nothing to show.
void uiSuanfen::ShowSuanfen(bool vis) {
    auto* sheet = suanFenFrm.get();
    if (!haveSuanfenfrm || !sheet) return;
    if (vis) {
        sheet->Show(nullptr, 0);
    } else {
        sheet->Hide();
    }
}

void uiSuanfen::HideAll() {
    if (auto* p = huPaiFrm.get()) p->Hide();
    // Hide would start a slide even on a sheet that is already off, so only an active one is sent
    // away.
    if (auto* sheet = suanFenFrm.get(); sheet && sheet->node()->activeSelf()) sheet->Hide();
}

// --- floating scores ---

void uiFenItem::Show(eng::Node* parent, const std::string& huxing, std::int64_t fen) {
    // Creates one popup per score under parent, centred at normal size whatever the template
    // holds. Nobody keeps a pointer to it: the popup destroys itself when its animation ends.
    if (!parent) return;
    eng::Node* n = eng::UITemplate::Instantiate(kTemplate, parent);
    if (!n) return;
    n->SetLocalPosition({0, 0, 0});
    n->SetLocalScale(glm::vec3(1.0f));
    if (auto* item = n->GetComponent<uiFenItem>()) item->Show(huxing, fen);
}

void uiFenItem::Show(const std::string& huxing, std::int64_t fen) {
    node()->SetActive(true);
    auto* txt = lbTxt.get();
    auto bg = huXingBg.lock();
    if (!txt || !bg) return;
    const std::int64_t magnitude = fen < 0 ? -fen : fen;
    txt->SetText((fen < 1 ? "-" : "+") + std::to_string(magnitude));
    txt->SetColor(TotalColours(fen).top);
    if (auto* h = huXing.get()) h->SetText(huxing);
    // Text and caption background both start at scale 0 and grow from there, so nothing shows
    // during the opening interval.
    txt->node()->SetLocalScale(glm::vec3(0.0f));
    bg->SetLocalScale(glm::vec3(0.0f));
    eng::Node* self = node();
    auto seq = eng::Sequence::Create();
    seq.AppendInterval(kPopupStart);
    // Without a caption the background is never scaled up and stays invisible; only the number
    // grows. With one, both grow together, and the popup lasts 0.1 + 0.3 + 0.5 + 1.0 = 1.9 s.
    if (huxing.empty()) {
        seq.AppendInterval(kEmptyCaptionWait);
        seq.Join(eng::Tween::Scale(txt->node(), glm::vec3(1.0f), kPopupGrow).SetEase(eng::Ease::OutQuad));
    } else {
        seq.Append(eng::Tween::Scale(bg.get(), glm::vec3(1.0f), kPopupGrow).SetEase(eng::Ease::InSine));
        seq.Join(eng::Tween::Scale(txt->node(), glm::vec3(1.0f), kPopupGrow).SetEase(eng::Ease::OutQuad));
    }
    seq.AppendInterval(kPopupHold);
    // The target is worked out now, before the sequence plays; that holds because the earlier
    // steps change only the scale, not the position.
    const glm::vec3 up = txt->node()->localPosition() + glm::vec3(0, kPopupRise, 0);
    seq.Append(eng::Tween::MoveLocal(txt->node(), up, kPopupFade).SetEase(eng::Ease::OutSine));
    seq.Join(eng::Tween::Fade(txt->node(), 0.0f, kPopupFade).SetEase(eng::Ease::OutSine));
    seq.Join(eng::Tween::Scale(bg.get(), glm::vec3(0.0f), kPopupGrow).SetEase(eng::Ease::OutSine));
    // Locking the reference at the end covers a popup that has already gone, for instance along
    // with its parent.
    eng::NodeRef ref = self->ref();
    seq.OnComplete([ref] {
        if (auto n = ref.lock()) n->Destroy();
    });
}

}  // namespace mj
