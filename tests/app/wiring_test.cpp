// The program's wiring as the program builds it: the client started through the same start-up as
// `mahjong`, its lobby and then its table loaded, and every hook and service that a floor declares
// for another to install checked by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/client.h"
#include "engine/core/wiring.h"
#include "engine/temp_folder.h"
#include "net/controller_services.h"
#include "net/message_logic.h"
#include "ui/lobby/table_link.h"
#include "ui/lobby/ui_manage.h"

namespace {

std::string Listed(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<std::string> Missing(eng::Need need) {
    return eng::Wiring::Unset(need);
}

template <class Done>
bool RunFrames(Done done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Client::Frame(Client::Drawing::None);
    return done();
}

TEST(Wiring, TheProgramInstallsEveryHookAndServiceItsFloorsDeclare) {
    eng::test::TempFolder work;
    const auto settings = work.path() / "settings.json";
    std::ofstream(settings) << R"({"platform": 2, "salt": "WiringWiringWiringWiringWiring01",
        "money_key": "WiringWiringWiringWiringWiring02", "payment_key": "WiringWiringWiringWiringWiring03",
        "check_constant": 90, "token_mask": 1234567, "payment_server": "http://127.0.0.1:9/"})";
    ClientOptions options;
    options.settingsFile = settings.string();
    options.dataDir = (work.path() / "data").string();
    options.width = 640;
    options.height = 360;
    options.offscreen = true;
    std::string error;
    ASSERT_TRUE(Client::Start(options, &error)) << error;

    // The splash hands over to the lobby, which brings the form manager and the controller.
    ASSERT_TRUE(RunFrames([] { return mj::UIManage::Exists() && net::MessageLogic::getInstance(); }, 900));
    Client::Frame(Client::Drawing::None);  // the controller's first frame
    EXPECT_EQ(Listed(Missing(eng::Need::Always)), "") << "left unset in the lobby";

    // The check sees what it claims to: a slot taken away is named.
    const auto showTip = std::exchange(net::ControllerServices::showTip, {});
    EXPECT_EQ(Listed(Missing(eng::Need::Always)), "ControllerServices::showTip");
    net::ControllerServices::showTip = showTip;

    // The table, loaded as a room entry loads it.
    mj::UIManage::Self().LoadGame(nullptr, 0, 0);
    ASSERT_TRUE(RunFrames([] { return mj::TableLink::installed != nullptr; }, 900));
    EXPECT_EQ(Listed(Missing(eng::Need::Table)), "") << "left unset with the table";
    EXPECT_EQ(Listed(Missing(eng::Need::Always)), "") << "left unset at the table";

    Client::Stop();
}

}  // namespace
