/*
 * Finds clips by name through a cache of clip lists, filled on the first request for each name;
 * later requests only choose from the list.
 */
#include "platform/sound/sound_bank.h"

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/io/resources.h"

namespace mj {

namespace {
using Clips = std::vector<std::shared_ptr<eng::AudioClip>>;
// Built on first use, so the releaser registered below never meets an unconstructed map.
std::map<std::string, Clips, std::less<>>& Cache() {
    static std::map<std::string, Clips, std::less<>> cache;
    return cache;
}

// A name whose clips nothing else holds (none is playing) is loaded again when next asked for; one
// known to be missing stays known.
[[maybe_unused]] const int kReleaser =
    eng::Resources::AddReleaser("sounds", [] { return eng::EraseHeldOnlyHere(Cache()); });
}  // namespace

std::shared_ptr<eng::AudioClip> SoundBank::LoadSound(std::string_view name) {
    auto it = Cache().find(name);
    if (it == Cache().end()) {
        Clips clips;
        const std::string path = "Sound/" + std::string(name);
        if (auto plain = eng::AudioClip::Load(path)) {
            clips.push_back(std::move(plain));
        } else {
            // For "hit" this tries hit_1 to hit_3; if hit_2 is missing, hit_3 is not tried.
            for (int i = 1; i <= kVariants; ++i) {
                auto variant = eng::AudioClip::Load(path + "_" + std::to_string(i));
                if (!variant) break;
                clips.push_back(std::move(variant));
            }
        }
        it = Cache().emplace(std::string(name), std::move(clips)).first;
    }
    const Clips& clips = it->second;
    if (clips.empty()) return nullptr;
    if (clips.size() == 1) return clips.front();
    // Needs Range to leave out its upper end: three clips give indices 0 to 2.
    return clips[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(clips.size())))];
}

// Clips still held elsewhere live on through their shared pointers.
void SoundBank::Clear() {
    Cache().clear();
}

}  // namespace mj
