/*
 * Turns pointer, key and text events into the state and look of buttons, toggles, sliders, scroll
 * bars, text fields, scroll views and grids. Handlers change a little state, then pass through one
 * method that repaints it, such as SetState, UpdateVisual or Refresh. Toggles, sliders and text
 * fields raise onChange only when the value really differs. A scroll view and its bars drive each
 * other: MoveRelative shifts the content and updates the bars silently, while a bar's own change
 * comes back through ScrollBarChanged. Presses and drags only record motion, and the view's Update
 * then plays the fling or spring frame by frame.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/ui/root.h"
#include "engine/ui/utf8.h"

namespace eng {

namespace {
// Length of the visible half of the blink; the hidden half is as long, so a full cycle takes one
// second.
constexpr float kCaretBlinkSeconds = 0.5f;
// Used as exp(-9 * dt): at 60 frames per second a fling keeps about 86% of its speed each frame.
constexpr float kMomentumDamping = 9.0f;  // how fast a flung view slows down, per second
// Used as 1 - exp(-13 * dt): at 60 frames per second about a fifth of the remaining distance is
// covered each frame.
constexpr float kSpringStrength = 13.0f;  // how fast an over-dragged view springs back, per second
constexpr float kMinMomentum = 0.05f;     // units per frame below which a view stops
}  // namespace

void UIColorRect::Fill(UIGeometry& out, const UIFillContext& ctx) {
    const UIRectF r = localRect();
    out.Quad({r.xMin, r.yMin}, {r.xMax, r.yMax}, {0, 0}, {1, 1}, FinalColor(ctx));
}

// ---- UIButton

UIWidget* UIButton::Target() const {
    // An explicit target wins; otherwise the widget on the button's own node is used. The result
    // can be null, so callers check it.
    if (UIWidget* t = target.get()) return t;
    return node() ? node()->GetComponent<UIWidget>() : nullptr;
}

// Records the untouched colour, sprite and scale before the first SetState, which derives every
// look from them. Captured any later, a tinted or shrunken look would become the normal one.
void UIButton::Start() {
    if (UIWidget* t = Target()) {
        normalColor_ = t->color();
        if (auto* s = dynamic_cast<UISprite*>(t)) normalSprite_ = s->spriteName();
    }
    normalScale_ = node()->localScale();
    captured_ = true;
    SetState(isEnabled_ ? State::Normal : State::Disabled);
}

// Drops the hover and pressed looks, so a button switched off in mid-press does not come back
// shrunk. The Disabled look stays.
void UIButton::OnDisable() {
    hovered_ = false;
    if (captured_ && state_ != State::Disabled) SetState(State::Normal);
}

// Before Start there is no captured look to paint from, so only the flag is kept and Start picks
// the state from it.
void UIButton::SetEnabledState(bool enabled) {
    isEnabled_ = enabled;
    if (captured_) SetState(enabled ? (hovered_ ? State::Hover : State::Normal) : State::Disabled);
}

// Each look is computed from the captured normal values, not from the current ones, so tints and
// scales never pile up: going from Hover to Pressed gives normal * pressedColor, without
// hoverColor. With no target the state is still recorded but nothing is painted.
void UIButton::SetState(State s) {
    state_ = s;
    UIWidget* t = Target();
    if (!t) return;
    glm::vec4 c = normalColor_;
    const std::string* sprite = &normalSprite_;
    switch (s) {
        case State::Normal:
            break;
        case State::Hover:
            c *= hoverColor;
            if (!hoverSprite.empty()) sprite = &hoverSprite;
            break;
        case State::Pressed:
            c *= pressedColor;
            if (!pressedSprite.empty()) sprite = &pressedSprite;
            break;
        case State::Disabled:
            c *= disabledColor;
            if (!disabledSprite.empty()) sprite = &disabledSprite;
            break;
    }
    t->SetColor(c);
    // A state without its own sprite falls back to the normal one; if that is empty too, the
    // sprite is left as it is.
    if (auto* sp = dynamic_cast<UISprite*>(t); sp && !sprite->empty()) sp->SetSprite(*sprite);
    node()->SetLocalScale(s == State::Pressed ? normalScale_ * pressedScale : normalScale_);
}

void UIButton::OnPress(bool pressed, const PointerEventData&) {
    if (!isEnabled_) return;
    SetState(pressed ? State::Pressed : (hovered_ ? State::Hover : State::Normal));
}

void UIButton::OnHover(bool over, const PointerEventData&) {
    // Recorded even while disabled or pressed, because the later release or re-enable reads it to
    // choose between Hover and Normal.
    hovered_ = over;
    if (!isEnabled_ || state_ == State::Pressed) return;
    SetState(over ? State::Hover : State::Normal);
}

// Once the pointer starts dragging, the button gives up its pressed look.
void UIButton::OnDragStart(const PointerEventData&) {
    if (isEnabled_ && state_ == State::Pressed) SetState(State::Normal);
}

namespace {

// The click's clip and source live for the whole process: a button may be clicked during any
// scene, and the sound outlives the button that made it.
struct ClickSound {
    std::string loaded;
    AudioSource source;
};
// Allocated once and never deleted, so no destructor runs for the audio source at process exit.
ClickSound& Click() {
    static auto* click = new ClickSound;
    return *click;
}

void PlayClick() {
    if (UIButton::clickVolume <= 0.0f || UIButton::clickSound.empty() || !Audio::Available()) return;
    ClickSound& c = Click();
    // Loads only when the sound name has changed or the source has no clip; other clicks reuse the
    // clip already set.
    if (c.loaded != UIButton::clickSound || !c.source.clip()) {
        c.source.SetClip(AudioClip::Load(UIButton::clickSound));
        c.loaded = UIButton::clickSound;
    }
    c.source.SetVolume(UIButton::clickVolume);
    (void)c.source.Play();
}

}  // namespace

const AudioSource& UIButton::ClickSource() {
    return Click().source;
}

void UIButton::OnClick(const PointerEventData&) {
    if (!isEnabled_) return;
    PlayClick();
    onClick.Raise();
}

// ---- UIToggle

namespace {
// Every toggle that has woken up, in that order, shared by all groups. A Ref can turn null, so
// each reader checks it.
std::vector<Ref<UIToggle>>& AllToggles() {
    static std::vector<Ref<UIToggle>> list;
    return list;
}
}  // namespace

// Setting the value it already has raises nothing, but it brings the checkmark into line and, for
// a grouped toggle that is on, silently turns off the others in its group.
void UIToggle::Awake() {
    AllToggles().emplace_back(this);
    Set(value_, false);
}

void UIToggle::OnDestroy() {
    // Sweeps out entries that have gone null along with this one.
    std::erase_if(AllToggles(), [this](const Ref<UIToggle>& t) { return !t.get() || t.get() == this; });
}

// Returns the first match in waking order, or null when the whole group is off.
UIToggle* UIToggle::GetActiveToggle(int group) {
    for (auto& r : AllToggles()) {
        if (UIToggle* t = r.get(); t && t->group == group && t->value_) return t;
    }
    return nullptr;
}

// Turning a grouped toggle on turns its peers off through this same method. The recursion stops
// there, since a call with on == false never touches other toggles. Peers raise onChange(false)
// before this toggle raises onChange(true). Group 0 means no group.
void UIToggle::Set(bool on, bool notify) {
    const bool changed = on != value_;
    value_ = on;
    if (UIWidget* c = checkmark.get()) c->SetAlpha(on ? 1.0f : 0.0f);
    if (on && group != 0) {
        // Iterates over a copy, because a peer's listener may create or destroy toggles and so
        // change the shared list during the loop.
        const auto all = AllToggles();
        for (auto& r : all) {
            UIToggle* t = r.get();
            if (t && t != this && t->group == group && t->value_) t->Set(false, notify);
        }
    }
    if (changed && notify) onChange.Raise(on);
}

void UIToggle::OnClick(const PointerEventData&) {
    if (value_ && group != 0 && !optionCanBeNone) return;  // a group keeps one toggle on
    Set(!value_);
}

// ---- UISlider and UIScrollBar

void UISlider::Start() {
    UpdateVisual();
}

void UISlider::SetValue(float v, bool notify) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Snaps to evenly spaced stops that include both ends: with 5 steps, 0.3 * 4 = 1.2 rounds to 1
    // and gives 0.25. A count of 0 or 1 leaves the value continuous, and also avoids dividing by
    // zero.
    if (numberOfSteps > 1) {
        const float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    const bool changed = v != value_;
    value_ = v;
    UpdateVisual();
    if (changed && notify) onChange.Raise(v);
}

void UISlider::UpdateVisual() {
    UIWidget* fg = foreground.get();
    if (fg) {
        auto* sprite = dynamic_cast<UISprite*>(fg);
        if (sprite && sprite->type() == UISprite::Type::Filled) {
            sprite->SetFillAmount(value_);
        } else {
            // The size is measured once, before the first resize, and stands for value 1; a
            // negative fullSize_ means not measured yet. Measuring again after a resize would
            // shrink the bar further each time.
            if (fullSize_ < 0) fullSize_ = direction == Direction::Horizontal ? fg->width() : fg->height();
            if (direction == Direction::Horizontal) {
                fg->SetWidth(fullSize_ * value_);
            } else {
                fg->SetHeight(fullSize_ * value_);
            }
        }
    }
    if (auto t = thumb.lock()) {
        if (auto* bg = node()->GetComponent<UIWidget>()) {
            const UIRectF r = bg->localRect();
            // Only the axis of travel is changed. With xMin -100, width 200 and value 0.25 the
            // thumb sits at x = -50.
            glm::vec3 p = t->localPosition();
            if (direction == Direction::Horizontal) {
                p.x = r.xMin + r.width() * value_;
            } else {
                p.y = r.yMin + r.height() * value_;
            }
            t->SetLocalPosition(p);
        }
    }
}

// Converts the pointer to a fraction of the background's rectangle. The small minimum size avoids
// division by zero, and a pointer beyond the ends is clamped by SetValue.
void UISlider::SetFromPointer(const PointerEventData& e) {
    auto* bg = node()->GetComponent<UIWidget>();
    if (!bg) return;
    const glm::vec3 local = node()->InverseTransformPoint(e.world);
    const UIRectF r = bg->localRect();
    const float v = direction == Direction::Horizontal ? (local.x - r.xMin) / std::max(r.width(), 1e-3f)
                                                       : (local.y - r.yMin) / std::max(r.height(), 1e-3f);
    SetValue(v);
}

void UISlider::OnPress(bool pressed, const PointerEventData& e) {
    if (pressed) SetFromPointer(e);
}

void UISlider::OnDrag(const PointerEventData& e) {
    SetFromPointer(e);
}

void UIScrollBar::SetBarSize(float s) {
    barSize_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisual();
}

void UIScrollBar::UpdateVisual() {
    UIWidget* fg = foreground.get();
    auto* bg = node() ? node()->GetComponent<UIWidget>() : nullptr;
    if (!fg || !bg) return;
    const UIRectF r = bg->localRect();
    const float len = direction == Direction::Horizontal ? r.width() : r.height();
    // The bar keeps at least 8 units however long the content is: a 200 unit track with size 0.02
    // would give 4, so 8 is used.
    const float bar = std::max(len * barSize_, 8.0f);
    Node* fn = fg->node();
    glm::vec3 p = fn->localPosition();
    const glm::vec2 po = fg->pivotOffset();
    if (direction == Direction::Horizontal) {
        fg->SetWidth(bar);
        // The bar travels only the free part of the track, and the pivot term turns its left edge
        // into a node position. With xMin -100, length 200, bar 50, value 0.5 and pivot 0.5: -100
        // + 75 + 25 = 0, the centre.
        p.x = r.xMin + (len - bar) * value_ + bar * po.x;
    } else {
        fg->SetHeight(bar);
        // Value 0 is the top, as a list starts at its top.
        p.y = r.yMax - (len - bar) * value_ - bar * (1.0f - po.y);
    }
    fn->SetLocalPosition(p);
}

// ---- UIInput

void UIInput::Start() {
    if (!label.get()) label = node()->GetComponentInChildren<UILabel>();
    if (UILabel* l = label.get()) {
        l->SetMarkup(false);  // typed brackets are text, not tags
        // Refresh may already have run through SetValue and painted the placeholder colour, so the
        // text colour is taken only once, by whichever comes first.
        if (!labelColorTaken_) {
            labelColor_ = l->color();
            labelColorTaken_ = true;
        }
        // The caret is a child of the label, so Update can place it in the label's own space; one
        // depth higher puts it above the text.
        Node* cn = Node::Create("caret", l->node());
        cn->SetLayer(l->node()->layer());
        auto* c = cn->AddComponent<UIColorRect>();
        c->SetSize(2, static_cast<float>(l->fontSize()) * 1.1f);
        c->SetDepth(l->depth() + 1);
        c->SetColor(l->color());
        caretWidget_ = c;
    }
    Refresh();
}

void UIInput::OnDisable() {
    // Clears the selection only if this field holds it, so disabling one field does not deselect
    // another.
    if (UIRoot* r = UIRoot::Get(); r && r->selected() == this) r->Select(nullptr);
}

void UIInput::OnDestroy() {
    // A field destroyed while selected still has to switch text input off.
    if (selected_ && textInputHook) textInputHook(false);
}

// Replaces the whole text and puts the caret at its end. Validate is not applied here; the text is
// only cut to characterLimit, counted in UTF-16 units. The last Refresh is needed because Changed
// returns early on equal text, though the composition may have been cleared.
void UIInput::SetValue(const std::string& v) {
    std::u32string next = utf8::Decode(v);
    if (characterLimit > 0) next = utf8::TruncateUtf16(next, characterLimit);
    caret_ = next.size();
    composition_.clear();
    Changed(std::move(next));
    Refresh();
}

// The one place where the text changes. It keeps value_ as the UTF-8 form of chars_ and caret_
// within 0..size, which the inserts and erases rely on. The label is refreshed before onChange, so
// listeners find everything up to date.
void UIInput::Changed(std::u32string next) {
    if (next == chars_) return;
    chars_ = std::move(next);
    value_ = utf8::Encode(chars_);
    caret_ = std::min(caret_, chars_.size());
    Refresh();
    onChange.Raise(value_);
}

// Filters text about to be inserted at index at, skipping characters the validation mode refuses
// instead of rejecting the whole string.
std::u32string UIInput::Validate(std::u32string_view in, std::size_t at) const {
    std::u32string out;
    std::size_t units = utf8::Utf16Length(chars_);
    for (char32_t c : in) {
        if (c < 0x20 || c == 0x7F) continue;  // control characters, newlines included
        bool ok = true;
        // Where this character would land, counting those accepted so far. Typing "--5" into an
        // empty Integer field keeps the first minus at 0, refuses the second at 1 and gives "-5".
        const std::size_t pos = at + out.size();
        switch (validation) {
            case Validation::None:
                break;
            case Validation::Integer:
                ok = (c >= U'0' && c <= U'9') ||
                     (c == U'-' && pos == 0 && chars_.find(U'-') == std::u32string::npos);
                break;
            case Validation::Float:
                ok = (c >= U'0' && c <= U'9') ||
                     (c == U'-' && pos == 0 && chars_.find(U'-') == std::u32string::npos) ||
                     (c == U'.' && chars_.find(U'.') == std::u32string::npos &&
                      out.find(U'.') == std::u32string::npos);
                break;
            case Validation::Alphanumeric:
                ok = (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
                break;
        }
        if (!ok) continue;
        // Stops instead of skipping, so text is cut at the limit and a later, shorter character
        // cannot slip in. With a limit of 5 and 4 units used, an emoji of 2 units ends the insert.
        if (characterLimit > 0 && units + utf8::Utf16Units(c) > characterLimit) break;
        units += utf8::Utf16Units(c);
        out.push_back(c);
    }
    return out;
}

void UIInput::Insert(const std::string& text) {
    const std::u32string add = Validate(utf8::Decode(text), caret_);
    if (add.empty()) return;
    std::u32string next = chars_;
    next.insert(caret_, add);
    // Moved before Changed, since a listener may call SetValue and place the caret itself; adding
    // afterwards would push it past that.
    caret_ += add.size();
    Changed(std::move(next));
}

void UIInput::OnText(const std::string& text) {
    // The committed text replaces the composition, so that goes first or both would show. The
    // Refresh below covers the case where Insert accepts nothing and does not redraw.
    composition_.clear();
    Insert(text);
    Refresh();
}

void UIInput::OnComposing(const std::string& text) {
    // Kept apart from chars_: it is shown at the caret but is not part of the value until OnText
    // commits it.
    composition_ = text;
    Refresh();
}

void UIInput::OnKey(InputEvent::KeyCode key) {
    using K = InputEvent::KeyCode;
    switch (key) {
        case K::Backspace:
            if (caret_ > 0) {
                std::u32string next = chars_;
                // The caret steps back first and then marks the character to erase: "abc" with the
                // caret at 2 becomes "ac" with the caret at 1.
                next.erase(--caret_, 1);
                Changed(std::move(next));
            }
            break;
        case K::Delete:
            if (caret_ < chars_.size()) {
                std::u32string next = chars_;
                next.erase(caret_, 1);
                Changed(std::move(next));
            }
            break;
        case K::Left:
            if (caret_ > 0) --caret_;
            break;
        case K::Right:
            if (caret_ < chars_.size()) ++caret_;
            break;
        case K::Home:
            caret_ = 0;
            break;
        case K::End:
            caret_ = chars_.size();
            break;
        case K::Paste:
            // Pasted text passes through the same validation and limit as typed text.
            Insert(Input::clipboard);
            break;
        case K::Enter:
            onSubmit.Raise(value_);
            break;
        default:
            break;
    }
    Refresh();
}

// Deselecting throws away an unfinished composition, and selecting puts the caret at the end. The
// Refresh matters because the placeholder shows only while the field is not selected.
void UIInput::OnSelect(bool selected) {
    selected_ = selected;
    if (!selected) composition_.clear();
    if (selected) caret_ = chars_.size();
    if (textInputHook) textInputHook(selected);
    Refresh();
}

std::string UIInput::DisplayText() const {
    if (chars_.empty() && composition_.empty()) return selected_ ? std::string() : placeholder;
    // One star per code point keeps the masked text as long as chars_, so caret_ is a valid index
    // in either.
    std::u32string shown = inputType == InputType::Password ? std::u32string(chars_.size(), U'*') : chars_;
    shown.insert(caret_, utf8::Decode(composition_));
    return utf8::Encode(shown);
}

void UIInput::Refresh() {
    UILabel* l = label.get();
    if (!l) return;
    if (!labelColorTaken_) {
        labelColor_ = l->color();
        labelColorTaken_ = true;
    }
    l->SetText(DisplayText());
    const bool showingPlaceholder = chars_.empty() && composition_.empty() && !selected_;
    l->SetColor(showingPlaceholder ? placeholderColor : labelColor_);
}

void UIInput::Update() {
    UIColorRect* c = caretWidget_.get();
    UILabel* l = label.get();
    if (!c || !l) return;
    // The phase comes from the clock: at 1.3 s the remainder 0.3 shows the caret, at 1.7 s the
    // remainder 0.7 hides it.
    const bool blinkOn = std::fmod(Clock::Now(), kCaretBlinkSeconds * 2.0) < kCaretBlinkSeconds;
    c->SetAlpha(selected_ && blinkOn ? 1.0f : 0.0f);
    if (!selected_) return;
    // The caret is drawn after the composition: caret_ 3 with 2 composed characters gives position
    // 5.
    const std::size_t at = caret_ + utf8::Decode(composition_).size();
    if (auto p = l->CaretPosition(at)) c->node()->SetLocalPosition({p->x + 1.0f, p->y, 0.0f});
}

// ---- UIScrollView

void UIScrollView::Start() {
    if (UIScrollBar* b = horizontalScrollBar.get()) {
        // The captured Ref makes the callback do nothing if the bar changes after this view is
        // gone.
        hBarSub_ = b->onChange.Subscribe([this, self = Ref<UIScrollView>(this)](float v) {
            if (self) ScrollBarChanged(false, v);
        });
    }
    if (UIScrollBar* b = verticalScrollBar.get()) {
        vBarSub_ = b->onChange.Subscribe([this, self = Ref<UIScrollView>(this)](float v) {
            if (self) ScrollBarChanged(true, v);
        });
    }
    UpdateScrollBars();
}

UIRectF UIScrollView::Bounds() const {
    // Starts inside out, so the first union simply takes that widget's rectangle. Only widgets
    // below the view's children count, measured in the view's local space; with none the result is
    // a zero rectangle.
    UIRectF b{1e30f, 1e30f, -1e30f, -1e30f};
    std::vector<UIWidget*> widgets;
    for (const auto& ch : node()->children()) ch->GetComponentsInChildren<UIWidget>(widgets);
    const glm::mat4 toLocal = node()->worldToLocal();
    for (UIWidget* w : widgets)
        b = b.Union(TransformedBounds(w->localRect(), toLocal * w->node()->localToWorld()));
    if (widgets.empty()) b = {0, 0, 0, 0};
    return b;
}

glm::vec2 UIScrollView::Filter(glm::vec2 d) const {
    if (movement == Movement::Horizontal) d.y = 0;
    if (movement == Movement::Vertical) d.x = 0;
    return d;
}

// All scrolling ends here. The node moves by offset and the clip region moves back by the same
// distance, so the window stays in place while the content slides. The offset is in the parent's
// units and clipOffset in local ones: 10 at scale 2 takes 5 from clipOffset.
void UIScrollView::MoveRelative(glm::vec2 offset) {
    offset = Filter(offset);
    auto* panel = node()->GetComponent<UIPanel>();
    const glm::vec3 s = node()->localScale();
    node()->SetLocalPosition(node()->localPosition() + glm::vec3(offset, 0.0f));
    if (panel) panel->clipOffset -= offset / glm::vec2(s.x, s.y);
    UpdateScrollBars();
}

// The move, in the parent's units, that would bring the content back within its limits; zero when
// it already fits. With a view of x 0..100 and content at -250..50, the right edge leaves a gap
// and the result is +50 at scale 1.
glm::vec2 UIScrollView::ConstrainOffset() const {
    auto* panel = node()->GetComponent<UIPanel>();
    if (!panel) return glm::vec2(0.0f);
    const UIRectF view = panel->LocalClip();
    const UIRectF b = Bounds();
    glm::vec2 off{0.0f};
    // Content smaller than the view sits at the top left; larger content may not leave a gap.
    if (b.width() <= view.width() || b.xMin > view.xMin) {
        off.x = view.xMin - b.xMin;
    } else if (b.xMax < view.xMax) {
        off.x = view.xMax - b.xMax;
    }
    if (b.height() <= view.height() || b.yMax < view.yMax) {
        off.y = view.yMax - b.yMax;
    } else if (b.yMin > view.yMin) {
        off.y = view.yMin - b.yMin;
    }
    const glm::vec3 s = node()->localScale();
    return Filter(off * glm::vec2(s.x, s.y));
}

void UIScrollView::RestrictWithinBounds(bool instant) {
    const glm::vec2 off = ConstrainOffset();
    if (glm::length(off) < 0.01f) {
        springing_ = false;
        return;
    }
    if (instant) {
        MoveRelative(off);
        springing_ = false;
    } else {
        springing_ = true;
        // Update skips momentum while springing, so speed left over here would set the view moving
        // again once the spring ended.
        momentum_ = glm::vec2(0.0f);
    }
}

void UIScrollView::ResetPosition() {
    momentum_ = glm::vec2(0.0f);
    springing_ = false;
    auto* panel = node()->GetComponent<UIPanel>();
    if (!panel) return;
    const UIRectF view = panel->LocalClip();
    const UIRectF b = Bounds();
    // Lines up the top left corners of content and view, wherever the content was; MoveRelative
    // drops the axis that may not move.
    glm::vec2 off{view.xMin - b.xMin, view.yMax - b.yMax};
    const glm::vec3 s = node()->localScale();
    MoveRelative(off * glm::vec2(s.x, s.y));
}

// A press catches a moving view by stopping both fling and spring. Update stands still while
// pressed, so a release without a drag has to start the spring again; after a drag, OnDragEnd does
// it.
void UIScrollView::OnPress(bool pressed, const PointerEventData&) {
    pressed_ = pressed;
    if (pressed) {
        momentum_ = glm::vec2(0.0f);
        springing_ = false;
    } else if (!dragging_ && restrictWithinPanel) {
        RestrictWithinBounds(false);
    }
}

void UIScrollView::OnDragStart(const PointerEventData&) {
    dragging_ = true;
    momentum_ = glm::vec2(0.0f);
    onDragStarted.Raise();
}

void UIScrollView::OnDrag(const PointerEventData& e) {
    // The pointer moves in world units; the content moves in the parent's space.
    glm::vec2 d = e.delta;
    // A delta of 10 under a parent scaled by 0.5 becomes 20, so the content keeps up with the
    // pointer. The minimum guards against a scale of zero.
    if (Node* p = node()->parent()) {
        const glm::vec3 s = p->lossyScale();
        d /= glm::vec2(std::max(std::abs(s.x), 1e-4f), std::max(std::abs(s.y), 1e-4f));
    }
    d = Filter(d);
    // Past the edge the content follows the pointer only half way, so the edge feels elastic.
    if (restrictWithinPanel && glm::length(ConstrainOffset()) > 0.5f) d *= 0.5f;
    MoveRelative(d);
    // A running average that smooths out jitter: two moves of 10 from rest give 5, then 7.5.
    momentum_ = glm::mix(momentum_, d, 0.5f);
    onDragging.Raise();
}

void UIScrollView::OnDragEnd(const PointerEventData&) {
    dragging_ = false;
    // A momentumAmount of 35 keeps the full drag speed and 17.5 halves it. If the content is past
    // an edge, the next step drops the speed and springs back instead.
    momentum_ *= momentumAmount / 35.0f;
    if (restrictWithinPanel && glm::length(ConstrainOffset()) > 0.5f) RestrictWithinBounds(false);
    onDragFinished.Raise();
}

void UIScrollView::OnScroll(float lines, const PointerEventData&) {
    // The wheel scrolls vertically unless the view is horizontal only. Positive lines move the
    // content down, towards its top, and the limit is then applied at once, without a spring.
    glm::vec2 d = movement == Movement::Horizontal ? glm::vec2(lines * scrollWheelFactor, 0)
                                                   : glm::vec2(0, -lines * scrollWheelFactor);
    MoveRelative(d);
    if (restrictWithinPanel) RestrictWithinBounds(true);
}

void UIScrollView::Update() {
    if (dragging_ || pressed_) return;
    const float dt = Clock::Delta();
    if (springing_) {
        const glm::vec2 off = ConstrainOffset();
        // The exponential form makes the pull nearly independent of frame rate. It only approaches
        // the goal, so the last half unit is covered in one move.
        const float k = 1.0f - std::exp(-kSpringStrength * dt);
        if (glm::length(off) < 0.5f) {
            MoveRelative(off);
            springing_ = false;
        } else {
            MoveRelative(off * k);
        }
        return;
    }
    if (glm::length(momentum_) > kMinMomentum) {
        MoveRelative(momentum_);
        momentum_ *= std::exp(-kMomentumDamping * dt);
        if (restrictWithinPanel && glm::length(ConstrainOffset()) > 0.5f) RestrictWithinBounds(false);
    } else {
        momentum_ = glm::vec2(0.0f);
    }
}

void UIScrollView::UpdateScrollBars() {
    // Stops the bars and the view from calling each other in a loop; the bars are also set with
    // notify off.
    if (updatingBars_) return;
    auto* panel = node()->GetComponent<UIPanel>();
    if (!panel) return;
    updatingBars_ = true;
    const UIRectF view = panel->LocalClip();
    const UIRectF b = Bounds();
    if (UIScrollBar* v = verticalScrollBar.get()) {
        const float extra = b.height() - view.height();
        v->SetBarSize(b.height() > 0 ? std::min(1.0f, view.height() / b.height()) : 1.0f);
        // How far the content's top has risen above the view's top, as a share of the hidden
        // height. Content 400 high in a view of 100 gives a bar size of 0.25, and a top 150 above
        // the view's gives 150 / 300 = 0.5.
        v->SetValue(extra > 0 ? (b.yMax - view.yMax) / extra : 0.0f, false);
    }
    if (UIScrollBar* h = horizontalScrollBar.get()) {
        const float extra = b.width() - view.width();
        h->SetBarSize(b.width() > 0 ? std::min(1.0f, view.width() / b.width()) : 1.0f);
        h->SetValue(extra > 0 ? (view.xMin - b.xMin) / extra : 0.0f, false);
    }
    updatingBars_ = false;
}

// The inverse of UpdateScrollBars: it works out where the content's edge belongs for this value
// and moves by the difference, scaled to the parent's units. With 300 hidden and value 0.5, the
// content's top goes 150 above the view's top.
void UIScrollView::ScrollBarChanged(bool vertical, float value) {
    if (updatingBars_) return;
    auto* panel = node()->GetComponent<UIPanel>();
    if (!panel) return;
    const UIRectF view = panel->LocalClip();
    const UIRectF b = Bounds();
    const glm::vec3 s = node()->localScale();
    if (vertical) {
        const float extra = std::max(0.0f, b.height() - view.height());
        const float want = view.yMax + value * extra;  // where the content's top should be
        MoveRelative({0, (want - b.yMax) * s.y});
    } else {
        const float extra = std::max(0.0f, b.width() - view.width());
        const float want = view.xMin - value * extra;
        MoveRelative({(want - b.xMin) * s.x, 0});
    }
}

// ---- UIGrid

void UIGrid::Reposition() {
    // Counts only the children placed, so hidden ones leave no hole when hideInactive is set.
    int i = 0;
    for (const auto& ch : node()->children()) {
        if (hideInactive && !ch->activeSelf()) continue;
        // Zero or less means no wrapping. With 3 per line, item 4 gets a = 1 and b = 1: second in
        // the second line, which is a row or a column depending on the arrangement.
        const int perLine = maxPerLine > 0 ? maxPerLine : 1 << 30;
        const int a = i % perLine, b = i / perLine;
        glm::vec3 p = ch->localPosition();
        if (arrangement == Arrangement::Horizontal) {
            p.x = static_cast<float>(a) * cellWidth;
            p.y = -static_cast<float>(b) * cellHeight;
        } else {
            p.x = static_cast<float>(b) * cellWidth;
            p.y = -static_cast<float>(a) * cellHeight;
        }
        ch->SetLocalPosition(p);
        ++i;
    }
}

// ---- UIEventListener

UIEventListener* UIEventListener::Get(Node* n) {
    // Returns the listener already on the node, so repeated calls share one instead of stacking
    // up.
    if (auto* l = n->GetComponent<UIEventListener>()) return l;
    return n->AddComponent<UIEventListener>();
}

}  // namespace eng
