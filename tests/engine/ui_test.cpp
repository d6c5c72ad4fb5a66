#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/physics.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/utf8.h"
#include "log_capture.h"
#include "temp_folder.h"

namespace eng {
namespace {

// A 1280 x 720 screen: 1.5 pixels per UI unit, the centre at (640, 360).
class UITest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::Reset();
        Clock::Reset();
        Tween::Clear();
        root = UIRoot::Create();
        root->SetScreenSize(1280, 720);
    }
    void TearDown() override {
        Tween::Clear();
        SceneManager::Reset();
    }
    static glm::vec2 Screen(float x, float y) { return {640 + x * 1.5f, 360 - y * 1.5f}; }
    UIPanel* Panel(const char* name, int depth, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent ? parent : root->content());
        auto* p = n->AddComponent<UIPanel>();
        p->SetDepth(depth);
        return p;
    }
    static Node* Box(const char* name, Node* parent, glm::vec2 pos, glm::vec2 size, int depth) {
        Node* n = Node::Create(name, parent);
        n->SetLocalPosition({pos, 0});
        auto* w = n->AddComponent<UIColorRect>();
        w->SetSize(size.x, size.y);
        w->SetDepth(depth);
        n->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
        return n;
    }
    static void Click(glm::vec2 at, int pointer = 0) {
        Input::Push({InputEvent::Type::PointerDown, pointer, at.x, at.y});
        Input::Push({InputEvent::Type::PointerUp, pointer, at.x, at.y});
        Loop::Step();
    }
    UIRoot* root = nullptr;
};

TEST_F(UITest, HitTestFollowsPanelDepthWidgetDepthAndClips) {
    UIPanel* low = Panel("low", 10);
    UIPanel* high = Panel("high", 20);
    Node* under = Box("under", high->node(), {0, 0}, {100, 100}, 50);
    Node* over = Box("over", high->node(), {0, 0}, {40, 40}, 60);
    Box("buried", low->node(), {0, 0}, {300, 300}, 999);  // a high widget depth in a lower panel
    EXPECT_EQ(root->HitTestUI(Screen(0, 0))->node, over);
    EXPECT_EQ(root->HitTestUI(Screen(30, 0))->node, under);
    EXPECT_EQ(root->HitTestUI(Screen(120, 0))->node->name(), "buried");

    // A clipped child panel hides what lies outside its window, also inside a clipping parent.
    high->clipping = UIPanel::Clipping::SoftClip;
    high->clipRegion = {0, 0, 200, 200};
    UIPanel* inner = Panel("inner", 30, high->node());
    inner->clipping = UIPanel::Clipping::SoftClip;
    inner->clipRegion = {100, 0, 100, 60};  // overlaps the parent's window from x 50 to 100
    Node* item = Box("item", inner->node(), {90, 0}, {60, 60}, 0);
    EXPECT_EQ(root->HitTestUI(Screen(70, 0))->node, item);
    EXPECT_EQ(root->HitTestUI(Screen(110, 0))->node->name(), "buried");  // outside the parent's clip

    // Inactive nodes and disabled colliders take no touches.
    over->SetActive(false);
    EXPECT_EQ(root->HitTestUI(Screen(0, 0))->node, under);
    under->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(root->HitTestUI(Screen(0, 0))->node->name(), "buried");
}

TEST_F(UITest, ClickNeedsPressAndReleaseOnOneNodeWithinTheThreshold) {
    UIPanel* p = Panel("p", 0);
    Node* a = Box("a", p->node(), {-100, 0}, {80, 80}, 0);
    Box("b", p->node(), {100, 0}, {80, 80}, 0);
    auto* button = a->AddComponent<UIButton>();
    int clicks = 0;
    auto sub = Subscription(button->onClick, [&] { ++clicks; });
    Click(Screen(-100, 0));
    EXPECT_EQ(clicks, 1);
    // Released over the other node: no click.
    Input::Push({InputEvent::Type::PointerDown, 0, Screen(-100, 0).x, Screen(-100, 0).y});
    Input::Push({InputEvent::Type::PointerMove, 0, Screen(100, 0).x, Screen(100, 0).y});
    Input::Push({InputEvent::Type::PointerUp, 0, Screen(100, 0).x, Screen(100, 0).y});
    // Moved past the threshold and back: a drag, not a click.
    Input::Push({InputEvent::Type::PointerDown, 1, Screen(-100, 0).x, Screen(-100, 0).y});
    Input::Push({InputEvent::Type::PointerMove, 1, Screen(-80, 0).x, Screen(-80, 0).y});
    Input::Push({InputEvent::Type::PointerUp, 1, Screen(-100, 0).x, Screen(-100, 0).y});
    Loop::Step();
    EXPECT_EQ(clicks, 1);
    // Two fingers at once each make their own click.
    Input::Push({InputEvent::Type::PointerDown, 1, Screen(-100, 0).x, Screen(-100, 0).y});
    Input::Push({InputEvent::Type::PointerDown, 2, Screen(-90, 10).x, Screen(-90, 10).y});
    Input::Push({InputEvent::Type::PointerUp, 2, Screen(-90, 10).x, Screen(-90, 10).y});
    Input::Push({InputEvent::Type::PointerUp, 1, Screen(-100, 0).x, Screen(-100, 0).y});
    Loop::Step();
    EXPECT_EQ(clicks, 3);
    button->SetEnabledState(false);
    Click(Screen(-100, 0));
    EXPECT_EQ(clicks, 3);
}

// Writes every pointer notification its node gets, as "node what", into one shared log.
class PointerLog : public Component, public IPointerHandler {
  public:
    std::vector<std::string>* log = nullptr;
    void OnPress(bool pressed, const PointerEventData&) override { Note(pressed ? "press" : "release"); }
    void OnClick(const PointerEventData&) override { Note("click"); }
    void OnHover(bool over, const PointerEventData&) override { Note(over ? "hover" : "unhover"); }
    void OnDragOver(bool over, Node* dragged, const PointerEventData&) override {
        Note(std::string(over ? "onto" : "off") + " from " + (dragged ? dragged->name() : "none"));
    }
    void OnDrop(Node* dragged, const PointerEventData&) override { Note("drop " + dragged->name()); }

  private:
    void Note(const std::string& what) { log->push_back(node()->name() + " " + what); }
};

TEST_F(UITest, ADragFollowsTheNodesItSlidesOnto) {
    UIPanel* p = Panel("p", 0);
    std::vector<std::string> log;
    for (auto [name, x] : {std::pair{"a", -100.0f}, {"b", 0.0f}, {"c", 100.0f}})
        Box(name, p->node(), {x, 0}, {80, 80}, 0)->AddComponent<PointerLog>()->log = &log;
    auto at = [](float x) { return Screen(x, 0); };
    // A finger presses a, slides over b onto c, back onto b and lets go there.
    Input::Push({InputEvent::Type::PointerDown, 1, at(-100).x, at(-100).y});
    for (float x : {-90.0f, 0.0f, 100.0f, 150.0f, 10.0f})
        Input::Push({InputEvent::Type::PointerMove, 1, at(x).x, at(x).y});
    Input::Push({InputEvent::Type::PointerUp, 1, at(10).x, at(10).y});
    Loop::Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a hover", "a press", "a off from a", "b onto from a",
                                             "b off from a", "c onto from a", "c off from a", "b onto from a",
                                             "a release", "b drop a", "b off from a", "a unhover"}));

    // Dragged out and back onto the pressed node: it hears both, and the release ends it.
    log.clear();
    Input::Push({InputEvent::Type::PointerDown, 1, at(-100).x, at(-100).y});
    for (float x : {-180.0f, -100.0f}) Input::Push({InputEvent::Type::PointerMove, 1, at(x).x, at(x).y});
    Input::Push({InputEvent::Type::PointerUp, 1, at(-100).x, at(-100).y});
    Loop::Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a hover", "a press", "a off from a", "a onto from a",
                                             "a release", "a unhover"}));

    // The mouse hovers only while no button is held; its drag is followed the same way.
    log.clear();
    Input::Push({InputEvent::Type::PointerMove, 0, at(-100).x, at(-100).y});
    Input::Push({InputEvent::Type::PointerDown, 0, at(-100).x, at(-100).y});
    Input::Push({InputEvent::Type::PointerMove, 0, at(0).x, at(0).y});
    Input::Push({InputEvent::Type::PointerUp, 0, at(0).x, at(0).y});
    Loop::Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"a hover", "a press", "a off from a", "b onto from a", "a release",
                                        "b drop a", "b off from a", "a unhover", "b hover"}));
}

TEST_F(UITest, HandlerThatUnsubscribesDuringAClickIsSafe) {
    Node* a = Box("a", Panel("p", 0)->node(), {0, 0}, {80, 80}, 0);
    auto* button = a->AddComponent<UIButton>();
    std::vector<std::string> log;
    SubscriptionId second = 0;
    SubscriptionId first = button->onClick.Subscribe([&] {
        log.push_back("first");
        button->onClick.Unsubscribe(first);
        button->onClick.Unsubscribe(second);
    });
    second = button->onClick.Subscribe([&] { log.push_back("second"); });
    Click(Screen(0, 0));
    Click(Screen(0, 0));
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(UITest, NodeDestroyedWhilePressedGetsNothingMore) {
    Node* a = Box("a", Panel("p", 0)->node(), {0, 0}, {80, 80}, 0);
    auto* l = UIEventListener::Get(a);
    int presses = 0;
    (void)l->onPress.Subscribe([&](bool) { ++presses; });  // the listener dies with its node
    Input::Push({InputEvent::Type::PointerDown, 0, Screen(0, 0).x, Screen(0, 0).y});
    Loop::Step();
    a->Destroy();
    Loop::Step();
    Input::Push({InputEvent::Type::PointerUp, 0, Screen(0, 0).x, Screen(0, 0).y});
    Loop::Step();
    EXPECT_EQ(presses, 1);
}

TEST_F(UITest, BackKeyIsAnEvent) {
    int backs = 0;
    auto sub = Subscription(root->onBack, [&] { ++backs; });
    Input::Push({InputEvent::Type::Key, 0, 0, 0, 0, InputEvent::KeyCode::Back, true});
    Loop::Step();
    EXPECT_EQ(backs, 1);
}

TEST_F(UITest, TweenOfADestroyedNodeStopsWithoutCallingBack) {
    Node* n = Node::Create("n");
    bool done = false;
    Tween::MoveLocal(n, {100, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    Sequence s = Sequence::Create();
    s.Append(Tween::Scale(n, glm::vec3(2), 0.5f)).AppendInterval(0.2f).AppendCallback([&] { done = true; });
    for (int i = 0; i < 6; ++i) Loop::Step(0.05f);
    EXPECT_GT(n->localPosition().x, 10.0f);
    EXPECT_LT(n->localPosition().x, 40.0f);
    n->Destroy();
    for (int i = 0; i < 40; ++i) Loop::Step(0.05f);
    EXPECT_FALSE(done);  // neither the tween nor the sequence that animated the node calls back
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(UITest, SequenceRunsAppendedStepsInOrderAndJoinedStepsTogether) {
    Node* n = Node::Create("n");
    std::vector<std::string> log;
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveLocal(n, {10, 0, 0}, 0.2f))
        .Join(Tween::Scale(n, glm::vec3(3), 0.2f))
        .AppendCallback(
            [&] { log.push_back("moved " + std::to_string(static_cast<int>(n->localPosition().x))); })
        .AppendInterval(0.3f)
        .Append(Tween::MoveLocal(n, {0, 0, 0}, 0.1f))
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 0.6f);
    for (int i = 0; i < 5; ++i) Loop::Step(0.05f);
    EXPECT_FLOAT_EQ(n->localScale().x, 3.0f);
    for (int i = 0; i < 10; ++i) Loop::Step(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"moved 10", "done"}));
    EXPECT_FLOAT_EQ(n->localPosition().x, 0.0f);
    EXPECT_FALSE(s.IsAlive());  // a finished sequence frees itself
}

TEST(Easing, EndsAreFixedAndOvershootWhereItShould) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                   Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack,
                   Ease::OutBack, Ease::InOutBack, Ease::InBounce, Ease::OutBounce, Ease::OutElastic}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
}

// ---- text

std::vector<std::string> Lines(const std::string& text, float width, int size = 20) {
    TextSettings st;
    st.font = Font::Get("body");
    st.fontSize = static_cast<float>(size);
    st.maxWidth = width;
    return LayoutText(ParseMarkup(text).chars, st).LineTexts();
}

TEST(TextLayout, WrapsBetweenCJKCharactersAndAtLatinSpaces) {
    ASSERT_NE(Font::Get("body"), nullptr);
    // CJK glyphs of this font are a full em wide: five 20-unit characters fit in 100 units.
    EXPECT_EQ(Lines("一二三四五六七", 100), (std::vector<std::string>{"一二三四五", "六七"}));
    // Closing punctuation never starts a line; it takes the last character along.
    EXPECT_EQ(Lines("一二三四五，六", 100), (std::vector<std::string>{"一二三四", "五，六"}));
    // Latin words move whole; the breaking space is dropped.
    EXPECT_EQ(Lines("play mahjong now", 100), (std::vector<std::string>{"play", "mahjong", "now"}));
    EXPECT_EQ(Lines("play mahjong now", 200), (std::vector<std::string>{"play mahjong now"}));
    // Mixed: a Latin word after CJK text breaks before the word, not inside it.
    const auto mixed = Lines("欢迎来到mahjong", 120);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0], "欢迎来到");
    EXPECT_EQ(mixed[1], "mahjong");
    // A word longer than the line breaks between its letters; newlines always break.
    EXPECT_GT(Lines("abcdefghijklmnopqrstuvwxyz", 60).size(), 2u);
    EXPECT_EQ(Lines("上\n下", 0), (std::vector<std::string>{"上", "下"}));
}

TEST(TextLayout, MeasuresMixedTextAndKeepsTheSizeAcrossPixelScales) {
    TextSettings st;
    st.font = Font::Get("body");
    st.fontSize = 20;
    const auto chars = ParseMarkup("金币Coins 100").chars;
    const glm::vec2 one = LayoutText(chars, st).Size();
    st.pixelsPerUnit = 2.25f;  // a sharper screen rasterises bigger glyphs, the layout stays
    const glm::vec2 big = LayoutText(chars, st).Size();
    EXPECT_GT(one.x, 40.0f + 4 * 8.0f);  // two full-width characters and the Latin part
    EXPECT_NEAR(one.x, big.x, one.x * 0.05f);
    EXPECT_NEAR(one.y, big.y, 1.0f);
    st.maxLines = 1;
    st.maxWidth = 50;
    const TextLayout cut = LayoutText(chars, st);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.lineWidths.size(), 1u);
}

TEST(TextLayout, AllGlyphsOfATextShareOneAtlasPageOnceTheAtlasGrows) {
    Font* font = Font::Get("body");
    ASSERT_NE(font, nullptr);
    constexpr int kHuge = 400;  // a few dozen glyphs this big fill a page
    const std::size_t pagesBefore = Font::AtlasPageCount();
    const Glyph* old = font->GetGlyph(U'一', kHuge);
    ASSERT_NE(old, nullptr);
    for (char32_t cp = 0x4E10; Font::AtlasPageCount() == std::max<std::size_t>(pagesBefore, 1); ++cp) {
        ASSERT_NE(font->GetGlyph(cp, kHuge), nullptr);
        ASSERT_LT(cp, 0x4E10 + 200u) << "the atlas never grew";
    }
    TextSettings st;
    st.font = font;
    st.fontSize = kHuge;
    // "一" sits on the first page, "龙" goes onto the new one: the text must not mix them.
    const TextLayout t = LayoutText(ParseMarkup("一龙").chars, st);
    ASSERT_EQ(t.glyphs.size(), 2u);
    ASSERT_TRUE(t.glyphs[0].glyph && t.glyphs[1].glyph);
    EXPECT_EQ(t.glyphs[0].glyph->page, t.glyphs[1].glyph->page);
    EXPECT_NE(t.glyphs[0].glyph->page, old->page);
    EXPECT_EQ(t.glyphs[0].glyph->advance, old->advance);
}

TEST(TextMarkup, ColoursNestAndLinksAreNamed) {
    const MarkedText m = ParseMarkup("a[ff0000]b[00ff00]c[-]d[-]e[url=rules]f[/url][x]");
    std::string plain;
    for (const auto& c : m.chars) plain += static_cast<char>(c.cp);
    EXPECT_EQ(plain, "abcdef[x]");  // unknown tags print as they stand
    EXPECT_FALSE(m.chars[0].colored);
    EXPECT_EQ(m.chars[1].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.chars[2].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(m.chars[3].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(m.chars[4].colored);
    EXPECT_EQ(m.chars[5].link, 0);
    EXPECT_EQ(m.links, std::vector<std::string>{"rules"});
    EXPECT_EQ(StripMarkup("[5aaec9]房间[-]号"), "房间号");
    EXPECT_EQ(StripMarkup(std::string("好运\0\0\r\x01\n", 11)), "好运\n")
        << "padding and controls take no room";
}

TEST_F(UITest, LabelOverflowModesAndLinkHits) {
    Node* n = Node::Create("label", Panel("p", 0)->node());
    auto* l = n->AddComponent<UILabel>();
    l->SetText("这是一段很长的说明文字，需要换行显示");
    l->SetFontSize(20);
    l->SetSize(100, 20);
    l->SetOverflow(UILabel::Overflow::ResizeHeight);
    EXPECT_GE(l->height(), 60.0f);
    l->SetOverflow(UILabel::Overflow::ShrinkContent);
    l->SetSize(100, 20);
    EXPECT_LT(l->finalFontSize(), 20.0f);
    EXPECT_LE(l->printedSize().y, 20.5f);
    l->SetOverflow(UILabel::Overflow::ClampContent);
    l->SetSize(100, 50);
    EXPECT_EQ(l->layout().lineWidths.size(), 2u);
    l->SetOverflow(UILabel::Overflow::ResizeFreely);
    l->SetText("点击[url=help]帮助[/url]");
    EXPECT_NEAR(l->width(), 80.0f, 2.0f);
    // The label is centred on the node: the link covers x 0..40.
    EXPECT_EQ(l->GetUrlAtPosition({20, 0, 0}), std::optional<std::string>("help"));
    EXPECT_EQ(l->GetUrlAtPosition({-20, 0, 0}), std::nullopt);
}

// ---- input

TEST_F(UITest, InputMasksValidatesAndCountsUTF16Units) {
    Node* n = Box("input", Panel("p", 0)->node(), {0, 0}, {200, 40}, 0);
    auto* label = Node::Create("Label", n)->AddComponent<UILabel>();
    auto* in = n->AddComponent<UIInput>();
    in->label = label;
    in->placeholder = "请输入密码";
    in->inputType = UIInput::InputType::Password;
    in->characterLimit = 5;
    Loop::Step();
    EXPECT_EQ(label->text(), "请输入密码");
    Click(Screen(0, 0));
    ASSERT_EQ(root->selected(), in);
    Input::Push({InputEvent::Type::Text, 0, 0, 0, 0, InputEvent::KeyCode::None, false, "ab"});
    Input::Push({InputEvent::Type::Composing, 0, 0, 0, 0, InputEvent::KeyCode::None, false, "ni"});
    Loop::Step();
    EXPECT_EQ(label->text(), "**ni");  // the composition shows at the caret, unmasked, not yet typed
    EXPECT_EQ(in->value(), "ab");
    // An emoji counts two units: "ab" + "😀" is 4; "c" makes 5; "d" would exceed the limit.
    Input::Push({InputEvent::Type::Text, 0, 0, 0, 0, InputEvent::KeyCode::None, false,
                 "\xF0\x9F\x98\x80"
                 "cd"});
    Loop::Step();
    EXPECT_EQ(in->value(),
              "ab\xF0\x9F\x98\x80"
              "c");
    EXPECT_EQ(label->text(), "****");
    Input::clipboard = "zz";
    Input::Push({InputEvent::Type::Key, 0, 0, 0, 0, InputEvent::KeyCode::Left, true});
    Input::Push({InputEvent::Type::Key, 0, 0, 0, 0, InputEvent::KeyCode::Backspace, true});
    Input::Push({InputEvent::Type::Key, 0, 0, 0, 0, InputEvent::KeyCode::Paste, true});
    Loop::Step();
    EXPECT_EQ(in->value(), "abzzc");  // the emoji went, then the paste filled the limit
    in->characterLimit = 0;
    in->validation = UIInput::Validation::Integer;
    in->SetValue("");
    in->Insert("-12a3-4\n");
    EXPECT_EQ(in->value(), "-1234");
    in->validation = UIInput::Validation::Alphanumeric;
    in->SetValue("");
    in->Insert("ab_c 1é2");
    EXPECT_EQ(in->value(), "abc12");
    // A press elsewhere ends text entry.
    Click(Screen(400, 200));
    EXPECT_EQ(root->selected(), nullptr);
}

TEST(Utf8, LengthsCountUTF16UnitsAndBadBytesAreReplaced) {
    EXPECT_EQ(utf8::Utf16Length("麻将ab"), 4u);
    EXPECT_EQ(utf8::Utf16Length("\xF0\x9F\x80\x84"), 2u);  // a mahjong tile outside the basic plane
    EXPECT_EQ(utf8::Decode("a\xC0\xAF"
                           "b"),
              (std::u32string{U'a', 0xFFFD, 0xFFFD, U'b'}));
    EXPECT_EQ(utf8::TruncateUtf16(U"a\U0001F004b", 2), U"a");
}

TEST(Utf8, LowerCaseCoversEveryScriptAndKeepsWhatIsNoLetter) {
    for (const auto& [in, out] :
         {std::pair{"PlayerOne", "playerone"}, std::pair{"ÄÖÜ-Éé", "äöü-éé"}, std::pair{"ΣΟΦΙΑ", "σοφια"},
          std::pair{"ДЖЕК", "джек"}, std::pair{"ＡＢＣ", "ａｂｃ"}, std::pair{"麻将Ab", "麻将ab"},
          std::pair{"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret
          std::pair{"A\xC0\xAF\xFF"
                    "B",
                    "a\xC0\xAF\xFF"
                    "b"}}) {
        EXPECT_EQ(utf8::ToLower(in), out) << in;
    }
}

// ---- sprites, panels and the scroll view

TEST_F(UITest, PanelBatchesByTextureAndRebuildsOnlyOnChange) {
    SpriteImage img{"a", 8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255), glm::vec4(0), 2.0f};
    SpriteImage img2 = img;
    img2.name = "b";
    Sprites::AddGroup("test", {img, img2});
    UIPanel* p = Panel("p", 0);
    for (int i = 0; i < 3; ++i) {
        auto* s = Node::Create("s", p->node())->AddComponent<UISprite>();
        s->SetSprite(i == 1 ? "test/b" : "test/a");
        s->SetDepth(i);
    }
    auto* plain = Node::Create("plain", p->node())->AddComponent<UIColorRect>();
    plain->SetDepth(1);
    root->Refresh();
    p->Rebuild(1.5f);
    // By depth: sprites 0 and 1 share a page and merge; the plain rect (depth 1, later in the
    // tree) splits them from sprite 2.
    EXPECT_EQ(p->batchCount(), 3u);
    const auto before = p->rebuildCount();
    root->Refresh();
    p->Rebuild(1.5f);
    EXPECT_EQ(p->rebuildCount(), before);
    plain->SetAlpha(0.5f);
    root->Refresh();
    p->Rebuild(1.5f);
    EXPECT_EQ(p->rebuildCount(), before + 1);
    EXPECT_EQ(Sprites::Find("test/a")->size, glm::vec2(4, 4));  // baked at twice layout size
}

// A page is only as large as its pictures need; each sprite's rectangle on it holds its own
// picture, apart from the others and from the page's edge (the repeated edge pixels go there).
TEST(Sprites, PagesAreAsLargeAsTheirPicturesNeed) {
    auto picture = [](std::string name, int w, int h) {
        return SpriteImage{
            std::move(name), w,   h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255),
            glm::vec4(0),    2.0f};
    };
    struct PixelRect {
        float x0, y0, x1, y1;
    };
    auto pixels = [](const SpriteInfo& s) {
        const float w = static_cast<float>(s.page->width()), h = static_cast<float>(s.page->height());
        return PixelRect{s.uv.x * w, s.uv.y * h, s.uv.z * w, s.uv.w * h};
    };
    Sprites::AddGroup("few", {picture("a", 40, 30), picture("b", 20, 50), picture("c", 64, 8),
                              picture("backdrop", Sprites::kPageSize, 16)});
    ASSERT_EQ(Sprites::PageCount("few"), 1u);
    EXPECT_EQ(Sprites::Find("few/backdrop"), nullptr);  // larger than a page: drawn as a texture
    const auto& page = Sprites::Find("few/a")->page;
    EXPECT_LE(page->width() * page->height(), 128 * 128);
    std::vector<PixelRect> rects;
    for (const auto& [name, w, h] : {std::tuple{"a", 40, 30}, {"b", 20, 50}, {"c", 64, 8}}) {
        const SpriteInfo* s = Sprites::Find(std::string("few/") + name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->page, page);
        const PixelRect r = pixels(*s);
        EXPECT_FLOAT_EQ(r.x1 - r.x0, static_cast<float>(w)) << name;
        EXPECT_FLOAT_EQ(r.y1 - r.y0, static_cast<float>(h)) << name;
        EXPECT_GE(std::min(r.x0, r.y0), 1.0f) << name;
        EXPECT_LE(r.x1, page->width() - 1.0f) << name;
        EXPECT_LE(r.y1, page->height() - 1.0f) << name;
        for (const PixelRect& o : rects) {
            const bool apart = r.x1 + 1 < o.x0 || o.x1 + 1 < r.x0 || r.y1 + 1 < o.y0 || o.y1 + 1 < r.y0;
            EXPECT_TRUE(apart) << name;
        }
        rects.push_back(r);
    }
    // More than a page holds: full pages, then one only as tall as what is left.
    std::vector<SpriteImage> many;
    for (int i = 0; i < 24; ++i) many.push_back(picture("p" + std::to_string(100 + i), 500, 500));
    Sprites::AddGroup("many", std::move(many));
    ASSERT_EQ(Sprites::PageCount("many"), 2u);
    const auto& first = Sprites::Find("many/p100")->page;  // four rows of four
    const auto& last = Sprites::Find("many/p123")->page;   // the two rows left
    EXPECT_EQ(first->width(), Sprites::kPageSize);
    EXPECT_EQ(last->width(), Sprites::kPageSize);
    EXPECT_GE(first->height(), 4 * 500);
    EXPECT_GE(last->height(), 2 * 500);
    EXPECT_LT(last->height(), 3 * 500);
}

// A group read from its folder: every picture is there at its layout size, a damaged file is named
// in one line and left out, and a picture larger than a page is left out without complaint.
TEST(Sprites, GroupsLoadFromTheirFolder) {
    test::TempFolder dir;
    const auto folder = dir.path() / "art" / "disk";
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, int w, int h) {
        const Image picture{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 180)};
        std::ofstream(folder / (name + ".png"), std::ios::binary) << *picture.EncodePng();
    };
    constexpr int kPictures = 9;  // more than one decoding thread takes
    for (int i = 0; i < kPictures; ++i) write("p" + std::to_string(i), 10 + 2 * i, 12);
    write("backdrop", Sprites::kPageSize + 8, 2);
    std::ofstream(folder / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot a picture";
    Resources::ClearRoots();
    Resources::AddRoot(dir.path());
    test::LogCapture log;
    for (int i = 0; i < kPictures; ++i) {
        const SpriteInfo* s = Sprites::Find("disk/p" + std::to_string(i));
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->size, glm::vec2(5.0f + i, 6.0f)) << i;
    }
    EXPECT_EQ(Sprites::Find("disk/backdrop"), nullptr);
    EXPECT_EQ(Sprites::Find("disk/broken"), nullptr);
    EXPECT_EQ(log.Count("art/disk/broken.png cannot be decoded"), 1u);
    EXPECT_EQ(log.Count("backdrop"), 0u);
    Resources::ClearRoots();
}

// A release lets go of a group read from files once no sprite holds one of its pages, hidden
// sprites included, and the next use reads it again; a group added by hand has no files to come
// back from, and one preloaded is wanted warm: both stay.
TEST_F(UITest, AReleaseLetsGoOfSpriteGroupsNothingHolds) {
    test::TempFolder dir;
    const Image picture{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200)};
    for (const char* group : {"kept", "warm"}) {
        const auto folder = dir.path() / "art" / group;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "dot.png", std::ios::binary) << *picture.EncodePng();
    }
    Resources::ClearRoots();
    Resources::AddRoot(dir.path());
    Sprites::Clear();
    Sprites::AddGroup("made", {SpriteImage{"dot", 8, 8, picture.pixels}});
    Sprites::Preload("warm");

    Node* n = Node::Create("dot", Panel("p", 0)->node());
    auto* sprite = n->AddComponent<UISprite>();
    sprite->SetSprite("kept/dot");
    ASSERT_NE(sprite->mainTexture(), nullptr);
    std::weak_ptr<Texture> page = Sprites::Find("kept/dot")->page;
    n->SetActive(false);  // hidden, and still holding its picture
    EXPECT_EQ(Sprites::ReleaseUnused(), 0u);
    EXPECT_EQ(Sprites::PageCount("kept"), 1u);

    sprite->SetSprite("made/dot");
    EXPECT_GE(Resources::ReleaseUnused(), 1u);  // through the releaser the groups install
    EXPECT_TRUE(page.expired());
    EXPECT_EQ(Sprites::PageCount("kept"), 0u);
    EXPECT_EQ(Sprites::PageCount("made"), 1u);
    EXPECT_EQ(Sprites::PageCount("warm"), 1u);
    ASSERT_NE(Sprites::Find("kept/dot"), nullptr);  // read again
    EXPECT_EQ(Sprites::Find("kept/dot")->size, glm::vec2(4.0f, 4.0f));
    Sprites::Clear();
    Resources::ClearRoots();
}

TEST_F(UITest, ScrollViewDragsRestrictsAndResets) {
    UIPanel* p = Panel("list", 0);
    p->clipping = UIPanel::Clipping::SoftClip;
    p->clipRegion = {0, 0, 200, 100};
    auto* sv = p->node()->AddComponent<UIScrollView>();
    Node* grid = Node::Create("grid", p->node());
    grid->SetLocalPosition({0, 25, 0});
    auto* g = grid->AddComponent<UIGrid>();
    g->arrangement = UIGrid::Arrangement::Vertical;
    g->cellHeight = 50;
    for (int i = 0; i < 5; ++i) Box("row", grid, {0, 0}, {200, 50}, 0);
    g->Reposition();
    EXPECT_FLOAT_EQ(grid->child(4)->localPosition().y, -200.0f);
    Loop::Step();
    // Drag up by 60 units: the content follows.
    Input::Push({InputEvent::Type::PointerDown, 1, Screen(0, 0).x, Screen(0, 0).y});
    for (int i = 1; i <= 6; ++i)
        Input::Push({InputEvent::Type::PointerMove, 1, Screen(0, 10.0f * i).x, Screen(0, 10.0f * i).y});
    Loop::Step();
    EXPECT_NEAR(p->node()->localPosition().y, 60.0f, 1.0f);
    EXPECT_NEAR(p->clipOffset.y, -60.0f, 1.0f);  // the window stays where it was
    Input::Push({InputEvent::Type::PointerUp, 1, Screen(0, 60).x, Screen(0, 60).y});
    for (int i = 0; i < 60; ++i) Loop::Step();
    // Momentum and the spring keep it inside: at most 250 - 100 = 150 up.
    EXPECT_LE(p->node()->localPosition().y, 150.5f);
    EXPECT_GE(p->node()->localPosition().y, 59.0f);
    sv->ResetPosition();
    EXPECT_NEAR(p->node()->localPosition().y, 0.0f, 0.01f);
}

}  // namespace
}  // namespace eng
