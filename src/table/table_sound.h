#pragma once
// TableSound: the table's sounds and spoken calls, through hooks that the sound manager sets; by
// default a sound is played from the built-in "Sound/" files and calls stay silent.

#include <functional>
#include <string_view>

namespace mj {

class TableSound {
  public:
    using PlayHook = std::function<void(std::string_view name)>;
    using OperHook = std::function<void(int seat, int oper, int voice)>;
    static inline PlayHook play;
    static inline OperHook playOper;

    static void Play(std::string_view name);
    static void PlayOper(int seat, int oper, int voice);
};

}  // namespace mj
