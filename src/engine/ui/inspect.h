#pragma once
// What is on the screen: every visible widget, every 3D collider on an active node and every drawn
// mesh whose node describes itself, with its node path, its rectangle in window pixels, where it
// has one, its text or tile value, and whether a picture widget has a picture to draw. The script
// driver and the gallery use it to find and tap things as a person would see them.

#include <optional>
#include <string>
#include <vector>

namespace eng {

class Node;

struct NodeView {
    Node* node = nullptr;
    std::string path;
    // Window pixels, origin top left, clipped to the screen and to the panel clips.
    float x = 0, y = 0, width = 0, height = 0;
    std::optional<std::string> text;
    std::optional<int> tile;
    int order = 0;          // draw order: higher is nearer the viewer
    bool touchable = true;  // false for a 3D object that takes no touches now
    bool raised = false;    // it stands raised as the thing under the finger (a lifted tile)
    bool picture = false;   // a picture widget (not a sprite) that has a picture to draw
};

// The visible nodes, UI widgets in draw order then 3D colliders, each node once.
[[nodiscard]] std::vector<NodeView> VisibleNodes();

// The visible node whose name is what (a node without a widget of its own by the union of its
// visible descendants), or else the first whose text contains what; the topmost when several match.
[[nodiscard]] std::optional<NodeView> FindVisible(const std::string& what);

}  // namespace eng
