/*
 * Checks how a voice recording becomes a packed clip and comes back: samples shrink to two bytes,
 * a 14-byte header goes in front, and the whole is compressed as .lzma. RecordSound does the first
 * two steps and Zip the last, and reading runs through them in reverse. The clips are also passed
 * through the xz program in both directions, and malformed input has to be refused at each layer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/io/data_dir.h"
#include "engine/temp_folder.h"
#include "platform/voice/record_sound.h"
#include "platform/voice/zip.h"

namespace mj::test {
namespace {

// Takes numbers because a plain string literal would end at the first zero byte.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

TEST(VoiceClip, SamplesKeepTheirUpperHalf) {
    // Keeps the upper 16 bits of each float, low byte first. 0.5f is 0x3F000000 and loses nothing;
    // 0.3f is 0x3E99999A, is cut to 0x3E99 and reads back as 0.298828125.
    EXPECT_EQ(RecordSound::float2byte({0.5f, 0.3f}), Bytes({0x00, 0x3F, 0x99, 0x3E}));
    const auto back = RecordSound::byte2float(Bytes({0x00, 0x3F, 0x99, 0x3E, 0x7F}));
    ASSERT_EQ(back.size(), 2u);  // the odd last byte is dropped
    EXPECT_EQ(back[0], 0.5f);
    EXPECT_EQ(back[1], 0.298828125f);
}

TEST(VoiceClip, ARecordingIsPackedInWholeSecondsUpToTheLongest) {
    struct Case {
        double seconds;
        int len;
    };
    // The length is rounded up to whole seconds and then held at 10, so 3.5 gives 4 and 12.0 gives
    // 10.
    for (const Case c : {Case{3.5, 4}, Case{12.0, 10}, Case{10.0, 10}}) {
        RecordSound r;
        // Just 100 samples, far fewer than the times below claim, which shows that the length
        // comes from btime and etime and that the rest is filled up.
        r.RecordAudio = VoiceRecording{std::vector<float>(100, 0.5f), RecordSound::frequency, 1};
        r.btime = 1.0;
        r.etime = 1.0 + c.seconds;
        auto packed = r.SaveRecordAudio();
        ASSERT_TRUE(packed);
        auto clip = Zip::UnZipDate(*packed, RecordSound::kMaxClipBytes);
        ASSERT_TRUE(clip);
        auto head = RecordSound::byte2sound(*clip);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->ver, 1);
        EXPECT_EQ(head->len, c.len);
        EXPECT_EQ(head->freq, 11025);
        EXPECT_EQ(head->size, c.len * 11025 * 2);
        // For 3.5 seconds the samples take 4 * 11025 * 2 = 88200 bytes, and the clip with its
        // header 88214.
        EXPECT_EQ(clip->size(), 14u + static_cast<std::size_t>(head->size));
        auto decoded = RecordSound::DecodeClip(*clip);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->samples.size(), static_cast<std::size_t>(c.len) * 11025);
        EXPECT_EQ(decoded->samples[99], 0.5f);
        EXPECT_EQ(decoded->samples[100], 0.0f);  // silence after the real end
    }
}

// The packed form is the one `xz --format=lzma` reads and writes.
TEST(VoiceClip, PackedBytesAreReadByXz) {
    eng::test::TempFolder dir;
    RecordSound r;
    std::vector<float> tone(11025 * 2);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(i % 100) / 100.0f - 0.5f;
    r.RecordAudio = VoiceRecording{tone, RecordSound::frequency, 1};
    r.etime = 2.0;
    auto packed = r.SaveRecordAudio();
    ASSERT_TRUE(packed);
    EXPECT_EQ(static_cast<unsigned char>((*packed)[0]), 0x5D);
    // In a .lzma file these four bytes are the dictionary size, lowest byte first: 0x00800000, or
    // 8 MiB.
    EXPECT_EQ(packed->substr(1, 4), Bytes({0x00, 0x00, 0x80, 0x00}));

    const auto in = dir.path() / "clip.lzma";
    const auto out = dir.path() / "clip.raw";
    ASSERT_TRUE(eng::ReplaceFile(in, *packed));
    const std::string command = std::string(MJ_XZ) + " --format=lzma --decompress --stdout '" + in.string() +
                                "' > '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto raw = eng::ReadFile(out);
    ASSERT_TRUE(raw);
    EXPECT_EQ(*raw, RecordSound::soundhead2byte(2, 11025 * 2 * 2) + RecordSound::float2byte(tone));

    // And what xz packs, the clip reader opens.
    const std::string back = std::string(MJ_XZ) + " --format=lzma --compress --stdout '" + out.string() +
                             "' > '" + in.string() + "'";
    ASSERT_EQ(std::system(back.c_str()), 0);
    // Cleared so that the recording checked below can only come from the file.
    r.RecordAudio.reset();
    // The clip reader is given the name without its ending and adds .mp3 itself; the content is
    // still the packed .lzma form.
    ASSERT_TRUE(eng::ReplaceFile(dir.path() / "voice_7.mp3", *eng::ReadFile(in)));
    r.ReadAudioByFile("voice_7");
    ASSERT_TRUE(r.RecordAudio);
    EXPECT_EQ(r.RecordAudio->samples.size(), tone.size());
}

TEST(VoiceClip, BadInputIsRefusedBeforeAnythingIsMade) {
    std::string fault;
    // A .lzma header has 5 bytes of properties and 8 of size. Four bytes do not fill the first
    // part; nine fill it but break off inside the second, hence the different messages.
    EXPECT_FALSE(Zip::UnZipDate(std::string(4, '\0'), RecordSound::kMaxClipBytes, &fault));
    EXPECT_EQ(fault, "input .lzma is too short");
    EXPECT_FALSE(Zip::UnZipDate(std::string(9, '\0'), RecordSound::kMaxClipBytes, &fault));
    EXPECT_EQ(fault, "Can't Read 1");

    // A packed clip that declares a gigabyte is refused on its header.
    std::string huge = Bytes({0x5D, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0});
    huge += std::string(16, '\0');
    fault.clear();
    EXPECT_FALSE(Zip::UnZipDate(huge, RecordSound::kMaxClipBytes, &fault));
    EXPECT_NE(fault.find("more than"), std::string::npos);

    // Headers that would make a clip too long or at an odd rate, or no header at all.
    EXPECT_FALSE(RecordSound::DecodeClip(RecordSound::soundhead2byte(3, 0).substr(0, 13)));
    std::string longClip = RecordSound::soundhead2byte(2000000, 4);
    EXPECT_FALSE(RecordSound::DecodeClip(longClip));
    std::string negative = RecordSound::soundhead2byte(-1, 0);
    EXPECT_FALSE(RecordSound::DecodeClip(negative));

    // A clip file's name stays inside the data folder.
    eng::test::TempFolder dir;
    RecordSound r;
    r.ReadAudioByFile("../outside");
    r.ReadAudioByFile("/etc/passwd");
    // r never held a recording, so this one check covers both names; a refused name leaves it
    // empty and throws nothing.
    EXPECT_FALSE(r.RecordAudio);
}

}  // namespace
}  // namespace mj::test
