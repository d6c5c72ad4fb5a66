#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/data_dir.h"
#include "engine/io/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/root.h"
#include "engine/ui/templates.h"
#include "table/tile_object.h"
#include "table_hud/frame/function_drawer.h"
#include "table_hud/frame/screen_edge.h"
#include "table_hud/hud_fakes.h"
#include "table_hud/hud_self.h"
#include "table_hud/operation_bar/operation_bar.h"
#include "table_hud/results/score_sheet.h"
#include "table_hud/seats/seat_panels.h"
#include "ui/lobby/ui_manage.h"

namespace mj {
namespace {

class HudTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        // Baked pictures first, then the sources, as the client finds them.
        eng::Resources::AddRoot(std::filesystem::path(MJ_BUILD_DIR) / "assets");
        eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
        RegisterTableHudTypes();
        TableLinks::Set(&flow_, &wire_);
    }
    void TearDown() override {
        TableLinks::Set(nullptr, nullptr);
        eng::SceneManager::Reset();
    }
    test::FakeFlow flow_;
    test::FakeWire wire_;
};

TEST_F(HudTemplatesTest, EveryTableTemplateLoadsWhole) {
    const auto folder = std::filesystem::path(MJ_SOURCE_DIR) / "assets/UIPrefabs/TableHud";
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = "UIPrefabs/TableHud/" + entry.path().stem().string();
        eng::Node* made = eng::UITemplate::Instantiate(path);
        ASSERT_NE(made, nullptr) << path;
        EXPECT_TRUE(eng::UITemplate::LastErrors().empty())
            << path << ": " << eng::UITemplate::LastErrors()[0];
        // A button that calls nothing is a dead spot on the table.
        std::vector<eng::UIButton*> buttons;
        made->GetComponentsInChildren(buttons, true);
        for (auto* b : buttons) {
            // Buttons that stand for a value (the piao choices) are wired in code, by listener.
            const auto* listener = b->node()->GetComponent<eng::UIEventListener>();
            EXPECT_TRUE(!b->onClick.Empty() || (listener && !listener->onClick.Empty()))
                << b->node()->Path() << " calls nothing";
        }
        ++loaded;
    }
    EXPECT_GT(loaded, 0);

    // The floating kong score is made from its template each time.
    eng::Node* seat = eng::Node::Create("seat");
    uiFenItem::Show(seat, "杠", 400);
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    ASSERT_EQ(seat->childCount(), 1u);
    EXPECT_NE(seat->child(0)->GetComponent<uiFenItem>(), nullptr);
}

TEST_F(HudTemplatesTest, TheBarsChoicesAreTilesThatStartHiddenAndCountsDrawnOverThem) {
    eng::UIRoot* ui = eng::UIRoot::Create();
    ui->SetScreenSize(1280, 720);
    ASSERT_NE(eng::UITemplate::Instantiate("UIPrefabs/TableHud/OperationBar", ui->content()), nullptr);
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    uiGameOper* bar = uiGameOper::Self();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->operPaiArr.empty());
    for (auto& t : bar->operPaiArr) {
        ASSERT_NE(t.get(), nullptr);
        EXPECT_FALSE(t->Visible());
    }
    for (int s = 0; s < uiGameOper::kSeats; ++s) {
        for (int i = 0; i < uiGameOper::kReadyTiles; ++i) {
            EXPECT_NE(bar->tingPaiArr[s][i].get(), nullptr) << s << " " << i;
            EXPECT_NE(bar->paiNumArr[s][i].get(), nullptr) << s << " " << i;
        }
    }

    // Two concealed kongs: the selector shows both tiles, each standing for its offer, and takes
    // touches on them; clicking the right one claims its kong.
    flow_.offers = {PlayerOper(0, PaiOper::OPER_AGANG, 25), PlayerOper(0, PaiOper::OPER_AGANG, 34)};
    bar->ShowOper(flow_.offers);
    bar->sm_gang_click();
    Majiang* right = bar->operPaiArr[1].get();
    ASSERT_TRUE(right->Visible());
    EXPECT_EQ(right->PaiVal(), 34);
    EXPECT_EQ(right->owner, 1);
    EXPECT_TRUE(right->EventsEnable());
    EXPECT_EQ(right->node()->localPosition().x, -40.0f);
    // A touch on its face finds the tile itself, where its click handler sits.
    const auto hit = ui->HitTestUI(ui->WorldToScreen(right->node()->position()));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node, right->node());
    right->eventPai.Raise(right, MjWay::kClick);
    ASSERT_EQ(wire_.claims.size(), 1u);
    EXPECT_EQ(wire_.claims[0].oper, PaiOper::OPER_AGANG);
    EXPECT_EQ(wire_.claims[0].pai, 34);
    EXPECT_FALSE(bar->objSelectShow.lock()->activeSelf());
}

TEST_F(HudTemplatesTest, AScoreSheetLeftBehindByTheTableStillEndsItsHandAndCloses) {
    ASSERT_NE(UIManage::Create(), nullptr);
    eng::UIRoot* ui = eng::UIRoot::Create();
    ui->SetScreenSize(1280, 720);
    eng::Node* frame = eng::Node::Create("frame", ui->content());
    ASSERT_NE(eng::UITemplate::Instantiate("UIPrefabs/TableHud/ScoreScreens", frame), nullptr);
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    uiSuanfen* holder = uiSuanfen::Self();
    ASSERT_NE(holder, nullptr);
    eng::Node* sheet = holder->suanFenFrm->node();
    auto frames = [](float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds)
            eng::Loop::Step(eng::Loop::kFrameSeconds);
    };

    // The player leaves the table a second into the sheet: it goes on out of sight, hands the
    // hand back once and closes, so it is not there when the table shows again.
    flow_.desk.CurrGameState = DeskData::kSettling;
    holder->ShowSuanfen(net::SuanfenRet{}, true);
    frames(1.0f);
    frame->SetActive(false);
    frames(8.0f);
    EXPECT_EQ(flow_.handsOver, 1);
    EXPECT_EQ(flow_.payChecks, 1);
    frame->SetActive(true);
    EXPECT_FALSE(sheet->activeSelf());

    // Back at a table set up for another hand before the sheet came to its end: it closes, but
    // leaves that hand alone.
    holder->ShowSuanfen(net::SuanfenRet{}, true);
    frames(1.0f);
    frame->SetActive(false);
    flow_.desk.CurrGameState = DeskData::kWaiting;
    frame->SetActive(true);
    frames(8.0f);
    EXPECT_EQ(flow_.handsOver, 1);
    EXPECT_FALSE(sheet->activeSelf());
}

TEST_F(HudTemplatesTest, TimedStepsCutOffByHidingTheTableLeaveNothingHalfDoneWhenItShowsAgain) {
    ASSERT_NE(UIManage::Create(), nullptr);
    const auto data = std::filesystem::path(::testing::TempDir()) / "hud_hidden_steps";
    eng::DataDir::Set(data);
    eng::UIRoot* ui = eng::UIRoot::Create();
    ui->SetScreenSize(1280, 720);
    eng::Node* frame = eng::Node::Create("frame", ui->content());
    for (const char* name : {"SeatPanels", "Gifts", "FunctionDrawer", "OperationBar", "ScoreScreens"})
        ASSERT_NE(eng::UITemplate::Instantiate(std::string("UIPrefabs/TableHud/") + name, frame), nullptr)
            << name;
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    uiGameOper* bar = uiGameOper::Self();
    uiUserinfo* seats = uiUserinfo::Self();
    uiEffObj* gifts = uiEffObj::Self();
    uiBtnFunction* drawer = uiBtnFunction::Self();
    uiSuanfen* results = uiSuanfen::Self();
    ASSERT_TRUE(bar && seats && gifts && drawer && results);
    auto frames = [](float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds)
            eng::Loop::Step(eng::Loop::kFrameSeconds);
    };
    auto shown = [](const eng::NodeRef& r) {
        auto n = r.lock();
        return n && n->activeInHierarchy();
    };
    // A gift thrown at a seat leaves no picture of it over the table.
    auto noGiftOver = [&](int seat) {
        return [&, seat]() -> std::string {
            for (const auto& o : gifts->userArr[static_cast<std::size_t>(seat)]->objArr)
                if (shown(o)) return "a gift picture hangs over the table";
            return "";
        };
    };
    net::SuanfenRet settled;
    settled.defen = {1250, -500, -750};

    // Each step starts, the table is hidden that many seconds in (leaving it or losing the
    // connection), comes back later, and shows what the player sees then.
    struct Case {
        const char* step;
        std::function<void()> start;
        float hiddenAfter;
        std::function<void()> back;  // what the player does once the table shows again
        std::function<std::string()> wrong;
    };
    const Case cases[] = {
        {"the bar's message line",
         [&] { bar->showMessage("not now"); },
         0.5f,
         {},
         [&] { return shown(bar->message) ? "the line is still up" : ""; }},
        {"a seat's voice icon",
         [&] { seats->ShowYuYin(1); },
         1.0f,
         {},
         [&] { return shown(seats->labas[1]) ? "the seat still speaks" : ""; }},
        {"a flower in flight", [&] { gifts->ShowEff(1, 0, 5, 3); }, 0.5f, {}, noGiftOver(1)},
        {"an egg landing", [&] { gifts->ShowEff(2, 0, 6, -2); }, 1.0f, {}, noGiftOver(2)},
        {"the stake flying to its place",
         [&] {
             drawer->ShowDijin(100);
             drawer->ShowDijinAni();
         },
         0.2f,
         {},
         [&]() -> std::string {
             if (drawer->txtAni->node()->activeInHierarchy()) return "the big stake text is still up";
             if (!drawer->txtCurrShow->node()->activeInHierarchy()) return "the stake is not in its place";
             return drawer->txtCurrShow->text() == "100" ? ""
                                                         : "the stake reads " + drawer->txtCurrShow->text();
         }},
        {"a picture being taken",
         [&] {
             drawer->transOther.lock()->SetActive(true);
             drawer->sm_pic_click();
         },
         0.0f,
         {},
         [&]() -> std::string {
             if (!shown(drawer->transOther)) return "the drawer stays hidden";
             return drawer->isOnclick ? "every later picture is refused" : "";
         }},
        // The drawer opens the last sheet again, which must show its totals whole.
        {"the sheet's totals, before they roll", [&] { results->ShowSuanfen(settled, true); }, 0.6f,
         [&] { drawer->sm_zhanji_click(); },
         [&]() -> std::string {
             const auto& cols = results->suanFenFrm->itemArr;
             const std::string got = cols[0]->txtDefen->text() + " " + cols[1]->txtDefen->text() + " " +
                                     cols[2]->txtDefen->text();
             return got == "+1250 -500 -750" ? "" : "the totals read \"" + got + "\"";
         }},
        {"the sheet's totals, mid-roll", [&] { results->ShowSuanfen(settled, true); }, 1.2f,
         [&] { drawer->sm_zhanji_click(); },
         [&]() -> std::string {
             const auto& cols = results->suanFenFrm->itemArr;
             const std::string got = cols[0]->txtDefen->text() + " " + cols[1]->txtDefen->text() + " " +
                                     cols[2]->txtDefen->text();
             return got == "+1250 -500 -750" ? "" : "the totals read \"" + got + "\"";
         }},
    };
    flow_.desk.CurrGameState = DeskData::kSettling;
    for (const Case& c : cases) {
        c.start();
        frames(c.hiddenAfter);
        frame->SetActive(false);
        frames(9.0f);
        frame->SetActive(true);
        if (c.back) c.back();
        frames(0.5f);
        EXPECT_EQ(c.wrong(), "") << c.step;
    }
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace mj

namespace mj {
namespace {

TEST(ScreenEdge, CornerControlsMoveInAndUpOnASquarerScreen) {
    ScreenEdge left, rightTop, free;
    left.horizontal = -1;
    rightTop.horizontal = 1;
    rightTop.vertical = 1;
    const glm::vec2 wide{ScreenEdge::kLayoutHalfWidth, ScreenEdge::kLayoutHalfHeight};
    const glm::vec2 squarer{400, 300};  // a 4:3 screen's layout
    EXPECT_EQ(left.ShiftFor(wide), glm::vec2(0));
    EXPECT_EQ(left.ShiftFor(squarer), glm::vec2(27, 0));
    EXPECT_EQ(rightTop.ShiftFor(squarer), glm::vec2(-27, 60));
    EXPECT_EQ(free.ShiftFor(squarer), glm::vec2(0));
}

}  // namespace
}  // namespace mj
