/*
 * Runs the sound layer on small files written to a temporary folder, with SDL's audio driver
 * chosen through the environment, so no sound hardware is needed. Each test picks its driver
 * before the first audio call, and tear-down shuts audio off so that the next choice takes effect.
 * Playback is checked in real time: the tests sleep longer than a clip lasts and then ask whether
 * its source is still playing. Failures are expected as false or empty results, in some cases with
 * a counted log line.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/data_dir.h"
#include "engine/io/resources.h"
#include "engine/ui/controls.h"
#include "log_capture.h"
#include "temp_folder.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

// A mono 16-bit WAV file of a sine tone.
std::string Wav(int rate, float seconds) {
    const auto frames = static_cast<std::uint32_t>(static_cast<float>(rate) * seconds);
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the machine's own
    // order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    out += "RIFF";
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus two bytes per sample.
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second: one channel of two-byte samples.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
    return out;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::ClearRoots();
        Resources::AddRoot(dir.path());
    }
    void TearDown() override {
        // Comes before the temporary folder is deleted, which happens when the fixture's members
        // are destroyed.
        Audio::Shutdown();
        Resources::ClearRoots();
    }
    // SDL reads this variable when its audio starts, so a call after Audio::Init would have no
    // effect on the running driver.
    static void Driver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    test::TempFolder dir;
};

TEST_F(AudioTest, SourcesPlayStopAndLoop) {
    Driver("dummy");
    ASSERT_TRUE(ReplaceFile(dir.path() / "Sound" / "beep.wav", Wav(22050, 0.25f)));
    ASSERT_TRUE(Audio::Init());
    // Clips are named by their path below the root without the extension; the loader finds the
    // .wav itself.
    const auto clip = AudioClip::Load("Sound/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);

    AudioSource once;
    once.SetClip(clip);
    // Volumes above 1 are clamped to 1.
    once.SetVolume(1.5f);
    EXPECT_EQ(once.volume(), 1.0f);
    ASSERT_TRUE(once.Play());
    EXPECT_TRUE(once.playing());
    AudioSource looped;
    looped.SetClip(clip);
    looped.SetLoop(true);
    ASSERT_TRUE(looped.Play());
    // 600 ms is 2.4 times the clip's 0.25 s: the single play is long over, while the looped one is
    // in its third round.
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(once.playing());  // ended on its own
    EXPECT_TRUE(looped.playing());
    looped.Stop();
    EXPECT_FALSE(looped.playing());

    // Every channel busy: the next source stays silent instead of cutting another sound off.
    std::vector<std::unique_ptr<AudioSource>> many;
    // One source more than there are channels. The two sources above have finished, so every
    // channel is free at this point.
    for (int i = 0; i < Audio::kChannels + 1; ++i) {
        many.push_back(std::make_unique<AudioSource>());
        many.back()->SetClip(clip);
        many.back()->SetLoop(true);
    }
    for (int i = 0; i < Audio::kChannels; ++i) EXPECT_TRUE(many[static_cast<std::size_t>(i)]->Play());
    EXPECT_FALSE(many.back()->Play());
    many.front()->Stop();
    EXPECT_TRUE(many.back()->Play());
    EXPECT_FALSE(many.front()->playing());  // its old channel now belongs to another source
}

// Every button clicks at the toolkit's volume; a muted toolkit and a disabled button are silent.
TEST_F(AudioTest, AButtonsClickPlaysAtTheToolkitsVolume) {
    Driver("dummy");
    ASSERT_TRUE(ReplaceFile(dir.path() / "Sound" / "button.wav", Wav(22050, 0.5f)));
    ASSERT_TRUE(Audio::Init());
    Node* node = Node::Create("button");
    auto* button = node->AddComponent<UIButton>();
    int clicks = 0;
    (void)button->onClick.Subscribe([&] { ++clicks; });
    struct Case {
        float volume;
        bool enabled, heard;
    } const cases[] = {{0.0f, true, false}, {1.0f, false, false}, {0.4f, true, true}};  // silent first
    // The click source is shared by all buttons. A heard click lasts 0.5 s and would still be
    // playing in a silent case that came after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        UIButton::clickVolume = c.volume;
        button->SetEnabledState(c.enabled);
        button->OnClick(PointerEventData{});
        EXPECT_EQ(UIButton::ClickSource().playing(), c.heard);
        if (c.heard) {
            EXPECT_FLOAT_EQ(UIButton::ClickSource().volume(), c.volume);
            EXPECT_EQ(UIButton::ClickSource().clip()->name(), "button");
        }
    }
    // Muting stops only the sound: the click at volume 0 still reaches the handler, while the
    // disabled button raises none.
    EXPECT_EQ(clicks, 2);
    // The volume is static, so it is put back for later tests.
    UIButton::clickVolume = 1.0f;
    SceneManager::Reset();
}

TEST_F(AudioTest, MissingOrDamagedSoundsAreSilent) {
    Driver("dummy");
    // It starts with the signature of a real Ogg file, so the failure has to come from decoding.
    ASSERT_TRUE(ReplaceFile(dir.path() / "Sound" / "bad.ogg", "OggS but not really"));
    test::LogCapture log;
    EXPECT_FALSE(AudioClip::Load("Sound/none"));
    EXPECT_FALSE(AudioClip::Load("Sound/bad"));
    // A path that climbs out of the root gives no clip.
    EXPECT_FALSE(AudioClip::Load("../etc/passwd"));
    EXPECT_FALSE(Music::Play("Sound/none"));
    // Only the damaged file logs this; missing files do not.
    EXPECT_EQ(log.Count("does not decode"), 1u);
    AudioSource empty;
    EXPECT_FALSE(empty.Play());
}

TEST_F(AudioTest, MusicPlaysAnOggTrack) {
    Driver("dummy");
    const std::string d = dir.path().string();
    // Writing this file creates the Sound folder, which sox does not do for its output.
    ASSERT_TRUE(ReplaceFile(dir.path() / "Sound" / "keep", ""));
    if (std::system(
            ("sox -q -n -r 22050 -c 1 " + d + "/Sound/back.ogg synth 0.3 sine 440 2>/dev/null").c_str()) !=
        0) {
        GTEST_SKIP() << "no sox to make an ogg file";
    }
    // Audio::Init was not called here, so Music::Play has to start audio by itself.
    ASSERT_TRUE(Music::Play("Sound/back", true));
    Music::SetVolume(0.5f);
    // Longer than the 0.3 s track, so music still playing afterwards must have looped.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(Music::Playing());  // looped past its end
    Music::Stop();
    EXPECT_FALSE(Music::Playing());
    const auto clip = AudioClip::Load("Sound/back");  // an ogg file as an effect
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.3f, 0.02f);
}

TEST_F(AudioTest, NoDeviceMeansSilenceAndOneLine) {
    Driver("no-such-driver");
    ASSERT_TRUE(ReplaceFile(dir.path() / "Sound" / "beep.wav", Wav(22050, 0.1f)));
    test::LogCapture log;
    EXPECT_FALSE(Audio::Init());
    EXPECT_FALSE(Audio::Init());
    EXPECT_FALSE(AudioClip::Load("Sound/beep"));
    EXPECT_FALSE(AudioClip::FromSamples({0.1f}, 11025, "voice"));
    EXPECT_FALSE(Music::Play("Sound/beep"));
    AudioSource s;
    EXPECT_FALSE(s.Play());
    // Loading and playing try again after the failed start, but the failure is still logged a
    // single time.
    EXPECT_EQ(log.Count("Audio.Init"), 1u);
    EXPECT_FALSE(Microphone::Available());
    EXPECT_FALSE(Microphone::Start(11025, 10));
    EXPECT_TRUE(Microphone::Stop().empty());
}

TEST_F(AudioTest, RecordedSamplesBecomeAClip) {
    Driver("dummy");
    std::vector<float> samples(11025);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
    // 11025 samples at 11025 per second make exactly one second.
    const auto clip = AudioClip::FromSamples(samples, 11025, "MySinoid");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    AudioSource s;
    s.SetClip(clip);
    EXPECT_TRUE(s.Play());
    // A rate of 10 samples per second is refused.
    EXPECT_FALSE(AudioClip::FromSamples(samples, 10, "too slow"));
}

// The disk driver records from a file, so the samples that come back are known.
TEST_F(AudioTest, MicrophoneRecordsFloatSamples) {
    Driver("disk");
    std::vector<float> input(44100);
    // A ramp from -0.5 to 0.49 that repeats every 100 samples, so lost or shifted samples show up
    // in the comparison.
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i % 100) / 100.0f - 0.5f;
    const auto file = dir.path() / "mic.raw";
    ASSERT_TRUE(ReplaceFile(
        file, std::string(reinterpret_cast<const char*>(input.data()), input.size() * sizeof(float))));
    // Both variables have to be set before the microphone first opens the driver.
    setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (dir.path() / "out.raw").c_str(), 1);
    if (!Microphone::Available()) GTEST_SKIP() << "this SDL records nothing through its disk driver";
    // 0.2 s at 11025 per second is 2205 samples. The sleep lasts twice as long, so the limit and
    // not Stop ends the recording.
    ASSERT_TRUE(Microphone::Start(11025, 0.2f));
    EXPECT_TRUE(Microphone::Recording());
    std::this_thread::sleep_for(400ms);
    const auto got = Microphone::Stop();
    EXPECT_FALSE(Microphone::Recording());
    ASSERT_EQ(got.size(), 2205u);  // cut to the longest recording asked for
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], input[i]) << i;
}

}  // namespace
}  // namespace eng
