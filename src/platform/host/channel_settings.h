#pragma once
// The channel settings the phone host gives at start-up, read into GameConfig.

namespace mj {

class ChannelSettings {
  public:
    static constexpr int kCount = 19;

    // The controller's creation on an Android phone (not in the editor): asks the bridge class
    // for the channel class (HallConfig::packageName), reads the nineteen settings in order into
    // their GameConfig fields and calls initGame, then asks for the channel class again and, when
    // that answers, reads the host's version information. A failing read logs its message and
    // skips the remaining reads and initGame; what was read stays.
    //
    // False when the bridge class or the channel class is missing: the controller's creation ends
    // there. True otherwise, and at once on every other platform (every setting keeps its default).
    static bool ReadAtCreation();
};

}  // namespace mj
