#include "table/flow/game_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>

#include "data/desk.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/ui/root.h"
#include "engine/ui/templates.h"
#include "net/game_msg.h"
#include "net/message_logic.h"
#include "table/discard_row.h"
#include "table/effects.h"
#include "table/hands.h"
#include "table/meld_row.h"
#include "table/table_art.h"
#include "table/table_camera.h"
#include "table/table_scene.h"
#include "table/tile_object.h"
#include "table_hud/hud_fakes.h"
#include "table_hud/hud_self.h"
#include "table_hud/operation_bar/offer_layout.h"
#include "table_hud/operation_bar/operation_bar.h"

namespace mj {
namespace {

// Records what the controller asks of the HUD and the lobby.
struct RecordingHud : FlowHud, FlowLobby {
    bool bar = true;
    std::vector<std::pair<int, std::string>> piao;
    std::vector<std::pair<int, float>> countdowns;
    std::vector<bool> checks;  // CheckOper's flgdachu
    std::vector<std::string> dialogs;
    int leaves = 0;
    std::vector<int> afterHand;

    bool HasOperationBar() const override { return bar; }
    void CheckOper(bool flgdachu, std::uint8_t) override { checks.push_back(flgdachu); }
    void ShowCountdown(std::uint8_t kind, float s) override { countdowns.emplace_back(kind, s); }
    void ShowPiaoFen(int seat, const std::string& label) override { piao.emplace_back(seat, label); }
    void ShowPiao(std::uint8_t max) override { piaoAsked.push_back(max); }
    void EndChoices() override { ++choicesEnded; }
    std::vector<int> piaoAsked;
    int choicesEnded = 0;
    void ShowAfterHandButtons(std::uint8_t kind) override { afterHand.push_back(kind); }
    void ShowGirlTips(const std::string& text, std::function<void()> done) override {
        dialogs.push_back(text);
        if (done) done();
    }
    void LeaveGame() override { ++leaves; }
};

class GameRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        Desk::ResetForTest();
        Desk::InitDeskPlayer();
        auto text = std::make_shared<CNString>();
        text->Sf_BuPiao = "不漂";
        text->Sf_Piao = "漂";
        GameString::cnString = text;
        GameRun::InstallHud(&hud);
        GameRun::InstallLobby(&hud);
        run = eng::Node::Create("GameRun")->AddComponent<GameRun>();
        eng::Loop::Step(eng::Loop::kFrameSeconds);
        run->G_Init(true);
    }
    void TearDown() override {
        GameRun::InstallHud(nullptr);
        GameRun::InstallLobby(nullptr);
        eng::SceneManager::Reset();
        Desk::ResetForTest();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds)
            eng::Loop::Step(eng::Loop::kFrameSeconds);
    }

    RecordingHud hud;
    GameRun* run = nullptr;
};

TEST_F(GameRunTest, InstallsItselfAsTheTableHandler) {
    EXPECT_EQ(net::GameMsg::table, run);
    EXPECT_EQ(GameRun::Self(), run);
    EXPECT_NE(TableLinks::Flow(), nullptr);
}

TEST_F(GameRunTest, TheDeskStakeIsHeldAtTheIntRangeInsteadOfWrapping) {
    run->G_SetCaifu(30, 100);
    EXPECT_EQ(run->currDeskData.DeskDijin, 3000);
    run->G_SetCaifu(0x3cad0001, 0x7fff);  // as a damaged frame once carried
    EXPECT_EQ(run->currDeskData.DeskDijin, std::numeric_limits<std::int32_t>::max());
    run->G_SetCaifu(-0x10000, 0x10000);
    EXPECT_EQ(run->currDeskData.DeskDijin, std::numeric_limits<std::int32_t>::min());
}

TEST_F(GameRunTest, PiaoChoicesLabelTheSeatAndTheStartKeepsTheHandData) {
    run->G_PlayerSelectPiao(1, 3, 1);
    run->G_PlayerSelectPiao(2, 3, 4);
    run->G_PlayerSelectPiao(kNoSeat, 3, 4);  // a choice without a seat is dropped
    ASSERT_EQ(hud.piao.size(), 2u);
    EXPECT_EQ(hud.piao[0], (std::pair<int, std::string>{1, "不漂"}));
    EXPECT_EQ(hud.piao[1], (std::pair<int, std::string>{2, "漂 3"}));
    EXPECT_EQ(run->popList[1], PaiOper::OPER_BUPIAO);
    EXPECT_EQ(run->popList[2], PaiOper::OPER_PIAO3);

    // A start after the last score sheet resets the rows but not the hand data, and never keeps a
    // winner from the hand before.
    run->currDeskData.CurrGameState = DeskData::kAfterSettlement;
    run->currDeskData.JiaBeiVal[1] = 2;
    run->currDeskData.HaveHupai[2] = true;
    run->G_PlayerSelectPiao(kNoSeat, 0, 0);
    EXPECT_EQ(run->currDeskData.CurrGameState, DeskData::kPlaying);
    EXPECT_EQ(run->currDeskData.JiaBeiVal[1], 2);
    EXPECT_FALSE(run->currDeskData.HaveHupai[2]);
    EXPECT_EQ(run->piaoMax, 0);
}

TEST_F(GameRunTest, ThePiaoIsAskedOnlyWhileTheHandStillWaitsForIt) {
    const auto kinds = [&] {
        std::vector<int> k;
        for (const auto& c : hud.countdowns) k.push_back(c.first);
        return k;
    };
    // The double-stake choice closes in time: the piao panel opens with its countdown.
    run->G_PlayerSelectPiao(0, 3, 0);
    run->waitForPiao();
    Run(1.0f);
    EXPECT_EQ(hud.piaoAsked, std::vector<int>{3});
    EXPECT_EQ(kinds(), std::vector<int>{4});

    // Next hand, the player dallies over the double stake until the server has chosen for him:
    // the late piao step asks nothing and sends nothing.
    hud.piaoAsked.clear();
    hud.countdowns.clear();
    run->G_PlayerSelectPiao(0, 3, 0);
    run->G_PlayerSelectPiao(0, 3, 1);
    run->waitForPiao();
    Run(1.0f);
    EXPECT_TRUE(hud.piaoAsked.empty());
    EXPECT_TRUE(kinds().empty());

    // And the deal, come before the piao step, ends the choices still on screen.
    run->G_PlayerSelectPiao(0, 3, 0);
    run->waitForPiao();
    run->G_Begin(0, {1, 2, 0, 0}, {});
    Run(1.0f);
    EXPECT_TRUE(hud.piaoAsked.empty());
    EXPECT_EQ(hud.choicesEnded, 1);
}

TEST_F(GameRunTest, OnlyTheTablesOwnPictureShowsTheAdvertisementSurface) {
    eng::Node* strip = eng::Node::Create("advert");
    auto* surface = strip->AddComponent<eng::MeshRenderer>();
    const auto shared = std::make_shared<eng::Material>();
    surface->material = shared;
    strip->SetActive(false);
    run->ad_Material = surface;
    eng::Image picture;
    picture.width = 2;
    picture.height = 1;
    picture.pixels.assign(8, 200);

    run->GetimgCallback(1, &picture, GameRun::kAdPictureArg);  // a failed download
    run->GetimgCallback(0, &picture, 2);                       // someone else's picture
    picture.width = 3;                                         // pixels that do not fit the size
    run->GetimgCallback(0, &picture, GameRun::kAdPictureArg);
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_EQ(surface->material, shared);

    picture.width = 2;
    run->GetimgCallback(0, &picture, GameRun::kAdPictureArg);
    EXPECT_TRUE(strip->activeSelf());
    ASSERT_NE(surface->material, nullptr);
    ASSERT_NE(surface->material->texture, nullptr);
    EXPECT_EQ(surface->material->texture->width(), 2);
    EXPECT_EQ(shared->texture, nullptr);  // the picture is this surface's alone
}

TEST_F(GameRunTest, ATurnWithoutADrawOffersOnTheHandAndRunsTheDiscardCountdown) {
    run->currDeskData.CurrGameState = DeskData::kPlaying;
    run->mjHelper.AddPai(std::vector<std::uint8_t>{10, 11, 12, 13, 14, 15, 21, 22, 23, 32, 32, 5, 5, 5});
    run->G_Qipai(0, PaiOper::OPER_FAPAI, 0, 30);
    EXPECT_EQ(run->currDeskData.DeskLeftPai, 29);
    EXPECT_EQ(run->currDeskData.CurrPlayerIndex, 0);
    ASSERT_FALSE(run->mjHelper.CurrOper.empty());
    EXPECT_EQ(run->mjHelper.CurrOper[0].Oper, PaiOper::OPER_HU);
    EXPECT_EQ(hud.checks, std::vector<bool>{false});
    ASSERT_EQ(hud.countdowns.size(), 1u);
    EXPECT_EQ(hud.countdowns[0], (std::pair<int, float>{2, GameRun::kClaimSeconds}));

    hud.checks.clear();
    run->G_Qipai(1, PaiOper::OPER_FAPAI, 0, 29);  // another seat's: nothing to offer
    EXPECT_TRUE(hud.checks.empty());
}

TEST_F(GameRunTest, PassingOutOfAShowHandDropsTheHiddenTripletsAsATimeOutDoes) {
    run->currDeskData.CurrGameState = DeskData::kPlaying;
    for (bool timeOut : {false, true}) {
        run->canliangdao = run->isliangpaiing = run->isAnpuing = true;
        run->Anpu = {10};
        run->canAnpu = {10, 33};
        if (timeOut)
            run->DaojishiOver();
        else
            run->LiangDaoGuo();
        EXPECT_FALSE(run->isliangpaiing) << timeOut;
        EXPECT_FALSE(run->isAnpuing) << timeOut;
        EXPECT_TRUE(run->Anpu.empty()) << "a later show-hand must not hide these: " << timeOut;
        EXPECT_TRUE(run->canAnpu.empty()) << timeOut;
    }
}

TEST_F(GameRunTest, AnotherSeatsDiscardIsCheckedOnlyWhileItIsCurrent) {
    run->currDeskData.CurrGameState = DeskData::kPlaying;
    run->mjHelper.AddPai(std::vector<std::uint8_t>{14, 14, 21});
    // No rows: the discard never becomes the table's current one, so the check is skipped.
    run->G_Oper(1, PaiOper::OPER_CHUPAI, 14, 0);
    Run(0.3f);
    EXPECT_TRUE(hud.checks.empty());
    EXPECT_EQ(run->mjHelper.DeskShow[14], 1);
}

TEST_F(GameRunTest, AReconnectAtTheOwnTurnRestoresTheWallAndTheTurnFromAShortLog) {
    for (std::uint8_t i = 0; i < 3; ++i) {
        Desk::Players[i]->Enable = true;
        Desk::Players[i]->SetSiteid(i);
    }
    run->currDeskData.DeskLeftPai = 40;
    run->currDeskData.CurrPlayerIndex = 2;
    net::ReconnectSnapshot r;
    r.handCounts = {14, 13, 13};
    r.myTiles = {10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 36, 6};
    r.leftNum = 12;
    r.dealerIndex = 0;
    r.waitfor = 1;  // the local player draws and throws
    r.lastpai = 6;
    // A discard of seat 1, one of a seat the desk does not know, and a pung whose log was cut
    // after its first entry: what is there counts, nothing is read beyond the log.
    r.groups = {{3, 1, 14, 0}, {3, 9, 15, 0}, {7, 2, 20, 0}};
    r.piao = {2, 2, 2};
    run->G_ReConnect(r);
    EXPECT_EQ(run->currDeskData.DeskLeftPai, 12);
    EXPECT_EQ(run->currDeskData.CurrPlayerIndex, 0);
    EXPECT_EQ(run->mjHelper.DeskShow[14], 1);
    EXPECT_EQ(run->mjHelper.DeskShow[15], 0);
    EXPECT_EQ(run->mjHelper.DeskShow[20], 0);
    EXPECT_EQ(run->mjHelper.MyHandsPai[6], 0) << "the tile to draw again is out of the hand";
    Run(0.6f);
    EXPECT_EQ(run->mjHelper.MyHandsPai[6], 1) << "and drawn once the table is shown";
    ASSERT_FALSE(hud.countdowns.empty());
    EXPECT_EQ(hud.countdowns.back(), (std::pair<int, float>{2, GameRun::kClaimSeconds}));
}

TEST_F(GameRunTest, RefusalsShowTheServersTextAndLeave) {
    run->OnDesk(net::DeskChange::kRefused, "桌子已满");
    CurrRoomInfo none;
    run->OnRoomAnswer(0, 0, none, "房间已关闭");
    EXPECT_EQ(hud.dialogs, (std::vector<std::string>{"桌子已满", "房间已关闭"}));
    EXPECT_EQ(hud.leaves, 2);

    // Leaving the room with too many coins says why first; otherwise it leaves at once.
    run->EnterRoomRet = EnterRoomCheck::kAboveMaximum;
    run->OnRoomAnswer(1, 2, none, "");
    EXPECT_EQ(hud.dialogs.size(), 3u);
    run->EnterRoomRet = 0;
    run->OnRoomAnswer(1, 2, none, "");
    EXPECT_EQ(hud.dialogs.size(), 3u);
    EXPECT_EQ(hud.leaves, 4);
}

TEST_F(GameRunTest, TheAnswerToALeaveSentBeforeTheNextRoomEntryKeepsThePlayerAtTheTable) {
    // Room answers go through the real decoder, as they come from the server.
    auto answer = [](std::vector<std::uint8_t> body) {
        net::MessageData m;
        m.MessageCmd = 2;
        m.MessageSCmd = 11;
        m.MessageSize = static_cast<std::uint16_t>(body.size());
        m.MessageValue = std::move(body);
        (void)net::MessageLogic::DecodeGameMsg(m);
    };
    const std::vector<std::uint8_t> left{1, 2};
    std::vector<std::uint8_t> entered{1, 1, 7, 0, 0, 0};  // ok, entered room 7
    entered.resize(6 + 1 + 4 + 4 + 1 + 4 + 1 + 1 + 4, 0);
    net::MessageLogic::ResetForTest();
    Room::currRoomInfo.roomIndex = 7;

    // He leaves the table for the hall and asks for a room again before the leave is answered:
    // the answer to that leave comes to the table he is joining, and must not send him back.
    (void)net::MessageLogic::SendMsg_2_11(2, 7, 0, 0, 0, 0);
    (void)net::MessageLogic::SendMsg_2_11(1, 7, 0, 0, 0, 0);
    answer(left);
    EXPECT_EQ(hud.leaves, 0);
    answer(entered);
    EXPECT_EQ(Room::currRoomInfo.roomIndex, 7);

    // With the entry answered, a room-left answer takes him off the table again; so does one
    // after a refused entry.
    answer(left);
    EXPECT_EQ(hud.leaves, 1);
    (void)net::MessageLogic::SendMsg_2_11(1, 7, 0, 0, 0, 0);
    answer({3, 0x78});
    answer(left);
    EXPECT_EQ(hud.leaves, 3);
    net::MessageLogic::ResetForTest();
}

TEST_F(GameRunTest, TheEndOfTheScoreSheetContinuesOrOffersTheButtons) {
    run->currDeskData.rec4_100Cmd = GameRun::kContinueCmd;
    run->G_SuanFenOver();
    EXPECT_TRUE(run->CanContinue);
    EXPECT_TRUE(hud.afterHand.empty());

    // A room that is not in the list sets no minimum.
    Room::RoomList.clear();
    Room::currRoomInfo.roomIndex = 7;
    run->menkan = 123;
    run->currDeskData.rec4_100Cmd = 0;
    run->G_SuanFenOver();
    EXPECT_FALSE(run->CanContinue);
    EXPECT_EQ(run->menkan, 0);
    EXPECT_EQ(hud.afterHand, std::vector<int>{GameRun::kAfterHandContinue});
    EXPECT_EQ(run->currDeskData.CurrGameState, DeskData::kAfterSettlement);
}

// The controller over the hand and discard rows, as the table scene has them.
// What the table fixtures below share: a fresh scene and desk, the table's art, the recording HUD
// installed, and a clock to run.
class TableFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        Desk::ResetForTest();
        Desk::InitDeskPlayer();
        art::RegisterTableArt();
        GameRun::InstallHud(&hud);
    }
    void TearDown() override {
        GameRun::InstallHud(nullptr);
        PaiArr::ResetShared();
        eng::SceneManager::Reset();
        Desk::ResetForTest();
    }
    static void Run(float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds)
            eng::Loop::Step(eng::Loop::kFrameSeconds);
    }

    RecordingHud hud;
};

class GameRunRowsTest : public TableFixture {
  protected:
    void SetUp() override {
        TableFixture::SetUp();
        eng::Node* table = eng::Node::Create("GameRun");
        hands = table->AddComponent<HandsPai>();
        discards = table->AddComponent<DachuPai>();
        melds = table->AddComponent<CpgPai>();
        for (int s = 0; s < 3; ++s) {
            melds->keyPoint.push_back(eng::Node::Create("meld", table));
            hands->keyPoint.push_back(eng::Node::Create("hand", table));
            discards->keyPoint.push_back(eng::Node::Create("discard", table));
            discards->DachuPoint[static_cast<std::size_t>(s)] = eng::Node::Create("point", table);
        }
        run = table->AddComponent<GameRun>();
        eng::Loop::Step(eng::Loop::kFrameSeconds);
        run->G_Init(true);
        run->currDeskData.CurrGameState = DeskData::kPlaying;
        const std::vector<std::uint8_t> tiles{10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 24};
        run->mjHelper.AddPai(tiles);
        hands->SetPlayerHandsPai(0, tiles);
        for (Majiang* m : hands->AllPai[0]) {
            if (m->PaiVal() != 0) m->SetVisible(true);
        }
        hands->OpenEvents(true);
    }
    [[nodiscard]] int InHand(std::uint8_t v) const {
        return static_cast<int>(std::count_if(hands->AllPai[0].begin(), hands->AllPai[0].end(),
                                              [v](Majiang* m) { return m->Visible() && m->PaiVal() == v; }));
    }
    [[nodiscard]] std::vector<int> Discarded() const {
        std::vector<int> out;
        for (Majiang* m : discards->AllPai[0]) {
            if (m->Visible()) out.push_back(m->PaiVal());
        }
        return out;
    }
    Majiang* Tile(std::uint8_t v) const {
        for (Majiang* m : hands->AllPai[0]) {
            if (m->Visible() && m->PaiVal() == v) return m;
        }
        return nullptr;
    }

    HandsPai* hands = nullptr;
    DachuPai* discards = nullptr;
    CpgPai* melds = nullptr;
    GameRun* run = nullptr;
};

TEST_F(GameRunRowsTest, ADiscardTheDealerMakesForThePlayerLeavesHisHandOnce) {
    // The player taps a tile: it goes at once, and the dealer's echo of it moves nothing more.
    run->playerHandsPai_eventsHandsPai(Tile(24), MjWay::kClick);
    Run(0.5f);
    run->G_Oper(0, PaiOper::OPER_CHUPAI, 24, 0);
    Run(0.5f);
    EXPECT_EQ(InHand(24), 1);
    EXPECT_EQ(Discarded(), std::vector<int>{24});

    // Time runs out on the next turn and the dealer throws the tile for him.
    for (Majiang* m : hands->AllPai[0]) {
        if (m->Visible()) continue;
        m->SetVisible(true);  // his next draw
        m->SetPaiVal(17);
        break;
    }
    run->G_Oper(0, PaiOper::OPER_CHUPAI, 10, 0);
    Run(0.5f);
    EXPECT_EQ(InHand(10), 0);
    EXPECT_EQ(Discarded(), (std::vector<int>{24, 10}));
}

// Signing in again after a lost connection: the table comes back and is reset as it is shown,
// and the dealer's snapshot of the running hand follows a moment later.
class ReconnectRowsTest : public GameRunRowsTest {
  protected:
    void SetUp() override {
        GameRunRowsTest::SetUp();
        for (std::uint8_t i = 0; i < 3; ++i) {
            Desk::Players[i]->Enable = true;
            Desk::Players[i]->SetSiteid(i);
        }
    }
    [[nodiscard]] std::vector<int> OwnHand() const {
        std::vector<int> out;
        for (Majiang* m : hands->AllPai[0]) {
            if (m->Visible()) out.push_back(m->PaiVal());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    [[nodiscard]] std::vector<int> OwnMelds() const {
        std::vector<int> out;
        for (Majiang* m : melds->AllPai[0]) {
            if (m->Visible()) out.push_back(m->PaiVal());
        }
        return out;
    }
    static net::ReconnectSnapshot Snapshot(std::vector<std::uint8_t> mine) {
        net::ReconnectSnapshot r;
        r.handCounts = {static_cast<std::uint8_t>(mine.size()), 13, 13};
        r.myTiles = std::move(mine);
        r.leftNum = 40;
        r.dealerIndex = 0;
        r.piao = {2, 2, 2};
        return r;
    }
};

TEST_F(ReconnectRowsTest, ADealCutOffHalfWayLaysNoTileIntoTheRebuiltHand) {
    const std::vector<std::uint8_t> dealt{5, 5, 10, 10, 10, 12, 13, 14, 16, 33, 34, 35, 37, 40};
    run->G_Init(true);
    run->G_Begin(0, {1, 2, 0, 0}, dealt);
    Run(7.3f);  // the dice have rolled and the first tiles are in the hands
    ASSERT_FALSE(OwnHand().empty());
    ASSERT_LT(OwnHand().size(), dealt.size());

    run->G_Init(true);  // the table is shown again on the new sign-in
    Run(1.0f);          // while it loads, the interrupted deal would go on to its last tiles
    // Meanwhile the dealer, playing for the player, threw his circle nine.
    auto r = Snapshot({5, 5, 10, 10, 10, 12, 13, 14, 16, 33, 34, 35, 37});
    r.groups = {{3, 0, 40, 0}};
    run->G_ReConnect(r);
    Run(3.0f);
    EXPECT_EQ(OwnHand(), (std::vector<int>{5, 5, 10, 10, 10, 12, 13, 14, 16, 33, 34, 35, 37}));
}

TEST_F(ReconnectRowsTest, AMeldThatArrivedBeforeTheSnapshotIsLaidOnce) {
    // Back at the desk, the hand goes on before the snapshot comes: the dealer, still playing for
    // the player, claims the right-hand seat's red dragon for him.
    run->G_Init(true);
    const std::vector<std::uint8_t> before{5, 5, 10, 10, 10, 12, 13, 14, 16, 33, 34, 37, 37};
    run->mjHelper.AddPai(before);
    hands->SetPlayerHandsPai(0, before);
    for (Majiang* m : hands->AllPai[0]) {
        if (m->PaiVal() != 0) m->SetVisible(true);
    }
    run->G_Oper(0, PaiOper::OPER_PENG, 37, 0);
    Run(0.5f);
    ASSERT_EQ(OwnMelds(), (std::vector<int>{37, 37, 37}));

    auto r = Snapshot({5, 5, 10, 10, 10, 12, 13, 14, 16, 33, 34});
    r.groups = {{7, 1, 37, 0}, {7, 0, 37, 0}, {7, 0, 37, 0}};
    run->G_ReConnect(r);
    Run(1.0f);
    EXPECT_EQ(OwnMelds(), (std::vector<int>{37, 37, 37}));
    EXPECT_EQ(OwnHand(), (std::vector<int>{5, 5, 10, 10, 10, 12, 13, 14, 16, 33, 34}));
}

// The show-hand choice across the seam: the controller and its hand row under the operation bar
// of the table's HUD, the bar's calls reaching the controller through its own links.
class ShowHandSeamTest : public GameRunRowsTest {
  protected:
    // What the table's wiring does with these calls: hands them to the bar.
    struct BarHud : FlowHud {
        bool HasOperationBar() const override { return uiGameOper::Self() != nullptr; }
        void CheckOper(bool flgdachu, std::uint8_t tile) override {
            uiGameOper::Self()->CheckOper(flgdachu, tile);
        }
        void ShowOffers(const std::vector<PlayerOper>& offers) override {
            uiGameOper::Self()->checkOper(offers);
        }
        void HideOper() override { uiGameOper::Self()->Hide(); }
    };

    void SetUp() override {
        GameRunRowsTest::SetUp();
        eng::Resources::AddRoot(std::filesystem::path(MJ_BUILD_DIR) / "assets");
        eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
        RegisterTableHudTypes();
        ui = eng::UIRoot::Create();
        ui->SetScreenSize(1280, 720);
        ASSERT_NE(eng::UITemplate::Instantiate("UIPrefabs/TableHud/OperationBar", ui->content()), nullptr);
        eng::Loop::Step(eng::Loop::kFrameSeconds);
        bar = uiGameOper::Self();
        ASSERT_NE(bar, nullptr);
        GameRun::InstallHud(&barHud);
        TableLinks::Set(TableLinks::Flow(), &wire);

        // A fresh hand of 13 that is one tile from showing.
        run->G_Init(true);
        run->currDeskData.CurrGameState = DeskData::kPlaying;
        const std::vector<std::uint8_t> tiles{5, 5, 5, 12, 12, 12, 13, 13, 33, 34, 35, 36, 37};
        run->mjHelper.AddPai(tiles);
        hands->SetPlayerHandsPai(0, tiles);
        for (Majiang* m : hands->AllPai[0]) {
            if (m->PaiVal() != 0 && m != hands->AllPai[0][0]) m->SetVisible(true);
        }
        hands->OpenEvents(true);
    }
    void TearDown() override {
        TableLinks::Set(TableLinks::Flow(), nullptr);
        GameRunRowsTest::TearDown();
    }
    [[nodiscard]] std::vector<int> Touchable() const {
        std::vector<int> out;
        for (Majiang* m : hands->AllPai[0]) {
            if (m->Visible() && m->EventsEnable()) out.push_back(m->PaiVal());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    BarHud barHud;
    test::FakeWire wire;
    eng::UIRoot* ui = nullptr;
    uiGameOper* bar = nullptr;
};

TEST_F(ShowHandSeamTest, AfterHidingATripletOnlyTheDiscardsThatStillShowTheHandAreTouchable) {
    EXPECT_EQ(hands->HandState(), run) << "the hands read the controller's hand";
    run->G_Qipai(0, PaiOper::OPER_FAPAI, 14, 50);  // the draw that makes the hand ready
    Run(0.5f);
    ASSERT_TRUE(bar->ButtonShown(OperButton::ShowHand));
    EXPECT_EQ(run->Ancandachu, (std::vector<int>{13, 14}));

    bar->sm_Liangdao_click();
    EXPECT_EQ(Touchable(), (std::vector<int>{5, 5, 5, 12, 12, 12})) << "only triplets that may stay hidden";
    run->playerHandsPai_eventsHandsPai(Tile(12), MjWay::kClick);
    EXPECT_EQ(run->Anpu, std::vector<std::uint8_t>{12});

    // Hiding the 12s leaves 13 a discard that breaks the ready hand: only 14 may go now.
    bar->sm_Anpu_click();
    EXPECT_EQ(run->Ancandachu, std::vector<int>{14});
    EXPECT_EQ(Touchable(), std::vector<int>{14});

    run->playerHandsPai_eventsHandsPai(Tile(14), MjWay::kClick);
    Run(0.3f);
    EXPECT_FALSE(run->isliangpaiing);
    EXPECT_EQ(InHand(14), 0);
    EXPECT_EQ(Discarded(), std::vector<int>{14});
}

// The table as its scene lays it out: the controller with the hand row and the effects, the
// camera beside it under the scene's root, entered and at its play pose.
class TableResetTest : public TableFixture {
  protected:
    static constexpr int kZimo = static_cast<int>(EffectNameIndex::Zimo);
    static constexpr int kHu = static_cast<int>(EffectNameIndex::Hu);
    static constexpr int kPeng = static_cast<int>(EffectNameIndex::Peng);

    void SetUp() override {
        TableFixture::SetUp();
        eng::Node* root = eng::Node::Create(kGameScene);
        eng::Node* eye = eng::Node::Create("Camera3D", root);
        eye->SetPosition({0, 11.2f, -9.9f});
        camera = eye->AddComponent<CameraAni>();
        eng::Node* table = eng::Node::Create("GameRun", root);
        hands = table->AddComponent<HandsPai>();
        effects = table->AddComponent<EffectHelper>();
        for (int s = 0; s < 3; ++s) {
            hands->keyPoint.push_back(eng::Node::Create("hand", table));
            effects->KeyPoint.push_back(eng::Node::Create("fx", table));
        }
        run = table->AddComponent<GameRun>();
        eng::Loop::Step(eng::Loop::kFrameSeconds);
        run->G_Init(true);
        run->G_CameraAni();
        Run(1.5f);
        ASSERT_TRUE(AtPlayPose());
    }
    void TearDown() override {
        net::MessageLogic::OnSuanFenOver();
        TableFixture::TearDown();
    }
    [[nodiscard]] bool AtPlayPose() const {
        const eng::Node* n = camera->node();
        return glm::distance(n->position(), camera->beginPos) < 1e-3f &&
               std::abs(glm::dot(n->rotation(), camera->beginQuat)) > 1.0f - 1e-5f;
    }

    CameraAni* camera = nullptr;
    HandsPai* hands = nullptr;
    EffectHelper* effects = nullptr;
    GameRun* run = nullptr;
};

TEST_F(TableResetTest, AWinCutOffInItsSettlementLeavesNothingOfItOverTheNextHand) {
    const std::vector<std::uint8_t> tiles{5, 5, 5, 12, 12, 12, 13, 13, 13, 33, 34, 35, 36, 36};
    hands->SetPlayerHandsPai(0, tiles);
    for (Majiang* m : hands->AllPai[0]) m->SetVisible(true);
    run->currDeskData.CurrGameState = DeskData::kPlaying;
    run->G_Oper(0, PaiOper::OPER_HU, 36, 0);
    run->G_Suanfen(net::SuanfenRet{});
    // The connection is lost a moment into the settlement: the camera looks at the winning hand
    // and the win's brush characters are still up when the table is hidden.
    Run(1.6f);
    ASSERT_FALSE(AtPlayPose());
    ASSERT_EQ(effects->ShownCount(kZimo), 1u);
    run->Hide();
    Run(2.0f);

    // Signed in again, the player sits down at the same table, shown and reset.
    run->Show();
    run->G_Init(true);
    Run(0.5f);
    EXPECT_TRUE(AtPlayPose()) << "the next hand is seen from where the camera looked at the old one";
    EXPECT_EQ(effects->ShownCount(kZimo), 0u);
    EXPECT_EQ(effects->ShownCount(kHu), 0u);
}

TEST_F(TableResetTest, AnEffectOfTheNewHandKeepsItsTimeAfterAResetEndedTheOldOnes) {
    // The right-hand seat pungs just before the table is reset; the pooled brush characters are
    // taken again at once for the next hand's pung and keep their 1.5 s.
    run->G_Oper(1, PaiOper::OPER_PENG, 37, 0);
    Run(1.0f);
    run->G_Init(true);
    EXPECT_EQ(effects->ShownCount(kPeng), 0u);
    run->G_Oper(2, PaiOper::OPER_PENG, 12, 0);
    Run(1.0f);
    EXPECT_EQ(effects->PoolSize(kPeng), 1u);
    EXPECT_EQ(effects->ShownCount(kPeng), 1u) << "the old timer hid the new effect";
    Run(0.6f);
    EXPECT_EQ(effects->ShownCount(kPeng), 0u);
}

}  // namespace
}  // namespace mj
