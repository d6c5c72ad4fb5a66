// Configuration files come from the configuration server and sit in the data folder, where anyone
// with the device can edit them. The first byte picks a file, the rest is its text, stored as the
// sync would store it; then the loaders that read that file run, and what they built is used the
// way the lobby uses it. The last choice is a form template, made into a tree of widgets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/catalogue.h"
#include "data/config_store.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/ui/templates.h"
#include "fuzz/fuzz_support.h"
#include "ui/ui_forms.h"

namespace {

using mj::GameConfig;

void LoadTexts() {
    GameConfig::ConfigInit();
    for (int kind = -1; kind < 12; ++kind) (void)mj::ConstString::CoinNameOf(kind);
    for (int power = -1; power < 12; ++power) (void)mj::ConstString::CoinScale(power);
    (void)mj::ConstString::GetRobtName(7);
    (void)mj::GameTip::GetGameTipsRand();
    (void)mj::GameTip::GetGameTips(3);
    (void)mj::ShortCoinText(123456789);
    (void)GameConfig::Urls().URL_TaskInfo;
}

void LoadCatalogues() {
    (void)GameConfig::SrcItemList();
    (void)GameConfig::ShopList();
    (void)GameConfig::TaskConfig();
    (void)GameConfig::VipConfig();
    (void)GameConfig::GameFAQAndTitleConfig();
    (void)GameConfig::GameRuleXmlConfig();
    (void)GameConfig::LoginPrizeConfig();
    mj::AchieveConfig::achList.clear();
    mj::AchieveConfig::Init();
    for (const auto& ach : mj::AchieveConfig::achList) {
        mj::achieve a;
        a.id = ach.ID;
        a.val = 5;
        (void)mj::AchieveConfig::GetAchieveType(a);
    }
}

void LoadGameSet() {
    (void)GameConfig::GameSetConfig();
}

struct File {
    const char* name;
    void (*load)();
};

constexpr std::array kFiles{
    File{GameConfig::GameConfigFile, LoadTexts},
    File{GameConfig::HallUrlFile, LoadTexts},
    File{"game/hallstring", LoadTexts},
    File{"game/matchRule", LoadTexts},
    File{"game/gameduanyu", LoadTexts},
    File{"game/gametip", LoadTexts},
    File{GameConfig::SrcItemConfigFile, LoadCatalogues},
    File{GameConfig::ShopConfigFile, LoadCatalogues},
    File{GameConfig::TaskConfigFile, LoadCatalogues},
    File{GameConfig::VIPConfigFile, LoadCatalogues},
    File{GameConfig::GameFAQAndTitleFile, LoadCatalogues},
    File{GameConfig::GameRuleFile, LoadCatalogues},
    File{GameConfig::GameLoginPrizeFile, LoadCatalogues},
    File{"game/gameAchieveXML", LoadCatalogues},
    File{GameConfig::GameSetFile, LoadGameSet},
};

void MakeTemplate(std::string_view text) {
    eng::Node* root = eng::Node::Create("FuzzRoot");
    (void)eng::UITemplate::FromText(text, "UIPrefabs/Fuzzed", root);
    root->Destroy();
    eng::SceneManager::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    (void)fuzz::DataFolder();
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
    mj::RegisterUIForms();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    const std::size_t choice = data[0] % (kFiles.size() + 1);
    const auto text = fuzz::AsText(data + 1, size - 1);
    if (choice == kFiles.size()) {
        MakeTemplate(text);
        return 0;
    }
    const File& file = kFiles[choice];
    fuzz::WriteData(file.name, text);
    mj::ConfigManage::ClearConfigInfo();
    GameConfig::ResetForTest();
    file.load();
    (void)mj::ConfigManage::GetConfigVer(file.name);
    std::filesystem::remove(fuzz::DataFolder() / file.name);
    return 0;
}
