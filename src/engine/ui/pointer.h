#pragma once
// What a touch or the mouse tells the components of the node it lands on.
//
// The root hit-tests every pointer each frame, the widgets first and then the 3D colliders, and
// calls these on the hit node's active, enabled components that implement the interface. Press,
// release, click, hover and drag-over go to the hit node only; drags and the wheel go to the node
// and then to each node above it, so that dragging a list row scrolls the list. A click needs the
// press and the release on the same node and a movement below the drag threshold.
//
// Hover follows a pointer that is not pressed; a pressed one that drags is followed by drag-over
// instead: the node it leaves (the pressed one first) hears false, the node it comes onto true, and
// on release the node it was last brought onto hears false after any drop.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace eng {

class Camera;
class Node;

struct PointerEventData {
    int pointer = 0;           // 0 the mouse, 1.. touches
    glm::vec2 screen{0.0f};    // window pixels, origin top left
    glm::vec3 world{0.0f};     // where the pointer is, in the hit camera's world
    glm::vec2 delta{0.0f};     // movement since the last event: UI world units (x right, y up) on widgets
    Camera* camera = nullptr;  // the camera the hit went through
};

class IPointerHandler {
  public:
    virtual ~IPointerHandler() = default;
    virtual void OnPress(bool /*pressed*/, const PointerEventData& /*e*/) {}
    virtual void OnClick(const PointerEventData& /*e*/) {}
    virtual void OnHover(bool /*over*/, const PointerEventData& /*e*/) {}
    virtual void OnDragStart(const PointerEventData& /*e*/) {}
    virtual void OnDrag(const PointerEventData& /*e*/) {}
    virtual void OnDragEnd(const PointerEventData& /*e*/) {}
    // A drag of the press that began on `dragged` came onto this node (true) or left it (false).
    virtual void OnDragOver(bool /*over*/, Node* /*dragged*/, const PointerEventData& /*e*/) {}
    // Something dragged from another node was released here.
    virtual void OnDrop(Node* /*dragged*/, const PointerEventData& /*e*/) {}
    // Wheel lines, positive away from the user.
    virtual void OnScroll(float /*lines*/, const PointerEventData& /*e*/) {}
};

}  // namespace eng
