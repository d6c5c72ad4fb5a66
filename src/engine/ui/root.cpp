/*
 * Runs the UI: it gathers panels, widgets and touchable rectangles from the node tree, draws the
 * panels through its own orthographic camera and turns input events into handler calls. Walk fills
 * the panel and candidate lists, Refresh sorts the panels, and both drawing and hit testing start
 * from that result. For a frame the order is DrawVersion, Damage, Draw: the first gathers and
 * rebuilds, the second compares with what was last drawn, the third draws and records it. Input
 * runs from a loop hook, and each pointer keeps its press, hover and drag state between events.
 */
#include "engine/ui/root.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/fold.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"

namespace eng {

namespace {
Ref<UIRoot>& Instance() {
    static Ref<UIRoot> root;
    return root;
}
// The camera stands this far behind the root's plane and sees twice as far, so content may lie in
// front of or behind that plane.
constexpr float kCameraDistance = 1000.0f;
}  // namespace

void ForEachPointerHandler(Node* n, const std::function<void(IPointerHandler&)>& f) {
    if (!n || n->destroyed()) return;
    // Copy: a handler may add or remove components.
    const auto comps = n->components();
    for (const auto& c : comps) {
        // Tested right before each call, so a component that an earlier handler disabled is passed
        // over.
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<IPointerHandler*>(c.get())) f(*h);
    }
}

int UIRoot::Layer() {
    static const int layer = Layers::Get("UI");
    return layer;
}

UIRoot* UIRoot::Create() {
    // At most one root is wanted, so a second call returns the first. The node is kept across
    // scene loads.
    if (UIRoot* r = Get()) return r;
    Node* n = Node::Create("UIRoot");
    n->SetLayer(Layer());
    SceneManager::DontDestroyOnLoad(n);
    return n->AddComponent<UIRoot>();
}

UIRoot* UIRoot::Get() {
    return Instance().get();
}

VirtualScreen UIRoot::ComputeVirtualScreen(int w, int h) {
    VirtualScreen v;
    if (w <= 0 || h <= 0) return v;
    // A 1280 by 720 window gives 853 + 1 = 854. A 1024 by 768 one gives 641, which is within 9 of
    // 640, so 4:3 screens get 800 by 600 with content at 0.8, the ratio of 480 to 600.
    v.width = static_cast<int>(static_cast<float>(w) * 480.0f / static_cast<float>(h)) + 1;
    if (std::abs(v.width - 640) <= 9) {
        v.width = 800;
        v.height = 600;
        v.contentScale = 0.8f;
    }
    return v;
}

void UIRoot::Awake() {
    Instance() = this;
    node()->SetLayer(Layer());
    content_ = Node::Create("content", node());
    content_->SetLayer(Layer());
    Node* camNode = Node::Create("UICamera", node());
    camNode->SetLayer(Layer());
    camNode->SetLocalPosition({0, 0, -kCameraDistance});
    camera_ = camNode->AddComponent<Camera>();
    camera_->projection = Camera::Projection::Orthographic;
    // Half the height, so the window's full height spans kHeight units whatever its size in
    // pixels.
    camera_->orthographicSize = kHeight * 0.5f;
    camera_->nearPlane = 1.0f;
    camera_->farPlane = kCameraDistance * 2.0f;
    camera_->depth = kCameraDepth;
    // The colour already drawn stays visible behind the UI, while the depth is cleared so that the
    // scene cannot hide it.
    camera_->clearColor = false;
    camera_->clearDepth = true;
    camera_->cullingMask = Layers::Mask(Layer());
    // The hooks hold a Ref and look the root up at each call, so a hook that runs after the root
    // is gone does nothing.
    Ref<UIRoot> self(this);
    cameraHook_ = camera_->AddPassHook(
        [self](RenderContext& rc) {
            if (UIRoot* r = self.get()) r->Draw(rc);
        },
        [self] {
            UIRoot* r = self.get();
            return r ? r->DrawVersion() : 0;
        },
        [self](std::vector<DrawnBox>& out) {
            const UIRoot* r = self.get();
            return r && r->Damage(out);
        });
    hook_ = Loop::AddHook(Loop::Phase::Input, [self] {
        UIRoot* r = self.get();
        if (!r) return;
        // The size is taken before the events, because hit testing converts their pixels with it.
        if (screenSizeSource) {
            const glm::ivec2 s = screenSizeSource();
            r->SetScreenSize(s.x, s.y);
        }
        r->ProcessInput(Input::Take());
    });
}

void UIRoot::OnDestroy() {
    Loop::RemoveHook(hook_);
    // Cleared only if it still names this root, so that destroying an old one does not drop its
    // successor.
    if (Instance().get() == this) Instance() = Ref<UIRoot>();
}

void UIRoot::SetScreenSize(int width, int height) {
    // At least 1, since the conversions divide by the height.
    screen_ = {std::max(width, 1), std::max(height, 1)};
}

void UIRoot::SetContentScale(float s) {
    contentScale_ = s;
    content_->SetLocalScale(glm::vec3(s));
}

// The window's centre maps to the root's origin and y is flipped: in an 800 by 600 window, (400,
// 300) gives (0, 0) and the top edge gives kHeight / 2. The result lies on the root's plane.
glm::vec3 UIRoot::ScreenToWorld(glm::vec2 s) const {
    const float k = kHeight / static_cast<float>(screen_.y);
    const glm::vec3 local{(s.x - static_cast<float>(screen_.x) * 0.5f) * k,
                          (static_cast<float>(screen_.y) * 0.5f - s.y) * k, 0.0f};
    return node()->TransformPoint(local);
}

glm::vec2 UIRoot::WorldToScreen(glm::vec3 world) const {
    const glm::vec3 l = node()->InverseTransformPoint(world);
    const float k = static_cast<float>(screen_.y) / kHeight;
    return {l.x * k + static_cast<float>(screen_.x) * 0.5f, static_cast<float>(screen_.y) * 0.5f - l.y * k};
}

// ---- gathering

void UIRoot::Walk(Node* n, UIPanel* panel, std::map<UIPanel*, std::vector<UIWidget*>>& widgets,
                  std::map<UIPanel*, std::vector<MeshRenderer*>>& meshes) {
    // Stopping here leaves out the whole subtree.
    if (!n->activeInHierarchy() || n->destroyed()) return;
    // An enabled panel takes over for everything below it, down to the next enabled panel. A
    // disabled one leaves its widgets to the panel above.
    if (auto* p = n->GetComponent<UIPanel>(); p && p->enabled()) {
        panel = p;
        panels_.push_back(p);
        widgets[p];
    }
    UIWidget* own = nullptr;
    for (const auto& c : n->components()) {
        if (!c->enabled()) continue;
        if (auto* w = dynamic_cast<UIWidget*>(c.get())) {
            // The first enabled widget stands for the node in hit testing, though the panel gets
            // the others as well.
            if (!own) own = w;
            if (panel) widgets[panel].push_back(w);
            // Must come before the rectangle is read below: a resizing label gets its size here.
            w->Prepare(pixelsPerUnit());
        } else if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) {
            if (panel) meshes[panel].push_back(m);
        }
    }
    if (panel) {
        auto* box = n->GetComponent<BoxCollider>();
        if (box && box->enabled()) {
            int depth = own ? own->depth() : INT_MAX;
            if (!own) {
                // A collider without a widget of its own sits at the lowest depth of the widgets
                // below it, so it does not cover them.
                std::vector<UIWidget*> below;
                n->GetComponentsInChildren<UIWidget>(below);
                // Widgets at depths 7 and 3 below give 3. INT_MAX means none was found, and the
                // box then counts as depth 0.
                for (UIWidget* w : below) depth = std::min(depth, w->depth());
                if (depth == INT_MAX) depth = 0;
            }
            const glm::vec3 c = box->center, s = box->size;
            // The box is flattened to x and y: a centre of 10 and a size of 20 give 0 to 20. It
            // takes the place of the widget's own rectangle.
            candidates_.push_back({n,
                                   panel,
                                   depth,
                                   {c.x - s.x * 0.5f, c.y - s.y * 0.5f, c.x + s.x * 0.5f, c.y + s.y * 0.5f},
                                   candidates_.size()});
        } else if (own && own->raycastTarget) {
            candidates_.push_back({n, panel, own->depth(), own->localRect(), candidates_.size()});
        }
    }
    // Copy: preparing a label never changes the tree, but stay safe against handlers.
    const auto children = n->children();
    for (const auto& ch : children) Walk(ch.get(), panel, widgets, meshes);
}

void UIRoot::Refresh() {
    // The lists are about to change, so an earlier DrawVersion no longer counts and Draw will
    // gather again.
    prepared_ = false;
    panels_.clear();
    candidates_.clear();
    std::map<UIPanel*, std::vector<UIWidget*>> widgets;
    std::map<UIPanel*, std::vector<MeshRenderer*>> meshes;
    Walk(node(), nullptr, widgets, meshes);
    for (UIPanel* p : panels_) p->SetContents(std::move(widgets[p]), std::move(meshes[p]));
    // Stable, so panels of equal depth keep their tree order, and the later one is drawn on top.
    std::stable_sort(panels_.begin(), panels_.end(),
                     [](UIPanel* a, UIPanel* b) { return a->depth() < b->depth(); });
}

// Folds the scale and what each panel would draw into one number, by which a caller can tell
// whether the picture changed. Rebuild comes before AddDrawn so that the number describes the
// current contents.
std::uint64_t UIRoot::DrawVersion() {
    if (screenSizeSource) {
        const glm::ivec2 s = screenSizeSource();
        SetScreenSize(s.x, s.y);
    }
    Refresh();
    const float ppu = pixelsPerUnit();
    Fold f;
    f.Add(ppu);
    for (UIPanel* p : panels_) {
        p->Rebuild(ppu);
        p->AddDrawn(f);
    }
    prepared_ = true;
    return f.value();
}

// Needs panels_ from DrawVersion and drawnPanels_ from the last Draw. If A, B, C were drawn and A,
// C, D are here now, B's old box and D's new one are added, A and C add their own changes, and the
// result is true. Had A and C swapped places it would be false, because the boxes do not show a
// change of order.
bool UIRoot::Damage(std::vector<DrawnBox>& out) const {
    // What panels that left drew is uncovered; what panels that came draw is new.
    std::vector<const UIPanel*> stayedBefore, stayedNow;
    for (const DrawnPanel& d : drawnPanels_) {
        const UIPanel* p = d.panel.get();
        if (p && std::find(panels_.begin(), panels_.end(), p) != panels_.end()) {
            stayedBefore.push_back(p);
        } else {
            // The recorded bounds are used because the panel itself may be gone.
            out.push_back(d.bounds);
        }
    }
    for (const UIPanel* p : panels_) {
        const bool drawn = std::any_of(drawnPanels_.begin(), drawnPanels_.end(),
                                       [p](const DrawnPanel& d) { return d.panel.get() == p; });
        if (drawn) {
            stayedNow.push_back(p);
            p->AddDamage(out);
        } else {
            out.push_back(p->bounds());
        }
    }
    return stayedBefore == stayedNow;
}

void UIRoot::Draw(RenderContext& rc) {
    // The display asks for the version right before it draws; without that ask, gather here.
    if (!prepared_) (void)DrawVersion();
    // Used up by this draw, so the next one gathers afresh unless the version is asked for first.
    prepared_ = false;
    lastBatches_ = 0;
    drawnPanels_.clear();
    for (UIPanel* p : panels_) {
        p->Draw(rc);
        lastBatches_ += static_cast<int>(p->batchCount());
        p->MarkDrawn();
        drawnPanels_.push_back({p, p->bounds()});
    }
}

// ---- hit testing

std::optional<UIRoot::Hit> UIRoot::HitTestUI(glm::vec2 screen) {
    // Gathered anew for each test, so a change made by one event's handlers counts for the next
    // event.
    Refresh();
    const glm::vec3 world = ScreenToWorld(screen);
    std::map<UIPanel*, std::size_t> panelOrder;
    for (std::size_t i = 0; i < panels_.size(); ++i) panelOrder[panels_[i]] = i;
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates_) {
        const glm::vec3 local = c.node->InverseTransformPoint(world);
        // Tested in the node's own space, so a moved, turned or scaled node is hit where it is
        // drawn. The panel then rejects points it does not show.
        if (!c.rect.Contains({local.x, local.y})) continue;
        if (!c.panel->IsVisible({world.x, world.y})) continue;
        if (best) {
            // The higher panel wins, then the greater depth. On a full tie the later candidate
            // replaces the earlier, as it comes later in the tree.
            const std::size_t po = panelOrder[c.panel], bo = panelOrder[best->panel];
            if (po < bo || (po == bo && c.depth < best->depth)) continue;
        }
        best = &c;
    }
    if (!best) return std::nullopt;
    return Hit{best->node, best->panel, best->depth, world, camera_};
}

std::optional<UIRoot::Hit> UIRoot::HitTest(glm::vec2 screen) {
    // A UI hit hides the 3D scene. Otherwise the cameras are tried from the last to the first,
    // without the UI layer, and the first hit is taken.
    if (auto h = HitTestUI(screen)) return h;
    auto cams = Camera::All();
    for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
        Camera* cam = *it;
        if (cam == camera_) continue;
        const auto hit =
            Physics::Raycast(cam->ScreenPointToRay(screen), cam->cullingMask & ~Layers::Mask(Layer()));
        if (hit && hit->collider) return Hit{hit->collider->node(), nullptr, 0, hit->point, cam};
    }
    return std::nullopt;
}

// ---- input

UIInput* UIRoot::selected() const {
    return selected_.get();
}

void UIRoot::Select(UIInput* input) {
    UIInput* old = selected_.get();
    if (old == input) return;
    // Stored before the calls, so a handler that asks for the selection already sees the new one.
    // The old input hears first.
    selected_ = input;
    if (old) old->OnSelect(false);
    if (input) input->OnSelect(true);
}

Node* UIRoot::pressed(int pointer) const {
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return nullptr;
    auto p = it->second.pressed.lock();
    return p ? p.get() : nullptr;
}

PointerEventData UIRoot::MakeData(int pointer, glm::vec2 screen, const std::optional<Hit>& hit) const {
    PointerEventData d;
    d.pointer = pointer;
    d.screen = screen;
    // Without a hit the point falls on the UI plane, seen by the UI camera. The delta stays zero;
    // PointerMove sets it for drags.
    d.world = hit ? hit->world : ScreenToWorld(screen);
    d.camera = hit ? hit->camera : camera_;
    return d;
}

void UIRoot::SetHover(PointerState& st, Node* n, const PointerEventData& d) {
    auto old = st.hovered.lock();
    if (old.get() == n) return;
    // Updated before the handlers run, so the state is already right if one of them looks at the
    // pointer again.
    st.hovered = n ? n->ref() : NodeRef();
    if (old) ForEachPointerHandler(old.get(), [&](IPointerHandler& h) { h.OnHover(false, d); });
    if (n) ForEachPointerHandler(n, [&](IPointerHandler& h) { h.OnHover(true, d); });
}

void UIRoot::SetDragOver(PointerState& st, Node* n, const PointerEventData& d) {
    auto old = st.dragOver.lock();
    if (old.get() == n) return;
    st.dragOver = n ? n->ref() : NodeRef();
    Node* dragged = st.pressed.lock().get();
    if (old) ForEachPointerHandler(old.get(), [&](IPointerHandler& h) { h.OnDragOver(false, dragged, d); });
    if (n) ForEachPointerHandler(n, [&](IPointerHandler& h) { h.OnDragOver(true, dragged, d); });
}

void UIRoot::ProcessInput(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                PointerDown(e);
                break;
            case InputEvent::Type::PointerMove:
                PointerMove(e);
                break;
            case InputEvent::Type::PointerUp:
                PointerUp(e);
                break;
            case InputEvent::Type::Wheel: {
                const glm::vec2 at{e.x, e.y};
                const auto hit = HitTest(at);
                const PointerEventData d = MakeData(e.pointer, at, hit);
                // Climbs from the hit node to the root of its tree, so a list scrolls with the
                // wheel over one of its rows.
                for (Node* n = hit ? hit->node : nullptr; n; n = n->parent()) {
                    ForEachPointerHandler(n, [&](IPointerHandler& h) { h.OnScroll(e.wheel, d); });
                }
                break;
            }
            case InputEvent::Type::Key:
                // Back goes to onBack even while an input is selected; other keys reach the
                // selected input only.
                if (e.key == InputEvent::KeyCode::Back) {
                    onBack.Raise();
                } else if (UIInput* in = selected()) {
                    in->OnKey(e.key);
                }
                break;
            case InputEvent::Type::Text:
                if (UIInput* in = selected()) in->OnText(e.text);
                break;
            case InputEvent::Type::Composing:
                if (UIInput* in = selected()) in->OnComposing(e.text);
                break;
        }
    }
}

void UIRoot::PointerDown(const InputEvent& e) {
    const glm::vec2 at{e.x, e.y};
    const auto hit = HitTest(at);
    PointerState& st = pointers_[e.pointer];
    st.down = true;
    st.dragging = false;
    st.pressAt = st.last = at;
    st.camera = hit ? hit->camera : nullptr;
    Node* n = hit ? hit->node : nullptr;
    st.pressed = n ? n->ref() : NodeRef();
    // The drag starts out over the pressed node, so that node is the first to hear false when the
    // drag leaves it.
    st.dragOver = st.pressed;
    const PointerEventData d = MakeData(e.pointer, at, hit);
    if (e.pointer != 0) SetHover(st, n, d);  // a touch hovers what it presses
    // A press elsewhere ends text entry; a press on an input starts it.
    UIInput* input = n ? n->GetComponent<UIInput>() : nullptr;
    // The selection changes before OnPress, so press handlers see the new one. A press on nothing
    // clears it.
    Select(input && input->isActiveAndEnabled() ? input : nullptr);
    if (n) ForEachPointerHandler(n, [&](IPointerHandler& h) { h.OnPress(true, d); });
}

void UIRoot::PointerMove(const InputEvent& e) {
    const glm::vec2 at{e.x, e.y};
    PointerState& st = pointers_[e.pointer];
    // A mouse with no button down only hovers. A touch that is not down is ignored.
    if (e.pointer == 0 && !st.down) {
        const auto hit = HitTest(at);
        SetHover(st, hit ? hit->node : nullptr, MakeData(0, at, hit));
        st.last = at;
        return;
    }
    if (!st.down) return;
    auto pressed = st.pressed.lock();
    const float k = kHeight / static_cast<float>(screen_.y);
    // Measured in UI units, so the threshold is the same share of the window at any resolution: in
    // a window twice kHeight tall, 10 pixels count as 5. Once set, dragging lasts until release,
    // even if the pointer comes back.
    if (!st.dragging && glm::length(at - st.pressAt) * k > kDragThreshold) {
        st.dragging = true;
        if (pressed) {
            // Drags pass no hit, so their world point stays on the UI plane whatever lies under
            // the pointer.
            PointerEventData d = MakeData(e.pointer, at, std::nullopt);
            for (Node* n = pressed.get(); n; n = n->parent()) {
                ForEachPointerHandler(n, [&](IPointerHandler& h) { h.OnDragStart(d); });
            }
        }
    }
    if (st.dragging && pressed) {
        PointerEventData d = MakeData(e.pointer, at, std::nullopt);
        // With k at 0.5, a move from (100, 200) to (110, 190) gives (5, 5). It covers the last
        // step only, not the way back to the press.
        d.delta = glm::vec2(at.x - st.last.x, st.last.y - at.y) * k;
        for (Node* n = pressed.get(); n; n = n->parent()) {
            ForEachPointerHandler(n, [&](IPointerHandler& h) { h.OnDrag(d); });
        }
    }
    if (st.dragging) {
        // Tested after the drag handlers, so nodes they moved are found in their new places.
        const auto hit = HitTest(at);
        SetDragOver(st, hit ? hit->node : nullptr, MakeData(e.pointer, at, hit));
    }
    st.last = at;
}

void UIRoot::PointerUp(const InputEvent& e) {
    const glm::vec2 at{e.x, e.y};
    auto it = pointers_.find(e.pointer);
    if (it == pointers_.end() || !it->second.down) return;
    // The handlers below work from this copy. The stored state is cleared first, so pressed()
    // already returns null while they run.
    PointerState st = it->second;
    it->second.down = false;
    it->second.dragging = false;
    it->second.pressed.reset();
    it->second.dragOver.reset();
    const auto hit = HitTest(at);
    Node* over = hit ? hit->node : nullptr;
    const PointerEventData d = MakeData(e.pointer, at, hit);
    auto pressed = st.pressed.lock();
    // The release comes first, then the drag's end, the drop and the leaving of the last node;
    // without a drag, a click may follow.
    if (pressed) ForEachPointerHandler(pressed.get(), [&](IPointerHandler& h) { h.OnPress(false, d); });
    if (st.dragging) {
        if (pressed) {
            for (Node* n = pressed.get(); n; n = n->parent()) {
                ForEachPointerHandler(n, [&](IPointerHandler& h) { h.OnDragEnd(d); });
            }
        }
        // Dropping a node on itself is no drop.
        if (over && pressed && over != pressed.get()) {
            ForEachPointerHandler(over, [&](IPointerHandler& h) { h.OnDrop(pressed.get(), d); });
        }
        // The pressed node heard its release; one the drag was brought onto hears it leave.
        if (auto last = st.dragOver.lock(); last && last != pressed) {
            ForEachPointerHandler(last.get(),
                                  [&](IPointerHandler& h) { h.OnDragOver(false, pressed.get(), d); });
        }
    } else if (pressed && over == pressed.get() && !pressed->destroyed()) {
        // The release handlers have run by now and may have destroyed the node, in which case it
        // gets no click.
        ForEachPointerHandler(pressed.get(), [&](IPointerHandler& h) { h.OnClick(d); });
    }
    // A lifted touch is nowhere, so its hover ends and its state is removed. The mouse stays and
    // hovers what is under it now.
    if (e.pointer != 0) {
        SetHover(it->second, nullptr, d);
        pointers_.erase(e.pointer);
    } else {
        SetHover(it->second, over, d);
    }
}

}  // namespace eng
