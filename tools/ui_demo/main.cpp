// A test scene of the widget toolkit: a lobby-style window with Chinese text, every widget kind and
// a lit tile inside a panel, over a 3D table. Draws off screen to a PNG, or in a window where a
// real click on the OK button ends the program successfully (--wait-click).

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../render_demo/demo_window.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"

namespace {

using namespace eng;

// ---- generated art, at twice layout size

struct Canvas {
    // Pixels are four bytes each (red, green, blue, alpha), stored row by row with row 0 at the
    // top. They start as zero, so a pixel the drawing loops skip stays fully transparent.
    int w, h;
    std::vector<std::uint8_t> px;
    Canvas(int width, int height)
        : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 0) {}
    // There is no bounds check, so x must lie in 0..w-1 and y in 0..h-1. Channels are clamped
    // before scaling, and the added 0.5 rounds to nearest: 0.5 becomes 127.5, then 128.
    void Set(int x, int y, glm::vec4 c) {
        auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<std::uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

// Signed distance to a rounded rectangle centred in the canvas.
float RoundedDistance(glm::vec2 p, glm::vec2 half, float r) {
    // The result is negative inside, zero on the outline and positive outside. With half {10, 10}
    // and r 4, the point {10, 0} gives q {4, -6}, so 4 + 0 - 4 = 0, which is on the edge. The
    // centre gives q {-6, -6}, so 0 - 6 - 4 = -10.
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A glossy rounded plate: a gradient fill, an edge colour, and a soft highlight on the upper half.
SpriteImage Plate(std::string name, int w, int h, float radius, glm::vec3 top, glm::vec3 bottom,
                  glm::vec3 edge, float edgeWidth, float gloss, glm::vec4 border) {
    Canvas c(w, h);
    // The shape stops one pixel short of the canvas on each side. Along a straight side the
    // outermost pixel centre has d = 0.5 and cover 0, so the smoothed corners are never cut off by
    // the image edge.
    const glm::vec2 half{w * 0.5f - 1, h * 0.5f - 1};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const glm::vec2 p{x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f};
            const float d = RoundedDistance(p, half, radius);
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // Dividing by h - 1 makes the last row reach exactly t = 1, the pure bottom colour. It
            // also means h must be at least 2.
            const float t = static_cast<float>(y) / static_cast<float>(h - 1);
            glm::vec3 col = glm::mix(top, bottom, t);
            if (gloss > 0) {
                // The highlight is strongest in the top row and reaches zero at t = 1 / 2.2, about
                // 0.45 of the height. With gloss 1 the top row is mixed 45% towards white.
                const float g = std::clamp(1.0f - t * 2.2f, 0.0f, 1.0f) * gloss;
                col = glm::mix(col, glm::vec3(1.0f), g * 0.45f);
            }
            // The edge colour fades in over one pixel, around d = -edgeWidth. For a width of 3, d
            // = -3.5 gives 0 and d = -2.5 gives 1. It is mixed in after the gloss, so the
            // highlight does not lighten the edge.
            const float e = std::clamp(d + edgeWidth + 0.5f, 0.0f, 1.0f);
            col = glm::mix(col, edge, e);
            c.Set(x, y, glm::vec4(col, cover));
        }
    }
    return SpriteImage{std::move(name), w, h, std::move(c.px), border, 2.0f};
}

// Fills a circle that is half white at its centre and fades to the inner colour outwards, with a
// flat band of the outer colour, ring pixels wide, at the rim. For size 56 and ring 4 the radius
// is 27, so the band starts at d = 23. The border is zero, so call sites draw these images as
// Simple or Filled rather than Sliced.
SpriteImage Disc(std::string name, int size, glm::vec3 inner, glm::vec3 outer, float ring) {
    Canvas c(size, size);
    const float r = size * 0.5f - 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = glm::length(glm::vec2(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f));
            const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const glm::vec3 col =
                d > r - ring ? outer
                             : glm::mix(inner, glm::vec3(1.0f), std::clamp(1.0f - d / r, 0.0f, 1.0f) * 0.5f);
            c.Set(x, y, glm::vec4(col, cover));
        }
    }
    return SpriteImage{std::move(name), size, size, std::move(c.px), glm::vec4(0), 2.0f};
}

// The points are fractions of the size, so the tick scales with the image. Taking the smaller of
// the two segment distances joins the strokes, and subtracting size * 0.09 thickens them: at size
// 56 that is about 5 pixels on either side of the line.
SpriteImage Check(std::string name, int size) {
    Canvas c(size, size);
    // A thick tick from two segments.
    const glm::vec2 a{size * 0.18f, size * 0.52f}, b{size * 0.42f, size * 0.76f},
        e{size * 0.84f, size * 0.24f};
    // Distance from p to the nearest point of a segment. Clamping t to 0..1 keeps that point
    // between the ends, which rounds the stroke's tips. The two ends must differ, or the division
    // is by zero.
    auto seg = [](glm::vec2 p, glm::vec2 s0, glm::vec2 s1) {
        const glm::vec2 d = s1 - s0;
        const float t = std::clamp(glm::dot(p - s0, d) / glm::dot(d, d), 0.0f, 1.0f);
        return glm::length(p - s0 - d * t);
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            const float d = std::min(seg(p, a, b), seg(p, b, e)) - size * 0.09f;
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover > 0) c.Set(x, y, {0.85f, 0.12f, 0.1f, cover});
        }
    }
    return SpriteImage{std::move(name), size, size, std::move(c.px), glm::vec4(0), 2.0f};
}

// The image names here, under the group "demo", are what Sprite() asks for with its "demo/"
// prefix, so renaming one means changing its users in BuildUI too.
void MakeArt() {
    const glm::vec3 gold{0.83f, 0.64f, 0.25f};
    std::vector<SpriteImage> art;
    art.push_back(Plate("window", 96, 96, 28, {0.99f, 0.95f, 0.86f}, {0.95f, 0.88f, 0.74f}, gold, 5, 0,
                        {22, 22, 22, 22}));
    art.push_back(Plate("title_bar", 96, 64, 24, {0.86f, 0.2f, 0.14f}, {0.62f, 0.08f, 0.06f},
                        {0.98f, 0.8f, 0.4f}, 3, 0.6f, {20, 14, 20, 14}));
    art.push_back(Plate("button_red", 80, 72, 26, {0.95f, 0.32f, 0.2f}, {0.66f, 0.08f, 0.05f},
                        {0.5f, 0.05f, 0.03f}, 3, 1, {18, 16, 18, 16}));
    art.push_back(Plate("button_green", 80, 72, 26, {0.3f, 0.78f, 0.48f}, {0.05f, 0.45f, 0.25f},
                        {0.02f, 0.3f, 0.16f}, 3, 1, {18, 16, 18, 16}));
    art.push_back(Plate("input", 64, 56, 14, {0.98f, 0.97f, 0.93f}, {1, 1, 1}, {0.72f, 0.58f, 0.35f}, 3, 0,
                        {12, 12, 12, 12}));
    art.push_back(Plate("track", 64, 24, 12, {0.45f, 0.3f, 0.2f}, {0.6f, 0.45f, 0.3f}, {0.35f, 0.22f, 0.12f},
                        2, 0, {10, 5, 10, 5}));
    art.push_back(Plate("bar_fill", 64, 24, 12, {1.0f, 0.85f, 0.35f}, {0.9f, 0.55f, 0.1f},
                        {0.7f, 0.4f, 0.05f}, 2, 0.8f, {10, 5, 10, 5}));
    art.push_back(Plate("row", 96, 64, 14, {1.0f, 0.98f, 0.92f}, {0.96f, 0.9f, 0.78f}, {0.85f, 0.72f, 0.48f},
                        2, 0, {14, 14, 14, 14}));
    art.push_back(
        Plate("box", 48, 48, 10, {1, 1, 1}, {0.93f, 0.9f, 0.85f}, {0.72f, 0.55f, 0.3f}, 3, 0, {8, 8, 8, 8}));
    art.push_back(Disc("knob", 56, {0.98f, 0.8f, 0.3f}, {0.6f, 0.35f, 0.05f}, 4));
    art.push_back(Disc("ring", 120, {0.95f, 0.3f, 0.2f}, {0.98f, 0.85f, 0.4f}, 10));
    art.push_back(Check("check", 56));
    Sprites::AddGroup("demo", std::move(art));
}

// ---- scene helpers

template <class W>
W* AddWidget(Node* parent, const char* name, glm::vec2 pos, glm::vec2 size, int depth) {
    // The position is relative to the parent node. The UI layer is set on each node here, and code
    // that creates nodes directly has to set it as well.
    Node* n = Node::Create(name, parent);
    n->SetLayer(UIRoot::Layer());
    n->SetLocalPosition({pos, 0});
    auto* w = n->AddComponent<W>();
    w->SetSize(size.x, size.y);
    w->SetDepth(depth);
    return w;
}

// Sliced is the default because the plates carry borders. The disc and tick images have none, so
// their callers pass another type.
UISprite* Sprite(Node* parent, const char* name, const char* sprite, glm::vec2 pos, glm::vec2 size, int depth,
                 UISprite::Type type = UISprite::Type::Sliced) {
    auto* s = AddWidget<UISprite>(parent, name, pos, size, depth);
    s->SetSprite(std::string("demo/") + sprite);
    s->SetType(type);
    return s;
}

UILabel* Label(Node* parent, const char* name, const std::string& text, glm::vec2 pos, glm::vec2 size,
               int depth, int fontSize, glm::vec4 color, const char* font = "body") {
    auto* l = AddWidget<UILabel>(parent, name, pos, size, depth);
    l->SetFont(font);
    l->SetFontSize(fontSize);
    l->SetText(text);
    l->SetColor(color);
    return l;
}

// The hit area is given separately from the widget's size, so a caller can make it larger than
// what is drawn, as the toggle and the slider do.
void Collider(Node* n, glm::vec2 size) {
    n->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
}

// The background sprite, collider and button component share one node, and the caption is a child
// one depth higher so that it draws over the background. The size is fixed, so the sprite and
// collider sizes must be changed together.
UIButton* Button(Node* parent, const char* name, const char* sprite, const char* text, glm::vec2 pos,
                 int depth) {
    auto* bg = Sprite(parent, name, sprite, pos, {150, 56}, depth);
    Collider(bg->node(), {150, 56});
    auto* l = Label(bg->node(), "Label", text, {0, 2}, {140, 40}, depth + 1, 26, {1, 1, 1, 1}, "title");
    l->SetEffect(UILabel::Effect::Outline, {0.35f, 0.06f, 0.03f, 1}, {1.2f, 1.2f});
    return bg->node()->AddComponent<UIButton>();
}

// Each call makes a new material, so changing one object's colour later leaves the others alone.
std::shared_ptr<Material> Mat(glm::vec4 c, float specular) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->specular = specular;
    m->shininess = 40;
    return m;
}

// A tile standing in a widget panel: ivory body, jade back, lit by the scene's light.
void PanelTile(Node* parent, glm::vec2 pos, float tilt) {
    // The three meshes hang under one node, so the rotation below turns them as a unit.
    Node* t = Node::Create("tile", parent);
    t->SetLayer(UIRoot::Layer());
    t->SetLocalPosition({pos, -30});
    t->SetLocalEuler({-18, tilt, 0});
    auto* body = Node::Create("body", t);
    body->SetLayer(UIRoot::Layer());
    auto* r = body->AddComponent<MeshRenderer>();
    r->mesh = Mesh::RoundedBox({44, 60, 22}, 6, 3);
    r->material = Mat({0.96f, 0.93f, 0.84f, 1}, 0.5f);
    auto* back = Node::Create("back", t);
    back->SetLayer(UIRoot::Layer());
    // The body is 22 deep and ends at z = 11, while the back is 12 deep and spans 10 to 22. The
    // overlap of 1 leaves no gap between the two colours.
    back->SetLocalPosition({0, 0, 16});
    auto* br = back->AddComponent<MeshRenderer>();
    br->mesh = Mesh::RoundedBox({44, 60, 12}, 5, 3);
    br->material = Mat({0.1f, 0.52f, 0.38f, 1}, 0.6f);
    // The face: a red disc on the front.
    auto* face = Node::Create("face", t);
    face->SetLayer(UIRoot::Layer());
    // The body's front is at z = -11. The disc is 1 deep and spans -11.7 to -10.7, so it stands
    // 0.7 proud of the surface and does not share a plane with it, which would flicker.
    face->SetLocalPosition({0, 0, -11.2f});
    auto* fr = face->AddComponent<MeshRenderer>();
    fr->mesh = Mesh::RoundedBox({20, 20, 1}, 9, 4);
    fr->material = Mat({0.75f, 0.1f, 0.1f, 1}, 0.3f);
    // The target is a full 360 degrees past the starting tilt with the same X angle, so the end
    // pose equals the start and a repeat joins without a jump. Linear easing keeps the speed even
    // across that join.
    Tween::RotateLocal(t, {-18, tilt + 360, 0}, 6).SetEase(Ease::Linear).SetLoops(-1);
}

void BuildTable() {
    Node* cam = Node::Create("TableCamera");
    cam->SetLocalPosition({0, 7, -6});
    cam->SetLocalEuler({50, 0, 0});
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 45;
    c->background = {0.04f, 0.1f, 0.08f, 1};
    // Limits this camera to layer 0. The table's nodes keep their default layer, while the widgets
    // and the panel tile are put on UIRoot::Layer().
    c->cullingMask = Layers::Mask(0);
    Node* light = Node::Create("Light");
    light->SetLocalEuler({55, 30, 0});
    light->AddComponent<Light>();
    Node* felt = Node::Create("felt");
    auto* fr = felt->AddComponent<MeshRenderer>();
    fr->mesh = Mesh::Box({14, 0.1f, 10});
    fr->material = Mat({0.07f, 0.36f, 0.26f, 1}, 0.04f);
    for (int side = 0; side < 4; ++side) {
        Node* n = Node::Create("rim");
        n->SetLocalEuler({0, 90.0f * side, 0});
        // The rotation must be set first, because it is read here to swing the offset round to the
        // right side. Sides 0 and 2 land 5 units out along Z and sides 1 and 3 land 7 units out
        // along X, matching half of the 14 by 10 felt.
        n->SetLocalPosition(n->localRotation() * glm::vec3(0, 0.15f, side % 2 ? 7.0f : 5.0f));
        auto* r = n->AddComponent<MeshRenderer>();
        // Each bar is longer than its side of the felt by its own 0.4 thickness (14.4 and 10.4),
        // so neighbouring bars overlap and fill the corners.
        r->mesh = Mesh::RoundedBox({side % 2 ? 10.4f : 14.4f, 0.4f, 0.4f}, 0.12f, 3);
        r->material = Mat({0.28f, 0.07f, 0.05f, 1}, 0.55f);
    }
}

// Holds what main needs after the UI is built. The pointers refer to components that live on the
// scene's nodes and are not owned here.
struct Demo {
    UIButton* ok = nullptr;
    UILabel* status = nullptr;
    bool clicked = false;
};

Demo BuildUI(UIRoot* root) {
    Demo d;
    Node* form = Node::Create("UIFrmDemo", root->content());
    form->SetLayer(UIRoot::Layer());
    form->AddComponent<UIPanel>()->SetDepth(400);

    // Dimmer over the table, then the window.
    auto* dim = AddWidget<UIColorRect>(form, "dim", {0, 0}, {2000, 1000}, 0);
    dim->SetColor({0, 0, 0, 0.35f});
    Sprite(form, "window", "window", {0, -4}, {740, 400}, 1);
    Sprite(form, "title_bar", "title_bar", {0, 186}, {340, 56}, 2);
    auto* title =
        Label(form, "title", "欢迎来到麻将大厅", {0, 188}, {320, 44}, 3, 30, {1, 0.93f, 0.7f, 1}, "title");
    title->SetEffect(UILabel::Effect::Outline, {0.35f, 0.05f, 0.02f, 1}, {1.5f, 1.5f});

    // Left column: text, inputs, toggle, slider.
    auto* body = Label(form, "body",
                       "每局结束后可领取[d4361e]宝箱奖励[-]，连续登录七天还有额外金币。Tap OK to start the "
                       "game, 查看[url=rules][2a6fd8]游戏规则[-][/url]。",
                       {-160, 140}, {400, 80}, 3, 18, {0.3f, 0.2f, 0.12f, 1});
    // The height follows the wrapped text. With the pivot at the top, y = 140 stays the upper edge
    // and extra lines grow downwards.
    body->SetOverflow(UILabel::Overflow::ResizeHeight);
    body->SetPivot(UIWidget::Pivot::Top);

    // The label starts 12 units inside the 300-wide background (-150 + 12 = -138) and is 276 wide,
    // leaving the same margin on the right. Callers set the value last, once the label, limit and
    // password mode are in place.
    auto makeInput = [&](const char* name, glm::vec2 pos, const char* hint, bool password) {
        auto* bg = Sprite(form, name, "input", pos, {300, 46}, 3);
        Collider(bg->node(), {300, 46});
        auto* l = Label(bg->node(), "Label", "", {-138, 0}, {276, 34}, 4, 22, {0.25f, 0.18f, 0.1f, 1});
        l->SetPivot(UIWidget::Pivot::Left);
        l->SetOverflow(UILabel::Overflow::ClampContent);
        auto* in = bg->node()->AddComponent<UIInput>();
        in->label = l;
        in->placeholder = hint;
        in->characterLimit = 16;
        if (password) in->inputType = UIInput::InputType::Password;
        return in;
    };
    makeInput("txtName", {-160, 26}, "请输入账号", false)->SetValue("玩家8866");
    makeInput("txtPwd", {-160, -28}, "请输入密码", true)->SetValue("secret12");

    auto* box = Sprite(form, "toggle", "box", {-290, -72}, {30, 30}, 3);
    // The hit area is much wider than the 30-unit box, so clicks beside the box count too.
    Collider(box->node(), {220, 34});
    auto* check = Sprite(box->node(), "check", "check", {2, 2}, {28, 28}, 4, UISprite::Type::Simple);
    auto* toggle = box->node()->AddComponent<UIToggle>();
    toggle->checkmark = check;
    toggle->Set(true, false);
    Label(box->node(), "Label", "同意用户协议和隐私政策", {24, 0}, {260, 30}, 4, 19, {0.3f, 0.2f, 0.12f, 1})
        ->SetPivot(UIWidget::Pivot::Left);

    auto* track = Sprite(form, "volume", "track", {-250, -108}, {140, 16}, 3);
    Collider(track->node(), {140, 36});
    // The track is 140 wide around its centre, so x = -70 is its left edge. The left pivot keeps
    // the bar anchored there as its length changes with the value.
    auto* fill = Sprite(track->node(), "fill", "bar_fill", {-70, 0}, {140, 16}, 4);
    fill->SetPivot(UIWidget::Pivot::Left);
    auto* knob = Sprite(track->node(), "knob", "knob", {0, 0}, {28, 28}, 5, UISprite::Type::Simple);
    auto* slider = track->node()->AddComponent<UISlider>();
    slider->foreground = fill;
    slider->thumb = knob->node()->ref();
    slider->SetValue(0.65f, false);
    Label(form, "volumeLabel", "音量", {-140, -108}, {60, 24}, 3, 18, {0.45f, 0.3f, 0.15f, 1})
        ->SetPivot(UIWidget::Pivot::Left);

    // Right column: a clipped list with a scroll bar, a countdown ring and the tile.
    Node* list = Node::Create("list", form);
    list->SetLayer(UIRoot::Layer());
    list->SetLocalPosition({185, 60, 0});
    // The list gets a panel of its own, which provides the clipping and lets row depths restart at
    // 0 while still drawing above the form's window at depth 1.
    auto* lp = list->AddComponent<UIPanel>();
    lp->SetDepth(401);
    lp->clipping = UIPanel::Clipping::SoftClip;
    lp->clipRegion = {0, 0, 300, 170};
    lp->clipSoftness = {4, 8};
    auto* sv = list->AddComponent<UIScrollView>();
    Node* grid = Node::Create("grid", list);
    grid->SetLayer(UIRoot::Layer());
    grid->SetLocalPosition({0, 60, 0});
    auto* g = grid->AddComponent<UIGrid>();
    g->arrangement = UIGrid::Arrangement::Vertical;
    // Rows are 46 high, so a cell of 50 leaves a gap of 4. Six cells need 300 units against a clip
    // height of 170, so the list has something to scroll.
    g->cellHeight = 50;
    const char* names[] = {"东风 张三", "南风 李四", "西风 王五", "北风 赵六", "红中 钱七", "发财 孙八"};
    const char* coins[] = {"128,000", "96,500", "54,200", "31,000", "12,800", "8,600"};
    // The bound must not exceed the length of either array above.
    for (int i = 0; i < 6; ++i) {
        auto* row = Sprite(grid, "row", "row", {0, 0}, {290, 46}, 0);
        Collider(row->node(), {290, 46});
        Label(row->node(), "rank", std::to_string(i + 1), {-122, 0}, {30, 30}, 1, 22, {0.8f, 0.2f, 0.1f, 1},
              "title");
        Label(row->node(), "nick", names[i], {-40, 0}, {120, 30}, 1, 19, {0.3f, 0.2f, 0.12f, 1})
            ->SetPivot(UIWidget::Pivot::Center);
        Label(row->node(), "coin", coins[i], {90, 0}, {100, 30}, 1, 19, {0.75f, 0.45f, 0.05f, 1});
    }
    // The rows were all created at {0, 0}, so the layout has to run after the last one is added.
    g->Reposition();
    // The bar is a child of the form, not of the list, so the list's clip region does not cut it
    // off.
    auto* barBg = Sprite(form, "scrollBar", "track", {342, 60}, {12, 170}, 3);
    Collider(barBg->node(), {16, 170});
    auto* thumb = Sprite(barBg->node(), "thumb", "bar_fill", {0, 0}, {12, 60}, 4);
    auto* bar = barBg->node()->AddComponent<UIScrollBar>();
    bar->direction = UISlider::Direction::Vertical;
    bar->foreground = thumb;
    sv->verticalScrollBar = bar;

    auto* ring = Sprite(form, "countdown", "ring", {130, -90}, {84, 84}, 3, UISprite::Type::Filled);
    ring->SetFillDirection(UISprite::FillDirection::Radial360);
    ring->SetFillAmount(0.7f);
    auto* ringText = Label(ring->node(), "num", "7", {0, 0}, {60, 60}, 4, 36, {1, 1, 1, 1}, "title");
    ringText->SetEffect(UILabel::Effect::Shadow, {0, 0, 0, 0.6f}, {1.5f, 1.5f});
    // The fill runs evenly from 1 to 0 over ten seconds, replacing the 0.7 set above; it passes
    // 0.7 again after three seconds. The callback keeps a bare pointer, so it must not run after
    // the ring is gone.
    Tween::Value(ring->node(), 1, 0, 10, [ring](float v) { ring->SetFillAmount(v); }).SetEase(Ease::Linear);

    Node* tilePanel = Node::Create("tilePanel", form);
    tilePanel->SetLayer(UIRoot::Layer());
    tilePanel->AddComponent<UIPanel>()->SetDepth(402);
    PanelTile(tilePanel, {250, -90}, 20);

    // Buttons along the bottom.
    d.ok = Button(form, "btnOK", "button_red", "确定", {110, -160}, 5);
    Button(form, "btnCancel", "button_green", "取消", {-110, -160}, 5)->SetEnabledState(true);
    d.status = Label(form, "status", "点击确定开始游戏", {0, -222}, {500, 30}, 6, 20, {1, 0.9f, 0.6f, 1});
    d.status->SetEffect(UILabel::Effect::Outline, {0, 0, 0, 0.8f}, {1, 1});

    // The window pops in.
    Tween::Scale(form, glm::vec3(1), 0.35f).From(glm::vec3(0.6f)).SetEase(Ease::OutBack);
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the widget test scene"};
    demo::Window window{.out = "ui_demo.png", .frames = 20};
    window.AddOptions(app);
    // Zero means no waiting. A positive value turns on the click loop and also changes how the
    // exit code is chosen.
    float waitClick = 0;
    app.add_option("--wait-click", waitClick, "seconds to wait for a real click on OK; exit 0 when it came");
    CLI11_PARSE(app, argc, argv);

    if (!window.Open("ui demo", false)) return 1;
    // The display size is only meaningful once the window is open, so this follows Open().
    UIRoot::screenSizeSource = [] { return glm::ivec2(Display::Width(), Display::Height()); };
    MakeArt();
    BuildTable();
    UIRoot* root = UIRoot::Create();
    root->SetScreenSize(Display::Width(), Display::Height());
    const VirtualScreen vs = UIRoot::ComputeVirtualScreen(Display::Width(), Display::Height());
    root->SetContentScale(vs.contentScale);
    Demo demo = BuildUI(root);
    // The click handler gets pointers into this local Demo and the scene, so it must not fire
    // after main has returned.
    bool* clicked = &demo.clicked;
    UILabel* status = demo.status;
    (void)demo.ok->onClick.Subscribe([clicked, status] {
        *clicked = true;
        status->SetText("[7dff7a]已点击确定[-]，游戏即将开始");
        std::puts("clicked");
        // Output to a pipe is buffered, so flushing lets a program reading it see the line at
        // once.
        std::fflush(stdout);
    });
    (void)root->onBack.Subscribe([] { Loop::RequestQuit(); });

    window.DrawFrames();
    if (waitClick > 0) {
        // The position is read after DrawFrames because the pop-in scale on the form shifts the
        // button while it runs. Printing it in screen coordinates tells an outside driver where to
        // click.
        const glm::vec2 at = root->WorldToScreen(demo.ok->node()->position());
        std::printf("button %d %d\n", static_cast<int>(at.x), static_cast<int>(at.y));
        std::fflush(stdout);
        const double until = Clock::RealSinceStart() + waitClick;
        // Frames continue until the click arrives, the deadline passes or PumpEvents returns
        // false, whichever comes first.
        while (!demo.clicked && Clock::RealSinceStart() < until && Display::PumpEvents())
            demo::Window::Frame();
    }
    const auto stats = Display::LastFrame();
    Log::Info("ui_demo: {} draw calls, {} widget batches", stats.drawCalls, root->lastBatches());
    const bool ok = window.Finish();
    // When waiting for a click, the exit code is 0 if it came and 2 if not, whatever Finish()
    // returned. Otherwise 1 reports that Finish() failed, the same code as a window that would not
    // open.
    if (waitClick > 0) return demo.clicked ? 0 : 2;
    return ok ? 0 : 1;
}
