#pragma once
// What the form manager asks of the table when it switches between the hall and the table. The
// table lives on a floor beside this one, so it installs this when its scene "Game" is made and
// uninstalls it before that scene goes; null means the table has never been loaded.

#include "engine/core/wiring.h"

namespace mj {

class TableLink {
  public:
    virtual ~TableLink() = default;
    // The table and its in-game frame (the form uiGameMain) shown or hidden.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ShowFrame(bool on) = 0;
    // Puts the table back to its start for a new room (true: keeps nothing of the last hand).
    virtual void G_Init(bool reset) = 0;
    // The waiting screen before a hand, and the camera's sweep onto the table.
    virtual void ShowReady() = 0;
    virtual void G_CameraAni() = 0;

    static inline TableLink* installed = nullptr;
    MJ_WIRING(TableLink, installed, eng::Need::Table);
};

}  // namespace mj
