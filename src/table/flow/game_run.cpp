#include "table/flow/game_run.h"

#include <algorithm>

#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/io/image.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "net/game_msg.h"
#include "net/message_logic.h"
#include "table/discard_row.h"
#include "table/effects.h"
#include "table/hands.h"
#include "table/meld_row.h"
#include "table/seat_compass.h"
#include "table/table_camera.h"
#include "table/table_scene.h"
#include "table/table_sound.h"
#include "table/wall.h"

namespace mj {

namespace {

FlowHud& NoHud() {
    static FlowHud none;
    return none;
}
FlowLobby& NoLobby() {
    static FlowLobby none;
    return none;
}

constexpr int kCoinKindChanged = 0;
constexpr int kSeatTaken = 20, kSeatLeft = 21;

}  // namespace

std::unique_ptr<TableFlow> MakeTableFlow(GameRun& run);  // hud_flow.cpp

FlowHud& GameRun::Hud() {
    return hud_ ? *hud_ : NoHud();
}
FlowLobby& GameRun::Lobby() {
    return lobby_ ? *lobby_ : NoLobby();
}

// ---- creation ----

void GameRun::Awake() {
    if (!self_) self_ = this;
    mjHelper.Bind({&Liangdao, &canliangdao, &Anpu, &canAnpu, &Ancandachu, &LiangcanGang, &notBugang,
                   [] { net::GameMsg::SendMsg_4_22(); }, [](bool on) { Hud().ShowTingBtn(on); }});
    if (self_.get() != this) return;
    net::GameMsg::table = this;
    flow_ = MakeTableFlow(*this);
    TableLinks::Set(flow_.get(), TableLinks::Wire());
}

void GameRun::Start() {
    Liangdao = {};
    TakeRows();
    if (playerHandsPai)
        handsSub_ = playerHandsPai->eventsHandsPai.Subscribe(
            [this](Majiang* m, int way) { playerHandsPai_eventsHandsPai(m, way); });
    using net::MessageLogic;
    roomSub_ = MessageLogic::event_DecodeMsg_2_11.Subscribe(
        [this](int ret, int opt, const CurrRoomInfo& info, const std::string& desc) {
            OnRoomAnswer(ret, opt, info, desc);
        });
    deskSub_ =
        MessageLogic::event_Desk.Subscribe([this](int type, const std::string& d) { OnDesk(type, d); });
    playerSub_ = MessageLogic::event_DeskPlayerChangeInfo.Subscribe(
        [this](Player& p, int t) { OnDeskPlayerChange(p, t); });
    itemSub_ = MessageLogic::event_DecodeMsg_2_75.Subscribe([this](int item, int count, int eff, int user,
                                                                   int target, int coinType, int coinValue,
                                                                   int len, const std::string& desc) {
        OnItemUse(item, count, eff, user, target, coinType, coinValue, len, desc);
    });
}

void GameRun::OnDestroy() {
    using net::MessageLogic;
    if (playerHandsPai) {
        playerHandsPai->eventsHandsPai.Unsubscribe(handsSub_);
        if (playerHandsPai->HandState() == this) playerHandsPai->SetHandState(nullptr);
    }
    MessageLogic::event_DecodeMsg_2_11.Unsubscribe(roomSub_);
    MessageLogic::event_Desk.Unsubscribe(deskSub_);
    MessageLogic::event_DeskPlayerChangeInfo.Unsubscribe(playerSub_);
    MessageLogic::event_DecodeMsg_2_75.Unsubscribe(itemSub_);
    if (net::GameMsg::table == this) net::GameMsg::table = nullptr;
    if (flow_ && TableLinks::Flow() == flow_.get()) TableLinks::Set(nullptr, TableLinks::Wire());
}

void GameRun::TakeRows() {
    eng::Node* n = node();
    playerHandsPai = n->GetComponent<HandsPai>();
    if (playerHandsPai) playerHandsPai->SetHandState(this);
    playerDeskPai = n->GetComponent<DeskPai>();
    playerDachupai = n->GetComponent<DachuPai>();
    playerCpgPai = n->GetComponent<CpgPai>();
    playerBuhuaPai = n->GetComponent<BuhuaPai>();
    effects = n->GetComponent<EffectHelper>();
    deskSeat = n->GetComponent<CtrDeskSeat>();
    const TableObjects t = TableObjects::Find();
    ctrSaizi = t.dice;
    ctrCamera = t.camera;
    ad_Material = t.ad;
}

// ---- visibility and reset ----

void GameRun::Show() {
    if (eng::Node* root = node()->parent()) root->SetActive(true);
    node()->SetActive(true);
}

void GameRun::Hide() {
    StopAllTasks();  // a hidden table ends every sequence
    if (eng::Node* root = node()->parent()) root->SetActive(false);
}

void GameRun::G_CameraAni() {
    if (ctrCamera) ctrCamera->Begin();
}

void GameRun::G_Init(bool caifu) {
    // The rows are emptied here: a deal, draw or meld of the old hand still running would go on
    // laying its tiles into them (faceless ones, since an emptied tile has no value).
    StopAllTasks();
    // A step ended this way, or by hiding the table, leaves what it had begun: the old hand's
    // effects up for good, and the camera where the settlement looks at the winning hand, from
    // where the next hand's far tiles lie out of sight.
    if (effects) effects->HideAll();
    if (ctrCamera) ctrCamera->BackToPlay();
    if (playerDeskPai) playerDeskPai->Init();
    if (playerHandsPai) playerHandsPai->Init();
    if (playerDachupai) playerDachupai->Init();
    if (playerCpgPai) playerCpgPai->Init();
    if (playerBuhuaPai) playerBuhuaPai->Init();
    PaiArr::ResetShared();
    mjHelper.Init();
    notBugang.clear();
    ownDiscardSent_.reset();
    if (caifu) currDeskData.Init();
    currDeskData.HaveHupai = {};  // a new hand has no winner yet, whoever asked for the reset
    if (deskSeat) deskSeat->Init();
    Hud().HideOper();
    // The ready marks outlive the bar's hiding; a hand that ended without a settlement (a desk
    // change, a reconnect) or a show-hand display finishing late would carry them into this one.
    Hud().HideAllTing();
    // The same for the results: a hand cut off between its win and its sheet never gets to
    // replace the hu panel, and a sheet still up when the player left would cover this hand.
    Hud().HideResults();
    Hud().InitLaizi();
    canAnpu.clear();
    Anpu.clear();
    allCanHuList.clear();
    Ancandachu.clear();
    LiangcanGang.clear();
    Liangdao = {};
    canliangdao = isliangpaiing = isAnpuing = isReconcet = inPlayLiangDao = false;
    if (Desk::DeskType == 0 && Desk::Players[0] && Desk::Me().Deskid <= 0) Hud().InitSeats();
}

void GameRun::SetLiangdao(int seat, bool on) {
    if (!SeatOk(seat)) return;
    Liangdao[static_cast<std::size_t>(seat)] = on;
}

// ---- table messages ----

void GameRun::G_PlayerReady(std::uint8_t index, std::uint8_t state) {
    if (Player* p = Desk::At(index)) p->SetState(state);
}

void GameRun::G_PlayerSelectPiao(std::uint8_t index, std::uint8_t max, std::uint8_t opt) {
    if (opt != 0) {
        if (!SeatOk(index)) return;  // a choice names its seat; one without a seated player is dropped
        const CNString* text = GameString::cnString.get();
        std::string label;
        if (text) label = opt == kNoPiaoOpt ? text->Sf_BuPiao : text->Sf_Piao + " " + std::to_string(opt - 1);
        Hud().ShowPiaoFen(index, label);
        if (index == 0) piaoSettled_ = true;
        popList[index] =
            opt == kNoPiaoOpt ? PaiOper::OPER_BUPIAO : static_cast<PaiOper>(std::min<int>(opt + 19, 29));
        return;
    }
    piaoSettled_ = false;
    if (!(Desk::Players[0] && Desk::Me().IsReConnect)) Hud().ShowGameBegin();
    if (currDeskData.CurrGameState != DeskData::kWaiting) G_Init(false);
    Hud().InitSeats();
    Hud().MuteChat(false, nullptr);
    net::MessageLogic::OnGameStart();
    Lobby().HideTips();
    currDeskData.CurrGameState = DeskData::kPlaying;
    Hud().AfterHandGameBegin();
    piaoMax = max;
    // The double-stake form starts the piao step when it closes; without it, it starts now.
    if (!hud_) waitForPiao();
}

void GameRun::G_Begin(std::uint8_t dealerIndex, const std::array<std::uint8_t, 4>& dice,
                      const std::vector<std::uint8_t>& tiles) {
    // The deal ends the choices before it: a panel still open would ask what no longer counts.
    piaoSettled_ = true;
    Hud().EndChoices();
    mjHelper.AddPai(tiles);
    if (playerDeskPai) playerDeskPai->SetSaiziArr(dealerIndex, dice);
    if (playerHandsPai) playerHandsPai->SetPlayerHandsPai(0, tiles);
    StartTask(Deal(dealerIndex, dice));
}

void GameRun::G_SetCaifu(std::int32_t caifu, std::int32_t zhuozidijin) {
    currDeskData.DeskDijin = DeskData::StakeOf(caifu, zhuozidijin);
}

void GameRun::G_LiangDao(std::uint8_t index, const std::vector<std::uint8_t>& tiles, std::uint8_t annum) {
    if (!SeatOk(index) || Liangdao[index]) return;
    inPlayLiangDao = true;
    StartTask(ShowHand(index, tiles, annum));
}

void GameRun::G_Qipai(std::uint8_t index, PaiOper oper, std::uint8_t pai, std::int32_t leftnum) {
    if (!SeatOk(index)) return;
    currDeskData.DeskLeftPai = leftnum - 1;
    currDeskData.CurrPaiVal = 0;
    currDeskData.CurrPlayerIndex = index;
    if (deskSeat) {
        deskSeat->ShowLeft(currDeskData.DeskLeftPai);
        deskSeat->ShowOper(index);
    }
    // A draw or meld of anyone overtakes the claim buttons of the last discard.
    if (index != 0) Hud().HideOper();
    if (index == 0 && pai != 0) mjHelper.AddPai(oper, pai);
    if (pai != 0) {
        StartTask(Draw(index, oper, pai));
        return;
    }
    if (playerHandsPai) playerHandsPai->OpenEvents(true);
    if (index == 0) OfferOwnTurn(0, false);
}

void GameRun::G_Oper(std::uint8_t index, PaiOper oper, std::uint8_t pai, std::uint8_t hold) {
    if (!SeatOk(index)) return;
    Hud().HideCountdown();
    mjHelper.Oper(index, oper, pai, hold);
    if (effects) effects->ShowOperEffect(index, static_cast<int>(oper));
    if (oper != PaiOper::OPER_HU) TableSound::PlayOper(index, static_cast<int>(oper), 0);
    if (deskSeat) deskSeat->ShowOper(index);
    if (index == 0) {
        if (ctrCamera) ctrCamera->Shake(static_cast<int>(oper));
        if (oper == PaiOper::OPER_PENG && mjHelper.CheckPaicount(pai, 3)) notBugang.push_back(pai);
    }
    const int code = static_cast<int>(oper);
    if (oper == PaiOper::OPER_CHUPAI) {
        if (index != 0) {
            StartDiscard(index, pai);
        } else if (ownDiscardSent_ == pai) {
            ownDiscardSent_.reset();
        } else {
            // The dealer played for the player: the tile leaves his hand as if he had tapped it.
            ownDiscardSent_.reset();
            Hud().HideOper();
            StartDiscard(0, pai);
        }
    } else if (code >= static_cast<int>(PaiOper::OPER_CHI_L) &&
               code <= static_cast<int>(PaiOper::OPER_AGANG)) {
        // Another seat's meld overtakes any claim still shown for the discard it took.
        if (index != 0) Hud().HideOper();
        if (code >= static_cast<int>(PaiOper::OPER_MGANG)) Hud().ShowGangfen(index, oper, hold);
        StartTask(Meld(index, oper, pai));
    } else if (oper == PaiOper::OPER_HU) {
        currDeskData.HaveHupai[index] = true;
        if (playerHandsPai) playerHandsPai->PlayerHuAni(index, pai);
        if (playerDachupai) playerDachupai->Hide(true);
        Hud().ShowTingBtn(false);
    } else if (oper == PaiOper::OPER_ZHAHU) {
        PaiArr::ReColor();
    }
}

void GameRun::G_SetLeftPai(const net::LeftTiles& left) {
    if (playerDeskPai) playerDeskPai->SetLeftPai(left.wall);
    if (playerHandsPai) playerHandsPai->SetLeftPai(left.hands, left.shownHands, left.lastTiles);
}

void GameRun::G_Suanfen(const net::SuanfenRet& sf) {
    Hud().HideAllTing();
    Hud().InitLaizi();
    if (sf.ishuangzhuang) {
        Hud().HideAfterHand();
        StartTask(DrawnGame());
    }
    Hud().HideOper();
    net::MessageLogic::OnGameSuanFen();
    currDeskData.CurrGameState = DeskData::kSettling;
    Hud().HideAfterHand();
    StartTask(Settlement(sf));
    Hud().InitFunctionDrawer();
    Hud().ClearPiaoFen();
}

void GameRun::laterShowHu(const net::GameHuRet& ret) {
    StartTask(HuScreen(ret));
}

void GameRun::AskHuCallBack(std::uint8_t ret, std::int64_t h0, std::int64_t h1, std::int64_t h2) {
    mjHelper.AskHuCallBack(ret, h0, h1, h2);
}

void GameRun::G_Fanlaizi(std::uint8_t /*pizi*/, std::vector<std::uint8_t> laiziArr,
                         std::vector<std::uint8_t> gangArr) {
    mjHelper.SetLaizi(laiziArr, gangArr);
    PaiArr::SetLaizi(laiziArr, gangArr);
    currDeskData.LaiziArr = std::move(laiziArr);
    currDeskData.GangArr = std::move(gangArr);
    StartTask(WildTile());
}

// ---- desk and lobby events ----

void GameRun::OnRoomAnswer(int ret, int opt, const CurrRoomInfo& roomInfo, const std::string& desc) {
    constexpr int kLeft = 2;
    if (!isActiveAndEnabled()) return;  // the hall answers for itself while the table is hidden
    if (ret != 1) {
        // A refused entry carries the server's reason: say it and go back to the hall rather
        // than leave the player at an empty table.
        Hud().HideAfterHand();
        Lobby().HideTips();
        Lobby().ShowGirlTips(desc, [] { Lobby().LeaveGame(); });
        return;
    }
    if (opt != kLeft) return;
    // The answer to a leave sent before the player asked for a room again (he left the table and
    // came straight back): leaving now would take him off the table he is just joining.
    if (net::MessageLogic::RoomEntryOnItsWay()) return;
    Hud().HideAfterHand();
    Hud().HideCountdown();
    Lobby().HideTips();
    if (roomInfo.roomIndex >= 0) return;
    if (EnterRoomRet == EnterRoomCheck::kAboveMaximum) {
        const ConstChinese* text = ConstString::Constring.get();
        Lobby().ShowGirlTips(text ? text->strmenkan : std::string(), [] { Lobby().LeaveGame(); });
        return;
    }
    Lobby().LeaveGame();
}

void GameRun::OnDesk(int type, const std::string& desc) {
    using net::DeskChange::kLeft;
    using net::DeskChange::kNoSeat;
    using net::DeskChange::kRefused;
    using net::DeskChange::kSeated;
    if (type == kSeated) {
        if (net::MessageLogic::G_SuanFenOverState() == kLeaveForNewHand) net::GameMsg::SendMsg_4_1(true);
        if (Desk::DeskType != 0) {
            const ConstChinese* text = ConstString::Constring.get();
            std::string tip = text ? text->strCreateDeskTip : std::string();
            const auto at = tip.find("{0}");
            if (at != std::string::npos) tip.replace(at, 3, std::to_string(Desk::DeskPwd));
            Lobby().ShowTips(tip);
            Hud().ShowAfterHandButtons(kAfterHandContinue);
        } else {
            Hud().HideAfterHand();
        }
    } else if (type == DeskEvent::kFull) {
        net::GameMsg::SendMsg_4_1(true);
        Lobby().HideTips();
    } else if (type == kLeft) {
        if (currDeskData.CurrGameState == DeskData::kSettling)
            currDeskData.rec4_100Cmd = kGameOverCmd;
        else
            Hud().ShowAfterHandButtons(kAfterHandContinue);
    } else if (type == kNoSeat) {
        Hud().HideAfterHand();
    } else if (type == kRefused && isActiveAndEnabled()) {
        // The server would not seat the player: its text, then the hall, instead of a table that
        // waits for ever.
        Lobby().HideTips();
        Lobby().ShowGirlTips(desc, [] { Lobby().LeaveGame(); });
    }
}

void GameRun::OnDeskPlayerChange(Player& p, int type) {
    const int seat = p.PlayerIndex;
    if (!SeatOk(seat)) return;
    if (type == kCoinKindChanged) {
        if (!net::MessageLogic::IsInSuanFen) Hud().RefreshSeat(seat);
    } else if (type == kSeatTaken && Desk::DeskType != 0) {
        Hud().ShowSeat(seat);
    } else if (type == kSeatLeft && Desk::DeskType != 0 && seat != 0) {
        Hud().HideSeat(seat);
    }
}

void GameRun::OnItemUse(int itemId, int count, int /*effectId*/, int userUid, int targetUid, int /*coinType*/,
                        int coinValue, int /*length*/, const std::string& /*desc*/) {
    const Player* user = Desk::GetPlayerByID(userUid);
    const Player* target = Desk::GetPlayerByID(targetUid);
    const int from = user ? user->PlayerIndex : -1;
    const int to = target ? target->PlayerIndex : -1;
    if (itemId == kDoubleStakeItem) {
        if (SeatOk(from)) currDeskData.JiaBeiVal[static_cast<std::size_t>(from)] = count;
    } else if (itemId == kMuteItem) {
        if (to == 0) Hud().MuteChat(true, user);
        Hud().ShowItemEffect(from, to, itemId, 0);
    } else if (itemId == kFlowerItem || itemId == kEggItem) {
        Hud().ShowItemEffect(from, to, itemId, coinValue);
    }
}

void GameRun::Rec_Gift(const std::string& desc) {
    Lobby().ShowAllSuccesTips(desc, 3.0f);
}

void GameRun::GetimgCallback(int ret, const eng::Image* picture, int arg) {
    if (ret != 0 || arg != kAdPictureArg || !ad_Material || !picture) return;
    if (picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height * 4)
        return;
    auto texture = eng::Texture::Create(picture->width, picture->height, eng::Texture::Format::RGBA8,
                                        picture->pixels.data());
    if (!texture) return;
    // The surface's own material: the picture belongs to this surface alone.
    auto material =
        std::make_shared<eng::Material>(ad_Material->material ? *ad_Material->material : eng::Material{});
    material->texture = std::move(texture);
    ad_Material->material = std::move(material);
    ad_Material->node()->SetActive(true);
}

}  // namespace mj
