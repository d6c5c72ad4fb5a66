#pragma once
// The hall's forms register their template types from static initialisers and are made by class
// name, so no code refers to them; LinkHallForms does, so that a program linking the screen floor
// from its static library keeps them. The form manager calls it once at its creation.

namespace mj {

void LinkHallForms();

}  // namespace mj
