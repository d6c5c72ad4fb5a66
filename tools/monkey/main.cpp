// monkey: the real client under random taps and back keys, from a seed.
//
// Each step taps a random visible button that is enabled and not covered, or a random point, or
// sends the back key. Every --check steps it proves that the screen can be left: closing buttons
// and the back key reach a home screen (the hall, the sign-in screen or the bare table) within a
// few moves. One JSON line of totals goes to standard output; logs go to standard error. Exits
// non-zero when a check failed, with the step, the seed and what was on the screen.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../drive/paced_client.h"
#include "app/client.h"
#include "engine/core/input.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/render/display.h"
#include "engine/ui/controls.h"
#include "engine/ui/inspect.h"
#include "engine/ui/root.h"

namespace {

using json = nlohmann::json;

constexpr int kEscapeMoves = 8;          // moves a check may take to reach a home screen
constexpr int kEscapeSettleFrames = 15;  // half a second for a form to close or a reply to come
constexpr int kMaxIdleFrames = 30;       // a step may let up to a second pass after its move
constexpr int kArrivingFrames = 150;     // a screen still arriving (the table loading) gets 5 s

struct Monkey : paced::PacedClient {
    Monkey() { speed = 20.0; }

    std::mt19937 rng;
    double longestFrameMs = 0;
    long longestFrameAt = 0;  // the frame's number
    long frames = 0, taps = 0, points = 0, backs = 0, quits = 0;

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  protected:
    void Framed(double ms) override {
        ++frames;
        if (ms > longestFrameMs) longestFrameMs = ms, longestFrameAt = frames;
        // Quitting is one of the things a player may do; the game goes on being tapped.
        if (eng::Loop::QuitRequested()) ++quits;
    }
};

bool IsWithin(const eng::Node* n, const eng::Node* top) {
    for (; n; n = n->parent())
        if (n == top) return true;
    return false;
}

// Whether a touch at the node's centre reaches the node itself, not something lying over it. A
// caption is reached through the button it names, a few levels up.
bool Uncovered(const eng::NodeView& v) {
    constexpr int kCaptionDepth = 3;
    auto* root = eng::UIRoot::Get();
    if (!root || !v.node) return false;
    const auto hit = root->HitTest({v.x + v.width / 2, v.y + v.height / 2});
    if (!hit) return false;
    if (IsWithin(hit->node, v.node)) return true;
    const eng::Node* up = v.node->parent();
    for (int i = 0; i < kCaptionDepth && up; ++i, up = up->parent())
        if (up == hit->node) return true;
    return false;
}

bool Tappable(const eng::NodeView& v) {
    if (!v.node || v.width < 1 || v.height < 1) return false;
    if (auto* b = v.node->GetComponent<eng::UIButton>()) return b->isEnabled() && Uncovered(v);
    const bool reacts = v.node->GetComponent<eng::UIToggle>() ||
                        v.node->GetComponent<eng::UIEventListener>() ||
                        v.node->GetComponent<eng::UIInput>() || v.tile.has_value();
    return reacts && Uncovered(v);
}

std::vector<eng::NodeView> TappableNodes() {
    std::vector<eng::NodeView> out;
    for (auto& v : eng::VisibleNodes())
        if (Tappable(v)) out.push_back(std::move(v));
    return out;
}

// The visible, uncovered node with this name or text, if any.
std::optional<eng::NodeView> Reachable(const std::string& what) {
    auto v = eng::FindVisible(what);
    if (v && Uncovered(*v)) return v;
    return std::nullopt;
}

// A home screen: one a player can always stand on. The hall with nothing over its quick start,
// the sign-in screen, or the table with its own menu open to touches (a hand in play is left
// through the table's menu, which the table itself offers once the hand allows it).
std::optional<std::string> Home() {
    if (Reachable("快速开始")) return "hall";
    if (Reachable("账号登录")) return "sign-in";
    if (Reachable("btnMenu") || Reachable("btnSet")) return "table";
    return std::nullopt;
}

// The form a node belongs to: the first node below the form root on its path.
std::string FormOf(const std::string& path) {
    constexpr std::string_view kFormRoot = "UIFormRoot/";
    const auto at = path.find(kFormRoot);
    if (at == std::string::npos) return path;
    const auto from = at + kFormRoot.size();
    return path.substr(from, path.find('/', from) - from);
}

// The closing control of the topmost form that has one, the closing names before the answering
// ones: a box's "OK" may do what it asks (buy, exchange) rather than close it.
std::optional<eng::NodeView> CloseControl() {
    static const char* const kCloses[] = {"btnClose", "btnCancel", "btnNo", "btnBack", "btnOK", "btnOk"};
    std::map<std::string, int> formTop;
    for (const auto& v : eng::VisibleNodes()) {
        int& top = formTop[FormOf(v.path)];
        top = std::max(top, v.order);
    }
    std::optional<eng::NodeView> best;
    int bestTop = -1;
    for (const char* name : kCloses) {
        auto v = eng::FindVisible(name);
        if (!v || !v->node || v->node->name() != name || !Uncovered(*v)) continue;
        if (auto* b = v->node->GetComponent<eng::UIButton>(); b && !b->isEnabled()) continue;
        const int top = formTop[FormOf(v->path)];
        if (top > bestTop) best = v, bestTop = top;
    }
    return best;
}

// Closing controls and the back key, until a home screen shows. The exit question that the back
// key raises in the hall is itself closed by its close button.
std::optional<std::string> Escape(Monkey& m) {
    for (int move = 0; move <= kEscapeMoves; ++move) {
        m.Frames(kEscapeSettleFrames);
        if (auto home = Home()) return home;
        // Nothing to close may mean the next screen is on its way: it is waited for, not fought.
        if (!CloseControl()) {
            for (int i = 0; i < kArrivingFrames && !Home() && !CloseControl(); ++i) m.Frame();
            if (auto home = Home()) return home;
        }
        if (move == kEscapeMoves) break;
        if (auto c = CloseControl()) {
            m.Press(c->x + c->width / 2, c->y + c->height / 2);
        } else {
            m.Back();
        }
    }
    return std::nullopt;
}

// From the sign-in screen into the hall with the saved account, as a player comes back in; the
// hall and the table are what the taps are for.
void SignIn(Monkey& m) {
    constexpr int kSignInFrames = 150;
    for (const char* what : {"账号登录", "btnOK"}) {
        for (int i = 0; i < kSignInFrames && !Reachable(what); ++i) m.Frame();
        if (auto v = Reachable(what)) m.Press(v->x + v->width / 2, v->y + v->height / 2);
    }
    for (int i = 0; i < kSignInFrames && !Home(); ++i) m.Frame();
}

json Screen() {
    json nodes = json::array();
    for (const auto& v : eng::VisibleNodes()) {
        json j{{"path", v.path}};
        if (v.text) j["text"] = *v.text;
        nodes.push_back(std::move(j));
    }
    return nodes;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"monkey: random taps and back keys over the real client"};
    ClientOptions options;
    Monkey m;
    paced::AddOptions(app, options, m.speed);
    unsigned seed = 1;
    long steps = 1000;
    int check = 100;
    app.add_option("--seed", seed, "seed of the taps");
    app.add_option("--steps", steps, "how many moves")->check(CLI::PositiveNumber);
    app.add_option("--check", check, "steps between two checks that the screen can be left")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    m.rng.seed(seed);

    if (!paced::Start(options, "monkey")) return 1;
    SignIn(m);
    json failure;
    long checks = 0;
    std::vector<std::string> homes;
    for (long step = 1; step <= steps && failure.is_null(); ++step) {
        const int roll = m.Below(100);
        if (roll < 10) {
            m.Back();
            ++m.backs;
        } else if (roll < 25) {
            m.Press(static_cast<float>(m.Below(eng::Display::Width())),
                    static_cast<float>(m.Below(eng::Display::Height())));
            ++m.points;
        } else if (auto nodes = TappableNodes(); !nodes.empty()) {
            const auto& v = nodes[static_cast<std::size_t>(m.Below(static_cast<int>(nodes.size())))];
            m.Press(v.x + v.width / 2, v.y + v.height / 2);
            ++m.taps;
        } else {
            m.Frame();
        }
        m.Frames(m.Below(kMaxIdleFrames));
        if (step % check == 0) {
            ++checks;
            if (auto home = Escape(m)) {
                if (std::find(homes.begin(), homes.end(), *home) == homes.end()) homes.push_back(*home);
                if (*home == "sign-in") SignIn(m);
            } else {
                failure = {{"step", step}, {"seed", seed}, {"screen", Screen()}};
            }
        }
    }
    json totals{{"ok", failure.is_null()},
                {"seed", seed},
                {"steps", steps},
                {"taps", m.taps},
                {"points", m.points},
                {"backs", m.backs},
                {"checks", checks},
                {"homes", homes},
                {"quit_requests", m.quits > 0},
                {"frames", m.frames},
                {"longest_frame_ms", std::lround(m.longestFrameMs)},
                {"longest_frame_at", m.longestFrameAt}};
    if (!failure.is_null()) totals["stuck"] = failure;
    std::cout << totals.dump() << std::endl;
    Client::Stop();
    return failure.is_null() ? 0 : 1;
}
