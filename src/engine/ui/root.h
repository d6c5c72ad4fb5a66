#pragma once
// UIRoot: the virtual screen, the camera that draws every panel, and the event system.
//
// The UI world is 480 units high at every window size; its width follows the aspect ratio. Forms
// go under content(), whose scale is the content scale (0.8 turns an 800 x 600 layout into the 480
// units of a near-4:3 screen). Each frame the root takes the queued input, hit-tests the widgets
// (panels by depth, widgets by depth, clips respected) and then the 3D colliders of the other
// cameras, highest camera depth first, and calls the hit node's IPointerHandler components. Text
// and keys go to the selected input; the Back key raises onBack.
//
// One root per program; it lives on its own node, kept across scene loads. Nodes are held weakly
// across frames, so a node destroyed mid-press simply stops receiving.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/wiring.h"
#include "engine/ui/geometry.h"
#include "engine/ui/pointer.h"

namespace eng {

class Camera;
class RenderContext;
class UIPanel;
class UIWidget;
class UIInput;

struct VirtualScreen {
    int width = 854, height = 480;
    float contentScale = 1.0f;
};

class UIRoot : public Component {
  public:
    static constexpr float kHeight = 480.0f;       // UI world units from the bottom to the top of the screen
    static constexpr float kDragThreshold = 6.0f;  // UI units a press may move and still click
    static constexpr int kCameraDepth = 100;

    // Makes the root node "UIRoot" with its camera on the "UI" layer; returns the existing root
    // if there is one.
    static UIRoot* Create();
    [[nodiscard]] static UIRoot* Get();
    // The layout a form designer works in for a window size: width trunc(w * 480 / h) + 1, and for
    // a near-4:3 window (width 631..649) 800 x 600 at a content scale of 0.8.
    [[nodiscard]] static VirtualScreen ComputeVirtualScreen(int pixelWidth, int pixelHeight);
    // Where the window size comes from each frame (the display, in a program); tests call
    // SetScreenSize instead.
    static inline std::function<glm::ivec2()> screenSizeSource;
    MJ_WIRING(UIRoot, screenSizeSource, eng::Need::Always);

    void SetScreenSize(int width, int height);
    [[nodiscard]] glm::ivec2 screenSize() const { return screen_; }
    [[nodiscard]] float pixelsPerUnit() const { return static_cast<float>(screen_.y) / kHeight; }
    // Visible width in UI world units.
    [[nodiscard]] float worldWidth() const {
        return kHeight * static_cast<float>(screen_.x) / static_cast<float>(screen_.y);
    }
    [[nodiscard]] Node* content() const { return content_; }
    void SetContentScale(float s);
    [[nodiscard]] float contentScale() const { return contentScale_; }
    [[nodiscard]] Camera* camera() const { return camera_; }
    [[nodiscard]] static int Layer();

    // Window pixels to UI world and back.
    [[nodiscard]] glm::vec3 ScreenToWorld(glm::vec2 screen) const;
    [[nodiscard]] glm::vec2 WorldToScreen(glm::vec3 world) const;

    struct Hit {
        Node* node = nullptr;
        UIPanel* panel = nullptr;
        int depth = 0;
        glm::vec3 world{0.0f};
        Camera* camera = nullptr;
    };
    // The topmost widget or collider under a screen point, UI only.
    [[nodiscard]] std::optional<Hit> HitTestUI(glm::vec2 screen);
    // UI first, then the 3D colliders through the other cameras.
    [[nodiscard]] std::optional<Hit> HitTest(glm::vec2 screen);

    // Handles a batch of input events; the root's input hook calls this with Input::Take().
    void ProcessInput(const std::vector<InputEvent>& events);
    // The input that receives text and keys; null for none.
    void Select(UIInput* input);
    [[nodiscard]] UIInput* selected() const;
    // The node a pointer is pressing, if any.
    [[nodiscard]] Node* pressed(int pointer) const;

    Event<> onBack;

    // Gathers panels and widgets; the draw and the hit test call it.
    void Refresh();
    // Gathers and refills the panels for the draw that may follow and folds what they would draw
    // into one number, which changes whenever the widgets' picture does.
    [[nodiscard]] std::uint64_t DrawVersion();
    // After DrawVersion: world boxes around every pixel of the widgets that differs from their
    // last draw, so that only those parts of the screen need drawing again; false when the panels
    // swapped places and it cannot say.
    [[nodiscard]] bool Damage(std::vector<DrawnBox>& out) const;
    void Draw(RenderContext& rc);
    [[nodiscard]] const std::vector<UIPanel*>& panels() const { return panels_; }
    // Draw calls on the last draw.
    [[nodiscard]] int lastBatches() const { return lastBatches_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    struct Candidate {
        Node* node;
        UIPanel* panel;
        int depth;
        UIRectF rect;
        std::size_t order;
    };
    struct PointerState {
        NodeRef pressed, hovered;
        NodeRef dragOver;  // where a drag last came onto; the pressed node until it leaves
        glm::vec2 pressAt{0.0f}, last{0.0f};
        bool down = false, dragging = false;
        Camera* camera = nullptr;
    };
    void Walk(Node* n, UIPanel* panel, std::map<UIPanel*, std::vector<UIWidget*>>& widgets,
              std::map<UIPanel*, std::vector<class MeshRenderer*>>& meshes);
    void PointerDown(const InputEvent& e);
    void PointerMove(const InputEvent& e);
    void PointerUp(const InputEvent& e);
    PointerEventData MakeData(int pointer, glm::vec2 screen, const std::optional<Hit>& hit) const;
    void SetHover(PointerState& st, Node* n, const PointerEventData& d);
    void SetDragOver(PointerState& st, Node* n, const PointerEventData& d);

    glm::ivec2 screen_{1280, 720};
    float contentScale_ = 1.0f;
    Node* content_ = nullptr;
    Camera* camera_ = nullptr;
    int hook_ = 0;
    int cameraHook_ = 0;
    std::vector<UIPanel*> panels_;
    std::vector<Candidate> candidates_;
    std::map<int, PointerState> pointers_;
    Ref<UIInput> selected_;
    int lastBatches_ = 0;
    bool prepared_ = false;  // DrawVersion has gathered and refilled the panels for the next draw
    // The panels of the last draw, in order, with the box around what each drew.
    struct DrawnPanel {
        Ref<UIPanel> panel;
        DrawnBox bounds;
    };
    std::vector<DrawnPanel> drawnPanels_;
};

// Calls f on every active, enabled component of the node that implements IPointerHandler.
void ForEachPointerHandler(Node* n, const std::function<void(IPointerHandler&)>& f);

}  // namespace eng
