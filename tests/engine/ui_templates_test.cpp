/*
 * Builds node trees from JSON templates and checks what comes out: included templates with their
 * overrides, child references, handlers bound by name, error lines and shared textures. The
 * fixture points the resource roots at a temporary folder, registers a sample form and writes a
 * button skin there. A test then writes its own template, instantiates it by its path without the
 * extension, and looks at the tree or at LastErrors. Templates are cached by path, so the cache
 * has to be cleared before a path is reused with other text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/scene.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/texture.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"

namespace eng {
namespace {

// A form: behaviour only; its children and handlers come from the template.
struct UIFrmSample : Component {
    // Both references are filled by the field reader registered in SetUp, and stay empty when the
    // child is not found.
    Ref<UILabel> lbTitle;
    Ref<UIButton> btnOK;
    // Counts handler calls, which shows that the click reached this very instance.
    int oks = 0;
    void sm_OK_click() { ++oks; }
};

class TemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::Reset();
        UITemplate::ClearCache();
        // The process id keeps test programs that run side by side apart. Tests within one process
        // share the path, so TearDown has to remove the folder.
        dir = std::filesystem::temp_directory_path() / ("ui_templates_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "UIPrefabs" / "Skin");
        Resources::ClearRoots();
        Resources::AddRoot(dir);
        UITypes::Register<UIFrmSample>("UIFrmSample",
                                       [](UIFrmSample& c, FieldReader& f) {
                                           // The last argument is the path used when the template
                                           // does not give the field. btnOK has no such path here,
                                           // so the templates name its child themselves.
                                           f.Child("lbTitle", c.lbTitle, "frame/title");
                                           f.Child("btnOK", c.btnOK);
                                       },
                                       {{"sm_OK_click", &UIFrmSample::sm_OK_click}});
        // The templates below include this skin. Its own name, "button", stays in place where an
        // include gives no other.
        Write("UIPrefabs/Skin/Button", R"({
            "name": "button", "layer": "UI",
            "components": [{"type": "UISprite", "size": [150, 56], "depth": 5}, {"type": "UIButton"},
                           {"type": "BoxCollider", "size": [150, 56]}],
            "children": [{"name": "Label", "components": [{"type": "UILabel", "text": "OK", "depth": 6}]}]
        })");
    }
    void TearDown() override {
        SceneManager::Reset();
        Resources::ClearRoots();
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read at once. Folders are not created: the parent of the path must exist already.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(dir / (path + ".json")) << text;
    }
    std::filesystem::path dir;
};

TEST_F(TemplateTest, IncludesTakeOverridesAndHandlersBindByName) {
    // The first include overrides the skin on three levels: the node itself (name, position), a
    // component on it under its type name (UIButton), and a child's component through "set". The
    // second changes only name and active, to show that the first left the skin as it was.
    Write("UIPrefabs/UIFrmSample", R"({
        "name": "UIFrmSample", "layer": "UI",
        "components": [{"type": "UIPanel", "depth": 400}, {"type": "UIFrmSample", "btnOK": "frame/btnOK"}],
        "children": [{"name": "frame", "children": [
            {"name": "title", "components": [{"type": "UILabel", "text": "提示", "fontSize": 28}]},
            {"include": "UIPrefabs/Skin/Button", "name": "btnOK", "position": [110, -160, 0],
             "UIButton": {"onClick": "sm_OK_click"},
             "set": {"Label": {"UILabel": {"text": "确定"}}}},
            {"include": "UIPrefabs/Skin/Button", "name": "btnNo", "active": false}
        ]}]
    })");
    Node* n = UITemplate::Instantiate("UIPrefabs/UIFrmSample");
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(UITemplate::LastErrors().empty());
    auto* form = n->GetComponent<UIFrmSample>();
    ASSERT_TRUE(form->lbTitle);
    EXPECT_EQ(form->lbTitle->text(), "提示");
    ASSERT_TRUE(form->btnOK);
    Node* ok = n->Find("frame/btnOK");
    EXPECT_EQ(ok->localPosition(), glm::vec3(110, -160, 0));
    EXPECT_EQ(ok->Find("Label")->GetComponent<UILabel>()->text(), "确定");
    EXPECT_EQ(n->Find("frame/btnNo/Label")->GetComponent<UILabel>()->text(),
              "OK");  // the include is untouched
    EXPECT_FALSE(n->Find("frame/btnNo")->activeSelf());
    EXPECT_EQ(ok->layer(), Layers::Get("UI"));
    // Raised directly, without pointer input, so only the binding from the text "sm_OK_click" to
    // the method is tested.
    form->btnOK->onClick.Raise();
    EXPECT_EQ(form->oks, 1);
}

TEST_F(TemplateTest, FaultsAreOneLineNamingTheFile) {
    struct Case {
        const char* text;
        const char* expected;  // a part of the one line
    };
    const Case cases[] = {
        {"{\n  \"name\": \"x\",\n  \"components\": [\n}", "UIPrefabs/Broken.json: line 4, column 1"},
        {R"({"components": [{"type": "UINoSuchThing"}]})",
         "UIPrefabs/Broken.json: node: unknown component type \"UINoSuchThing\""},
        {R"({"components": [{"type": "UILabel", "fontSize": "big"}]})",
         "UIPrefabs/Broken.json: node: UILabel.fontSize: expected a number"},
        {R"({"children": [{"include": "UIPrefabs/Missing"}]})", "UIPrefabs/Missing: no such template"},
        {R"({"children": [{"include": "UIPrefabs/Broken"}]})", "UIPrefabs/Broken includes itself"},
        {R"({"children": [{"include": "UIPrefabs/Skin/Button", "set": {"Icon": {}}}]})",
         "\"set\" names Icon"},
        // Well-formed, but the number is too large for a double.
        {R"({"name": "x", "position": [1E0541, 0, 0]})",
         "UIPrefabs/Broken.json: [json.exception.out_of_range.406]"},
        // A component's type that is not a text (found by the fuzzer: it ended the program).
        {R"({"components": [{"type": ["UILabel"]}]})",
         "UIPrefabs/Broken.json: [json.exception.type_error.302]"},
    };
    for (const Case& c : cases) {
        // All cases share one path, so without this a later case could be answered from an earlier
        // text.
        UITemplate::ClearCache();
        Write("UIPrefabs/Broken", c.text);
        EXPECT_EQ(UITemplate::Instantiate("UIPrefabs/Broken"), nullptr) << c.text;
        // Exactly one line in every round also shows that errors do not pile up from one
        // Instantiate call to the next.
        ASSERT_EQ(UITemplate::LastErrors().size(), 1u) << c.text;
        EXPECT_NE(UITemplate::LastErrors()[0].find(c.expected), std::string::npos)
            << UITemplate::LastErrors()[0];
        EXPECT_EQ(UITemplate::LastErrors()[0].find('\n'), std::string::npos);
    }
}

// Unlike the faults above, a reference that finds nothing does not stop the load: the tree is
// returned and each miss adds a line.
TEST_F(TemplateTest, MissingChildrenAndHandlersAreNamedAndTheTreeStillLoads) {
    Write("UIPrefabs/UIFrmSample", R"({
        "name": "UIFrmSample",
        "components": [{"type": "UIPanel"}, {"type": "UIFrmSample", "btnOK": "frame/btnGone"}],
        "children": [{"include": "UIPrefabs/Skin/Button", "UIButton": {"onClick": "sm_Gone_click"}}]
    })");
    Node* n = UITemplate::Instantiate("UIPrefabs/UIFrmSample");
    ASSERT_NE(n, nullptr);
    const auto& e = UITemplate::LastErrors();
    // Has to stop the test on failure, since the lines below index the list. The order is fixed
    // too: the form's fields as its reader asks for them, then the handler.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_NE(e[0].find("UIFrmSample.lbTitle: no child frame/title"), std::string::npos) << e[0];
    EXPECT_NE(e[1].find("UIFrmSample.btnOK: no child frame/btnGone"), std::string::npos) << e[1];
    EXPECT_NE(e[2].find("button: UIButton.onClick: no handler sm_Gone_click"), std::string::npos) << e[2];
}

// Forms that show the same backdrop share one texture: it is decoded and uploaded once.
TEST_F(TemplateTest, PicturesShownAsTexturesAreLoadedOnce) {
    // SetUp makes only the template folders, and an output stream creates none.
    std::filesystem::create_directories(dir / "art");
    // 4 x 2 pixels of four bytes each, 32 bytes in all.
    Image picture{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200)};
    std::ofstream(dir / "art" / "backdrop.png", std::ios::binary) << *picture.EncodePng();
    Write("UIPrefabs/Backdrop", R"({
        "name": "backdrop",
        "components": [{"type": "UIPanel"}, {"type": "UITexture", "texture": "art/backdrop", "size": [8, 4]}]
    })");
    Node* a = UITemplate::Instantiate("UIPrefabs/Backdrop");
    Node* b = UITemplate::Instantiate("UIPrefabs/Backdrop");
    ASSERT_TRUE(a && b);
    const auto& ta = a->GetComponent<UITexture>()->texture();
    ASSERT_NE(ta, nullptr);
    // The width is the picture's own 4 pixels, not the 8 units the template lays it out at.
    EXPECT_EQ(ta->width(), 4);
    // Compares the pointers, not the pixels: two equal copies would fail here.
    EXPECT_EQ(ta, b->GetComponent<UITexture>()->texture());
}

}  // namespace
}  // namespace eng
