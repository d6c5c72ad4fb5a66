/*
 * Loads the game and address records, the voice table and the catalogues through ConfigManage, and
 * holds them for the whole process. ConfigInit replaces the two records as whole objects and
 * leaves catalogues that are already loaded alone; those fill on their first request. Readers get
 * references or pointers into these holders, so a reference from Game or Urls must not be kept
 * across a call that replaces its record.
 */
#include "data/game_config.h"

#include <charconv>

#include "data/config_store.h"
#include "data/desk.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"

namespace mj {

namespace {

// A catalogue loaded on first use and kept; a miss is tried again at the next use.
template <class T>
struct Lazy {
    std::unique_ptr<const T> value;
    // Once filled, value is not replaced here, so the pointer returned stays good until
    // ResetForTest. The loader is a plain function pointer, called only while value is empty.
    const T* Get(std::optional<T> (*load)()) {
        if (!value) {
            if (auto loaded = load()) value = std::make_unique<const T>(std::move(*loaded));
        }
        return value.get();
    }
};

Lazy<SrcItemConfig> items;
Lazy<ShopConfig> shop;
Lazy<mj::TaskConfig> tasks;
Lazy<mj::VipConfig> vips;
Lazy<FAQAndTitle> faq;
Lazy<GameRuleXml> rules;
Lazy<LoginPrize> loginPrize;
std::unique_ptr<GameSet> gameSet;

// All or nothing: "1,2,3" gives {1, 2, 3}, while one bad field drops the whole list.
std::optional<std::vector<int>> ParseVoiceSets(const std::string& text) {
    std::vector<int> out;
    for (const auto& part : SplitKeepEmpty(text, ',')) {
        int v = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // from_chars skips no leading space and stops at the first foreign character, so " 2",
        // "2x" and an empty field all fail here, as does a number too big for int.
        if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
        out.push_back(v);
    }
    return out;
}

}  // namespace

void GameConfig::ConfigInit() {
    InitGameConfig();
    if (auto urls = ConfigManage::Load<HallURL>(HallUrlFile))
        hallURL = std::make_shared<const HallURL>(std::move(*urls));
    ConstString::Init();
    GameTip::Init();
}

void GameConfig::InitGameConfig() {
    auto record = ConfigManage::Load<GameConfigXML>(GameConfigFile);
    if (!record) return;
    // Both lists are parsed before the record is moved from below, which would leave its strings
    // unspecified.
    auto male = ParseVoiceSets(record->Player_Sound1);
    auto female = ParseVoiceSets(record->Player_Sound2);
    // The record takes effect even when the voice lists turn out bad; only PlayerSoundIndex then
    // keeps its old rows.
    configxml = std::make_shared<const GameConfigXML>(std::move(*record));
    // Both rows must name a voice set for every column, or the voice table is left as it was.
    if (!male || !female || female->size() < male->size()) {
        eng::Log::Error(
            "GameConfig.InitGameConfig Player_Sound1/Player_Sound2 are not two matching number lists");
        return;
    }
    // Can only shorten, since a shorter female row was refused above: 4 male and 6 female sets
    // leave 4 columns in each row.
    female->resize(male->size());
    PlayerSoundIndex = {std::move(*male), std::move(*female)};
}

const GameConfigXML& GameConfig::Game() {
    static const GameConfigXML kDefaults;
    return configxml ? *configxml : kDefaults;
}

// The loaded record is const and may be shared, so the change goes into a copy that takes its
// place. With none loaded, the copy starts from the defaults and becomes the current record, until
// InitGameConfig next loads one.
void GameConfig::SetCost_PlayGame(int v) {
    auto copy = std::make_shared<GameConfigXML>(Game());
    copy->PlayGameNumPrize = v;
    configxml = std::move(copy);
}

const HallURL& GameConfig::Urls() {
    static const HallURL kEmpty;
    return hallURL ? *hallURL : kEmpty;
}

std::string GameConfig::URL_InputMoney() {
    // Both development editors and the Windows player pay through the desktop page; the phones
    // and the macOS player through the other.
    const bool desktop = PlatformCode == Platform::kDesktop || PlatformCode == Platform::kEditor ||
                         PlatformCode == Platform::kMacEditor;
    return desktop ? Urls().URL_InputMoney_PC : Urls().URL_InputMoney;
}

bool GameConfig::IsTicketExchangeEnable() {
    const Player* me = Desk::At(0);
    // Finished games are wins plus losses; before InitDeskPlayer there is no local player and the
    // count is 0.
    const std::int64_t games = me ? me->GameWinNum() + me->GameLoseNum() : 0;
    eng::Log::Info("IsTicketExchangeEnable: limit={}, gameNum={}", TicketExchangeLimitGameNum, games);
    if (TicketExchangeEnable <= 0) return false;
    // A limit of 0 or less asks for no games. With limit 10, 6 wins and 3 losses make 9 and
    // refuse; one more game allows it.
    return TicketExchangeLimitGameNum <= 0 || games >= TicketExchangeLimitGameNum;
}

const SrcItemConfig* GameConfig::SrcItemList() {
    return items.Get(&ConfigManage::GetSrcItemConfig);
}
const ShopConfig* GameConfig::ShopList() {
    return shop.Get(&ConfigManage::GetShopConfig);
}
const TaskConfig* GameConfig::TaskConfig() {
    return tasks.Get(&ConfigManage::GetTaskConfig);
}
const VipConfig* GameConfig::VipConfig() {
    return vips.Get(&ConfigManage::GetVipConfig);
}
const FAQAndTitle* GameConfig::GameFAQAndTitleConfig() {
    return faq.Get(&ConfigManage::GetGameFAQAndTitleConfig);
}
const GameRuleXml* GameConfig::GameRuleXmlConfig() {
    return rules.Get(&ConfigManage::GetGameRuleConfig);
}
const LoginPrize* GameConfig::LoginPrizeConfig() {
    return loginPrize.Get(&ConfigManage::GetLoginPrizeConfig);
}

GameSet& GameConfig::GameSetConfig() {
    if (!gameSet) {
        auto stored = ConfigManage::GetGameSetConfig();
        // Unlike the catalogues, a miss is not retried: the defaults become the kept settings.
        // Edits through the reference change only this object; saving is a separate call to
        // ConfigManage::SaveGameSet.
        gameSet = std::make_unique<GameSet>(stored ? *stored : GameSet{});
    }
    return *gameSet;
}

std::string GameConfig::GameDataPath() {
    return eng::DataDir::Get().string() + "/";
}

void GameConfig::ResetForTest() {
    // Assigning an empty holder frees the catalogue, so pointers obtained earlier must not be used
    // afterwards.
    items = {};
    shop = {};
    tasks = {};
    vips = {};
    faq = {};
    rules = {};
    loginPrize = {};
    gameSet.reset();
    configxml.reset();
    hallURL.reset();
    PlayerSoundIndex.clear();
    PlatformCode = Platform::kDesktop;
    GameChannel = GameChannelVer = "1";
    LoginSelEnable = TicketExchangeEnable = TicketExchangeLimitGameNum = 0;
    PayChannelList.reset();
    RankEnable = MoreGameEnable = ShareDisable = CommentEnable = 0;
    DailyGiftEnable = FreeCoinEnable = InsertEnable = 0;
    ShareEnable = PayDisable = ThirdAcccount = ThirdSpLogin = ThirdSpPay = 0;
    KefuQQDisable = ThirdExit = ReloginDisable = PrivacyPolicyEnable = 0;
    PrivacyPolicyDefault = RemoveAdEnable = KefuEnable = PrivilegeEnable = EditSignDisable = 0;
    GameSp_Ex = 0;
}

const std::vector<PrizeItem>* LoginPrize::GetPrize(int day) const {
    if (day < 1 || Prize.empty()) return nullptr;
    // With the default 8 slots last is 7: day 3 takes slot 3, day 10 takes slot 7. A list holding
    // slot 0 alone has no prize to give and returns null.
    const auto last = static_cast<int>(Prize.size()) - 1;
    if (last < 1) return nullptr;
    return &Prize[static_cast<std::size_t>(std::min(day, last))];
}

}  // namespace mj
