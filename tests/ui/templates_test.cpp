// The lobby's templates against the code and the forms notes: every form template loads without a
// child or handler that fails to resolve, every button in it reaches a handler, and the layer and
// back collider of each form are the ones the notes' table gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/desk.h"
#include "data/text_tables.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/root.h"
#include "engine/ui/templates.h"
#include "net/message_logic.h"
#include "ui/lobby/ui_manage.h"

namespace mj {
namespace {

namespace fs = std::filesystem;

// Two separate checks share the prefab folder. The first turns the table in docs/forms.md into a
// map and compares it both ways with the raw JSON of the templates, so it needs no engine state.
// The second builds a scene, the resource roots, the UI root and a UIManage for the test, asks
// that UIManage for each name in kLobbyForms, and then reads the template loader's error list and
// walks the buttons under the form's node.
const fs::path kPrefabs = fs::path(MJ_SOURCE_DIR) / "assets" / "UIPrefabs";

// The forms this floor's code owns.
const char* const kLobbyForms[] = {"AllSuccesTips",
                                   "UIFrmAccountRemove",
                                   "UIFrmBG",
                                   "UIFrmCharteredRoom",
                                   "UIFrmEditHead",
                                   "UIFrmEditNick",
                                   "UIFrmEditPWD",
                                   "UIFrmEditSignTxt",
                                   "UIFrmEditUser",
                                   "UIFrmExit",
                                   "UIFrmFeedback",
                                   "UIFrmFindDesk",
                                   "UIFrmGirlTips",
                                   "UIFrmInputNum",
                                   "UIFrmInputPwd",
                                   "UIFrmKefu",
                                   "UIFrmLaba",
                                   "UIFrmLoginAccount",
                                   "UIFrmLoginAgeLimitPolicy",
                                   "UIFrmLoginReg",
                                   "UIFrmLoginRegPrivacyPolicy",
                                   "UIFrmLoginSel",
                                   "UIFrmPaiHang",
                                   "UIFrmPlayerinfo",
                                   "UIFrmRiskTips",
                                   "UIFrmRoom",
                                   "UIFrmRoomInfo",
                                   "UIFrmSeting",
                                   "UIFrmSystem",
                                   "UIFrmTips",
                                   "UIFrmTipsModal",
                                   "UIFrmTipsModal2",
                                   "UIFrmTop",
                                   "UIfrmSendLaba"};

struct LayerRow {
    std::string layer;
    bool collider = true;
};

// The notes' table: "| `A`, `B` | Layer | yes/no ... |".
std::map<std::string, LayerRow> ReadFormsTable() {
    std::ifstream in(fs::path(MJ_SOURCE_DIR) / "docs" / "forms.md");
    std::map<std::string, LayerRow> rows;
    // The names cell is captured whole, since it may hold several names, while the layer must be a
    // single word and the third cell must start with yes or no. A dashed rule line or a heading
    // such as "| Forms | Layer | Collider |" therefore gives no row.
    const std::regex row(R"(^\|([^|]*)\|\s*(\w+)\s*\|\s*(yes|no)\b)");
    const std::regex name("`([A-Za-z0-9_]+)`");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        // sregex_iterator keeps iterators into the string it walks, so the cell is copied into a
        // string that outlives the inner loop.
        const std::string names = m[1];
        for (auto it = std::sregex_iterator(names.begin(), names.end(), name); it != std::sregex_iterator();
             ++it) {
            // Each name in the cell gets its own entry with the same layer and answer; a name that
            // the notes list twice keeps the later row.
            rows[(*it)[1]] = {m[2], m[3] == "yes"};
        }
    }
    return rows;
}

// The form component of a template's root: the component whose type is the template's own name.
std::optional<nlohmann::json> FormComponent(const fs::path& file) {
    std::ifstream in(file);
    // With exceptions turned off a parse error gives a discarded value, so a file that is broken
    // or cannot be opened ends as nullopt and the caller can name it.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("components")) return std::nullopt;
    for (const auto& c : doc["components"]) {
        if (c.value("type", "") == file.stem().string()) return c;
    }
    return std::nullopt;
}

std::optional<fs::path> FindTemplate(const std::string& name) {
    // The search goes into subfolders and stops at the first match. Directory order is
    // unspecified, so the result is definite only while a name is unique below the folder.
    for (const auto& e : fs::recursive_directory_iterator(kPrefabs)) {
        if (e.path().stem() == name && e.path().extension() == ".json") return e.path();
    }
    return std::nullopt;
}

TEST(FormsTableTest, EveryFormTemplateCarriesTheLayerAndColliderOfTheNotes) {
    const auto table = ReadFormsTable();
    // An unopened notes file or a changed row format gives an empty map, and the loop below would
    // then pass without comparing anything.
    ASSERT_GT(table.size(), 40u);
    for (const auto& [name, row] : table) {
        const auto file = FindTemplate(name);
        ASSERT_TRUE(file) << name << " is in the notes but has no template";
        const auto form = FormComponent(*file);
        ASSERT_TRUE(form) << name << ": no form component at the root";
        // The code defaults: the Game layer and the shared back collider.
        EXPECT_EQ(form->value("uilayer", std::string("Game")), row.layer) << name;
        // An absent key counts as the default, so a template that names neither key matches a row
        // of Game and yes.
        EXPECT_EQ(form->value("haveBackCollider", true), row.collider) << name;
    }
    // And no form template goes without a row.
    for (const auto& e : fs::directory_iterator(kPrefabs)) {
        if (e.path().extension() != ".json") continue;
        const auto form = FormComponent(e.path());
        // Only a root component that states a layer or a collider has to be in the notes. This
        // pass also stays at the top level, where FindTemplate searches subfolders.
        if (!form || !(form->contains("uilayer") || form->contains("haveBackCollider"))) continue;
        EXPECT_TRUE(table.count(e.path().stem().string())) << e.path().stem() << " has no row in the notes";
    }
}

class LobbyTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        UIFrmBase::ResetForTests();
        net::MessageLogic::ResetForTest();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(fs::path(MJ_BUILD_DIR) / "assets");
        eng::Resources::AddRoot(fs::path(MJ_SOURCE_DIR) / "assets");
        eng::Resources::AddRoot(fs::path(MJ_SOURCE_DIR) / "assets" / "config");
        eng::UIRoot::Create()->SetScreenSize(1280, 720);
        ConstString::Init();
        Desk::InitDeskPlayer();
        m_ = UIManage::Create();
    }
    void TearDown() override {
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
    }
    UIManage* m_ = nullptr;
};

TEST_F(LobbyTemplatesTest, EveryButtonReachesAHandlerAndEveryNamedChildIsThere) {
    for (const char* name : kLobbyForms) {
        UIFrmBase* form = m_->GetFrmByName(name);
        // A null form ends the test at once because node() is called on it below; the later names
        // are then not looked at.
        ASSERT_NE(form, nullptr) << name;
        std::ostringstream errors;
        for (const auto& e : eng::UITemplate::LastErrors()) errors << e << "\n";
        EXPECT_TRUE(eng::UITemplate::LastErrors().empty()) << name << ":\n" << errors.str();
        std::vector<eng::UIButton*> buttons;
        form->node()->GetComponentsInChildren(buttons, true);
        for (const auto* b : buttons)
            EXPECT_FALSE(b->onClick.Empty()) << b->node()->Path() << " calls nothing";
    }
}

}  // namespace
}  // namespace mj
