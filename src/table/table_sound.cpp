#include "table/table_sound.h"

#include <array>
#include <memory>
#include <string>

#include "data/res_helper.h"
#include "engine/audio/audio.h"

namespace mj {

void TableSound::Play(std::string_view name) {
    if (play) {
        play(name);
        return;
    }
    // A few sources in turn, so that a sound does not cut off the one before it.
    static std::array<eng::AudioSource, 4> sources;
    static std::size_t next = 0;
    auto clip = ResHelper::Self().LoadSound(std::string(name));
    if (!clip) return;
    auto& s = sources[next++ % sources.size()];
    s.SetClip(std::move(clip));
    s.Play();
}

void TableSound::PlayOper(int seat, int oper, int voice) {
    if (playOper) playOper(seat, oper, voice);
}

}  // namespace mj
