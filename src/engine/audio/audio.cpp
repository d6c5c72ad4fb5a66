/*
 * Plays clips on mixer channels, streams one music track and records from a microphone, on top of
 * SDL and SDL_mixer. Loading a clip or playing music opens the output through Audio::Init, whose
 * result is remembered until Shutdown; a source just checks that it is open. Playback state sits
 * in one Device record, whose owners table tells a source whether a channel still carries its
 * sound. Recording has its own record and shares the SDL audio subsystem with playback, so it can
 * work without an output device.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/io/resources.h"

namespace eng {

namespace {
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr int kMixerVolume = MIX_MAX_VOLUME;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;

// Silent records a failed attempt, so later Init calls return false at once without trying or
// logging again. Shutdown goes back to Untried.
enum class State { Untried, Open, Silent };

struct Device {
    State state = State::Untried;
    bool sdlAudio = false;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    std::array<const AudioSource*, Audio::kChannels> owners{};  // who last started each channel
    Mix_Music* music = nullptr;
    std::string musicBytes;  // the streamed track reads from here while it plays
};

Device& D() {
    static Device d;
    return d;
}

// Playback and recording both come through here. The flag keeps the subsystem initialised once, to
// match the single quit in Shutdown; a failure is not remembered and the next call tries again.
bool SdlAudio() {
    auto& d = D();
    if (!d.sdlAudio) d.sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return d.sdlAudio;
}

// Maps 0..1 onto the mixer's 0..128, rounding to nearest: 0.3 gives 38.4, hence 38. Values outside
// the range are clamped first.
int ToMixer(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kMixerVolume));
}

std::optional<std::string> SoundFile(std::string_view path) {
    return Resources::Read(path, {".ogg", ".wav"});
}
}  // namespace

bool Audio::Init() {
    auto& d = D();
    if (d.state != State::Untried) return d.state == State::Open;
    d.state = State::Silent;
    if (!SdlAudio()) {
        Log::Warning("Audio.Init: no sound ({}); playing silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        Log::Warning("Audio.Init: no sound device ({}); playing silently", Mix_GetError());
        return false;
    }
    // The device may differ from what was asked for, so clip lengths and sample conversion use the
    // values read back here.
    Mix_QuerySpec(&d.frequency, &d.format, &d.channels);
    Mix_AllocateChannels(kChannels);
    d.owners.fill(nullptr);
    d.state = State::Open;
    return true;
}

// The order matters: recording ends before the audio subsystem quits, and channels and music stop
// before the mixer closes. The microphone is stopped whatever the playback state, since it may run
// without an output device.
void Audio::Shutdown() {
    auto& d = D();
    (void)Microphone::Stop();
    if (d.state == State::Open) {
        Mix_HaltChannel(-1);
        Music::Stop();
        Mix_CloseAudio();
        Mix_Quit();
    }
    d.owners.fill(nullptr);
    d.state = State::Untried;
    if (d.sdlAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.sdlAudio = false;
    }
}

bool Audio::Available() {
    return D().state == State::Open;
}

struct AudioClip::Data {
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> samples;  // the chunk's memory when the clip was made from samples
};

AudioClip::~AudioClip() {
    // A clip may only go once nothing plays it; sources hold it while they may.
    if (data_ && data_->chunk) {
        if (Audio::Available()) {
            for (int ch = 0; ch < Audio::kChannels; ++ch) {
                // The mixer reads the chunk's memory on its own thread, so a channel still on this
                // chunk has to halt before the chunk is freed.
                if (Mix_GetChunk(ch) == data_->chunk) Mix_HaltChannel(ch);
            }
        }
        Mix_FreeChunk(data_->chunk);
    }
}

namespace {
// The chunk is already in device format, so its byte count gives the time: 176400 bytes of 16-bit
// stereo at 44100 Hz are 4 bytes a frame, 44100 frames, 1 second. Gives 0 while the device format
// is unknown.
float ChunkSeconds(const Mix_Chunk* chunk) {
    const auto& d = D();
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(d.format) / 8 * d.channels;
    if (bytesPerFrame <= 0 || d.frequency <= 0) return 0;
    return static_cast<float>(chunk->alen) / static_cast<float>(bytesPerFrame) /
           static_cast<float>(d.frequency);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath) {
    // The device must be open before decoding, because the mixer converts the sound to the
    // device's format as it loads.
    if (!Audio::Init()) return nullptr;
    const auto bytes = SoundFile(resourcePath);
    if (!bytes) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Warning("AudioClip.Load: {} does not decode: {}", resourcePath, Mix_GetError());
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->data_ = std::make_unique<Data>();
    clip->data_->chunk = chunk;
    // The name is what follows the last slash: "Sound/eMove" becomes "eMove"; a path without a
    // slash is kept whole.
    const auto slash = resourcePath.rfind('/');
    clip->name_ =
        std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    clip->length_ = ChunkSeconds(chunk);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<float>& samples, int rate,
                                                  std::string name) {
    if (rate < kMinRate || rate > kMaxRate || !Audio::Init()) return nullptr;
    const auto& d = D();
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 1, rate, d.format, static_cast<Uint8>(d.channels), d.frequency);
    if (!stream) return nullptr;
    std::vector<Uint8> out;
    bool ok = samples.empty() || SDL_AudioStreamPut(stream, samples.data(),
                                                    static_cast<int>(samples.size() * sizeof(float))) == 0;
    // Flushing pushes out the tail that the converter holds back while waiting for more input;
    // without it the end of the clip would be lost.
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    while (ok) {
        const int available = SDL_AudioStreamAvailable(stream);
        if (available <= 0) break;
        const std::size_t start = out.size();
        // Grows the buffer by what is offered, then trims it to what was really delivered; an
        // error counts as zero bytes and ends the loop.
        out.resize(start + static_cast<std::size_t>(available));
        const int got = SDL_AudioStreamGet(stream, out.data() + start, available);
        if (got < 0) ok = false;
        out.resize(start + static_cast<std::size_t>(std::max(got, 0)));
    }
    SDL_FreeAudioStream(stream);
    if (!ok) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->data_ = std::make_unique<Data>();
    clip->data_->samples = std::move(out);
    // An empty recording still gets a few zero bytes, so that the chunk has memory to point at;
    // its length stays 0 seconds.
    if (clip->data_->samples.empty()) clip->data_->samples.resize(4 * static_cast<std::size_t>(d.channels));
    // The chunk points into samples without copying, so that vector must not be resized or freed
    // while the chunk exists.
    clip->data_->chunk =
        Mix_QuickLoad_RAW(clip->data_->samples.data(), static_cast<Uint32>(clip->data_->samples.size()));
    if (!clip->data_->chunk) return nullptr;
    clip->name_ = std::move(name);
    clip->length_ = static_cast<float>(samples.size()) / static_cast<float>(rate);
    return clip;
}

// The owners table holds bare pointers, so a source has to take itself out before it goes.
AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves its sound running. For another clip the channel halts
    // first, while clip_ still keeps the old one alive.
    if (clip != clip_) Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (playing()) Mix_Volume(channel_, ToMixer(volume_));
}

bool AudioSource::Play() {
    Stop();
    if (!clip_ || !clip_->data_ || !Audio::Available()) return false;
    // The last argument counts extra repeats: 0 plays once, -1 loops without end.
    const int channel = Mix_PlayChannel(-1, clip_->data_->chunk, loop_ ? -1 : 0);
    if (channel < 0 || channel >= Audio::kChannels) return false;
    // A channel keeps the volume of its previous sound, so it is set on every start.
    Mix_Volume(channel, ToMixer(volume_));
    D().owners[static_cast<std::size_t>(channel)] = this;
    channel_ = channel;
    return true;
}

void AudioSource::Stop() {
    if (!playing()) {
        // The sound has ended by itself. The entry is cleared only if it is still this source's:
        // if another source has since started on the same channel, its claim must stay.
        if (channel_ >= 0 && D().owners[static_cast<std::size_t>(channel_)] == this) {
            D().owners[static_cast<std::size_t>(channel_)] = nullptr;
        }
        channel_ = -1;
        return;
    }
    Mix_HaltChannel(channel_);
    D().owners[static_cast<std::size_t>(channel_)] = nullptr;
    channel_ = -1;
}

bool AudioSource::playing() const {
    // A channel that finished may already play another source's sound: only its starter counts.
    return channel_ >= 0 && Audio::Available() && D().owners[static_cast<std::size_t>(channel_)] == this &&
           Mix_Playing(channel_) != 0;
}

bool Music::Play(std::string_view resourcePath, bool loop) {
    if (!Audio::Init()) return false;
    auto bytes = SoundFile(resourcePath);
    if (!bytes) return false;
    // Stopping after the read lets the current track play on when the new resource is missing. It
    // must also come before musicBytes is replaced, since the old track streams from there. A
    // track that fails to decode leaves no music playing.
    Stop();
    auto& d = D();
    d.musicBytes = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(d.musicBytes.data(), static_cast<int>(d.musicBytes.size()));
    d.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!d.music) {
        Log::Warning("Music.Play: {} does not decode: {}", resourcePath, Mix_GetError());
        return false;
    }
    return Mix_PlayMusic(d.music, loop ? -1 : 1) == 0;
}

void Music::Stop() {
    auto& d = D();
    if (!d.music) return;
    Mix_HaltMusic();
    // The track is freed before its bytes are cleared, because it reads from them.
    Mix_FreeMusic(d.music);
    d.music = nullptr;
    d.musicBytes.clear();
}

void Music::SetVolume(float volume) {
    if (Audio::Available()) Mix_VolumeMusic(ToMixer(volume));
}

bool Music::Playing() {
    return D().music && Mix_PlayingMusic() != 0;
}

namespace {
// A device of 0 means that nothing is recording; SDL gives no opened device that id.
struct Capture {
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    std::size_t maxSamples = 0;
};

Capture& C() {
    static Capture c;
    return c;
}
}  // namespace

bool Microphone::Available() {
    return SdlAudio() && SDL_GetNumAudioDevices(1) > 0;
}

bool Microphone::Start(int rate, float maxSeconds) {
    (void)Stop();
    // Written as a negation so that a NaN duration is refused too.
    if (rate < kMinRate || rate > kMaxRate || !(maxSeconds > 0)) return false;
    if (!SdlAudio()) {
        Log::Warning("Microphone.Start: no audio ({})", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kChunkFrames;
    SDL_AudioSpec have{};
    // No callback is set, so SDL queues the samples until Stop. Allowing no changes makes SDL
    // convert to mono floats at the asked rate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device == 0) {
        Log::Warning("Microphone.Start: no microphone ({})", SDL_GetError());
        return false;
    }
    auto& c = C();
    c.device = device;
    c.rate = rate;
    // 16000 Hz for 2.5 seconds gives 40000 samples. The cap is applied in Stop, which keeps the
    // earliest ones.
    c.maxSamples = static_cast<std::size_t>(static_cast<double>(rate) * maxSeconds);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

std::vector<float> Microphone::Stop() {
    auto& c = C();
    std::vector<float> samples;
    if (c.device == 0) return samples;
    // Pausing first keeps the queue from growing between measuring and reading it.
    SDL_PauseAudioDevice(c.device, 1);
    const Uint32 bytes = SDL_GetQueuedAudioSize(c.device);
    samples.resize(std::min<std::size_t>(bytes / sizeof(float), c.maxSamples));
    const Uint32 got =
        SDL_DequeueAudio(c.device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
    samples.resize(got / sizeof(float));
    SDL_CloseAudioDevice(c.device);
    c = Capture{};
    return samples;
}

bool Microphone::Recording() {
    return C().device != 0;
}

}  // namespace eng
