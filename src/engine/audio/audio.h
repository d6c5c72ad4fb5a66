#pragma once
// Sound: clips played on sources, one music track, and the microphone.
//
// The sound device opens on first use. With no device (or no driver) everything stays silent and
// one line is logged; nothing fails loudly, so a game runs the same without sound. Main thread
// only, apart from what the mixer does on its own thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Audio {
  public:
    // Opens the sound device unless already tried; true when sound plays.
    static bool Init();
    // Stops everything and closes the device; Init may follow again.
    static void Shutdown();
    [[nodiscard]] static bool Available();
    // At most this many sounds play at once.
    static constexpr int kChannels = 16;
};

// A sound held in memory, ready to play. Shared by the sources that play it.
class AudioClip {
  public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The clip of a built-in resource ("Sound/eMove": the .ogg or .wav file); null when there is
    // no such file, it does not decode, or there is no sound device.
    [[nodiscard]] static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    // A clip of mono float samples (-1..1) at rate samples per second, e.g. a voice recording;
    // null without a sound device or for a rate outside 1000..192000.
    [[nodiscard]] static std::shared_ptr<AudioClip> FromSamples(const std::vector<float>& samples, int rate,
                                                                std::string name);

    [[nodiscard]] const std::string& name() const { return name_; }
    // In seconds.
    [[nodiscard]] float length() const { return length_; }

  private:
    friend class AudioSource;
    AudioClip() = default;
    struct Data;
    std::unique_ptr<Data> data_;
    std::string name_;
    float length_ = 0;
};

// Plays one clip at a time on a free mixer channel.
class AudioSource {
  public:
    AudioSource() = default;
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    void SetClip(std::shared_ptr<AudioClip> clip);
    [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // 0..1; applies at once to a playing sound.
    void SetVolume(float volume);
    [[nodiscard]] float volume() const { return volume_; }
    void SetLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] bool loop() const { return loop_; }
    // Starts the clip from its beginning (stopping this source's sound first). False when there is
    // no clip, no device or every channel is busy.
    bool Play();
    void Stop();
    [[nodiscard]] bool playing() const;

  private:
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    int channel_ = -1;
};

// The one streamed music track.
class Music {
  public:
    // Plays the resource ("Sound/back": .ogg or .wav), looping by default, in place of the current
    // track. False when it is missing, does not decode or there is no device.
    static bool Play(std::string_view resourcePath, bool loop = true);
    static void Stop();
    static void SetVolume(float volume);  // 0..1
    [[nodiscard]] static bool Playing();
};

// Recording from the default capture device.
class Microphone {
  public:
    // Whether a capture device exists (on the desktop there is no permission to ask for).
    [[nodiscard]] static bool Available();
    // Starts recording mono floats at rate samples per second, for at most maxSeconds. False (and
    // one logged line) without a microphone.
    static bool Start(int rate, float maxSeconds);
    // Ends the recording and gives its samples (at most rate x maxSeconds); empty when none ran.
    [[nodiscard]] static std::vector<float> Stop();
    [[nodiscard]] static bool Recording();
};

}  // namespace eng
