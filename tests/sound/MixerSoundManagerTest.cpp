/*
 * Plays constant tones through a mixer whose output the test pulls by hand, so sound advances
 * exactly as many frames as a test renders and results can be checked by sample value or frame
 * count. A tone is written as a WAV file in memory, loaded to get a wave handle, and played to get
 * a play handle, which volume, pan, pause and stop then address. A play's level is read from the
 * mix; its end shows after Render followed by Update, which drops finished plays. One test renders
 * on a second thread while the main thread changes sounds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "sound/ZGAudioOutput.h"
#include "sound/ZGMixerSoundManager.h"
#include "support/LogCapture.h"
#include "writers/ZGWaveWriter.h"

namespace {

// The wave writer over a whole vector of interleaved samples.
std::vector<uint8_t> Wav(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                         int bits) {
  return WriteWave(samples.data(), samples.size(), channels, rate, bits);
}

// Two such tones at these levels sum to about 12071 on the left, well inside the 16-bit range, so
// mixed values can be compared without clipping.
constexpr int16_t kLevel = 16000;
constexpr size_t kFrames = 1000;

// A sound manager over an offline output that the test renders by hand.
struct OfflineSound {
  // Not owned: the output belongs to the sound manager, so this pointer is valid only while the
  // manager lives.
  ZGOfflineAudioOutput* output = nullptr;
  std::unique_ptr<ZGMixerSoundManager> sound;

  explicit OfflineSound(int voices = 8) {
    auto out = std::make_unique<ZGOfflineAudioOutput>();
    // Taken before the move below, which leaves the local pointer empty.
    output = out.get();
    sound = std::make_unique<ZGMixerSoundManager>(std::move(out));
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(sound->Init(voices));
  }

  // The sample count is frames times channels, since the data is interleaved. A failed load is
  // reported and gives back -1 unless the manager wrote another value.
  int32_t LoadTone(size_t frames = kFrames, int16_t value = kLevel, int32_t channels = 1,
                   uint32_t rate = 44100) {
    std::vector<int16_t> samples(frames * channels, value);
    auto file = Wav(samples, channels, rate, 16);
    int32_t wave = -1;
    EXPECT_TRUE(sound->LoadWaveBytes(file.data(), file.size(), &wave));
    return wave;
  }

  int32_t Play(int32_t wave) {
    int32_t play = -1;
    EXPECT_TRUE(sound->PlayWave(wave, &play, false));
    return play;
  }
};

// Frame 500 lies well past the fade-in of a 1000-frame tone.
std::pair<int, int> FrameAt(const std::vector<int16_t>& mix, size_t frame) {
  // The mix is interleaved stereo, left sample first, so frame 500 is at indexes 1000 and 1001.
  return {mix[2 * frame], mix[2 * frame + 1]};
}

// Gives the sample a tone of kLevel should reach on one side. At level 63 with weight 127 it is
// 16000 * 127 / 255 * 0.75 = 5976; at level 32 with weight 255 it is 6095. Callers allow a
// difference of 1 for the mixer's own rounding.
int Expected(double level, double pan) {
  // Voice level over 63, pan weight over 255, master value 192 of 256.
  return static_cast<int>(std::lrint(kLevel * level / 63.0 * pan / 255.0 * 192.0 / 256.0));
}

}  // namespace

TEST(MixerSoundManager, VolumeAndPanGiveTheExpectedLevelPerChannel) {
  OfflineSound a;
  const int32_t wave = a.LoadTone();
  const int32_t centre = a.Play(wave);  // full volume, centred
  EXPECT_EQ(a.sound->VoiceVolumeOfPlay(centre), 63);
  EXPECT_EQ(a.sound->VoicePanOfPlay(centre), 128);
  auto alone = FrameAt(a.output->Render(600), 500);
  // A centred voice is sent as pan 128, which weighs the right side by 128 and the left by 255 -
  // 128 = 127, so the two sides differ slightly.
  EXPECT_NEAR(alone.first, Expected(63, 127), 1);
  EXPECT_NEAR(alone.second, Expected(63, 128), 1);

  OfflineSound b;
  const int32_t left = b.Play(b.LoadTone());
  ASSERT_TRUE(b.sound->SetVoiceVolume(left, 0.51f));  // trunc(0.51 * 63) = 32
  ASSERT_TRUE(b.sound->SetVoicePan(left, -1.0f));
  EXPECT_EQ(b.sound->VoiceVolumeOfPlay(left), 32);
  EXPECT_EQ(b.sound->VoicePanOfPlay(left), 0);
  auto leftOnly = FrameAt(b.output->Render(600), 500);
  EXPECT_NEAR(leftOnly.first, Expected(32, 255), 1);
  EXPECT_EQ(leftOnly.second, 0);

  // Both together add up channel by channel.
  OfflineSound c;
  const int32_t tone = c.LoadTone();
  c.Play(tone);
  const int32_t second = c.Play(tone);
  c.sound->SetVoiceVolume(second, 0.51f);
  c.sound->SetVoicePan(second, -1.0f);
  // Both plays start before anything is rendered, so frame 500 of the mix is frame 500 of each
  // tone and the earlier single results can be added.
  auto both = FrameAt(c.output->Render(600), 500);
  EXPECT_NEAR(both.first, alone.first + leftOnly.first, 1);
  EXPECT_NEAR(both.second, alone.second, 1);
}

TEST(MixerSoundManager, FrequencyRatioScalesThePlayingLength) {
  // A ratio r uses up the 1000 source frames in 1000 / r output frames, for example 250 at ratio
  // 4.
  struct Case {
    float ratio;
    size_t frames;
  };
  for (Case c : {Case{1.0f, 1000}, Case{2.0f, 500}, Case{0.5f, 2000}, Case{4.0f, 250}}) {
    OfflineSound s;
    const int32_t play = s.Play(s.LoadTone());
    ASSERT_TRUE(s.sound->SetVoiceFrequency(play, c.ratio));
    ASSERT_TRUE(s.sound->ResumeVoice(play));  // let Update forget it once it ends
    // The end is bracketed: two frames before the expected length the play must still exist, two
    // frames after it must be gone. At ratio 4 that means 248 and then 252 frames.
    s.output->Render(static_cast<int32_t>(c.frames) - 2);
    s.sound->Update(10.0f);
    EXPECT_EQ(s.sound->PlayCount(), 1u) << c.ratio;
    s.output->Render(4);
    s.sound->Update(10.0f);
    EXPECT_EQ(s.sound->PlayCount(), 0u) << c.ratio;
  }
}

TEST(MixerSoundManager, PanAndStereoReversal) {
  OfflineSound s;
  const int32_t play = s.Play(s.LoadTone());
  s.sound->SetVoicePan(play, 1.0f);
  // 1.0 * 128 = 128 is limited to 127, so full right is sent as 127 + 128 = 255 and leaves the
  // left side a weight of 0.
  EXPECT_EQ(s.sound->VoicePanOfPlay(play), 255);
  auto right = FrameAt(s.output->Render(600), 500);
  EXPECT_EQ(right.first, 0);
  EXPECT_GT(right.second, 0);

  OfflineSound r;
  // Set before the sound starts. Reversal mirrors the pan that is sent, so full right becomes 0
  // and the two output sides swap exactly.
  r.sound->SetStereoReversed(true);
  const int32_t reversed = r.Play(r.LoadTone());
  r.sound->SetVoicePan(reversed, 1.0f);
  EXPECT_EQ(r.sound->VoicePanOfPlay(reversed), 0);
  auto swapped = FrameAt(r.output->Render(600), 500);
  EXPECT_EQ(swapped.first, right.second);
  EXPECT_EQ(swapped.second, right.first);

  // Pan values in between: k = trunc(p * 128) limited to -128..127, sent as k + 128.
  struct Case {
    float pan;
    int32_t sent;
  };
  // For example 0.3 * 128 = 38.4 gives 38 and is sent as 166, and -2.0 is limited to -128 and sent
  // as 0. NaN is expected to end up at 0 as well. The play has used 600 of its 1000 frames, so it
  // still has its voice.
  for (Case c : {Case{-2.0f, 0}, Case{-0.5f, 64}, Case{0.0f, 128}, Case{0.3f, 166},
                 Case{std::nanf(""), 0}}) {
    s.sound->SetVoicePan(play, c.pan);
    EXPECT_EQ(s.sound->VoicePanOfPlay(play), c.sent) << c.pan;
  }
}

TEST(MixerSoundManager, StereoWaveKeepsItsChannelsApart) {
  OfflineSound s;
  std::vector<int16_t> samples;
  // Opposite signs make a mix-up visible: swapped channels would change both signs, and channels
  // blended equally would cancel to zero.
  for (size_t i = 0; i < kFrames; ++i) {
    samples.push_back(8000);
    samples.push_back(-8000);
  }
  auto file = Wav(samples, 2, 44100, 16);
  int32_t wave = -1;
  ASSERT_TRUE(s.sound->LoadWaveBytes(file.data(), file.size(), &wave));
  const int32_t play = s.Play(wave);
  s.sound->SetVoicePan(play, 0.0f);
  auto frame = FrameAt(s.output->Render(600), 500);
  EXPECT_GT(frame.first, 0);
  EXPECT_LT(frame.second, 0);
}

TEST(MixerSoundManager, VoicesAreTakenLowestFreeFirst) {
  OfflineSound s(8);
  const int32_t wave = s.LoadTone();
  std::vector<int32_t> plays;
  for (int i = 0; i < 8; ++i) {
    plays.push_back(s.Play(wave));
    EXPECT_EQ(s.sound->VoiceOfPlay(plays.back()), i);
  }
  int32_t extra = -1;
  EXPECT_FALSE(s.sound->PlayWave(wave, &extra, false));  // all 8 busy
  // Voice 5 is freed before voice 2, so taking 2 first shows that the lowest number wins and not
  // the order of release.
  ASSERT_TRUE(s.sound->StopVoice(plays[5]));
  ASSERT_TRUE(s.sound->StopVoice(plays[2]));
  EXPECT_EQ(s.sound->VoiceOfPlay(s.Play(wave)), 2);
  EXPECT_EQ(s.sound->VoiceOfPlay(s.Play(wave)), 5);
  EXPECT_GT(plays.back(), plays.front());  // handles keep counting up
}

TEST(MixerSoundManager, VoiceCountIsCappedAt32) {
  OfflineSound s(100);
  EXPECT_EQ(s.sound->VoiceCount(), 32);
}

TEST(MixerSoundManager, AnOldPlayCannotTouchTheSoundThatTookItsVoice) {
  OfflineSound s;
  const int32_t wave = s.LoadTone();
  const int32_t old = s.Play(wave);
  ASSERT_TRUE(s.sound->PauseVoice(old));  // voice 0 stops, the play is kept
  const int32_t fresh = s.Play(wave);
  ASSERT_EQ(s.sound->VoiceOfPlay(fresh), 0);
  // The play handle is still known, but its voice now belongs to another play, so the lookup gives
  // -1 and the calls below must fail instead of reaching voice 0.
  EXPECT_EQ(s.sound->VoiceOfPlay(old), -1);
  EXPECT_FALSE(s.sound->SetVoiceVolume(old, 0.0f));
  EXPECT_FALSE(s.sound->StopVoice(old));
  EXPECT_FALSE(s.sound->PauseVoice(old));
  // Still full volume: the attempt to set the old play to 0.0 did not reach the new sound.
  EXPECT_EQ(s.sound->VoiceVolumeOfPlay(fresh), 63);
  auto frame = FrameAt(s.output->Render(600), 500);
  EXPECT_GT(frame.first, 0);
}

TEST(MixerSoundManager, PauseAndResumeContinueWhereTheVoiceStopped) {
  OfflineSound s;
  const int32_t play = s.Play(s.LoadTone());
  s.output->Render(400);
  s.sound->PauseVoice(play);
  auto paused = s.output->Render(100);
  // Index 100 is the left sample of frame 50 in the paused stretch.
  EXPECT_EQ(paused[100], 0);
  s.sound->ResumeVoice(play);
  // The 100 frames rendered during the pause must not count. If they did, 400 + 100 + 590 = 1090
  // would already be past the end and the check below would fail.
  s.output->Render(590);  // 400 + 590 < 1000: still sounding
  s.sound->Update(10.0f);
  EXPECT_EQ(s.sound->PlayCount(), 1u);
  s.output->Render(20);
  s.sound->Update(10.0f);
  EXPECT_EQ(s.sound->PlayCount(), 0u);
}

TEST(MixerSoundManager, UpdateForgetsOnlyFinishedPlaysThatAreNotKept) {
  OfflineSound s;
  // Both plays of 100 frames are over after 200 rendered frames, so what Update does with them
  // depends only on the ResumeVoice call that one of them received.
  const int32_t wave = s.LoadTone(100);
  const int32_t kept = s.Play(wave);
  const int32_t resumed = s.Play(wave);
  s.sound->ResumeVoice(resumed);
  s.output->Render(200);
  s.sound->Update(10.0f);
  // A play that was never resumed keeps its voice even after its sound has ended.
  EXPECT_EQ(s.sound->VoiceOfPlay(kept), 0);
  EXPECT_EQ(s.sound->VoiceOfPlay(resumed), -1);
}

TEST(MixerSoundManager, UnloadWaveStopsItsPlaysAndHandlesAreNotReused) {
  OfflineSound s;
  const int32_t first = s.LoadTone();
  const int32_t play = s.Play(first);
  EXPECT_TRUE(s.sound->UnloadWave(first));
  EXPECT_EQ(s.sound->VoiceOfPlay(play), -1);
  // Index 1000 is frame 500, where the tone would still be sounding had the unload not stopped it.
  EXPECT_EQ(s.output->Render(600)[1000], 0);
  int32_t none = -1;
  EXPECT_FALSE(s.sound->PlayWave(first, &none, false));
  EXPECT_TRUE(s.sound->UnloadWave(first));  // unknown: still true
  EXPECT_EQ(s.LoadTone(), first + 1);
}

TEST(MixerSoundManager, SoundOffRefusesNewSoundsButLetsPlayingOnesEnd) {
  OfflineSound s;
  const int32_t wave = s.LoadTone();
  const int32_t play = s.Play(wave);
  s.sound->SetSoundEnabled(false);
  int32_t refused = -1;
  EXPECT_FALSE(s.sound->PlayWave(wave, &refused, false));
  // With sound off, even stopping or muting a single play is refused, so the tone goes on at its
  // old level. StopAllVoices is the call that still works.
  EXPECT_FALSE(s.sound->StopVoice(play));
  EXPECT_FALSE(s.sound->SetVoiceVolume(play, 0.0f));
  EXPECT_GT(FrameAt(s.output->Render(600), 500).first, 0);
  EXPECT_TRUE(s.sound->StopAllVoices());
  EXPECT_EQ(FrameAt(s.output->Render(10), 5).first, 0);
}

TEST(MixerSoundManager, MasterVolumeSetsTheMixerValueAndTheVoiceLevel) {
  OfflineSound s;
  struct Case {
    float volume;
    float stored;
    int32_t mixer;
    int32_t level;
  };
  // The volume is first limited to 0.01..1, then scaled by 192 for the mixer and by 63 for a new
  // voice, dropping fractions. 0.0 becomes 0.01, giving 1.92 -> 1 and 0.63 -> 0; 0.5 gives 96 and
  // 31.5 -> 31.
  for (Case c : {Case{0.0f, 0.01f, 1, 0}, Case{2.0f, 1.0f, 192, 63}, Case{0.5f, 0.5f, 96, 31},
                 Case{0.25f, 0.25f, 48, 15}}) {
    s.sound->SetVolume(c.volume);
    EXPECT_FLOAT_EQ(s.sound->GetVolume(), c.stored);
    EXPECT_EQ(s.sound->MasterValue(), c.mixer);
    // Played after SetVolume, because the test reads the level that a new voice is given at its
    // start.
    const int32_t play = s.Play(s.LoadTone());
    EXPECT_EQ(s.sound->VoiceVolumeOfPlay(play), c.level) << c.volume;
    s.sound->StopVoice(play);
  }
}

TEST(MixerSoundManager, EverythingButSettersAndStopAllFailsBeforeInit) {
  auto sound = std::make_unique<ZGMixerSoundManager>(std::make_unique<ZGOfflineAudioOutput>());
  auto file = Wav(std::vector<int16_t>(100, 1), 1, 8000, 16);
  int32_t handle = 5;
  EXPECT_FALSE(sound->Update(10.0f));
  EXPECT_FALSE(sound->LoadWaveBytes(file.data(), file.size(), &handle));
  // Before Init this fails, whereas an initialised manager answers true even for an unknown wave.
  EXPECT_FALSE(sound->UnloadWave(0));
  EXPECT_FALSE(sound->PlayWave(0, &handle, false));
  EXPECT_FALSE(sound->SetVoiceVolume(0, 1.0f));
  EXPECT_FALSE(sound->ResumeVoice(0));
  EXPECT_FALSE(sound->LoadSong("x.mod", &handle));
  EXPECT_FALSE(sound->PlaySong(0));
  EXPECT_FALSE(sound->StopSong());
  EXPECT_FALSE(sound->IsSongPlaying());
  EXPECT_TRUE(sound->StopAllVoices());
  EXPECT_FALSE(sound->ReservedVoiceOp1(0, 1.0f));
  sound->SetVolume(0.5f);
  // The mixer value follows the volume without an open output: 0.5 * 192 = 96.
  EXPECT_EQ(sound->MasterValue(), 96);
  EXPECT_TRUE(sound->Init(8));
  EXPECT_FALSE(sound->Init(8));  // only once
}

TEST(MixerSoundManager, NoAudioDeviceMeansSilenceAndOneLogLine) {
  // Capturing starts before the manager exists, so the log text holds whatever construction, Init
  // and the refused play write.
  LogCapture log;
  ZGMixerSoundManager sound(std::make_unique<ZGOfflineAudioOutput>(false));
  EXPECT_FALSE(sound.Init(8));
  EXPECT_FALSE(sound.IsInitialised());
  int32_t play = -1;
  EXPECT_FALSE(sound.PlayWave(0, &play, false));
  const std::string text = log.Text();
  // The whole text is compared, so a second line from the refused PlayWave would fail the test.
  EXPECT_EQ(text,
            "*** No audio device could be opened (no audio device); running without sound\r\n");
}

TEST(MixerSoundManager, ChangesFromTheMainThreadWhileAnotherThreadMixes) {
  OfflineSound s(8);
  std::atomic<bool> done{false};
  // The lambda uses the output and the flag by reference. Both are declared before the thread and
  // must outlive it, which the join below ensures.
  std::thread mixing([&] {
    while (!done) s.output->Render(256);
  });
  for (int round = 0; round < 200; ++round) {
    const int32_t wave = s.LoadTone(300 + round);
    int32_t play = -1;
    // Not asserted, since all 8 voices may be busy: how quickly they free up depends on the speed
    // of the mixing thread.
    if (s.sound->PlayWave(wave, &play, false)) {
      // The ratio runs from 0.5 to 6.5 and the pan from -1 to 1 in steps of 0.5, so voices change
      // speed and side while they may be in the middle of a block.
      s.sound->SetVoiceFrequency(play, 0.5f + round % 7);
      s.sound->SetVoicePan(play, -1.0f + (round % 5) * 0.5f);
      s.sound->ResumeVoice(play);
    }
    // Every third wave is unloaded right after it was started, often while the mixer is still
    // reading its samples.
    if (round % 3 == 0) s.sound->UnloadWave(wave);
    s.sound->Update(10.0f);
  }
  done = true;
  // Joined before the final count, so no Render runs alongside the last stop and update. Every
  // play was resumed, so the stopped ones are forgotten and none may remain.
  mixing.join();
  s.sound->StopAllVoices();
  s.sound->Update(10.0f);
  EXPECT_EQ(s.sound->PlayCount(), 0u);
}
