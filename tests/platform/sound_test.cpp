/*
 * Plays sounds through SoundHelper and SoundBank on SDL's dummy driver and checks sources, volumes
 * and clip choice while the test steps the game loop itself. Effects and music draw on one pool of
 * sources, so many checks fill the pool and count what is left. Fades and endings move on only as
 * frames are stepped, so a test calls Seconds before it looks at their outcome. Clips come from a
 * temporary folder that AddSound fills, and from the folder named by MJ_ASSETS when that is set.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <set>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/audio/audio.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/data_dir.h"
#include "engine/io/resources.h"
#include "engine/temp_folder.h"
#include "platform/sound/sound_bank.h"
#include "platform/sound/sound_helper.h"
#include "platform/voice/record_sound.h"

namespace mj::test {
namespace {

// A mono 16-bit WAV file of a short tone.
std::string Wav(float seconds) {
    constexpr std::uint32_t kRate = 22050;
    const auto frames = static_cast<std::uint32_t>(kRate * seconds);
    std::string out;
    // Writes the low n bytes of v, lowest first, as WAV requires: 22050 is 0x5622, so it goes out
    // as 0x22, 0x56.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file. Half a second has 11025 frames or
    // 22050 data bytes, giving 22086 here and a file of 22094 bytes.
    put(36 + frames * 2, 4);
    out += "WAVEfmt ";
    // The order is fixed by the format: chunk size, PCM, one channel, sample rate, bytes per
    // second, bytes per frame, bits per sample.
    put(16, 4), put(1, 2), put(1, 2), put(kRate, 4), put(kRate * 2, 4), put(2, 2), put(16, 2);
    out += "data";
    put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) put(static_cast<std::uint16_t>(4000 * std::sin(i * 0.2)), 2);
    return out;
}

// Outlives the single test, so SetUp puts it back to true each time.
bool inLobby = true;

class SoundTest : public ::testing::Test {
  protected:
    // The driver has to be chosen before Audio::Init, which would otherwise look for a real
    // device. The temporary folder starts empty, so tests that play mouseClick, eMove or back need
    // MJ_ASSETS.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(dir.path());
        if (const char* baked = std::getenv("MJ_ASSETS")) eng::Resources::AddRoot(baked);
        ASSERT_TRUE(eng::Audio::Init()) << "the dummy driver plays";
        Desk::InitDeskPlayer();
        inLobby = true;
        SoundHelper::InLobby = [] { return inLobby; };
        sound = SoundHelper::Create();
    }
    // Audio is shut down last, after the scene and the sound bank have let go of their sources and
    // clips.
    void TearDown() override {
        eng::TaskScheduler::Shutdown();
        eng::SceneManager::Reset();
        SoundBank::Clear();
        GameConfig::ResetForTest();
        Desk::ResetForTest();
        eng::Audio::Shutdown();
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += eng::Loop::kFrameSeconds) eng::Loop::Step();
    }
    // A failed ASSERT leaves only this helper; the test that called it goes on, with the failure
    // recorded.
    void AddSound(const std::string& name, float seconds = 0.5f) {
        ASSERT_TRUE(eng::ReplaceFile(dir.path() / "Sound" / (name + ".wav"), Wav(seconds)));
    }

    eng::test::TempFolder dir;
    SoundHelper* sound = nullptr;
};

TEST_F(SoundTest, TheBakedSoundsPlayAndEndOnTheirOwn) {
    auto* source = sound->PlaySound("mouseClick", false);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->playing());
    EXPECT_EQ(sound->busySources(), 1);
    Seconds(3);
    EXPECT_EQ(sound->busySources(), 0);
    EXPECT_EQ(sound->PlaySound("noSuchSound", false), nullptr);
}

TEST_F(SoundTest, ThePoolHoldsTenSoundsAndTheMusicKeepsOne) {
    int played = 0;
    for (int i = 0; i < 11; ++i) played += sound->PlaySound("eMove", false) ? 1 : 0;
    // Eleven tries for ten sources: the last one gets null instead of cutting off a sound that is
    // playing.
    EXPECT_EQ(played, 10);
    Seconds(3);
    sound->PlayBackSound();
    ASSERT_NE(sound->backSource(), nullptr);
    played = 0;
    for (int i = 0; i < 11; ++i) played += sound->PlaySound("eMove", false) ? 1 : 0;
    // The earlier effects have ended, so the music holds one source of the ten and nine are left.
    // The pool does not grow to make room.
    EXPECT_EQ(played, 9);
    EXPECT_EQ(sound->poolSize(), 10u);
}

TEST_F(SoundTest, MutedMusicKeepsItsSourceFromEffects) {
    sound->PlayBackSound();
    eng::AudioSource* music = sound->backSource();
    ASSERT_NE(music, nullptr);
    sound->BackSoundEnable(false);
    EXPECT_FALSE(music->playing());
    // Twelve tries are more than the pool holds, so the silent music source would be handed out if
    // it counted as free.
    for (int i = 0; i < 12; ++i) EXPECT_NE(sound->PlaySound("eMove", false), music);
    sound->BackSoundEnable(true);
    EXPECT_TRUE(music->playing());
    EXPECT_EQ(music->clip()->name(), "back");
}

TEST_F(SoundTest, MusicFollowsTheSceneAndFadesToItsLevel) {
    sound->SoundValBack(0.5f);
    sound->PlayBackSound();
    eng::AudioSource* music = sound->backSource();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->volume(), 0.0f);
    Seconds(1.2f);
    // 0.5 times 0.8 is 0.4; the 1.2 seconds before this are enough for the fade to finish.
    EXPECT_FLOAT_EQ(music->volume(), 0.4f);  // 0.8 of the music volume in the lobby

    sound->PlayBackSound();  // the same track: nothing changes
    EXPECT_EQ(sound->backTrack(), "back");
    EXPECT_FLOAT_EQ(music->volume(), 0.4f);

    inLobby = false;
    sound->PlayBackSound();
    Seconds(1.2f);
    EXPECT_EQ(sound->backTrack(), "back2");
    EXPECT_EQ(music->clip()->name(), "back2");
    // Outside the lobby the factor is 0.3, so 0.5 gives 0.15. The slider call below applies no
    // factor and lands on 0.5 itself.
    EXPECT_FLOAT_EQ(music->volume(), 0.15f);
    sound->SoundValBack(0.5f);  // the slider sets the volume as it stands
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
}

TEST_F(SoundTest, EffectsOffSilencesEffectsButNotMusic) {
    GameSet set;
    set.SountMute = 1;
    set.SoundVoice = 40;
    sound->Init(set);
    EXPECT_EQ(sound->PlaySound("eMove", false), nullptr);
    sound->PlayBackSound();
    ASSERT_NE(sound->backSource(), nullptr);
    EXPECT_TRUE(sound->backSource()->playing());
    // SoundVoice is a percentage: 40 becomes 0.4, and it is kept even while effects are off.
    EXPECT_FLOAT_EQ(sound->soundValOther, 0.4f);
}

TEST_F(SoundTest, NumberedVariantsArePickedAtRandomUpToTheFirstGap) {
    AddSound("chime_1");
    AddSound("chime_2", 0.7f);
    AddSound("gap_2");
    std::set<float> lengths;
    // The variants differ in length, so the set counts how many were picked. If both are equally
    // likely, 40 draws miss one with a chance of 2 in 2^40.
    for (int i = 0; i < 40; ++i) lengths.insert(SoundBank::LoadSound("chime")->length());
    EXPECT_EQ(lengths.size(), 2u);
    // The search starts at _1, so with gap_1 absent gap_2 is not found. An exact name, as with
    // plain below, wins over its numbered variants.
    EXPECT_EQ(SoundBank::LoadSound("gap"), nullptr);
    AddSound("plain");
    AddSound("plain_1", 0.9f);
    EXPECT_FLOAT_EQ(SoundBank::LoadSound("plain")->length(), 0.5f);
}

TEST_F(SoundTest, TableCallsAreNamedByVoiceAndOperation) {
    struct Case {
        int voice, oper, pai;
        const char* name;
    };
    // Voices 3 and 7 use the names of sets 2 and 6. The tile matters for some operations only: 3
    // and 16 put it in the name, and 11 gives 54 for tile 5 but 56 for tile 6.
    const Case cases[] = {
        {1, 3, 17, "1_1_0_17"},  {2, 5, 0, "1_2_0_51"},  {3, 7, 0, "1_2_0_52"},  {7, 9, 0, "1_6_0_53"},
        {1, 11, 5, "1_1_0_54"},  {1, 11, 6, "1_1_0_56"}, {1, 12, 0, "1_1_0_55"}, {1, 14, 9, "1_1_0_0"},
        {1, 16, 58, "1_1_0_58"}, {1, 2, 9, "1_1_0_0"},
    };
    for (const auto& c : cases) EXPECT_EQ(SoundHelper::OperSoundName(c.voice, c.oper, c.pai), c.name);
    // A seat's call plays from the baked voices: this seat speaks with voice set 5.
    GameConfig::PlayerSoundIndex = {{5, 5, 5}, {1, 1, 1}};
    auto before = sound->busySources();
    sound->PlayOper(0, 7, 0);
    EXPECT_EQ(sound->busySources(), before + 1);
}

TEST_F(SoundTest, AVoiceClipDucksTheOtherSoundsWhileItPlays) {
    sound->SoundValBack(1.0f);
    sound->PlayBackSound();
    Seconds(1.2f);
    eng::AudioSource* effect = sound->PlaySound("back2", true);
    ASSERT_NE(effect, nullptr);
    const std::string clip =
        RecordSound::soundhead2byte(1, 22050) + RecordSound::float2byte(std::vector<float>(11025, 0.25f));
    sound->PlayVoiceClip(clip, false);
    EXPECT_FLOAT_EQ(sound->backSource()->volume(), 0.1f);
    EXPECT_FLOAT_EQ(effect->volume(), 0.1f);
    Seconds(1.3f);
    // The music returns at 0.3, not at the 0.8 it had faded up to, while the effect goes back to
    // full volume.
    EXPECT_FLOAT_EQ(sound->backSource()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(effect->volume(), 1.0f);
}

}  // namespace
}  // namespace mj::test
