#pragma once
// Voice clips: short microphone recordings (at most kMaxTime seconds, mono, kFrequency samples a
// second) packed into a small byte string, and such strings turned back into playable clips.
//
// Unpacked, a clip is a 14-byte header (little-endian: version i16 = 1, whole seconds i32,
// samples per second i32, sample bytes i32) and two bytes per sample: the upper half of the
// sample's IEEE single-precision value (sign, exponent, top 7 mantissa bits), lower half dropped.
// Packed, it is that in the ".lzma" form of Zip.
//
// Clips come from outside (files, other players), so every size a clip declares is checked before
// room is made for it, and a clip file's name cannot leave the data folder. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/task.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace mj {

// Decoded samples of a clip.
struct VoiceRecording {
    std::vector<float> samples;
    int frequency = 0;
    int channels = 1;
    [[nodiscard]] float seconds() const {
        return frequency > 0 ? static_cast<float>(samples.size()) / static_cast<float>(frequency * channels)
                             : 0;
    }
};

struct VoiceHeader {
    std::int16_t ver = 0;
    std::int32_t len = 0;
    std::int32_t freq = 0;
    std::int32_t size = 0;
};

class RecordSound {
  public:
    static constexpr int frequency = 11025;
    static constexpr std::int16_t ver = 1;
    static constexpr std::size_t kHeaderBytes = 14;
    static inline int maxTime = 10;
    // The most an unpacked clip may hold: a header and kMaxSeconds of mono samples.
    static constexpr int kMaxSeconds = 10;
    static constexpr std::size_t kMaxClipBytes = kHeaderBytes + std::size_t{kMaxSeconds} * frequency * 2;
    // A clip that says it plays at another rate is still played, within these.
    static constexpr int kMinFrequency = 1000;
    static constexpr int kMaxFrequency = 48000;

    // The answers of BeginMicrophone.
    static constexpr int kNoMicrophone = 0;
    static constexpr int kRefused = 1;
    static constexpr int kRecording = 10;
    using BeginRecord_CallBack = std::function<void(int state)>;

    explicit RecordSound(eng::AudioSource* source = nullptr);

    // Starts recording on the controller; callback answers kNoMicrophone, kRefused or kRecording.
    void BeginMicrophone(BeginRecord_CallBack callback);
    eng::Task IE_BeginMicrophone(BeginRecord_CallBack callback);
    // Ends the recording and gives it packed; none when nothing was recorded.
    [[nodiscard]] std::optional<std::string> EndMicrophone();
    // Packs RecordAudio: its length in whole seconds (the recorded time cut to maxTime, rounded up).
    [[nodiscard]] std::optional<std::string> SaveRecordAudio() const;

    [[nodiscard]] static std::string AudioClip2byte(const VoiceRecording& clip, int len);
    [[nodiscard]] static std::string float2byte(const std::vector<float>& samples);
    [[nodiscard]] static std::vector<float> byte2float(std::string_view bytes);
    [[nodiscard]] static std::string soundhead2byte(int len, int size);
    // The header, none for fewer than its 14 bytes.
    [[nodiscard]] static std::optional<VoiceHeader> byte2sound(std::string_view bytes);
    // Unpacked clip bytes to samples; none for a short clip or a declared length or rate out of
    // range. The clip holds freq x len samples: what the bytes give, then silence.
    [[nodiscard]] static std::optional<VoiceRecording> DecodeClip(std::string_view bytes);
    // The same as a playable clip; null also without a sound device.
    [[nodiscard]] static std::shared_ptr<eng::AudioClip> byte2AudioClip(std::string_view bytes);

    // Reads data folder + LastSoundName + ".mp3", or data folder + "/" + filename + ".mp3", packed,
    // into RecordAudio. A missing or bad file, or a name that would leave the folder, leaves it.
    void ReadAudioByFile();
    void ReadAudioByFile(std::string_view filename);
    void PlayRecordAudio() {}

    std::optional<VoiceRecording> RecordAudio;
    std::function<void(int)> Event_BeginCallBack;  // not used
    std::string LastSoundName = "recordsound";
    double btime = 0;
    double etime = 0;

  private:
    void ReadPacked(const std::optional<std::string>& packed);
};

}  // namespace mj
