/*
 * Plays named effects, spoken table calls, voice clips and the looped music through one pool of
 * audio sources. A request loads its clip, takes a disabled source from the pool, sets clip, loop
 * and volume, and starts it; a timer later disables a one-shot's source so that it can be used
 * again. Music goes through the same path once, then keeps its source and swaps tracks on it.
 * Volumes are the user's setting times a level, so fades and ducking never change the stored
 * settings.
 */
#include "platform/sound/sound_helper.h"

#include <fmt/core.h>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "platform/sound/sound_bank.h"
#include "platform/voice/record_sound.h"

namespace mj {

namespace {

// Function-local, so the reference is built at the first call and does not depend on the order in
// which other files' globals are set up.
eng::Ref<SoundHelper>& Instance() {
    static eng::Ref<SoundHelper> instance;
    return instance;
}

// Table operation codes and the numbers of their spoken calls.
constexpr int kOperDiscard = 3;
constexpr int kOperChiFirst = 4, kOperChiLast = 6;
constexpr int kOperPeng = 7;
constexpr int kOperKongFirst = 8, kOperKongLast = 10;
constexpr int kOperPizi = 11;
constexpr int kOperLaiziKong = 12;
constexpr int kOperHu = 16;
constexpr int kCallChi = 51, kCallPeng = 52, kCallKong = 53, kCallPiziRed = 54, kCallLaiziKong = 55,
              kCallPizi = 56;
constexpr int kRedDragon = 5;

}  // namespace

SoundHelper* SoundHelper::Self() {
    return Instance().get();
}

SoundHelper* SoundHelper::Create() {
    if (auto* self = Self()) return self;
    eng::Node* node = eng::Node::Create("SoundHelper");
    eng::SceneManager::DontDestroyOnLoad(node);
    return node->AddComponent<SoundHelper>();
}

// Defined here because the header only forward-declares AudioSource, and destroying the pool's
// unique_ptrs needs the full type.
SoundHelper::~SoundHelper() = default;

void SoundHelper::Awake() {
    // The first component to wake takes the slot; a later one leaves it alone.
    if (!Instance()) Instance() = this;
    for (auto& p : allAudio_) Disable(*p, false);
}

int SoundHelper::busySources() const {
    int n = 0;
    for (const auto& p : allAudio_) n += p->enabled ? 1 : 0;
    return n;
}

eng::AudioSource* SoundHelper::backSource() const {
    return backSource_ ? backSource_->source.get() : nullptr;
}

void SoundHelper::BackSoundEnable(bool on) {
    backSoundEnable = on;
    if (backSource_) {
        if (on) {
            backSource_->source->SetLoop(true);
            (void)backSource_->source->Play();
        } else {
            // Silent, but still the music's: an effect never gets this source.
            backSource_->source->Stop();
        }
    } else if (on) {
        // The flag must already be set here, since PlayBackSound returns at once while it is
        // false.
        PlayBackSound();
    }
}

void SoundHelper::SoundValBack(float volume) {
    soundValBack = volume;
    // A running fade would write its own volume on the next frame and undo the new setting.
    if (fade_) StopTask(std::exchange(fade_, 0));
    if (backSource_) backSource_->source->SetVolume(volume);
}

void SoundHelper::SoundValOther(float volume) {
    soundValOther = volume;
    for (auto& p : allAudio_)
        if (p.get() != backSource_) p->source->SetVolume(volume);
}

// Settings are in percent and a mute value of 0 means audible: MusicVoice 80 gives soundValBack
// 0.8. The switches are only stored here; no music is started or stopped.
void SoundHelper::Init(const GameSet& settings) {
    backSoundEnable = settings.MusicMute == 0;
    otherSoundEnable = settings.SountMute == 0;
    SoundValBack(static_cast<float>(settings.MusicVoice) / 100.0f);
    SoundValOther(static_cast<float>(settings.SoundVoice) / 100.0f);
}

SoundHelper::Pooled* SoundHelper::TakeSource() {
    Pooled* free = nullptr;
    for (auto& p : allAudio_) {
        // The music's source is skipped explicitly, so it stays reserved whatever its enabled flag
        // says.
        if (!p->enabled && p.get() != backSource_) {
            free = p.get();
            break;
        }
    }
    if (!free) {
        if (allAudio_.size() >= kPoolSize) return nullptr;
        // Entries are held by pointer, so growing the vector leaves backSource_ and the Pooled
        // pointers inside waiting tasks valid.
        allAudio_.push_back(std::make_unique<Pooled>());
        free = allAudio_.back().get();
        free->source = std::make_unique<eng::AudioSource>();
    }
    // A release timer left from an earlier use would cut off the new sound.
    if (free->release) StopTask(std::exchange(free->release, 0));
    free->enabled = true;
    return free;
}

void SoundHelper::Disable(Pooled& p, bool clearClip) {
    p.source->Stop();
    p.enabled = false;
    if (clearClip) p.source->SetClip(nullptr);
}

eng::Task SoundHelper::EnabledSource(Pooled* p, float seconds, bool clearClip) {
    co_await eng::Seconds(seconds);
    // Cleared before the source becomes free, so TakeSource does not try to stop a task that is
    // already ending.
    p->release = 0;
    Disable(*p, clearClip);
}

eng::Task SoundHelper::PlayEnd(float seconds) {
    co_await eng::Seconds(seconds);
    SoundOtherEnd(kAfterVoiceMusicLevel);
}

eng::AudioSource* SoundHelper::PlaySound(std::string_view name, bool isloop) {
    Pooled* p = Play(name, isloop);
    return p ? p->source.get() : nullptr;
}

SoundHelper::Pooled* SoundHelper::Play(std::string_view name, bool isloop) {
    // The effects switch holds back one-shots only; loops pass, which lets the music start while
    // effects are off.
    if (!isloop && !otherSoundEnable) return nullptr;
    // Loading comes before TakeSource, so a missing clip does not use up a source.
    auto clip = SoundBank::LoadSound(name);
    if (!clip) return nullptr;
    Pooled* p = TakeSource();
    if (!p) return nullptr;
    eng::AudioSource& s = *p->source;
    s.SetClip(clip);
    s.SetLoop(isloop);
    // A reused source may still carry a ducked or boosted volume from its last sound.
    s.SetVolume(soundValOther);
    (void)s.Play();
    // The margin lets the clip finish before its source is stopped: a 2 s effect is released after
    // 2.1 s. A loop gets no timer and keeps its source.
    if (!isloop) p->release = StartTask(EnabledSource(p, clip->length() + kReleaseMarginSeconds, false));
    return p;
}

void SoundHelper::PlayBackSound() {
    if (!backSoundEnable) return;
    const bool lobby = InLobby ? InLobby() : true;
    const std::string track = lobby ? kLobbyTrack : kTableTrack;
    if (!backSource_) {
        backSource_ = Play(track, true);
        if (!backSource_) return;
        // Play has set the effects volume; zero makes the first fade rise from silence.
        backSource_->source->SetVolume(0);
        backTrack_ = track;
    } else {
        // Asking again for the current track neither restarts it nor fades it.
        if (backTrack_ == track) return;
        auto clip = SoundBank::LoadSound(track);
        if (!clip) return;
        backSource_->source->SetClip(std::move(clip));
        backSource_->source->SetLoop(true);
        (void)backSource_->source->Play();
        backTrack_ = track;
    }
    SetBackSound(lobby ? kLobbyMusicLevel : kTableMusicLevel, kMusicFadeSeconds);
}

void SoundHelper::SetBackSound(float to, float seconds) {
    if (!backSoundEnable || !backSource_) return;
    if (fade_) StopTask(std::exchange(fade_, 0));
    // The target is a share of the user's music volume: with soundValBack 0.5 the lobby level 0.8
    // fades to 0.4 and the table level 0.3 to 0.15.
    fade_ = StartTask(Fade(backSource_->source->volume(), soundValBack * to, seconds));
}

// Linear in clock time, not in frames, so a slow frame makes a larger step but the fade still ends
// on time. The last step sets the exact target, and a length of zero or less jumps there at once.
eng::Task SoundHelper::Fade(float from, float to, float seconds) {
    const double start = eng::Clock::Now();
    for (;;) {
        const float t = seconds > 0 ? static_cast<float>((eng::Clock::Now() - start) / seconds) : 1.0f;
        if (!backSource_) co_return;
        backSource_->source->SetVolume(t >= 1.0f ? to : from + (to - from) * t);
        if (t >= 1.0f) break;
        co_await eng::NextFrame();
    }
    fade_ = 0;
}

void SoundHelper::SoundOtherBegin() {
    for (auto& p : allAudio_)
        p->source->SetVolume(p.get() == backSource_ ? soundValBack * kDuckLevel : soundValOther * kDuckLevel);
}

void SoundHelper::SoundOtherEnd(float val) {
    for (auto& p : allAudio_)
        p->source->SetVolume(p.get() == backSource_ ? soundValBack * val : soundValOther);
}

void SoundHelper::PlayVoiceClip(std::string_view clipBytes, bool isloop) {
    auto clip = RecordSound::byte2AudioClip(clipBytes);
    if (!clip) return;
    Pooled* p = TakeSource();
    if (!p) return;
    // Ducking covers the whole pool, including the source just taken, so the clip's own volume has
    // to be set after it. With soundValOther 0.4 the source goes to 0.04 here and then to 0.8.
    SoundOtherBegin();
    eng::AudioSource& s = *p->source;
    s.SetClip(clip);
    s.SetVolume(soundValOther * kVoiceBoost);
    s.SetLoop(isloop);
    (void)s.Play();
    if (!isloop) {
        // The clip is also detached on release, as these samples were decoded for this one
        // playing. The volumes come back at the clip's end, slightly before the release. A looped
        // clip starts neither timer, so the others stay ducked until SoundOtherEnd is called.
        p->release = StartTask(EnabledSource(p, clip->length() + kReleaseMarginSeconds, true));
        StartTask(PlayEnd(clip->length()));
    }
}

// Discards and wins speak the tile itself, the other operations a fixed call number. Peng in voice
// 3 gives "1_2_0_52", a discard of tile 21 in voice 1 gives "1_1_0_21". An operation without a
// call yields number 0.
std::string SoundHelper::OperSoundName(int soundId, int oper, int pai) {
    // Two voice sets share the recordings of their neighbours.
    if (soundId == 3) soundId = 2;
    if (soundId == 7) soundId = 6;
    int n = 0;
    if (oper == kOperDiscard || oper == kOperHu)
        n = pai;
    else if (oper >= kOperChiFirst && oper <= kOperChiLast)
        n = kCallChi;
    else if (oper == kOperPeng)
        n = kCallPeng;
    else if (oper >= kOperKongFirst && oper <= kOperKongLast)
        n = kCallKong;
    else if (oper == kOperPizi)
        n = pai == kRedDragon ? kCallPiziRed : kCallPizi;
    else if (oper == kOperLaiziKong)
        n = kCallLaiziKong;
    return fmt::format("1_{}_0_{}", soundId, static_cast<std::uint8_t>(n));
}

void SoundHelper::PlayOper(int playerIndex, int oper, int pai) {
    const Player* player = Desk::At(playerIndex);
    if (!player) return;
    PlaySound(OperSoundName(player->SoundID(), oper, pai));
}

}  // namespace mj
