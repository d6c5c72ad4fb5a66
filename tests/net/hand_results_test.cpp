// The hu and settlement records name a hand from their own bits.

#include <gtest/gtest.h>

#include <limits>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/text_tables.h"
#include "net/hu_result.h"
#include "net/settlement_result.h"

namespace net {
namespace {

// Every table text reads as its own key, so that a name list reads like the code that built it.
void UseKeyTexts() {
    // The table is built in full and then put into the global pointer that the records read their
    // names from. It stays there after a test, and the fixture installs a new one before the next.
    auto t = std::make_shared<mj::CNString>();
    t->Hu_PengPengHu = "PengPengHu";
    t->Hu_QingYiSe = "QingYiSe";
    t->Hu_QiDui = "QiDui";
    t->Hu_XiaoSanYuan = "XiaoSanYuan";
    t->Hu_DaSanYuan = "DaSanYuan";
    t->Hu_SanYuan = "SanYuan";
    t->Hu_Shuang = "Shuang";
    t->Hu_Long = "Long";
    t->Hu_Shuanglong = "Shuanglong";
    t->Hu_Sanlong = "Sanlong";
    t->Hu_GangKai = "GangKai";
    t->Hu_GangPao = "GangPao";
    t->Hu_QiangGang = "QiangGang";
    t->Hu_KaWuXing = "KaWuXing";
    t->Hu_Ming = "Ming";
    t->Hu_An = "An";
    t->Hu_SiGuiYi = "SiGuiYi";
    t->Hu_ShouZhuaYi = "ShouZhuaYi";
    t->Hu_GangShangPao = "GangShangPao";
    t->Hu_HaiDiPao = "HaiDiPao";
    t->Hu_HaiDiLao = "HaiDiLao";
    t->Hu_PiHu = "PiHu";
    t->Hu_TianHu = "TianHu";
    t->Hu_DiHu = "DiHu";
    t->Hu_QingDuiZi = "QingDuiZi";
    t->Hu_QuanDaiYao = "QuanDaiYao";
    t->Hu_QingLongQiDui = "QingLongQiDui";
    t->Hu_QingQiDui = "QingQiDui";
    t->Hu_LongQiDui = "LongQiDui";
    t->Sf_fan = "fan";
    t->Sf_zimo = "zimo";
    t->sf_dianpao = "dianpao";
    // The placeholder takes the count, so a win with GENG2 reads as gen2.
    t->sf_daigen = "gen{0}";
    t->sf_gangkai = "gangkai";
    t->sf_gangpao = "gangpao";
    mj::GameString::cnString = t;
}

using Strings = std::vector<std::string>;

class ResultsTest : public ::testing::Test {
  protected:
    void SetUp() override { UseKeyTexts(); }
};

TEST_F(ResultsTest, HuRecordNamesTheHandFromItsOwnBits) {
    // h0 and h1 are the two words of hand bits handed to Init. The other fields are what the
    // record must derive from them: names, multiplier texts, their product and the way of winning.
    struct Case {
        const char* what;
        std::int64_t h0, h1;
        Strings names;
        Strings fans;
        int total;
        int way;
    };
    // In the first case x4 and 2fan multiply to 8. The second has no name, so its total is 0 and
    // not 1. The third sets both LONG1 and LONG3, and the higher level alone shapes the name.
    const Case cases[] = {
        {"heavenly all-triplets",
         GameHuRet::HFO_PPH,
         GameHuRet::TIAN_HU,
         {"TianHu", "PengPengHu"},
         {"x4", "2fan"},
         8,
         1},
        {"seven pairs of terminals name nothing", GameHuRet::HFO_QIDUI, GameHuRet::HFO_19, {}, {}, 0, 1},
        {"the higher dragon level wins",
         GameHuRet::HFO_QIDUI,
         GameHuRet::LONG1 | GameHuRet::LONG3 | GameHuRet::ZIMO,
         {"SanlongQiDui"},
         {"32fan"},
         32,
         2},
        {"one suit seven pairs, two dragons",
         GameHuRet::HFO_QIDUI,
         GameHuRet::HFO_QYS | GameHuRet::LONG2,
         {"QingYiSeShuanglongQiDui"},
         {"64fan"},
         64,
         1},
        {"plain win after a kong", GameHuRet::HFO_WIN, GameHuRet::GANGPAO, {"PiHu"}, {"1fan"}, 1, 4},
        {"terminals in every set",
         0,
         GameHuRet::HFO_19 | GameHuRet::QIANGGANG,
         {"QuanDaiYao"},
         {"4fan"},
         4,
         5},
    };
    for (const auto& c : cases) {
        // A new record per case, so names from one hand cannot be carried into the next.
        GameHuRet r;
        r.Init(c.h0, c.h1, 0, 1);
        EXPECT_EQ(r.huname, c.names) << c.what;
        EXPECT_EQ(r.hufanshu, c.fans) << c.what;
        EXPECT_EQ(r.zongfanshu, c.total) << c.what;
        EXPECT_EQ(r.huway, c.way) << c.what;
    }
}

TEST_F(ResultsTest, HuScoreIsA64BitProduct) {
    GameHuRet r;
    // The score is the product of stake, rate, multiplier, losers and the last argument of Init:
    // 100000 x 1000 x 64 x 2 x 4 = 51200000000.
    r.fangjiandijin = 100000;
    r.caifubeilv = 1000;
    r.winfan = 64;
    r.losecount = 2;
    r.Init(GameHuRet::HFO_WIN, GameHuRet::GENG2, 0, 4);
    EXPECT_EQ(r.defen, std::int64_t{51200000000});  // far past 32 bits
    EXPECT_EQ(r.daigen, 2);
    // The full name joins the hand's name and the text for the count of 2.
    EXPECT_EQ(r.GetHuName(), "PiHugen2");
}

TEST_F(ResultsTest, HuScorePastTheRangeIsHeldAtItsEnd) {
    // Factors a damaged or hostile win message can carry: the product leaves 64 bits.
    const struct {
        int stake, rate, fan;
        std::int32_t jiabei;
        std::int64_t want;
    } cases[] = {
        {2147483647, 2147483647, 2147483647, 2, std::numeric_limits<std::int64_t>::max()},
        {2147483647, -2147483647, 2147483647, 2, std::numeric_limits<std::int64_t>::min()},
        {2147483647, 2147483647, 2147483647, 0, 0},
    };
    for (const auto& c : cases) {
        GameHuRet r;
        r.fangjiandijin = c.stake;
        r.caifubeilv = c.rate;
        r.winfan = c.fan;
        r.losecount = 2;
        r.Init(GameHuRet::HFO_WIN, 0, 0, c.jiabei);
        EXPECT_EQ(r.defen, c.want) << c.stake << " x " << c.rate << " x " << c.fan << " x 2 x " << c.jiabei;
    }
}

TEST_F(ResultsTest, TheSameBitMeansDifferentHandsInTheTwoRecords) {
    // The two records have separate bit tables, so constants of one class must not be used with
    // the other.
    constexpr std::int64_t bit = 0x800000;
    GameHuRet hu;
    hu.Init(0, bit, 0, 1);
    SuanfenRet sf;
    // The last argument is the player's index, so the names of this hand go to huname[0]. The
    // second record below uses index 1.
    sf.Sethutype(0, bit, 0, 0);
    EXPECT_EQ(hu.huname, Strings{"QuanDaiYao"});
    EXPECT_EQ(sf.huname[0], Strings{"KaWuXing"});
    // 0x2000 names a kong-then-discard win in the one and a shown kong in the other.
    GameHuRet hu2;
    hu2.Init(GameHuRet::HFO_WIN, 0x2000, 0, 1);
    EXPECT_EQ(hu2.huway, GameHuRet::kAfterKong);
    SuanfenRet sf2;
    sf2.Sethutype(0, 0x2000, 0, 1);
    EXPECT_EQ(sf2.huname[1], Strings{"MingSiGuiYi"});
}

TEST_F(ResultsTest, SettlementNamesInTestOrderAndPicksTheLastVoice) {
    SuanfenRet sf;
    // The factors 2, 4 and 4 multiply to 32, which stays below this cap of 64, so the hand is not
    // marked as capped.
    sf.fengdinglevel = 64;
    sf.Sethutype(SuanfenRet::HFO_PPH | SuanfenRet::HFO_WIN, SuanfenRet::HFO_QYS | SuanfenRet::GANGKAI,
                 SuanfenRet::LIANGANG2, 1);
    EXPECT_EQ(sf.huname[1], (Strings{"PengPengHu", "QingYiSe", "GangKai"}));
    EXPECT_EQ(sf.hufanshu[1], (std::vector<std::uint8_t>{2, 4, 4}));
    EXPECT_EQ(sf.Allfanshu[1], 32);
    EXPECT_FALSE(sf.isfengding[1]);
    EXPECT_EQ(sf.zimo, 1);
    EXPECT_EQ(sf.huSoundId, 72);  // one suit is tested after all-triplets and the kongs

    SuanfenRet plain;
    // With nothing but the plain win bit the hand still gets a name, and the voice is the plain
    // one, 70.
    plain.Sethutype(SuanfenRet::HFO_WIN, SuanfenRet::DIANPAO, 0, 0);
    EXPECT_EQ(plain.huname[0], Strings{"PiHu"});
    EXPECT_EQ(plain.huSoundId, 70);
    EXPECT_TRUE(plain.isdianpao);

    SuanfenRet none;
    none.fengdinglevel = 1;
    // This hand has no winning bits, so its name list stays empty, and the animation step that
    // follows has nothing to add.
    none.Sethutype(SuanfenRet::HFO_HUANZ, 0, 0, 2);
    none.AllAddAniString(2);
    EXPECT_TRUE(none.ishuangzhuang);
    EXPECT_TRUE(none.huname[2].empty());
    EXPECT_TRUE(none.ani0[2].empty());
    // The stored total is 0 for a hand without names, although the product compared with the cap
    // starts at 1.
    EXPECT_EQ(none.Allfanshu[2], 0);
    EXPECT_TRUE(none.isfengding[2]);  // a product of 1 reaches a cap of 1
}

}  // namespace
}  // namespace net
