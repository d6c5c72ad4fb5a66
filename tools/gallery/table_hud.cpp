// Gallery entries for the table's HUD and settlement screens, over a bare felt with three seated
// players. Each entry clears the previous entry's stage, so every picture shows one screen.

#include <memory>
#include <vector>

#include "app/client.h"
#include "data/desk.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"
#include "table/table_art.h"
#include "table_hud/chat/table_chat.h"
#include "table_hud/choices/piao_panel.h"
#include "table_hud/countdown/countdown.h"
#include "table_hud/frame/after_hand_panel.h"
#include "table_hud/frame/function_drawer.h"
#include "table_hud/frame/loudspeaker_line.h"
#include "table_hud/frame/toast.h"
#include "table_hud/operation_bar/operation_bar.h"
#include "table_hud/results/score_sheet.h"
#include "table_hud/seats/player_card.h"
#include "table_hud/seats/seat_panels.h"
#include "table_hud/table_link.h"
#include "tests/table_hud/hud_fakes.h"
#include "tools/gallery/gallery.h"
#include "ui/lobby/ui_manage.h"

namespace {

using namespace mj;

// A hand in progress as the gallery shows it: offers, a shown hand, a stake. What the HUD sends
// back is kept, as the HUD's tests keep it, and goes nowhere.
class GalleryTable : public mj::test::FakeFlow, public mj::test::FakeWire {
  public:
    // The same three tiles for whichever seat is asked about; the uiGameOper entry passes them
    // again as its waits.
    std::vector<std::uint8_t> CurrCanhuPai(int) override { return {22, 25, 28}; }
    // Gives the waiting tiles different counts: 22 % 4 is 2, 25 % 4 is 1 and 28 % 4 is 0, so a
    // tile with none left is among them.
    int GetDeskNoShow(std::uint8_t tile) override { return tile % 4; }
    // A constant, so that nothing reckoned from the table's clock differs between runs.
    std::int64_t TimeServer() override { return 1000; }
    bool IsInGameing() override { return true; }
};

// TableLinks is given pointers to this object, so it has to outlive every stage; a local static
// does. Its contents also last from entry to entry.
GalleryTable& Table() {
    static GalleryTable table;
    return table;
}

constexpr int kFeltDepth = 150;  // over whatever scene is loaded, under every HUD panel

// Remembers the current stage between entries so that the next one can remove it. Locking it gives
// nothing before the first stage, or once the node is gone.
eng::NodeRef& StageRef() {
    static eng::NodeRef stage;
    return stage;
}

// Writes all three seats anew for each stage. The site id equals the index, so seats 0, 1 and 2 in
// the entries are the players in this order.
void SeatPlayers() {
    Desk::InitDeskPlayer();
    const char* nicks[3] = {"清风徐来", "麻将小王子", "好运常在"};
    // The second amount, 5000000000, is beyond the 32-bit limit of 2147483647, hence the 64-bit
    // type; it also shows how the panels fit a very large number.
    const std::int64_t coins[3] = {1586000, 5000000000, 98620};
    for (int i = 0; i < 3; ++i) {
        Player& p = *Desk::Players[static_cast<std::size_t>(i)];
        p.SetNick(nicks[i]);
        p.SetCoin(CoinKind::kCoin, coins[i]);
        p.SetCoin(CoinKind::kCharm, 120 + 40 * i);
        p.SetTouX(i == 2 ? 5 : i + 1);
        p.SetSiteid(static_cast<std::uint8_t>(i));
        p.SetGameWinNum(30 + 7 * i);
        p.SetGameLoseNum(22 + i);
        p.SetAutograph(i == 1 ? "打牌讲究一个稳字" : "");
        p.Enable = true;
        p.m_Uid = 1052300 + 17 * i;
        p.MotoringID = i == 1 ? 20 : 0;  // one of them drives the sports car
    }
}

// The felt stands in for the table the HUD is drawn over, which the game has loaded long before,
// tiles and all: the rows dress their tiles as the table opens, so the faces the operation bar's
// claim choices show are loaded by then.
[[maybe_unused]] const GalleryPreparation kFelt([] {
    // Loads the table's sprites ahead of time, among them the table/felt that Stage() draws.
    eng::Sprites::Preload("table");
    art::RegisterTableArt();
    (void)ResHelper::Self().GetMjMaterial(MjColor::normal);
});

// A fresh stage: the felt, then the named HUD templates on it. Returns the stage.
eng::Node* Stage(std::initializer_list<const char*> templates) {
    UIManage::Create();
    UIManage::Self().HideAll();
    RegisterTableHudTypes();
    // Each text table is loaded only if it is not there yet, since other entries or the start-up
    // may have done so.
    if (!GameString::cnString) GameString::Init();
    if (!ConstString::Constring) ConstString::Init();
    SeatPlayers();
    // The players, the desk and the links are all in place before a template is instantiated, so a
    // panel that asks for them as it wakes finds this table's values.
    Table().desk.DeskDijin = 500;
    Table().desk.JiaBeiVal = {2, 1, 1, 1};
    TableLinks::Set(&Table(), &Table());
    if (auto old = StageRef().lock()) {
        old->Destroy();
        Client::Frame(Client::Drawing::None);  // the old screens go before the new ones take their places
    }
    eng::Node* root = UIManage::Self().root.lock().get();
    eng::Node* stage = eng::Node::Create("table_hud_stage", root);
    stage->SetLayer(eng::Layers::Get("UI"));
    stage->AddComponent<eng::UIPanel>()->SetDepth(kFeltDepth);
    auto* felt = eng::Node::Create("felt", stage);
    felt->SetLayer(stage->layer());
    auto* s = felt->AddComponent<eng::UISprite>();
    s->SetSprite("table/felt");
    s->SetSize(1100, 560);
    StageRef() = stage->ref();
    // A name is completed to a path: "Countdown" becomes "UIPrefabs/TableHud/Countdown". An entry
    // has to list each template whose Self() it goes on to use, because the previous stage's
    // panels are destroyed by now.
    for (const char* t : templates)
        (void)eng::UITemplate::Instantiate(std::string("UIPrefabs/TableHud/") + t, stage);
    Client::Frame(Client::Drawing::None);  // wakes them, so each takes its Self
    return stage;
}

}  // namespace

static const GalleryRegistration kHuPai(
    "uiHuPai",
    [] {
        Stage({"SeatPanels", "ScoreScreens"});
        net::GameHuRet ret;
        ret.fangjiandijin = 500;
        ret.caifubeilv = 3;
        ret.winfan = 24;
        ret.losecount = 2;
        ret.Init(
            net::GameHuRet::HFO_PPH,
            net::GameHuRet::HFO_QYS | net::GameHuRet::TIAN_HU | net::GameHuRet::GENG2 | net::GameHuRet::ZIMO,
            0, 2);
        uiSuanfen::Self()->ShowHupai(ret);
    },
    2.6f);

static const GalleryRegistration kSheet(
    "uiFenFrm",
    [] {
        Stage({"SeatPanels", "ScoreScreens"});
        net::SuanfenRet sf;
        // The same names in the same order as SeatPlayers() gives the seats; the lists of three
        // below follow that order too.
        sf.userNames = {"清风徐来", "麻将小王子", "好运常在"};
        sf.fengdinglevel = 64;
        // The last argument is the seat. Seat 0, the winner, gets the hand's types, and the two
        // calls further down give seats 1 and 2 none.
        sf.Sethutype(net::SuanfenRet::HFO_PPH, net::SuanfenRet::HFO_QYS | net::SuanfenRet::ZIMO, 0, 0);
        sf.AllAddAniString(0);
        sf.WinerIndex = {0};
        sf.Sethutype(0, 0, 0, 1);
        sf.Sethutype(0, 0, 0, 2);
        sf.piaoCount = {2, 0, 1};
        sf.piaoFen = {120, -80, -40};
        sf.gangfen = {1000, -500, -500};
        sf.hupai = {16000, -8000, -8000};
        // Each total is the sum of the three lists above: 16000 + 1000 + 120 = 17120, -8000 - 500
        // - 80 = -8580 and -8000 - 500 - 40 = -8540. The three add up to zero. Change one figure
        // and the total has to follow.
        sf.defen = {17120, -8580, -8540};
        sf.liangdaobyte = {1, 0, 3};
        sf.isliangdao = {true, false, false};
        sf.isdafei = {false, false, true};
        uiSuanfen::Self()->ShowSuanfen(sf, true);
    },
    2.2f);

GALLERY_ENTRY(uiGameOper) {
    Stage({"SeatPanels", "OperationBar", "Countdown"});
    // Stored in the table as well as passed to the bar, so that both hold the same offers. The
    // three are different claims on one tile, 23.
    Table().offers = {PlayerOper(0, PaiOper::OPER_PENG, 23), PlayerOper(0, PaiOper::OPER_MGANG, 23),
                      PlayerOper(0, PaiOper::OPER_HU, 23)};
    uiGameOper::Self()->ShowOper(Table().offers);
    std::vector<std::uint8_t> waits{22, 25, 28};
    uiGameOper::Self()->showTingArr(&waits, 1);
    uiDaojishi::Self()->ShowOper(Countdown::Claim, 8);
}

GALLERY_ENTRY(KongSelector) {
    Stage({"SeatPanels", "OperationBar", "Countdown"});
    // Three kongs on three different tiles, so that there is a real choice to make when the kong
    // button is pressed below.
    Table().offers = {PlayerOper(0, PaiOper::OPER_AGANG, 25), PlayerOper(0, PaiOper::OPER_AGANG, 34),
                      PlayerOper(0, PaiOper::OPER_BGANG, 13)};
    uiGameOper::Self()->ShowOper(Table().offers);
    uiDaojishi::Self()->ShowOper(Countdown::Discard, 12);
    // Must follow ShowOper(), which gives the bar the offers that the press chooses from.
    uiGameOper::Self()->sm_gang_click();
}

// The count starts at 12 and runs for 8.3 seconds, so the picture catches it near its end, with
// less than 4 left.
static const GalleryRegistration kCountdown(
    "uiDaojishi",
    [] {
        Stage({"SeatPanels", "Countdown"});
        uiDaojishi::Self()->ShowOper(Countdown::Discard, 12);
    },
    8.3f);

GALLERY_ENTRY(UIPiaoFen) {
    Stage({"SeatPanels", "PiaoPanel", "Countdown"});
    UIPiaoFen::Self()->ShowPiao(true, 3);
    uiDaojishi::Self()->ShowOper(Countdown::Piao, 5);
}

GALLERY_ENTRY(uiJiabeiFrm) {
    Stage({"SeatPanels", "DoubleStake", "Countdown"});
    // The cards go into the bag before the panel opens, so that it finds them there.
    Desk::Me().Bag.AddItem(3, 2);
    uiJiabeiFrm::Self()->Show();
    uiDaojishi::Self()->ShowOper(Countdown::Double, 3, true);
}

static const GalleryRegistration kSeats(
    "uiUserinfo",
    [] {
        Stage({"SeatPanels", "Gifts", "FunctionDrawer"});
        for (std::uint8_t i = 0; i < 3; ++i) uiUserinfo::Self()->ShowUserInfo(i);
        const auto& t = GameString::Texts();
        // The last argument is the seat: 2 for seat 0, none for seat 1 and 1 for seat 2, the same
        // stakes as in the score sheet entry.
        uiUserinfo::Self()->ShowPiaoFen(t.Sf_Piao + " 2", 0);
        uiUserinfo::Self()->ShowPiaoFen(t.Sf_BuPiao, 1);
        uiUserinfo::Self()->ShowPiaoFen(t.Sf_Piao + " 1", 2);
        uiBtnFunction::Self()->ReShow(500);
        uiEffObj::Self()->ShowEff(1, 0, 5, 2);
    },
    1.45f);

static const GalleryRegistration kLoudspeaker(
    "uiGameLaba",
    [] {
        Stage({"SeatPanels", "FunctionDrawer", "WildTile", "Countdown", "Loudspeaker"});
        for (std::uint8_t i = 0; i < 3; ++i) uiUserinfo::Self()->ShowUserInfo(i);
        uiBtnFunction::Self()->ReShow(500);
        // Only the first list is filled here; the uiLaizi entry at the end fills both, so the two
        // pictures cover both cases.
        uiLaizi::Self()->Show({25}, {});
        uiDaojishi::Self()->ShowOper(Countdown::Discard, 12);
        uiGameLaba::Self()->AddMessage("[00ff00]麻将小王子[-]：今晚八点老地方，三缺一速来！");
    },
    3.0f);

GALLERY_ENTRY(UIFrmGameChat) {
    Stage({"SeatPanels", "QuickChat"});
    for (std::uint8_t i = 0; i < 3; ++i) uiUserinfo::Self()->ShowUserInfo(i);
    UIFrmGameChat::Self()->ShowChatPanel();
    // The panel is opened before the line is added. The bracketed code colours the speaker's name,
    // and [-] ends the colour before the message.
    UIFrmGameChat::Self()->AddChat(3, 3, 1, 0, "[5aaec9]麻将小王子:[-]快点吧，我等得花儿都谢了");
}

GALLERY_ENTRY(uiUserfrm) {
    Stage({"SeatPanels", "PlayerCard"});
    for (std::uint8_t i = 0; i < 3; ++i) uiUserinfo::Self()->ShowUserInfo(i);
    // Seat 1 has the fullest data to show: the autograph, the sports car and the largest amount of
    // coins.
    uiUserfrm::Self()->ShowPlayer(1);
}

GALLERY_ENTRY(uiBtnFunction) {
    Stage({"SeatPanels", "FunctionDrawer"});
    for (std::uint8_t i = 0; i < 3; ++i) uiUserinfo::Self()->ShowUserInfo(i);
    uiBtnFunction::Self()->ReShow(500);
    // Presses the drawer's button once ReShow() has set it up; the other entries with this
    // template leave the button alone.
    uiBtnFunction::Self()->sm_btnFun_click();
}

GALLERY_ENTRY(uiMainOper) {
    Stage({"SeatPanels", "AfterHand", "Countdown", "FunctionDrawer"});
    for (std::uint8_t i = 0; i < 3; ++i) uiUserinfo::Self()->ShowUserInfo(i);
    uiMainOper::Self()->ShowGameOper(uiMainOper::kGameOver);
}

GALLERY_ENTRY(uiLaizi) {
    Stage({"SeatPanels", "WildTile"});
    for (std::uint8_t i = 0; i < 3; ++i) uiUserinfo::Self()->ShowUserInfo(i);
    uiLaizi::Self()->Show({25}, {25});
}
