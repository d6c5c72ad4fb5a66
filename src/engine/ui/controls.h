#pragma once
// Interactive widgets: buttons, toggles, sliders and scroll bars, text inputs, scroll views, grids
// and the event listener. Each is a component that reacts to pointer events (pointer.h) on its own
// node; the node needs a BoxCollider (or a widget with raycastTarget) to be hit.
//
// Handlers are multicast events (event.h): a handler may unsubscribe itself or others while it
// runs. Widget references are weak: a control whose target widget is gone does nothing.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/wiring.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widget.h"

namespace eng {

class AudioSource;

// A plain coloured rectangle, for carets, dimmers and backgrounds without a picture.
class UIColorRect : public UIWidget {
  public:
    void Fill(UIGeometry& out, const UIFillContext& ctx) override;
};

class UIButton : public Component, public IPointerHandler {
  public:
    enum class State { Normal, Hover, Pressed, Disabled };
    // The widget that shows the state; the widget on the button's own node when not set.
    Ref<UIWidget> target;
    glm::vec4 hoverColor{0.92f, 0.92f, 0.92f, 1.0f};
    glm::vec4 pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
    glm::vec4 disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Sprites per state for a sprite target; an empty name keeps the normal sprite.
    std::string hoverSprite, pressedSprite, disabledSprite;
    float pressedScale = 0.95f;  // the button's node shrinks a little while held
    Event<> onClick;

    // Every enabled button's click plays this sound resource at this volume (0..1, 0 silent):
    // the toolkit's own sound level, which the game's settings set.
    static inline std::string clickSound = "Sound/button";
    static inline float clickVolume = 1.0f;
    // The source the clicks play on; one click at a time, a new one restarts it.
    [[nodiscard]] static const AudioSource& ClickSource();

    [[nodiscard]] bool isEnabled() const { return isEnabled_; }
    void SetEnabledState(bool enabled);
    [[nodiscard]] State state() const { return state_; }

    void Start() override;
    void OnDisable() override;
    void OnPress(bool pressed, const PointerEventData& e) override;
    void OnHover(bool over, const PointerEventData& e) override;
    void OnClick(const PointerEventData& e) override;
    void OnDragStart(const PointerEventData& e) override;

  private:
    void SetState(State s);
    UIWidget* Target() const;
    bool isEnabled_ = true;
    bool hovered_ = false;
    State state_ = State::Normal;
    bool captured_ = false;
    glm::vec4 normalColor_{1.0f};
    std::string normalSprite_;
    glm::vec3 normalScale_{1.0f};
};

class UIToggle : public Component, public IPointerHandler {
  public:
    // Toggles of one non-zero group are exclusive: switching one on switches the others off.
    int group = 0;
    bool optionCanBeNone = false;
    // Shown at full alpha when on, hidden when off.
    Ref<UIWidget> checkmark;
    Event<bool> onChange;

    [[nodiscard]] bool value() const { return value_; }
    // Sets the state; notify raises onChange when it changed.
    void Set(bool on, bool notify = true);
    // The switched-on toggle of a group, if any.
    [[nodiscard]] static UIToggle* GetActiveToggle(int group);

    void Awake() override;
    void OnDestroy() override;
    void OnClick(const PointerEventData& e) override;

  private:
    bool value_ = false;
};

class UISlider : public Component, public IPointerHandler {
  public:
    enum class Direction { Horizontal, Vertical };
    Direction direction = Direction::Horizontal;
    // The widget that shows the value: a filled sprite's fill amount, or another widget's width.
    Ref<UIWidget> foreground;
    // Follows the value along the slider, if set.
    NodeRef thumb;
    int numberOfSteps = 0;  // 0: continuous
    Event<float> onChange;

    [[nodiscard]] float value() const { return value_; }
    void SetValue(float v, bool notify = true);

    void Start() override;
    void OnPress(bool pressed, const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

  protected:
    virtual void UpdateVisual();
    void SetFromPointer(const PointerEventData& e);
    float value_ = 0;
    float fullSize_ = -1;  // the foreground's size at full value
};

// A scroll bar: the foreground is the thumb, sized by barSize and moved by the value.
class UIScrollBar : public UISlider {
  public:
    [[nodiscard]] float barSize() const { return barSize_; }
    void SetBarSize(float s);

  protected:
    void UpdateVisual() override;

  private:
    float barSize_ = 1.0f;
};

class UIInput : public Component, public IPointerHandler {
  public:
    enum class InputType { Standard, Password };
    enum class Validation { None, Integer, Float, Alphanumeric };
    // The label that shows the text; the input's own node or a child carries it.
    Ref<UILabel> label;
    std::string placeholder;
    glm::vec4 placeholderColor{0.55f, 0.55f, 0.55f, 1.0f};
    InputType inputType = InputType::Standard;
    Validation validation = Validation::None;
    std::size_t characterLimit = 0;  // UTF-16 code units; 0 for none
    Event<const std::string&> onChange;
    Event<const std::string&> onSubmit;
    // Called with true when an input is selected and false when none is, so the window can show
    // the on-screen keyboard or the input method.
    static inline std::function<void(bool)> textInputHook;
    // Optional: the desktop window takes text at all times; a build with an on-screen keyboard
    // installs it.
    MJ_WIRING(UIInput, textInputHook, eng::Need::Optional);

    [[nodiscard]] const std::string& value() const { return value_; }
    // Sets the text, cut to the character limit; raises onChange when it changed.
    void SetValue(const std::string& v);
    [[nodiscard]] bool isSelected() const { return selected_; }
    [[nodiscard]] const std::string& composition() const { return composition_; }
    [[nodiscard]] std::size_t caret() const { return caret_; }
    // What the label shows: masked, with the composition at the caret; the placeholder when empty.
    [[nodiscard]] std::string DisplayText() const;

    void OnSelect(bool selected);
    void OnKey(InputEvent::KeyCode key);
    void OnText(const std::string& text);
    void OnComposing(const std::string& text);
    void Insert(const std::string& text);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Refresh();
    void Changed(std::u32string next);
    std::u32string Validate(std::u32string_view in, std::size_t at) const;
    std::string value_;
    std::u32string chars_;
    std::string composition_;
    std::size_t caret_ = 0;  // in code points
    bool selected_ = false;
    glm::vec4 labelColor_{1.0f};
    bool labelColorTaken_ = false;
    Ref<UIColorRect> caretWidget_;
};

class UIScrollView : public Component, public IPointerHandler {
  public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    Movement movement = Movement::Vertical;
    bool restrictWithinPanel = true;
    float momentumAmount = 35.0f;
    float scrollWheelFactor = 40.0f;  // units a wheel line moves
    Ref<UIScrollBar> horizontalScrollBar, verticalScrollBar;
    Event<> onDragStarted, onDragging, onDragFinished;

    // Moves the content by an offset in the view's parent space.
    void MoveRelative(glm::vec2 offset);
    // Puts the content back to its start: top and left against the view's edges.
    void ResetPosition();
    // Keeps the content inside the view; instant or springing back over a few frames.
    void RestrictWithinBounds(bool instant);
    // The content's bounds in the view's node space.
    [[nodiscard]] UIRectF Bounds() const;
    [[nodiscard]] bool isDragging() const { return dragging_; }

    void Start() override;
    void Update() override;
    void OnPress(bool pressed, const PointerEventData& e) override;
    void OnDragStart(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnDragEnd(const PointerEventData& e) override;
    void OnScroll(float lines, const PointerEventData& e) override;

  private:
    [[nodiscard]] glm::vec2 ConstrainOffset() const;
    [[nodiscard]] glm::vec2 Filter(glm::vec2 d) const;
    void UpdateScrollBars();
    void ScrollBarChanged(bool vertical, float value);
    glm::vec2 momentum_{0.0f};
    bool dragging_ = false, pressed_ = false, springing_ = false, updatingBars_ = false;
    SubscriptionId hBarSub_ = 0, vBarSub_ = 0;
};

class UIGrid : public Component {
  public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 100, cellHeight = 100;
    int maxPerLine = 0;  // 0: a single line
    bool hideInactive = true;
    // Places the children on the grid, in child order, from the grid's origin to the right and down.
    void Reposition();
    void Start() override { Reposition(); }
};

// Events of one node for code that is not a component of its own: tile rows, list items, hover
// hints. Get adds one when the node has none.
class UIEventListener : public Component, public IPointerHandler {
  public:
    static UIEventListener* Get(Node* n);
    Event<> onClick;
    Event<bool> onPress, onHover;
    Event<> onDragStart, onDragEnd;
    Event<glm::vec2> onDrag;
    Event<Node*> onDrop;
    Event<float> onScroll;

    void OnPress(bool pressed, const PointerEventData&) override { onPress.Raise(pressed); }
    void OnClick(const PointerEventData&) override { onClick.Raise(); }
    void OnHover(bool over, const PointerEventData&) override { onHover.Raise(over); }
    void OnDragStart(const PointerEventData&) override { onDragStart.Raise(); }
    void OnDrag(const PointerEventData& e) override { onDrag.Raise(e.delta); }
    void OnDragEnd(const PointerEventData&) override { onDragEnd.Raise(); }
    void OnDrop(Node* dragged, const PointerEventData&) override { onDrop.Raise(dragged); }
    void OnScroll(float lines, const PointerEventData&) override { onScroll.Raise(lines); }
};

}  // namespace eng
