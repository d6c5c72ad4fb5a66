#pragma once
// The hall's forms are laid out for the reference screen (854 x 480 units). On a wider or narrower
// virtual screen, Spread spaces the children of a group in proportion to the width, so that what
// sits at the edges stays at the edges and neighbours keep their gaps; a group at the top (or
// bottom) also moves by half the extra height. Bars named "bar" widen instead. Called once, from
// a form's Init. A left-aligned label is spaced by its left edge rather than its centre.

namespace eng {
class Node;
}

namespace mj {

enum class HallEdge { None, Top, Bottom };

void Spread(eng::Node* group, HallEdge edge);

}  // namespace mj
