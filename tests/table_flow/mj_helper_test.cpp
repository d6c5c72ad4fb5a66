#include "table/flow/mj_helper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mj {
namespace {

using T = std::vector<std::uint8_t>;

// The helper bound to lists of its own, as the controller binds it to the controller's.
struct Analysis {
    MJHelper h;
    std::array<bool, 3> liangdao{};
    bool canliangdao = false;
    T anpu, canAnpu, liangcanGang, notBugang;
    std::vector<int> ancandachu;
    int asked = 0;
    std::vector<bool> tingBtn;

    Analysis() {
        h.Bind({&liangdao, &canliangdao, &anpu, &canAnpu, &ancandachu, &liangcanGang, &notBugang,
                [this] { ++asked; }, [this](bool on) { tingBtn.push_back(on); }});
        h.Init();
    }
    explicit Analysis(const T& hand) : Analysis() { h.AddPai(hand); }

    [[nodiscard]] std::vector<std::pair<PaiOper, int>> Offers() const {
        std::vector<std::pair<PaiOper, int>> out;
        for (const auto& o : h.CurrOper) out.emplace_back(o.Oper, o.Pai);
        return out;
    }
};

using Offers = std::vector<std::pair<PaiOper, int>>;

TEST(MJHelperCounting, OperationsMoveTilesFromTheHandToTheTable) {
    Analysis a({10, 10, 11, 12, 14, 14, 14, 25});
    a.h.Oper(0, PaiOper::OPER_PENG, 14, 0);
    EXPECT_EQ(a.h.MyHandsPai[14], 1);
    EXPECT_EQ(a.h.DeskShow[14], 2);  // the claimed third was counted when it was discarded
    ASSERT_EQ(a.h.MyOper.size(), 1u);

    a.h.Oper(0, PaiOper::OPER_BGANG, 14, 0);
    EXPECT_EQ(a.h.MyHandsPai[14], 0);
    EXPECT_EQ(a.h.MyOper[0].Oper, PaiOper::OPER_BGANG);

    a.h.Oper(0, PaiOper::OPER_CHI_M, 10, 0);  // the run 10 11 12 claims 11: 10 and 12 from the hand
    EXPECT_EQ(a.h.MyHandsPai[10], 1);
    EXPECT_EQ(a.h.MyHandsPai[12], 0);
    EXPECT_EQ(a.h.MyHandsPai[11], 1);

    // Another seat's operations touch only the table counts; a tile the hand lacks stays unmoved.
    a.h.Oper(1, PaiOper::OPER_CHUPAI, 25, 0);
    EXPECT_EQ(a.h.MyHandsPai[25], 1);
    EXPECT_EQ(a.h.DeskShow[25], 1);
    a.h.Oper(0, PaiOper::OPER_MGANG, 33, 0);
    EXPECT_EQ(a.h.MyHandsPai[33], 0);
    a.h.Oper(0, PaiOper::OPER_CHUPAI, 200, 0);  // out of range: ignored
    EXPECT_EQ(a.h.GetDeskNoShow(25), 2);

    // A win on a drawn tile shows it; on a claimed one it was shown already.
    a.h.Oper(2, PaiOper::OPER_HU, 36, 0);
    EXPECT_EQ(a.h.DeskShow[36], 0);
    a.h.Oper(2, PaiOper::OPER_HU, 36, MJHelper::kDrawnWin);
    EXPECT_EQ(a.h.DeskShow[36], 1);
}

TEST(MJHelperCounting, ReconnectReplaysTableCountsAndRebuildsMelds) {
    Analysis a;
    a.h.Re_Oper(1, PaiOper::OPER_PENG, 5, 0);
    a.h.Re_Oper(1, PaiOper::OPER_CHI_L, 21, 0);
    a.h.Re_Oper(2, PaiOper::OPER_AGANG, 36, 0);
    EXPECT_EQ(a.h.DeskShow[5], 3);
    EXPECT_EQ(a.h.DeskShow[22], 1);
    EXPECT_EQ(a.h.DeskShow[36], 4);

    const T tiles{10, 11, 12};
    const T meldTiles{14, 14, 33};
    const std::vector<int> kinds{7, 9, 10};
    a.h.ReConncet({25}, {26}, tiles, meldTiles, kinds);
    ASSERT_EQ(a.h.MyOper.size(), 2u);
    EXPECT_EQ(a.h.MyOper[0].Oper, PaiOper::OPER_BGANG);
    EXPECT_EQ(a.h.MyOper[1].Oper, PaiOper::OPER_AGANG);
    EXPECT_EQ(a.h.MyHandsPai[11], 1);
    EXPECT_EQ(a.h.LaiziArr, T{25});
}

TEST(MJHelperOffers, ClaimsOnADiscard) {
    // Held twice: a pung; three times with tiles left: a kong too; never a chow.
    Analysis a({10, 11, 12, 14, 14, 14, 21, 22, 23, 32, 32, 5, 6});
    a.h.CheckOper(32, 20);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_PENG, 32}}));
    a.h.CheckOper(14, 20);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_PENG, 14}, {PaiOper::OPER_MGANG, 14}}));
    a.h.CheckOper(14, 0);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_PENG, 14}}));
    a.h.CheckOper(13, 20);
    EXPECT_TRUE(a.Offers().empty());
    EXPECT_EQ(a.asked, 0);
}

TEST(MJHelperOffers, AWinIsOfferedWithAQueryAndWithdrawnByARefusal) {
    Analysis a({10, 11, 12, 13, 14, 15, 21, 22, 23, 32, 32, 5, 5});
    a.h.CheckOper(5, 10);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_PENG, 5}, {PaiOper::OPER_HU, 5}}));
    EXPECT_EQ(a.asked, 1);
    EXPECT_TRUE(a.h.IsAskingHu());
    a.h.AskHuCallBack(1, 0, 0, 0);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_PENG, 5}}));
    EXPECT_FALSE(a.h.IsAskingHu());

    a.h.CheckOperQG(32);  // robbing a kong: a win only
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_HU, 32}}));
    a.h.AskHuCallBack(MJHelper::kHuAccepted, 0, 0, 0);
    EXPECT_EQ(a.Offers().size(), 1u);
}

TEST(MJHelperOffers, DrawnTileKongsAndWin) {
    Analysis a({10, 11, 12, 21, 22, 23, 36, 36, 36, 36, 5, 5, 14, 14});
    a.h.Oper(0, PaiOper::OPER_PENG, 14, 0);  // a pung of 14 leaves nothing of 14 in hand
    a.h.AddPai(PaiOper::OPER_FAPAI, 14);
    a.h.CheckOperZimo(14, 10);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_BGANG, 14}, {PaiOper::OPER_AGANG, 36}}));

    a.notBugang.push_back(14);
    a.h.CheckOperZimo(14, 10);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_AGANG, 36}}));
    a.h.CheckOperZimo(14, 0);  // the wall is empty: no kong
    EXPECT_TRUE(a.Offers().empty());
    a.h.CheckOperNoHu(3);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_AGANG, 36}}));

    Analysis w({10, 11, 12, 13, 14, 15, 21, 22, 23, 32, 32, 5, 5, 5});
    w.h.CheckHaidinao(5);
    EXPECT_EQ(w.Offers(), (Offers{{PaiOper::OPER_HU, 5}}));
    w.h.CheckOperZimo(0, 10);  // a turn without a draw tests the hand as held
    EXPECT_EQ(w.Offers(), (Offers{{PaiOper::OPER_HU, 0}}));
}

TEST(MJHelperOffers, AShownHandOffersOnlyTheKongsThatKeepItReady) {
    Analysis a({10, 11, 12, 14, 14, 14, 21, 22, 23, 32, 32, 36, 36});
    a.liangdao[0] = true;
    a.h.CheckOper(14, 20);  // no pung once shown, and 14 is not a kong the hand may make
    EXPECT_TRUE(a.Offers().empty());
    a.liangcanGang = {14};
    a.h.CheckOper(14, 20);
    EXPECT_EQ(a.Offers(), (Offers{{PaiOper::OPER_MGANG, 14}}));

    // The hidden triplets take no part in the win test of a shown hand.
    // 13 13 13 14 15 wins as a pair and a run, but not once 13 13 13 is set aside.
    Analysis b({13, 13, 13, 14, 21, 22, 23});
    b.anpu = {13};
    b.liangdao[0] = true;
    HandCounts c = b.h.MyHandsPai;
    ++c[15];
    EXPECT_FALSE(b.h.hu23333(c));
    b.liangdao[0] = false;
    c = b.h.MyHandsPai;
    ++c[15];
    EXPECT_TRUE(b.h.hu23333(c));
}

TEST(MJHelperShowHand, ReadyHandOffersTheShowHandAfterOtherOffers) {
    Analysis a({10, 11, 12, 13, 14, 15, 21, 22, 23, 32, 32, 5, 5, 7});
    a.h.CheckOperZimo(7, 10);
    a.h.Checkliangdao();
    EXPECT_TRUE(a.canliangdao);
    EXPECT_EQ(a.ancandachu, (std::vector<int>{7}));
    EXPECT_EQ(a.Offers().back(), (std::pair<PaiOper, int>{PaiOper::OPER_LIANGDAO, 1}));

    Analysis none({10, 12, 14, 16, 21, 23, 25, 27, 32, 34, 36, 38, 1, 3});
    none.canliangdao = true;
    none.h.Checkliangdao();
    EXPECT_FALSE(none.canliangdao);
    EXPECT_TRUE(none.Offers().empty());
    EXPECT_EQ(none.tingBtn, std::vector<bool>{false});
}

TEST(MJHelperShowHand, HiddenTripletsAndTheirDiscards) {
    // 36 36 36 can stay hidden: without it 10..15, 21..23, 5 5 wait on a discard of 7.
    Analysis a({10, 11, 12, 13, 14, 15, 36, 36, 36, 5, 5, 21, 22, 7});
    a.h.Checkliangdao();
    EXPECT_NE(std::find(a.canAnpu.begin(), a.canAnpu.end(), 36), a.canAnpu.end());
    a.anpu = {36};
    a.h.CanAnpu();
    EXPECT_EQ(a.canAnpu.front(), 36);  // chosen first, so that it can be unchosen
    a.h.CheckAnpuafter();
    EXPECT_FALSE(a.ancandachu.empty());

    a.h.CheckLiangGang(false, 36);
    EXPECT_EQ(a.liangcanGang, T{36});

    EXPECT_EQ(MJHelper::Getcanhu(T{10, 11, 12, 21, 22, 23, 5, 5, 33, 34}), (T{32, 35}));
    EXPECT_TRUE(MJHelper::Getcanhu(T{250}).empty());
}

}  // namespace
}  // namespace mj
