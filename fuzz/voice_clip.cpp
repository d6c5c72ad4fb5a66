// Voice clips come from other players and from files: a clip file read the way the client reads
// one (unpacked within the clip limit, then decoded), and the decoder alone on unpacked bytes, so
// that headers and samples are reached without a valid packed stream first.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/voice/record_sound.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    (void)fuzz::DataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::AsText(data, size);
    fuzz::WriteData("clip.mp3", bytes);
    mj::RecordSound reader;
    reader.ReadAudioByFile("clip");
    if (reader.RecordAudio && reader.RecordAudio->frequency <= 0) __builtin_trap();

    if (auto clip = mj::RecordSound::DecodeClip(bytes)) {
        // A decoded clip never holds more than its declared length at its declared rate.
        if (clip->samples.size() >
            static_cast<std::size_t>(mj::RecordSound::kMaxSeconds) * mj::RecordSound::kMaxFrequency)
            __builtin_trap();
    }
    return 0;
}
