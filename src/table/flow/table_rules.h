#pragma once
// TableRules: the table protocol's questions about the hu and settlement masks (net::ITableHud),
// answered by the HUD's records, which know the masks. The table protocol decodes the hu and
// settlement messages into its own records and asks for the texts of their masks; the HUD's record
// of the latest message is kept here, so that its screen shows exactly what the texts were made
// from. The after-hand buttons and the spoken calls the protocol asks for go to the HUD and the
// sound manager.
//
// One object for the program's life (Self). Main thread only.

#include <optional>

#include "net/table_handlers.h"
#include "platform/sound/sound_helper.h"
#include "table/flow/game_run.h"
#include "table_hud/frame/after_hand_panel.h"
#include "table_hud/results/hu_result.h"
#include "table_hud/results/settlement_result.h"

namespace mj {

class TableRules final : public net::ITableHud {
  public:
    void InitHuRet(net::GameHuRet& ret, std::int64_t h0, std::int64_t h1, std::int64_t h2) override {
        GameHuRet m = HuFigures(ret);
        const GameRun* run = GameRun::Self();
        m.Init(h0, h1, h2, run ? run->currDeskData.JiaBeiVal[0] : 1);
        ret.HuPaiTyp = m.HuPaiTyp;
        ret.huway = m.huway;
        ret.daigen = m.daigen;
        ret.zongfanshu = m.zongfanshu;
        ret.huname = m.huname;
        ret.hufanshu = m.hufanshu;
        ret.jiafanshu.clear();
        for (int f : m.jiafanshu) ret.jiafanshu.push_back(std::to_string(f));
        ret.chengfanshu.clear();
        for (int f : m.chengfanshu) ret.chengfanshu.push_back(std::to_string(f));
        lastHu = std::move(m);
    }

    void Sethutype(net::SuanfenRet& sf, std::int64_t h0, std::int64_t h1, std::int64_t h2,
                   std::uint8_t index) override {
        if (index >= 3) return;
        pending.fengdinglevel = sf.fengdinglevel;
        pending.Sethutype(h0, h1, h2, index);
        sf.ishuangzhuang = pending.ishuangzhuang;
        sf.isdianpao = pending.isdianpao;
        sf.zimo = pending.zimo;
        sf.huSoundId = pending.huSoundId;
        sf.huNames[index] = pending.huname[index];
        sf.huFans[index].clear();
        for (std::uint8_t f : pending.hufanshu[index]) sf.huFans[index].push_back(std::to_string(f));
    }

    void AllAddAniString(net::SuanfenRet& sf, std::uint8_t index) override {
        if (index >= 3) return;
        pending.AllAddAniString(index);
        sf.aniStrings[index] = pending.ani0[index];
    }

    void ShowGameOper(std::uint8_t type) override {
        if (auto* p = uiMainOper::Self()) p->ShowGameOper(type);
    }

    void PlayOper(std::uint8_t index, PaiOper oper, std::uint8_t soundId) override {
        if (auto* s = SoundHelper::Self()) s->PlayOper(index, static_cast<int>(oper), soundId);
    }

    // The HUD's record of a settlement: the texts made while it was read, the figures as decoded.
    SuanfenRet TakeSettlement(const net::SuanfenRet& sf) {
        SuanfenRet m = std::move(pending);
        pending = SuanfenRet{};
        m.userNames = sf.userNames;
        m.fangjiandijing = sf.fangjiandijing;
        m.caifubeilv = sf.caifubeilv;
        m.daipiao = sf.daipiao;
        m.fengdinglevel = sf.fengdinglevel;
        m.piaoCount = sf.piaoCount;
        m.piaoFen = sf.piaoFen;
        m.gangfen = sf.gangfen;
        m.hupai = sf.hupai;
        m.defen = sf.defen;
        m.WinerIndex.assign(sf.WinerIndex.begin(), sf.WinerIndex.end());
        m.ishuangzhuang = sf.ishuangzhuang;
        m.zimo = sf.zimo;
        m.isdianpao = sf.isdianpao;
        m.dianpao = sf.dianpao;
        m.Baohuseat = sf.Baohuseat;
        m.huSoundId = sf.huSoundId;
        m.isliangdao = sf.isliangdao;
        m.liangdaobyte = sf.liangdaobyte;
        m.isdafei = sf.isdafei;
        return m;
    }

    // The HUD's record of the local win; made from the protocol's when no texts were asked for.
    GameHuRet TakeHu(const net::GameHuRet& ret) {
        if (lastHu) {
            GameHuRet m = std::move(*lastHu);
            lastHu.reset();
            return m;
        }
        GameHuRet m = HuFigures(ret);
        m.huway = ret.huway;
        m.zongfanshu = ret.zongfanshu;
        m.huname = ret.huname;
        m.hufanshu = ret.hufanshu;
        return m;
    }

    // The one set for the program's life, made on first use.
    [[nodiscard]] static TableRules& Self() {
        static TableRules rules;
        return rules;
    }

  private:
    std::optional<GameHuRet> lastHu;
    SuanfenRet pending;

    // The HUD's record of a win with the figures the message carries, before any text is made.
    static GameHuRet HuFigures(const net::GameHuRet& ret) {
        GameHuRet m;
        m.userNames = ret.userNames;
        m.fangjiandijin = ret.fangjiandijin;
        m.caifubeilv = ret.caifubeilv;
        m.winfan = ret.winfan;
        m.losecount = ret.losecount;
        return m;
    }
};

}  // namespace mj
