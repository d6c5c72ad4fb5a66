/*
 * Records from the microphone, packs the recording into bytes, and turns such bytes back into
 * samples or a playable clip. Going out, EndMicrophone stores the samples in RecordAudio and
 * SaveRecordAudio pads or cuts them to whole seconds, adds the header and compresses. Coming in,
 * ReadPacked decompresses and DecodeClip checks the header before building samples. byte2AudioClip
 * starts from bytes that are already unpacked.
 */
#include "platform/voice/record_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "platform/platform_services.h"
#include "platform/voice/zip.h"

namespace mj {

namespace {

void PutLittle(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetLittle(std::string_view in, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    // The lowest byte comes first. Going through unsigned char keeps a byte of 0x80 or more from
    // spreading its sign over the higher bits. The caller must make sure that at + bytes lies
    // within the input.
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

RecordSound::RecordSound(eng::AudioSource*) {}

// This class is no component and cannot run tasks itself, so the platform's task owner runs it.
// The task writes btime into this object, which therefore has to outlive it.
void RecordSound::BeginMicrophone(BeginRecord_CallBack callback) {
    PlatformServices::TaskOwner()->StartTask(IE_BeginMicrophone(std::move(callback)));
}

eng::Task RecordSound::IE_BeginMicrophone(BeginRecord_CallBack callback) {
    // On the desktop there is no permission to wait for; a device that exists may be used.
    if (!eng::Microphone::Available() || !eng::Microphone::Start(frequency, static_cast<float>(maxTime))) {
        if (callback) callback(kNoMicrophone);
        co_return;
    }
    // Taken only after the device has started; together with etime it gives the length that is
    // saved.
    btime = eng::Clock::Now();
    if (callback) callback(kRecording);
}

std::optional<std::string> RecordSound::EndMicrophone() {
    std::vector<float> samples = eng::Microphone::Stop();
    etime = eng::Clock::Now();
    if (!samples.empty()) RecordAudio = VoiceRecording{std::move(samples), frequency, 1};
    return SaveRecordAudio();
}

std::optional<std::string> RecordSound::SaveRecordAudio() const {
    if (!RecordAudio) return std::nullopt;
    // maxTime can be changed at run time, but above kMaxSeconds the saved clips could declare a
    // length that DecodeClip refuses.
    const double seconds = std::min(etime - btime, static_cast<double>(maxTime));
    // Rounding up keeps the last part of a second: 2.3 s gives len 3, hence 33075 samples, 66150
    // sample bytes and 66164 bytes with the header before packing.
    const int len = std::max(0, static_cast<int>(std::ceil(seconds)));
    const std::string samples = AudioClip2byte(*RecordAudio, len);
    return Zip::ZipDate(soundhead2byte(len, static_cast<int>(samples.size())) + samples);
}

std::string RecordSound::AudioClip2byte(const VoiceRecording& clip, int len) {
    eng::Log::Info("RecordSound.AudioClip2byte samples={} channels= {}len={}", clip.samples.size(),
                   clip.channels, clip.seconds());
    // What the recording buffer holds past the real end is silence.
    std::vector<float> samples(static_cast<std::size_t>(std::max(0, len)) * clip.channels * frequency, 0.0f);
    // The smaller count guards both ways: a short recording leaves silence behind it, a long one
    // is cut.
    std::copy_n(clip.samples.begin(), std::min(samples.size(), clip.samples.size()), samples.begin());
    return float2byte(samples);
}

std::string RecordSound::float2byte(const std::vector<float>& samples) {
    std::string out;
    out.reserve(samples.size() * 2);
    for (float f : samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        // 1.0f is 0x3F800000 and is stored as the bytes 80 3F. Values whose lower half is not zero
        // lose precision: 0.1f comes back as about 0.0996.
        PutLittle(out, bits >> 16, 2);
    }
    return out;
}

std::vector<float> RecordSound::byte2float(std::string_view bytes) {
    // An odd last byte makes no whole sample and is ignored.
    std::vector<float> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint32_t bits = GetLittle(bytes, i * 2, 2) << 16;
        std::memcpy(&out[i], &bits, sizeof bits);
    }
    return out;
}

// The field order and widths must match the offsets 0, 2, 6 and 10 in byte2sound. For 3 s the
// length is 03 00 00 00 and the rate 11025 is 11 2B 00 00.
std::string RecordSound::soundhead2byte(int len, int size) {
    std::string out;
    PutLittle(out, static_cast<std::uint16_t>(ver), 2);
    PutLittle(out, static_cast<std::uint32_t>(len), 4);
    PutLittle(out, static_cast<std::uint32_t>(frequency), 4);
    PutLittle(out, static_cast<std::uint32_t>(size), 4);
    return out;
}

// Only splits the fields; whether the values are acceptable is decided in DecodeClip.
std::optional<VoiceHeader> RecordSound::byte2sound(std::string_view bytes) {
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    VoiceHeader h;
    h.ver = static_cast<std::int16_t>(GetLittle(bytes, 0, 2));
    h.len = static_cast<std::int32_t>(GetLittle(bytes, 2, 4));
    h.freq = static_cast<std::int32_t>(GetLittle(bytes, 6, 4));
    h.size = static_cast<std::int32_t>(GetLittle(bytes, 10, 4));
    return h;
}

std::optional<VoiceRecording> RecordSound::DecodeClip(std::string_view bytes) {
    auto h = byte2sound(bytes);
    if (!h) return std::nullopt;
    // The header decides how much room the clip takes: checked before anything is made.
    if (h->len < 0 || h->len > kMaxSeconds || h->freq < kMinFrequency || h->freq > kMaxFrequency) {
        eng::Log::Warning("RecordSound.DecodeClip: a clip of {} s at {} per second is refused", h->len,
                          h->freq);
        return std::nullopt;
    }
    const std::vector<float> decoded = byte2float(bytes.substr(kHeaderBytes));
    VoiceRecording clip;
    clip.frequency = h->freq;
    // With both limits checked this is at most 48000 x 10 samples. The sample count follows from
    // rate and length, not from the header's size field: 2 s at 8000 makes 16000 samples, and if
    // the bytes hold 12000 the last 4000 stay silent.
    clip.samples.assign(static_cast<std::size_t>(h->freq) * static_cast<std::size_t>(h->len), 0.0f);
    std::copy_n(decoded.begin(), std::min(decoded.size(), clip.samples.size()), clip.samples.begin());
    return clip;
}

std::shared_ptr<eng::AudioClip> RecordSound::byte2AudioClip(std::string_view bytes) {
    auto clip = DecodeClip(bytes);
    // A declared length of 0 passes DecodeClip but leaves nothing to play.
    if (!clip || clip->samples.empty()) return nullptr;
    return eng::AudioClip::FromSamples(clip->samples, clip->frequency, "MySinoid");
}

void RecordSound::ReadAudioByFile() {
    ReadAudioByFile(LastSoundName);
}

void RecordSound::ReadAudioByFile(std::string_view filename) {
    auto path = eng::JoinOutsideName(eng::DataDir::Get(), std::string(filename) + ".mp3");
    if (!path) return;
    ReadPacked(eng::ReadFile(*path));
}

void RecordSound::ReadPacked(const std::optional<std::string>& packed) {
    if (!packed) return;
    std::string fault;
    auto bytes = Zip::UnZipDate(*packed, kMaxClipBytes, &fault);
    if (!bytes) {
        eng::Log::Warning("RecordSound.ReadAudioByFile: {}", fault);
        return;
    }
    // RecordAudio is replaced only after unpacking and decoding have both succeeded, so a failure
    // keeps the previous recording.
    if (auto clip = DecodeClip(*bytes)) RecordAudio = std::move(*clip);
}

}  // namespace mj
