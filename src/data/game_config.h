#pragma once
// The configuration facade that every part of the client reads: the game's identity, the web
// endpoints and login addresses, the channel and feature switches, the local data paths and the
// catalogues, which load on first use. Everything is static and main-thread only.
//
// ConfigInit loads the two configuration records ("game/gameconfig", "game/hallurl_w") and the
// text tables through the configuration store (config_store.h); the controller calls it before
// its first frame and again after a sync that ended with 0. A record that is missing or does not
// read keeps the previous one (none at the first start) and the fault is logged. The channel
// switches are written by the host bridge at creation, the control-line switches by the sync.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "engine/io/record.h"

namespace mj {

struct GameConfigXML {
    std::string GameName;
    std::int32_t GameId = 0;
    bool showSmallGame = false;
    std::int32_t VersionId = 258;
    std::int32_t GameCurrSP = 0;
    std::int32_t PlayGameNumPrize = 30;
    std::int32_t Matchflag = 0;
    std::int32_t BskAddFen = 25;
    std::string LbsCaiShenCost = "500_0";
    std::string Sound_url;
    std::string Player_Sound1;
    std::string Player_Sound2;
    std::int32_t Lbs_HD = 0, Lbs_Qps = 0, Lbs_Game = 0;
    std::int32_t TalkingDate = 1;
};
MJ_RECORD(GameConfigXML, GameName, GameId, showSmallGame, VersionId, GameCurrSP, PlayGameNumPrize, Matchflag,
          BskAddFen, LbsCaiShenCost, Sound_url, Player_Sound1, Player_Sound2, Lbs_HD, Lbs_Qps, Lbs_Game,
          TalkingDate)

using UrlList = std::vector<std::string>;

// The web addresses: each one address or a list of mirrors. Configuration data only.
struct HallURL {
    UrlList LoginIP, LoginIPBak, UrlGetNews, URLSP_Head;
    std::string LogoResPath, REG_URL, REG_CHECK_USERID_URL, REG_CHECK_NICK_URL, REG_GET_PHONE_URL,
        REG_UPDATE_URL;
    UrlList URL_USERHEAD;
    std::string URL_AUTOREGEST_INFO, URL_EDIT_REGEST_INFO;
    UrlList UrlGetPrizeInfo, UrlGetPrizeConvert, UrlGetUserInfo;
    std::string URL_FindPassword, URL_InputMoney, URL_InputMoney_PC, URL_UpdateVer, URL_GoService,
        URL_UplpadHead, URL_BuyItem, URL_TaskInfo, URL_PrizeInfo, URL_ItemIco;
    UrlList URL_PayConfig;
    std::string URL_Friend, URL_Lbs, URL_Hiddenshop, URL_Daytask, URL_GameIco, URL_GameXml;
    UrlList URL_Rank;
    std::string URL_GetPos, URL_DownLoadMap, URL_MoneyCost, URL_LBS_PHP, URL_FBHD, URL_UpLoadYuYin,
        URL_GameAdPic;
    UrlList URL_CheckVer;
    std::string URL_ZhuanPan, URL_SaiZi, URL_Randomnick, Ad_pic_url, Active_Url, Active_adsUrl;
    UrlList URL_GetgameNum;
    std::string URL_PC_ScanMa, URL_LOGIN_WX, URL_API;
};
MJ_RECORD(HallURL, LoginIP, LoginIPBak, UrlGetNews, URLSP_Head, LogoResPath, REG_URL, REG_CHECK_USERID_URL,
          REG_CHECK_NICK_URL, REG_GET_PHONE_URL, REG_UPDATE_URL, URL_USERHEAD, URL_AUTOREGEST_INFO,
          URL_EDIT_REGEST_INFO, UrlGetPrizeInfo, UrlGetPrizeConvert, UrlGetUserInfo, URL_FindPassword,
          URL_InputMoney, URL_InputMoney_PC, URL_UpdateVer, URL_GoService, URL_UplpadHead, URL_BuyItem,
          URL_TaskInfo, URL_PrizeInfo, URL_ItemIco, URL_PayConfig, URL_Friend, URL_Lbs, URL_Hiddenshop,
          URL_Daytask, URL_GameIco, URL_GameXml, URL_Rank, URL_GetPos, URL_DownLoadMap, URL_MoneyCost,
          URL_LBS_PHP, URL_FBHD, URL_UpLoadYuYin, URL_GameAdPic, URL_CheckVer, URL_ZhuanPan, URL_SaiZi,
          URL_Randomnick, Ad_pic_url, Active_Url, Active_adsUrl, URL_GetgameNum, URL_PC_ScanMa, URL_LOGIN_WX,
          URL_API)

struct FAQAndTitle {
    std::string FAQText, Title, UserPolicyTitle, UserPolicy, PrivacyPolicyTitle, PrivacyPolicy,
        AgeLimitPolicyTitle, AgeLimitPolicy, RiskTipsTitle, RiskTips;
};
MJ_RECORD(FAQAndTitle, FAQText, Title, UserPolicyTitle, UserPolicy, PrivacyPolicyTitle, PrivacyPolicy,
          AgeLimitPolicyTitle, AgeLimitPolicy, RiskTipsTitle, RiskTips)

struct GameRuleXml {
    std::string RuleText;
};
MJ_RECORD(GameRuleXml, RuleText)

struct LoginPrize {
    static constexpr int kSlots = 8;
    std::vector<std::vector<PrizeItem>> Prize = std::vector<std::vector<PrizeItem>>(kSlots);
    // The prizes of a login day: null below 1; a day past the last slot takes the last; slot 0 is
    // never given.
    [[nodiscard]] const std::vector<PrizeItem>* GetPrize(int day) const;
};
MJ_RECORD(LoginPrize, Prize)

// The player's sound settings, kept as JSON in the data folder's "gameset".
struct GameSet {
    std::int32_t MusicVoice = 50;  // percent
    std::int32_t MusicMute = 0;    // not 0: muted
    std::int32_t SoundVoice = 50;
    std::int32_t SountMute = 0;
    // val is a volume from 0 to 1; stored as val x 100 truncated.
    void SetMusicVoice(float val) { MusicVoice = static_cast<std::int32_t>(val * 100.0f); }
    void SetSoundVoice(float val) { SoundVoice = static_cast<std::int32_t>(val * 100.0f); }
};
MJ_RECORD(GameSet, MusicVoice, MusicMute, SoundVoice, SountMute)

// Fixed lobby constants.
struct HallConfig {
    static constexpr int DIAMOND_TO_COIN_RATE = 1000;
    static constexpr int DESK_MINNUM = 3;
    static constexpr int DESK_MAXNUM = 3;
    static constexpr int Hall_Login_Ver = 2;
    static constexpr int Game_Login_Ver = 2;
    static constexpr const char* Android_Msg_Obj = "com.velmarook.utils.Utils";
    // The host's channel class, named by the host at creation; every host call goes to it.
    static inline std::string packageName;
    static inline bool IsVexa3dPack = false;  // running inside the editor: no host bridge
    // Whether the local player is in a hand, when the safe box must stay shut. The connection
    // layer holds that flag and defines this (message_logic.cpp); nothing in the client calls it.
    [[nodiscard]] static bool OptSafebox();
};

// The engine's platform numbers, sent with sync and web requests.
namespace Platform {
inline constexpr int kAndroid = 11;
inline constexpr int kIPhone = 8;
inline constexpr int kEditor = 7;      // the development editor on Windows
inline constexpr int kMacEditor = 0;   // the development editor on macOS
inline constexpr int kMacDesktop = 1;  // the macOS desktop player
inline constexpr int kDesktop = 2;     // the Windows desktop player
}  // namespace Platform

class GameConfig {
  public:
    // File names of the configuration records.
    static constexpr const char* GameconfigverFile = "game/gameconfigver_w";
    static constexpr const char* HallUrlFile = "game/hallurl_w";
    static constexpr const char* GameConfigFile = "game/gameconfig";
    static constexpr const char* GameHallString = "game/hallstring";
    static constexpr const char* SrcItemConfigFile = "game/srcitem";
    static constexpr const char* ShopConfigFile = "game/shop";
    static constexpr const char* TaskConfigFile = "game/task";
    static constexpr const char* VIPConfigFile = "game/vipinfo";
    static constexpr const char* GameFAQAndTitleFile = "game/gamefaqandtitle";
    static constexpr const char* GameRuleFile = "game/gameRule";
    static constexpr const char* GameLoginPrizeFile = "game/gameloginprize";
    static constexpr const char* GameSetFile = "gameset";
    static constexpr const char* color_myNick = "58cf64";
    static constexpr const char* color_otherNick = "5aaec9";
    static constexpr int LoginPort = 4002;
    static constexpr float KeepLiveTime = 15.0f;

    // The platform number the client acts as (a deployment setting); 2, the desktop, until set.
    static inline int PlatformCode = Platform::kDesktop;

    // Channel and control-line switches.
    static inline std::string GameChannel = "1";
    static inline std::string GameChannelVer = "1";
    static inline int LoginSelEnable = 0;
    static inline int TicketExchangeEnable = 0;
    static inline int TicketExchangeLimitGameNum = 0;
    static inline std::optional<std::vector<int>> PayChannelList;
    static inline int RankEnable = 0, MoreGameEnable = 0, ShareDisable = 0, CommentEnable = 0;
    static inline int DailyGiftEnable = 0, FreeCoinEnable = 0, InsertEnable = 0;
    static inline int ShareEnable = 0, PayDisable = 0, ThirdAcccount = 0, ThirdSpLogin = 0, ThirdSpPay = 0;
    static inline int KefuQQDisable = 0, ThirdExit = 0, ReloginDisable = 0, PrivacyPolicyEnable = 0;
    static inline int PrivacyPolicyDefault = 0, RemoveAdEnable = 0, KefuEnable = 0, PrivilegeEnable = 0;
    static inline int EditSignDisable = 0;
    static inline std::string PrivacyPolicyThirdList;
    static inline int GameSp_Ex = 0;
    static inline bool Test_ShowLogin = false;
    static inline int TalkingDateFlag = 0;
    static inline int youshuDateFlag = 1;

    // The loaded records; none until ConfigInit found them.
    static inline std::shared_ptr<const GameConfigXML> configxml;
    static inline std::shared_ptr<const HallURL> hallURL;
    // Voice sets by [sex row][column]; empty until ConfigInit.
    static inline std::vector<std::vector<int>> PlayerSoundIndex;

    static void ConfigInit();
    static void InitGameConfig();

    // Fields of the game record; defaults of a new record while none is loaded.
    [[nodiscard]] static const GameConfigXML& Game();
    [[nodiscard]] static std::string GameName() { return Game().GameName; }
    [[nodiscard]] static int GameId() { return Game().GameId; }
    [[nodiscard]] static int VersionId() { return Game().VersionId; }
    [[nodiscard]] static int GameCurrSP() { return GameSp_Ex > 0 ? GameSp_Ex : Game().GameCurrSP; }
    [[nodiscard]] static int Cost_PlayGame() { return Game().PlayGameNumPrize; }
    static void SetCost_PlayGame(int v);
    [[nodiscard]] static int Matchflag() { return Game().Matchflag; }
    [[nodiscard]] static std::string LbsCaiShenCost() { return Game().LbsCaiShenCost; }
    [[nodiscard]] static std::string SoundResPath() { return Game().Sound_url; }
    // Plain accessors of the two flags.
    [[nodiscard]] static int TalkingDate() { return TalkingDateFlag; }
    static void SetTalkingDate(int v) { TalkingDateFlag = v; }
    [[nodiscard]] static int youshuDate() { return youshuDateFlag; }
    static void SetyoushuDate(int v) { youshuDateFlag = v; }

    // The address record; an empty one while none is loaded.
    [[nodiscard]] static const HallURL& Urls();
    // The top-up page: the desktop form on the desktop and in the editor.
    [[nodiscard]] static std::string URL_InputMoney();

    [[nodiscard]] static bool IsTicketExchangeEnable();

    // Catalogues, loaded on first use and kept; null while their file is missing or unreadable
    // (the next use tries again).
    [[nodiscard]] static const SrcItemConfig* SrcItemList();
    [[nodiscard]] static const ShopConfig* ShopList();
    [[nodiscard]] static const mj::TaskConfig* TaskConfig();
    [[nodiscard]] static const mj::VipConfig* VipConfig();
    [[nodiscard]] static const FAQAndTitle* GameFAQAndTitleConfig();
    [[nodiscard]] static const GameRuleXml* GameRuleXmlConfig();
    [[nodiscard]] static const LoginPrize* LoginPrizeConfig();
    // The sound settings, kept and edited in place; the defaults when "gameset" is missing.
    [[nodiscard]] static GameSet& GameSetConfig();

    // Local data paths.
    [[nodiscard]] static std::string GameDataPath();  // the data folder followed by "/"
    [[nodiscard]] static std::string AccountDataPath() { return GameDataPath() + "account/Account.xml"; }
    static constexpr const char* HeadDataPath = "head/";
    static constexpr const char* ImgDataPath = "img/";
    static constexpr const char* ActivityImgPath = "Activity/";
    static constexpr const char* ExchangeImgPath = "exchange/";
    static constexpr const char* adImgPath = "advertisement/";

    // Forgets every loaded record and catalogue and puts the switches back, for tests.
    static void ResetForTest();
};

}  // namespace mj
