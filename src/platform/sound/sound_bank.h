#pragma once
// Sound clips by name, loaded once and kept while anything plays them or until a release of unused
// resources: "Sound/" + name, or when there is no such
// sound its numbered variants name_1, name_2, name_3 (in order, up to the first missing one), of
// which each request picks one at random. A name that found nothing is remembered as missing.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class AudioClip;
}

namespace mj {

class SoundBank {
  public:
    static constexpr int kVariants = 3;

    // A clip for the name, or null.
    [[nodiscard]] static std::shared_ptr<eng::AudioClip> LoadSound(std::string_view name);
    // Forgets every clip, for tests.
    static void Clear();
};

}  // namespace mj
