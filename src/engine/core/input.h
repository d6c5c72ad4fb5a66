#pragma once
// Platform-neutral input: the window (or the driver) queues events, the widget system takes them
// once per frame. Coordinates are window pixels, origin top left.

#include <string>
#include <vector>

namespace eng {

struct InputEvent {
    enum class Type {
        PointerDown,
        PointerUp,
        PointerMove,
        Wheel,      // wheel: lines, positive away from the user
        Key,        // key, down
        Text,       // text: committed UTF-8 text
        Composing,  // text: the input method's text that is not committed yet
    };
    enum class KeyCode { None, Back, Enter, Backspace, Delete, Left, Right, Home, End, Tab, Paste };
    Type type = Type::PointerMove;
    int pointer = 0;  // 0 the mouse, 1.. touches
    float x = 0, y = 0;
    float wheel = 0;
    KeyCode key = KeyCode::None;
    bool down = false;
    std::string text;
};

class Input {
  public:
    static void Push(InputEvent e) { queue().push_back(std::move(e)); }
    // The events queued since the last call.
    static std::vector<InputEvent> Take() {
        std::vector<InputEvent> out;
        out.swap(queue());
        return out;
    }
    // Text the system clipboard holds; set by the window, read by inputs on paste.
    static inline std::string clipboard;

  private:
    static std::vector<InputEvent>& queue() {
        static std::vector<InputEvent> q;
        return q;
    }
};

}  // namespace eng
