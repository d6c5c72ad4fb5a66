// Every built-in configuration file reads into its record, with an element for every field, and
// writes back to the same record.

#include <pugixml.hpp>

#include <map>

#include "data/catalogue.h"
#include "data_fixture.h"

namespace mj::test {
namespace {

// Each element of one document has its counterpart in the other: the k-th element of a name
// matches the k-th of that name among the other's children.
void ExpectSameShape(const pugi::xml_node& a, const pugi::xml_node& b, const std::string& path) {
    // Holds, for each name, the element of b matched last, so the next one of that name is looked
    // for after it. Order between different names does not matter, and neither do values.
    std::map<std::string, pugi::xml_node> next;
    for (auto child : a.children()) {
        // Text and other non-element nodes are skipped, since only the structure is compared.
        if (child.type() != pugi::node_element) continue;
        auto it = next.find(child.name());
        pugi::xml_node match =
            it == next.end() ? b.child(child.name()) : it->second.next_sibling(child.name());
        // If a has two <u> and b has one, the second search finds no sibling and fails here. Extra
        // elements in b go unnoticed, which is why the caller compares in both directions. The
        // path's suffix tells which document lacks the element.
        if (!match) {
            ADD_FAILURE() << path << " has no <" << child.name() << ">";
            return;
        }
        next[child.name()] = match;
        ExpectSameShape(child, match, path + "/" + child.name());
    }
}

// Takes one file from text to record, back to text and to a record again. A failed ASSERT leaves
// only this function, so the files after it are still checked, and the trace names the path at
// fault.
template <class T>
void CheckFile(const char* path) {
    SCOPED_TRACE(path);
    auto text = ConfigManage::ReadBuiltIn(path);
    ASSERT_TRUE(text) << "no built-in copy";
    std::string fault;
    auto record = eng::FromXml<T>(*text, &fault);
    ASSERT_TRUE(record) << fault;

    const std::string written = eng::ToXml(*record);
    pugi::xml_document mine, file;
    ASSERT_TRUE(mine.load_string(written.c_str()));
    // The version marker is a second top-level element behind the record, so the text is cut at
    // the last "<root". A file without a marker gives npos, and substr then keeps the whole text.
    const auto marker = text->rfind("<root");
    ASSERT_TRUE(file.load_string(text->substr(0, marker).c_str()));
    // Both ways: no field lacks its element, and no element of the file goes unread.
    ExpectSameShape(mine.document_element(), file.document_element(), std::string(path) + " (file)");
    // The arguments are swapped here: the call above finds what the file lacks, this one what the
    // record dropped on reading.
    ExpectSameShape(file.document_element(), mine.document_element(), std::string(path) + " (record)");

    auto again = eng::FromXml<T>(written, &fault);
    ASSERT_TRUE(again) << fault;
    // Records are compared through their written text, so a value that is lost or changed between
    // writing and reading shows up here.
    EXPECT_EQ(eng::ToXml(*again), written);
    // Every synced file carries the marker that the sync compares; the table texts are built in.
    if (std::string_view(path) != "game/gameString") {
        EXPECT_EQ(ConfigManage::GetConfigVer(path), 1);
    }
}

// Each call ties a record type to its path. A new built-in file is covered only once it has a line
// here.
TEST_F(DataTest, EveryBuiltInFileReadsIntoItsRecord) {
    CheckFile<GameConfigXML>("game/gameconfig");
    CheckFile<HallURL>("game/hallurl_w");
    CheckFile<ConstChinese>("game/hallstring");
    CheckFile<CNString>("game/gameString");
    CheckFile<SrcItemConfig>("game/srcitem");
    CheckFile<ShopConfig>("game/shop");
    CheckFile<TaskConfig>("game/task");
    CheckFile<VipConfig>("game/vipinfo");
    CheckFile<AchieveXML>("game/gameAchieveXML");
    CheckFile<FAQAndTitle>("game/gamefaqandtitle");
    CheckFile<GameRuleXml>("game/gameRule");
    CheckFile<LoginPrize>("game/gameloginprize");
    CheckFile<MatchRuleXml>("game/matchRule");
    CheckFile<phraseTips>("game/gameduanyu");
    CheckFile<GameTipXml>("game/gametip");
}

TEST_F(DataTest, EveryLobbyAndTableTextIsFilled) {
    // Both calls are needed: the first loads the lobby texts, the second the table texts.
    GameConfig::ConfigInit();
    GameString::Init();
    ASSERT_TRUE(ConstString::Constring);
    ASSERT_TRUE(GameString::cnString);
    // Walk the written records: no text may be left empty.
    for (const std::string& xml : {eng::ToXml(*ConstString::Constring), eng::ToXml(*GameString::cnString)}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        for (auto field : doc.document_element().children()) {
            // An element that holds child elements has no text of its own, so the first_child test
            // lets lists through and only a truly empty element fails.
            EXPECT_FALSE(std::string(field.child_value()).empty() && !field.first_child()) << field.name();
        }
    }
    EXPECT_EQ(ConstString::CoinName.size(), 8u);
    // The argument is a power of ten: 3 for a thousand, 4 for ten thousand, 8 for a hundred
    // million.
    EXPECT_EQ(ConstString::CoinScale(3), "千");
    EXPECT_EQ(ConstString::CoinScale(4), "万");
    EXPECT_EQ(ConstString::CoinScale(8), "亿");
    EXPECT_EQ(ConstString::LevelName.size(), 6u);
    ASSERT_TRUE(ConstString::DuanYuList);
    EXPECT_FALSE(ConstString::DuanYuList->duanyu.empty());
}

// Keys whose callers fill placeholders: each text must hold exactly the placeholders its callers
// pass, or a value would be dropped or a raw "{1}" shown.
TEST_F(DataTest, FormattedTextsHoldTheirPlaceholders) {
    GameConfig::ConfigInit();
    GameString::Init();
    const auto& t = ConstString::Texts();
    // The text member is a reference into the loaded records, so nothing may reload them while the
    // table is in use.
    const struct {
        const char* key;
        const std::string& text;
        int args;
    } cases[] = {
        {"strGetCoin", t.strGetCoin, 1},
        {"strGetDiBao", t.strGetDiBao, 1},
        {"strJinYan", t.strJinYan, 1},
        {"strNiHaiYou", t.strNiHaiYou, 2},
        {"strNiYou", t.strNiYou, 1},
        {"strPayDesc", t.strPayDesc, 1},
        {"strPayTitle", t.strPayTitle, 1},
        {"strRankMingHou", t.strRankMingHou, 1},
        {"strcurrDiJin", t.strcurrDiJin, 1},
        {"strstep2", t.strstep2, 2},
        {"strstep3", t.strstep3, 1},
        {"strChongzhiChenggong", t.strChongzhiChenggong, 2},
        {"strCreateDeskTip", t.strCreateDeskTip, 1},
        {"strCarTime", t.strCarTime, 1},
        {"strCTip2", t.strCTip2, 1},
        {"faq_kefu_qq", t.faq_kefu_qq, 1},
        {"strSendGiftMsg", t.strSendGiftMsg, 3},
        {"strCaifuIndex", t.strCaifuIndex, 1},
        {"strCaifuIndex1", t.strCaifuIndex1, 1},
        {"sf_daigen", GameString::Texts().sf_daigen, 1},
    };
    for (const auto& c : cases) {
        // Indexes 0 to 3 go one past the largest count in the table, 3. For a text with 2
        // arguments, {0} and {1} must be there and {2} and {3} must not. A text with 4 or more
        // arguments would need a higher bound.
        for (int i = 0; i < 4; ++i) {
            const bool present = c.text.find("{" + std::to_string(i) + "}") != std::string::npos;
            EXPECT_EQ(present, i < c.args) << c.key << " and {" << i << "}: " << c.text;
        }
    }
    EXPECT_EQ(FormatText(t.strNiHaiYou, 1200, ConstString::CoinNameOf(0)), "您还有1200金币");
    EXPECT_EQ(FormatText(t.strGetCoin, GroupedNumber(1200000)), "恭喜您获得 1,200,000 金币！");
    // An empty argument still fills its placeholder and leaves no trace of it.
    EXPECT_EQ(FormatText(t.strJinYan, std::string()), "你被禁言了");
    // The names that the hu panel joins are whole words once joined.
    const auto& g = GameString::Texts();
    // The panel builds the long name from its parts, so a change to one of these texts must be
    // matched in the others.
    EXPECT_EQ(g.Hu_Shuang + g.Hu_Long + g.Hu_QiDui, g.Hu_ShuangLongQiDui);
    EXPECT_EQ(g.Sf_LiangDao + g.Sf_PeiFu, "亮倒赔付");
}

TEST_F(DataTest, FormatTextLeavesWhatItCannotFill) {
    // Only one value is passed, so {1} stays as it stands instead of becoming empty.
    EXPECT_EQ(FormatText("{0}和{1}", std::vector<std::string>{"甲"}), "甲和{1}");
    // Only braces around a number are placeholders; {x} and {} are plain text.
    EXPECT_EQ(FormatText("{x} {0} {}", std::vector<std::string>{"a"}), "{x} a {}");
    // The sign stays out of the grouping, so no comma follows the minus.
    EXPECT_EQ(GroupedNumber(-1234567), "-1,234,567");
    EXPECT_EQ(GroupedNumber(999), "999");
    // Three separators always give four parts, the last one empty here because the text ends in a
    // comma.
    EXPECT_EQ(SplitKeepEmpty("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST_F(DataTest, GameConfigReadsTheRecordsAndVoiceTable) {
    GameConfig::ConfigInit();
    ASSERT_TRUE(GameConfig::configxml);
    EXPECT_EQ(GameConfig::GameId(), 5);
    EXPECT_EQ(GameConfig::PlayerSoundIndex, (std::vector<std::vector<int>>{{1, 2, 3}, {5, 6, 7}}));
    // Once set, this value is what GameCurrSP returns.
    GameConfig::GameSp_Ex = 7;
    EXPECT_EQ(GameConfig::GameCurrSP(), 7);
    EXPECT_EQ(GameConfig::Urls().LoginIP, (std::vector<std::string>{"127.0.0.1"}));

    // A stored record that does not read keeps the one loaded before.
    ASSERT_TRUE(
        ConfigManage::SaveFile("game/gameconfig", "<GameConfigXML><GameId>x</GameId></GameConfigXML>"));
    // Without clearing the cached texts, ConfigInit could work from the text read earlier and
    // never meet the damaged one. GameId "x" is not a number, so the read fails and the earlier
    // record with id 5 must survive.
    ConfigManage::ClearConfigInfo();
    GameConfig::ConfigInit();
    EXPECT_EQ(GameConfig::GameId(), 5);
}

TEST_F(DataTest, TheTopUpPageFollowsThePlatform) {
    auto urls = std::make_shared<HallURL>();
    urls->URL_InputMoney = "phone";
    urls->URL_InputMoney_PC = "desktop";
    GameConfig::hallURL = urls;
    // The Mac cases differ: the Mac editor gets the desktop page, while the Mac desktop build gets
    // the phone page.
    for (const auto& [platform, page] :
         {std::pair{Platform::kAndroid, "phone"}, std::pair{Platform::kIPhone, "phone"},
          std::pair{Platform::kMacEditor, "desktop"}, std::pair{Platform::kEditor, "desktop"},
          std::pair{Platform::kMacDesktop, "phone"}, std::pair{Platform::kDesktop, "desktop"}}) {
        GameConfig::PlatformCode = platform;
        EXPECT_EQ(GameConfig::URL_InputMoney(), page) << "platform " << platform;
    }
}

TEST_F(DataTest, GameSetDefaultsAndSaves) {
    // With no stored file the defaults apply, and reading them must not create one.
    EXPECT_EQ(GameConfig::GameSetConfig().MusicVoice, 50);
    EXPECT_FALSE(std::filesystem::exists(Stored("gameset")));
    // Taken by reference, so the setters change the shared settings and not a copy.
    auto& set = GameConfig::GameSetConfig();
    // The volume is cut to whole percent, not rounded: 0.999 gives 99, and only 1.0 gives 100.
    set.SetMusicVoice(0.999f);
    set.SetSoundVoice(1.0f);
    EXPECT_EQ(set.MusicVoice, 99);
    ASSERT_TRUE(ConfigManage::SaveGameSet(set));
    auto back = ConfigManage::GetGameSetConfig();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->MusicVoice, 99);
    EXPECT_EQ(back->SoundVoice, 100);
}

}  // namespace
}  // namespace mj::test
