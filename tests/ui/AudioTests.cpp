// Sound playback by role on a recording output, sound bundles and voice bundles.
#include <map>

#include "TextTestSupport.h"
#include "UiTestSupport.h"
#include "app/state/GameAssets.h"
#include "app/state/Preferences.h"
#include "ui/views/ButtonEx.h"
#include "ui/audio/DynamicVoiceBundle.h"
#include "ui/audio/SoundBundle.h"
#include "ui/audio/Speakers.h"

namespace {

using namespace Velmo::Frontend;

// Plays nothing and notes each Start with its clip name and volume. Handles count from 1: the
// first Start returns 1 and fills voices[0].
struct RecordingOutput final : Media::IAudioOutput {
    struct Voice {
        std::string clip;
        float volume;
        bool stopped = false;
    };
    // Entries are never removed, not even by Stop, so an index stays valid and size() is the
    // number of sounds started so far.
    std::vector<Voice> voices;
    int Start(Media::AudioClip& clip, float volume, bool) override {
        voices.push_back({clip.name, volume});
        return static_cast<int>(voices.size());
    }
    void Stop(int handle) override {
        // Handle 2 marks voices[1]. Zero, negative and unknown handles are ignored.
        if (handle > 0 && handle <= static_cast<int>(voices.size())) voices[static_cast<std::size_t>(handle - 1)].stopped = true;
    }
    void SetVolume(int, float) override {}
    // A sound never ends by itself here, so a test sees a voice stop only when the code under test
    // stops it.
    bool IsAlive(int) const override { return true; }
};

// Builds seconds * 8000 samples of a constant 0.1, so the default clip has 8000 of them. Tests
// tell clips apart by name.
AudioClipRef Clip(const std::string& name, double seconds = 1.0) {
    return Media::AudioClip::FromSamples(std::vector<float>(static_cast<std::size_t>(seconds * 8000), 0.1f), 1, 8000, name);
}

// Puts a Speakers component on the recording output, with settings kept in memory.
struct AudioFixture : UiTest::UiFixture {
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    std::shared_ptr<Io::MemorySettingsStore> store = std::make_shared<Io::MemorySettingsStore>();
    Speakers* speakers = nullptr;

    AudioFixture() {
        Media::SetDefaultAudioOutput(output);
        Preferences::UseStore(store);
        Engine::Node& n = world.CreateNode("Speakers", &Root());
        // The node is inactive while the component is added, so that source is set before Speakers
        // starts. On an active node it would start inside AddComponent, as the stray second one
        // does in a test below.
        n.SetActive(false);
        speakers = &n.AddComponent<Speakers>();
        speakers->source = std::make_shared<Media::AudioSource>(*output);
        n.SetActive(true);
    }
    ~AudioFixture() override {
        // The nodes go first, while the output and the store are still in place; then both globals
        // are cleared, so nothing carries over into the next test.
        Root().DestroyImmediate();
        Preferences::UseStore(nullptr);
        Media::SetDefaultAudioOutput(nullptr);
    }
    // Needs at least one started sound, as back() on an empty vector is undefined.
    const RecordingOutput::Voice& Last() const { return output->voices.back(); }
};

TEST_F(AudioFixture, RolesPlayAtTheirStoredVolumesReadAtEachCall) {
    struct Case {
        std::optional<float> sfx, voices;
        float expectedSfx, expectedVoice;
    };
    // SFX play at 0.4 times the stored value, voices at the stored value itself, and an unset
    // value counts as 1. A stored sfxVolume of 0.5 gives 0.5 * 0.4 = 0.2. UI clicks follow the SFX
    // volume.
    for (const Case& c : {Case{std::nullopt, std::nullopt, 0.4f, 1.0f}, Case{0.0f, 0.7f, 0.0f, 0.7f}, Case{0.5f, 0.25f, 0.2f, 0.25f}}) {
        // Clears the values of the previous case, so that nullopt really means "not stored".
        store->DeleteAll();
        if (c.sfx) store->SetFloat("sfxVolume", *c.sfx);
        if (c.voices) store->SetFloat("voicesVolume", *c.voices);
        Speakers::Play(Clip("deal"), AudioKind::SFX);
        EXPECT_FLOAT_EQ(Last().volume, c.expectedSfx);
        Speakers::Play(Clip("pass"), AudioKind::VoiceCue);
        EXPECT_FLOAT_EQ(Last().volume, c.expectedVoice);
        Speakers::PlayUiClick(Clip("click"));
        EXPECT_FLOAT_EQ(Last().volume, c.expectedSfx);
    }
    // A null clip must be tolerated. The unknown kind 9 then plays at full volume, although 0.5
    // and 0.25 are still stored from the last case.
    Speakers::Play(nullptr, AudioKind::SFX);
    Speakers::Play(Clip("odd"), static_cast<AudioKind>(9));
    EXPECT_FLOAT_EQ(Last().volume, 1.0f);
}

// The voices are click1, coins and click2 in that order; only the first may be stopped.
TEST_F(AudioFixture, AClickCutsOnlyThePreviousClick) {
    Speakers::PlayUiClick(Clip("click1"));
    Speakers::Play(Clip("coins"), AudioKind::SFX);
    Speakers::PlayUiClick(Clip("click2"));
    ASSERT_EQ(output->voices.size(), 3u);
    EXPECT_TRUE(output->voices[0].stopped);
    EXPECT_FALSE(output->voices[1].stopped);
    EXPECT_FALSE(output->voices[2].stopped);
    // Clicks have a source of their own, so cutting one leaves the main source playing.
    EXPECT_TRUE(speakers->source->isPlaying());
}

// The first active Speakers stays the shared instance. A later one only logs a warning, and
// disabling it must not clear the instance, which belongs to the first.
TEST_F(AudioFixture, AStraySecondSpeakersWarnsAndCannotSilenceTheFirst) {
    Engine::Node& second = world.CreateNode("Second", &Root());
    auto& stray = second.AddComponent<Speakers>();
    EXPECT_EQ(log.Count(Core::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(Speakers::MultipleInstancesWarning));
    EXPECT_EQ(Speakers::instance(), speakers);
    // The stray one still gets its own click source, even though it isn't the instance.
    EXPECT_NE(stray.uiClickSource, nullptr);
    second.SetActive(false);
    EXPECT_EQ(Speakers::instance(), speakers);
    Speakers::Play(Clip("deal"), AudioKind::SFX);
    EXPECT_EQ(output->voices.size(), 1u);

    speakers->node().SetActive(false);
    // Now both are inactive. The static calls find no instance and do nothing, so the count below
    // stays at 1.
    EXPECT_EQ(Speakers::instance(), nullptr);
    Speakers::Play(Clip("deal"), AudioKind::SFX);
    Speakers::PlayUiClick(Clip("click"));
    EXPECT_EQ(output->voices.size(), 1u);
}

TEST_F(AudioFixture, ButtonsPlayTheSoundTablesClickThroughTheClickSource) {
    GameSFX sfx;
    sfx.buttonClick = Clip("buttonClick");
    // A global optional, emptied again below, which also shows that a button copes without a sound
    // table.
    GameAssets::SFX = sfx;
    store->SetFloat("sfxVolume", 0.5f);
    auto& button = world.CreateNode("Button", &Root()).AddComponent<ButtonEx>();
    button.PlayClickSound();
    ASSERT_EQ(output->voices.size(), 1u);
    EXPECT_EQ(Last().clip, "buttonClick");
    EXPECT_FLOAT_EQ(Last().volume, 0.2f);
    GameAssets::SFX.reset();
    button.PlayClickSound();  // no sound table: nothing plays
    EXPECT_EQ(output->voices.size(), 1u);
}

// PlayClip sets the clip on the main source itself. With no stored volume it plays at 1.0, not at
// the 0.4 of the SFX role.
TEST_F(AudioFixture, SoundPlayerMakesTheClipTheSourcesOwn) {
    Engine::Node& n = world.CreateNode("Player", &Root());
    n.AddComponent<SoundPlayer>().PlayClip(Clip("jingle"));
    EXPECT_EQ(speakers->source->clip->name, "jingle");
    EXPECT_FLOAT_EQ(Last().volume, 1.0f);
}

TEST(SoundBundleTest, ExpandCollapseAndGroupArrays) {
    SoundBundle bundle;
    bundle.Expand();
    ASSERT_EQ(bundle.sounds.size(), 1u);
    EXPECT_EQ(bundle.sounds[0].name, "");
    bundle.SetSounds({{"a", "Default", nullptr}, {"b", "Default", nullptr}, {"c", "Default", nullptr}});
    bundle.Collapse(0);
    ASSERT_EQ(bundle.GetSounds().size(), 2u);
    EXPECT_EQ(bundle.sounds[0].name, "b");
    EXPECT_EQ(bundle.sounds[1].name, "c");
    // An index past the end removes the last entry, so b and c become b.
    bundle.Collapse(10);
    ASSERT_EQ(bundle.sounds.size(), 1u);
    EXPECT_EQ(bundle.sounds[0].name, "b");

    // Two names against one volume don't match, so the names fall back to the single group
    // "Default". Arrays of equal length are left as they are.
    bundle.groupNames = {"A", "B"};
    bundle.groupVolumes = {1};
    bundle.CheckGroupArrays();
    EXPECT_EQ(bundle.groupNames, std::vector<std::string>{"Default"});
    bundle.groupNames = {"A"};
    bundle.groupVolumes = {0.5f};
    bundle.CheckGroupArrays();
    EXPECT_EQ(bundle.groupNames, std::vector<std::string>{"A"});
    EXPECT_EQ(bundle.groupVolumes, std::vector<float>{0.5f});

    {
        // Never disabled explicitly: leaving the block destroys it, and that alone must take it
        // off the global list, which would otherwise keep a dangling pointer.
        VoiceBundle voices;
        bundle.OnEnable();
        voices.OnEnable();
        EXPECT_EQ(SoundBundle::globalBundles(), (std::vector<SoundBundle*>{&bundle, &voices}));
    }
    EXPECT_EQ(SoundBundle::globalBundles(), (std::vector<SoundBundle*>{&bundle}));
    bundle.OnDisable();
    EXPECT_TRUE(SoundBundle::globalBundles().empty());
}

enum class TestCue { Pass, Hokum, Missing };
// Gives the enum its names, so that TestCue::Pass and the string "Pass" reach the same entry.
NSJSON_ENUM(TestCue, Pass, Hokum, Missing)

struct VoiceFixture : UiTest::UiFixture {
    // Counts loader calls by file, which shows whether a clip was loaded again or reused.
    std::map<std::string, int> calls;
    AudioClipLoader loader = [this](const std::string& file) -> Core::Task<AudioClipRef> {
        ++calls[file];
        // A failed load here is a task that completes with a null clip, not an exception.
        if (file == "fail.wav") return Core::FromResult<AudioClipRef>(nullptr);
        return Core::FromResult(Clip(file));
    };
    template <class T>
    T Await(Core::Task<T> task) {
        // One frame is enough for these loaders, as their tasks are complete when returned; a
        // slower one would fail the check below.
        Frames(1);
        EXPECT_TRUE(task.IsCompleted());
        return task.Get();
    }
};

TEST_F(VoiceFixture, CuesLoadOnceAndBlankOrUnsafeNamesAreAbsent) {
    DynamicVoiceBundle bundle({{"Pass", "pass.wav"}, {"Hokum", "  "}, {"Blank", ""}, {"Escape", "../../secret.wav"},
                               {"Sub", "voices/a.wav"}, {"Fail", "fail.wav"}},
                              loader);
    // Of the six entries only Pass and Fail stay. Blank and empty names are dropped, and so are
    // names with a path in them, such as "voices/a.wav".
    EXPECT_EQ(bundle.voiceCueFiles().size(), 2u);
    EXPECT_TRUE(bundle.HasCue(TestCue::Pass));
    EXPECT_FALSE(bundle.HasCue(TestCue::Hokum));
    EXPECT_FALSE(bundle.HasCue("Escape"));
    EXPECT_EQ(Await(bundle.GetCue(TestCue::Hokum)), nullptr);
    EXPECT_EQ(Await(bundle.GetCue("pass")), nullptr);  // names are case-sensitive

    auto first = Await(bundle.GetCue(TestCue::Pass));
    auto second = Await(bundle.GetCue(TestCue::Pass));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(calls["pass.wav"], 1);

    EXPECT_EQ(Await(bundle.GetCue("Fail")), nullptr);
    EXPECT_EQ(Await(bundle.GetCue("Fail")), nullptr);
    EXPECT_EQ(calls["fail.wav"], 2);  // a failed load is asked for again
    // count() is used because calls[...] would insert the key. It shows that the rejected name
    // never reached the loader.
    EXPECT_EQ(calls.count("../../secret.wav"), 0u);
}

// An empty bundle gives null. With a single entry each draw must return it, and five draws cost
// one load, because random cues share the cache with named ones.
TEST_F(VoiceFixture, RandomCues) {
    DynamicVoiceBundle empty({}, loader);
    EXPECT_EQ(Await(empty.GetRandomCue()), nullptr);
    DynamicVoiceBundle one({{"Pass", "pass.wav"}}, loader);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Await(one.GetRandomCue())->name, "pass.wav");
    EXPECT_EQ(calls["pass.wav"], 1);
}

// This loader throws before it has made a task. The exception must still arrive as a faulted task
// and not escape from GetCue, and the entry must keep no clip.
TEST_F(VoiceFixture, ALoaderFailureReachesTheCaller) {
    DynamicVoiceBundle bundle({{"Pass", "pass.wav"}},
                              [](const std::string&) -> Core::Task<AudioClipRef> { throw std::runtime_error("disk gone"); });
    auto task = bundle.GetCue("Pass");
    Frames(1);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(bundle.voiceCueFiles()[0].second->audioClip, nullptr);
}

}  // namespace
