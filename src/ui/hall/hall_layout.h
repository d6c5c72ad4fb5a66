#pragma once
// The hall's forms are laid out for the reference screen (854 x 480 units). On a wider or taller
// virtual screen, Spread moves the children of a group outwards so that what sits at the edges
// stays at the edges: x by half the extra width (left of centre to the left, right of it to the
// right), y by half the extra height for a group at the top (or bottom). Bars named "bar" widen
// instead. Called once, from a form's Init.

namespace eng {
class Node;
}

namespace mj {

enum class HallEdge { None, Top, Bottom };

void Spread(eng::Node* group, HallEdge edge);

}  // namespace mj
