/*
 * Tests the sound, music and quality settings through real scenes: a test loads a scene, presses
 * buttons or moves the slider, then reads back the stored preferences, the emitters and the
 * listener. Objects are looked up by name on each use, so the helpers follow a scene change
 * without keeping stale references. Clicks and the listener's volume as the device would get it
 * are read from the null audio backend.
 */
#include <cmath>
#include <limits>

#include "audio/AudioOnOff.h"
#include "audio/Music_Controller.h"
#include "audio/QualitySetting.h"
#include "audio/menuSettingManagerScript.h"
#include "audio/musicVolumeAdjustScript.h"
#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/ui/Controls.h"

using namespace sh;

namespace {

class SettingsTest : public FlowTest {
 protected:
  // Calling it again loads the menu afresh, which is how the tests tell what outlasts a scene from
  // what starts over.
  void openMenu() {
    SceneManager::LoadScene("MainMenu");
    frames(2);
  }
  static GameObject& object(const std::string& name) {
    GameObject* g = nullptr;
    Engine::get().forEachObject([&](GameObject& o) {
      if (o.name() == name) g = &o;
      return g == nullptr;
    });
    // Throwing fails the test with the missing name, where a null result would crash in the
    // callers, which dereference it at once.
    if (!g) throw std::runtime_error(name + " is not in the scene");
    return *g;
  }
  static Slider& slider() { return *object("musicSlider").GetComponent<Slider>(); }
  static float emitterVolume(const std::string& name) { return object(name).GetComponent<AudioSource>()->volume(); }
  static void click(const std::string& name) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_TRUE(object(name).GetComponent<Button>()->Click()) << name << " is not clickable";
  }
  // A running total, so tests compare it with a count taken beforehand.
  static int clicks() { return audio::nullBackend()->count("click"); }
  // A music player made after the scene started, with its adjuster wired before its creation step.
  static AudioSource& lateMusicPlayer() {
    Engine::get().beginConstruction();
    GameObject& g = GameObject::Create("LateMusic");
    AudioSource& emitter = g.AddComponent<AudioSource>();
    // Only the volume is of interest, so the player need not start.
    emitter.playOnAwake = false;
    g.AddComponent<musicVolumeAdjustScript>().playerPreference = &object("Playerpreferences");
    Engine::get().endConstruction();
    return emitter;
  }
};

TEST_F(SettingsTest, TheSliderStoresAndAppliesTheVolumeAtOnceAndALaterPlayerTakesIt) {
  openMenu();
  EXPECT_TRUE(object("MenuMusic").GetComponent<AudioSource>()->isPlaying());
  slider().setValue(0.3f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.3f) << "stored on the change, not on leaving";
  EXPECT_FLOAT_EQ(emitterVolume("MenuMusic"), 0.3f);
  EXPECT_FLOAT_EQ(lateMusicPlayer().volume(), 0.3f);
  // Written straight to the preferences, past the slider, so a late player at 0.6 can only have
  // read the key.
  Prefs::SetFloat("MusicSensitivity", 0.6f);
  AudioSource& later = lateMusicPlayer();
  EXPECT_FLOAT_EQ(later.volume(), 0.6f) << "it reads the key at its own creation";
  slider().setValue(0.1f);
  EXPECT_FLOAT_EQ(later.volume(), 0.6f) << "and does not follow later changes";
}

TEST_F(SettingsTest, FirstRunDefaultsAreWrittenBeforeTheMenuStartsAndAChosenVolumeIsKeptAfter) {
  // Stored before the first run on purpose: the menu must show 1, which proves that the defaults
  // overwrote the 0.3 before the slider and the music read it.
  Prefs::SetFloat("MusicSensitivity", 0.3f);
  openMenu();
  EXPECT_FLOAT_EQ(slider().value(), 1.0f);
  EXPECT_FLOAT_EQ(emitterVolume("MenuMusic"), 1.0f);

  // The first opening counts as a play, so the defaults do not come back over the player's choice.
  EXPECT_EQ(Prefs::GetInt("timesPlayedString"), 1);
  slider().setValue(0.4f);
  // The second opening is no longer a first run, so 0.4 has to survive it; the level's music then
  // shows that the choice carries over to another scene.
  openMenu();
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.4f);
  EXPECT_FLOAT_EQ(slider().value(), 0.4f);
  EXPECT_FLOAT_EQ(emitterVolume("MenuMusic"), 0.4f);
  Prefs::SetInt("Level", 1);
  SceneManager::LoadScene("GamePlay");
  frames(2);
  EXPECT_FLOAT_EQ(emitterVolume("LevelMusic"), 0.4f);
}

TEST_F(SettingsTest, AnAbsentKeyShowsZeroAndSilencesTheMusic) {
  Prefs::SetInt("totalCoins", 5);  // past the first run: no defaults are written
  openMenu();
  EXPECT_FALSE(Prefs::HasKey("MusicSensitivity"));
  EXPECT_FLOAT_EQ(slider().value(), 0.0f);
  EXPECT_FLOAT_EQ(emitterVolume("MenuMusic"), 0.0f);
  EXPECT_FALSE(Prefs::HasKey("MusicSensitivity")) << "showing the value stores nothing";
}

TEST_F(SettingsTest, AStoredVolumeThatIsNoVolumeIsPlayedClampedAndKept) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one stores its
    // value in the type under test: float, int or string.
    void (*store)();
    float played;
  };
  const Case cases[] = {
      {"negative", [] { Prefs::SetFloat("MusicSensitivity", -0.5f); }, 0.0f},
      {"above 1", [] { Prefs::SetFloat("MusicSensitivity", 1.7f); }, 1.0f},
      {"a whole number", [] { Prefs::SetInt("MusicSensitivity", 3); }, 1.0f},
      {"a text", [] { Prefs::SetString("MusicSensitivity", "loud"); }, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's value along with its type. That also removes the mark of an
    // earlier run, so totalCoins is set again to keep the first-run defaults from replacing the
    // value under test.
    Prefs::DeleteAll();
    Prefs::SetInt("totalCoins", 5);
    c.store();
    // Taken before the menu opens, so the comparison below would notice any rewriting of the key,
    // even to the clamped value.
    std::string stored = Prefs::Describe("MusicSensitivity");
    openMenu();
    EXPECT_FLOAT_EQ(slider().value(), c.played);
    EXPECT_FLOAT_EQ(emitterVolume("MenuMusic"), c.played);
    EXPECT_FLOAT_EQ(lateMusicPlayer().volume(), c.played);
    EXPECT_EQ(Prefs::Describe("MusicSensitivity"), stored) << "the stored value stays until the player moves the slider";
    // The message names both the stored value and the one played. At least one is asked for, not
    // exactly one, since more than one reader of the key may report it.
    EXPECT_GE(log().count("music volume: " + stored + " is not a volume from 0 to 1; playing at " +
                          (c.played == 0.0f ? "0" : "1")), 1);
  }
  slider().setValue(0.5f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.5f);
}

TEST_F(SettingsTest, MuteOutlastsTheSceneWhileTheNextScenesSwitchStartsUnmuted) {
  openMenu();
  // Mutes the listener, whose volume is global; the pressed state belongs to the switch in this
  // scene and goes with it.
  FindObjectOfType<AudioOnOff>()->SoundMethod();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  // The backend is checked after a frame, whereas AudioListener shows the change at once.
  frames(1);
  EXPECT_FLOAT_EQ(audio::nullBackend()->listenerVolume, 0.0f);

  openMenu();
  AudioOnOff& fresh = *FindObjectOfType<AudioOnOff>();
  EXPECT_FALSE(fresh.isMuted());
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f) << "still silent in the new scene";
  // The new switch believes the sound is on, so its first press mutes what is already silent and
  // only the second brings the volume back.
  fresh.SoundMethod();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f) << "the first press mutes again";
  fresh.SoundMethod();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(SettingsTest, MusicControllerHoldsItsEmitterOnTheSlider) {
  GameObject& g = GameObject::Create("Music");
  AudioSource& emitter = g.AddComponent<AudioSource>();
  GameObject& s = GameObject::Create("Volume");
  Slider& volume = s.AddComponent<Slider>();
  volume.setValue(0.25f);
  Music_Controller& follow = g.AddComponent<Music_Controller>();
  follow.volume = &volume;
  follow.music = &emitter;
  // Set behind the controller's back: one frame must pull the emitter from 0.9 to the slider's
  // 0.25. The second round repeats this after the slider itself has moved.
  emitter.setVolume(0.9f);
  frames(1);
  EXPECT_FLOAT_EQ(emitter.volume(), 0.25f);
  volume.setValue(0.7f);
  emitter.setVolume(0.1f);
  frames(1);
  EXPECT_FLOAT_EQ(emitter.volume(), 0.7f);
}

TEST_F(SettingsTest, SetQualityPicksTheLevelAndClampsIndicesPastEitherEnd) {
  QualitySetting& q = GameObject::Create("Quality").AddComponent<QualitySetting>();
  // Taken from the list of levels, so the test holds when levels are added or removed.
  int last = static_cast<int>(QualitySettings::levels().size()) - 1;
  struct Case {
    int asked, picked;
  } cases[] = {{0, 0}, {last, last}, {last + 5, last}, {-1, 0}, {std::numeric_limits<int>::min(), 0}, {std::numeric_limits<int>::max(), last}};
  for (const Case& c : cases) {
    q.SetQuality(c.asked);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.picked) << c.asked;
    EXPECT_TRUE(QualitySettings::expensiveChangesApplied());
  }
}

TEST_F(SettingsTest, TheMainMenuOpensAndClosesTheScreenByClicks) {
  openMenu();
  // Loading the menu may already have made clicks, so only the difference counts.
  int before = clicks();
  click("SettingsBtn");
  EXPECT_TRUE(active("settingsScreen"));
  EXPECT_FALSE(active("mainMenu"));
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(log().count("sound"), 1);

  click("SoundButton");
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  frames(1);
  EXPECT_EQ(object("SoundButton").GetComponentInChildren<Text>()->text, "Sound: Off");
  click("quality0");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // Three presses since the count was taken: SettingsBtn, SoundButton and quality0.
  EXPECT_EQ(clicks(), before + 3);

  click("SettingsBack");
  EXPECT_FALSE(active("settingsScreen"));
  EXPECT_TRUE(active("mainMenu"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "the level lasts for the run";
}

TEST_F(SettingsTest, ThePauseDialogOpensTheScreenWhichClosesWithTheDialog) {
  playLevel(1);
  GameManager::Instance->ClickEvents(0);  // pause
  click("SettingsButton");
  EXPECT_TRUE(active("settingsScreen"));
  slider().setValue(0.2f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.2f);
  // The game is still paused here, so the new volume has to reach the level's music without play
  // going on.
  frames(1);
  EXPECT_FLOAT_EQ(emitterVolume("LevelMusic"), 0.2f) << "heard while paused";
  click("SettingsBack");
  EXPECT_FALSE(active("settingsScreen"));
  EXPECT_TRUE(active("PauseDialogue"));

  click("SettingsButton");
  // Leaves the settings screen open while the dialog closes. The next pause must then show the
  // dialog without it, which fails if the screen's state is not reset.
  click("ResumeButton");  // under the screen, as the kit's pause key would resume
  EXPECT_FALSE(active("PauseDialogue"));
  GameManager::Instance->ClickEvents(0);
  EXPECT_TRUE(active("PauseDialogue"));
  EXPECT_FALSE(active("settingsScreen")) << "the dialog opens on its own buttons";
}

TEST_F(SettingsTest, EveryMenuButtonClicksOnce) {
  openMenu();
  // The order follows the menu: a button that opens a screen comes before the one that leaves it.
  for (const char* name : {"SettingsBtn", "SettingsBack", "VehicleBtn", "VehicleBack", "RewardedVideo", "PlayBtn", "BackToMain"}) {
    int before = clicks();
    click(name);
    EXPECT_EQ(clicks(), before + 1) << name;
  }
  // The list ended back on the main menu, so the level buttons have to be opened again.
  click("PlayBtn");
  int before = clicks();
  click("levels0");
  EXPECT_EQ(clicks(), before + 1) << "a level button";
}

}  // namespace
