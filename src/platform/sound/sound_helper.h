#pragma once
// Every sound of the client: one looped music track (the lobby's or the table's) that fades in,
// effects by name, the spoken table calls in each seat's voice, and recorded voice clips.
//
// Sounds play on a pool of at most kPoolSize sources, made as needed and never destroyed; a
// source is free while it is disabled. The music holds one source for good, so while music plays
// at most nine effects sound at once, and while the music is switched off its source stays
// reserved rather than going to an effect. A full pool or a missing clip is silence, not an error.
//
// The sound manager lives on a persistent object (it outlives scene loads) reached through Self.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace eng {
class AudioSource;
}

namespace mj {

struct GameSet;

// Built by the lobby for each voice-chat notice.
struct ChatSoundInfo {
    std::int32_t uid = 0;
    std::int32_t site = 0;
    std::int32_t autoplay = 0;
    std::string nick;
};

class SoundHelper : public eng::Component {
  public:
    static constexpr int kPoolSize = 10;
    static constexpr float kLobbyMusicLevel = 0.8f;
    static constexpr float kTableMusicLevel = 0.3f;
    static constexpr float kMusicFadeSeconds = 1.0f;
    static constexpr float kReleaseMarginSeconds = 0.1f;
    static constexpr float kDuckLevel = 0.1f;
    static constexpr float kVoiceBoost = 2.0f;
    static constexpr float kAfterVoiceMusicLevel = 0.3f;
    static constexpr const char* kLobbyTrack = "back";
    static constexpr const char* kTableTrack = "back2";

    // The instance, none before the first was made.
    [[nodiscard]] static SoundHelper* Self();
    // The sound manager on its own persistent object, made on first call.
    static SoundHelper* Create();
    // Which music PlayBackSound picks: true in the lobby, false at the table. The lobby controller
    // wires this to its current scene; the lobby until then.
    static inline bool (*InLobby)() = nullptr;

    ~SoundHelper() override;
    void Awake() override;

    void BackSoundEnable(bool on);
    void OtherSoundEnable(bool on) { otherSoundEnable = on; }
    void SoundValBack(float volume);
    void SoundValOther(float volume);
    void Init(const GameSet& settings);

    void PlayBackSound();
    void PlaySound(std::string_view name) { (void)PlaySound(name, false); }
    eng::AudioSource* PlaySound(std::string_view name, bool isloop);
    // Plays unpacked voice-clip bytes (see RecordSound), ducking every other sound while it lasts.
    void PlayVoiceClip(std::string_view clipBytes, bool isloop);
    // The spoken call of a table operation in the voice of the player at that index.
    void PlayOper(int playerIndex, int oper, int pai);
    // The name of the spoken call, "1_{voice}_0_{number}".
    [[nodiscard]] static std::string OperSoundName(int soundId, int oper, int pai);

    void SetBackSound(float to, float seconds);
    void SoundOtherBegin();
    void SoundOtherEnd(float val);

    bool backSoundEnable = true;
    bool otherSoundEnable = true;
    float soundValBack = 1.0f;
    float soundValOther = 1.0f;

    // For tests and the inspector.
    [[nodiscard]] std::size_t poolSize() const { return allAudio_.size(); }
    [[nodiscard]] int busySources() const;
    [[nodiscard]] eng::AudioSource* backSource() const;
    [[nodiscard]] const std::string& backTrack() const { return backTrack_; }

  private:
    struct Pooled {
        std::unique_ptr<eng::AudioSource> source;
        bool enabled = false;
        eng::TaskId release = 0;
    };
    // A free source (made if the pool has room), enabled; null when the pool is full.
    Pooled* TakeSource();
    Pooled* Play(std::string_view name, bool isloop);
    void Disable(Pooled& p, bool clearClip);
    eng::Task EnabledSource(Pooled* p, float seconds, bool clearClip);
    eng::Task PlayEnd(float seconds);
    eng::Task Fade(float from, float to, float seconds);

    std::vector<std::unique_ptr<Pooled>> allAudio_;
    Pooled* backSource_ = nullptr;  // one of allAudio_, kept for the music once made
    std::string backTrack_;
    eng::TaskId fade_ = 0;
};

}  // namespace mj
