/*
 * Checks scene changes, the settings file and the console's text handling. Scene loads are only
 * requested by a call and happen at the end of a frame, so these tests step frames before they
 * look. The settings tests write values, point Prefs at the same path again to force a fresh read
 * from disk, and compare what comes back; they also damage the file or block its folder to see how
 * loading and saving recover. Prefs, the scene registry and the log are shared by the whole
 * process, so the fixtures restore them and a test clears the log before it counts lines.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>

#include "engine/EngineFixture.h"
#include "platform/engine/Console.h"

using namespace sh;
namespace fs = std::filesystem;

namespace {

// Starts each test with two known scenes and leaves the registry empty. Tests can add scenes of
// their own after these two.
class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Build indices follow the order of registration, so older entries must go first: then "First"
    // is 0 and "Second" is 1. The functions run when a scene is loaded, not here.
    SceneManager::ClearRegistry();
    SceneManager::Register("First", [] { GameObject::Create("first thing"); });
    SceneManager::Register("Second", [] { GameObject::Create("second thing"); });
  }
  void TearDown() override {
    SceneManager::ClearRegistry();
    EngineTest::TearDown();
  }
};

TEST_F(SceneTest, LoadsAtEndOfFrameAndKeepsSurvivors) {
  EXPECT_TRUE(SceneManager::LoadScene("First"));
  // A true result only means that the request was accepted. No scene is active until the frame
  // ends.
  EXPECT_FALSE(SceneManager::GetActiveScene().valid());
  frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
  Ref<GameObject> keeper = &GameObject::Create("keeper");
  DontDestroyOnLoad(*keeper);
  // A Ref turns false once its object is destroyed, so it can be tested after the unload where a
  // plain pointer would dangle.
  Ref<GameObject> old = GameObject::Find("first thing");
  // Loads by build index this time, which must reach the same scene as its name would.
  SceneManager::LoadScene(1);
  frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_FALSE(old);
  EXPECT_TRUE(keeper);
  EXPECT_NE(GameObject::Find("second thing"), nullptr);
}

// Destroys another object and makes a new one while its scene is unloaded.
class Unloader : public Component {
 public:
  // May already be gone when OnDestroy runs, since the same unload destroys it; hence a Ref and
  // the test before it is used.
  Ref<GameObject> other;
  void OnDestroy() override {
    if (other) Destroy(other.get());
    GameObject::Create("made while unloading");
  }
};

TEST_F(SceneTest, DestructionStepsDuringAnUnloadLeaveNothingBehind) {
  SceneManager::Register("Busy", [] {
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    // Unloading "Busy" now destroys b twice over, once with the scene and once from a's OnDestroy,
    // and makes a new object while the old scene is being cleared.
    a.AddComponent<Unloader>().other = &b;
  });
  SceneManager::LoadScene("Busy");
  frames(1);
  SceneManager::LoadScene("First");
  // One frame does the switch; the others give destruction that was put off time to finish. The
  // object made during the unload must not survive into the new scene.
  frames(3);
  EXPECT_EQ(GameObject::Find("made while unloading"), nullptr);
  EXPECT_EQ(GameObject::Find("b"), nullptr);
  EXPECT_NE(GameObject::Find("first thing"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  // An index past the end is refused like an unknown name, and neither request leaves a load
  // pending for the next frame.
  EXPECT_FALSE(SceneManager::LoadScene(7));
  EXPECT_EQ(log().count("Scene 'Nowhere' is not in the build order"), 1);
  frames(1);
  EXPECT_FALSE(SceneManager::GetActiveScene().valid());
}

// Gives each test a settings path in a folder of its own. The folder is not created here, so a
// first save also has to make it.
class PrefsFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id and the test's name keep parallel runs apart. Leftovers of an earlier run
    // with the same id are deleted before use.
    dir_ = fs::temp_directory_path() / ("sh-prefs-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    path_ = (dir_ / "settings.json").string();
  }
  void TearDown() override {
    // Prefs lets go of the file before the folder is deleted, so nothing is written to it
    // afterwards and the next test starts from memory.
    Prefs::UseMemory();
    fs::remove_all(dir_);
    EngineTest::TearDown();
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(PrefsFileTest, ValuesRoundTripWithTheirTypes) {
  Prefs::UseFile(path_);
  Prefs::SetInt("Level", 3);
  Prefs::SetFloat("MusicSensitivity", 0.25f);
  Prefs::SetString("name", "a \"quoted\" text");
  frames(1);  // saved at the end of a frame that changed a value
  // Opening the same path again drops the values in memory and reads the file, so the checks below
  // see what was really stored, including the escaped quotes.
  Prefs::UseFile(path_);
  EXPECT_EQ(Prefs::GetInt("Level"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.25f);
  EXPECT_EQ(Prefs::GetString("name"), "a \"quoted\" text");
  // A key of another type reads as the default; absent keys read 0.
  EXPECT_EQ(Prefs::GetInt("MusicSensitivity"), 0);
  // Level was stored as an int. Reading it as a float does not convert 3 but returns the default
  // passed in, 7.
  EXPECT_EQ(Prefs::GetFloat("Level", 7.0f), 7.0f);
  EXPECT_EQ(Prefs::GetInt("Absent"), 0);
  EXPECT_FALSE(Prefs::HasKey("Absent"));
  EXPECT_EQ(Prefs::Describe("Level"), "Level = 3");
  EXPECT_EQ(Prefs::Describe("Absent"), "Absent absent");
  // The temporary file used for saving must not be left beside the real one.
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(PrefsFileTest, DamagedFileIsMovedAsideLoggedAndNeverOverwritten) {
  fs::create_directories(dir_);
  // Three ways to be unusable: not JSON at all, "values" of the wrong type, and a root that is not
  // an object. Each round puts the damage where the last round saved a good file.
  for (const char* content : {"{ not json", "{\"values\": [1]}", "[]"}) {
    { std::ofstream(path_) << content; }
    EXPECT_FALSE(Prefs::UseFile(path_)) << content;
    EXPECT_EQ(Prefs::GetInt("Level"), 0);
    // Saving after a failed load is the dangerous moment: it writes a new file at the path, and
    // must not touch the copy that was moved aside.
    Prefs::SetInt("Level", 1);
    Prefs::Save();
    // The damaged copy keeps its bytes.
    bool found = false;
    // Each round adds another damaged copy, so all of them are searched for this round's bytes.
    for (auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().find("damaged") == std::string::npos) continue;
      std::ifstream in(e.path());
      // The extra parentheses around the first iterator keep the compiler from reading this line
      // as a function declaration.
      std::string got((std::istreambuf_iterator<char>(in)), {});
      found = found || got == content;
    }
    EXPECT_TRUE(found) << content;
  }
  // One line per damaged file; neither the default reads nor the saves add more.
  EXPECT_EQ(log().lines().size(), 3u);
  EXPECT_NE(log().lines()[0].find("moved to"), std::string::npos);
}

TEST_F(PrefsFileTest, NonFiniteFloatsAreRefusedAndFailedSavesRetried) {
  Prefs::UseFile(path_);
  Prefs::SetFloat("MusicSensitivity", 0.5f);
  // A refused value leaves the earlier one in place, so the key still reads 0.5. A refused new key
  // is not created at all.
  Prefs::SetFloat("MusicSensitivity", std::nanf(""));
  Prefs::SetFloat("Other", INFINITY);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.5f);
  EXPECT_FALSE(Prefs::HasKey("Other"));
  // A file takes the folder's place: the save fails, is reported once (in the log, on standard
  // error and for the screen), and succeeds once the folder is back.
  fs::remove_all(dir_);
  { std::ofstream(dir_) << "in the way"; }
  ::testing::internal::CaptureStderr();
  // The folder's name now belongs to a regular file, so anything below it fails with "Not a
  // directory". The second failure must stay silent, or a full disk would fill the log on each
  // try.
  EXPECT_FALSE(Prefs::SaveIfChanged());
  EXPECT_FALSE(Prefs::SaveIfChanged());
  std::string told = ::testing::internal::GetCapturedStderr();
  // Taking the message also clears it, so the screen shows it once and the second call gets an
  // empty text.
  EXPECT_EQ(Prefs::TakeSaveProblem(), "Progress could not be saved: Not a directory");
  EXPECT_EQ(Prefs::TakeSaveProblem(), "");
  EXPECT_EQ(told, "settings could not be saved to " + path_ + ": Not a directory\n");
  fs::remove(dir_);
  // The values still count as changed after a failed save, so this call writes them without
  // another Set.
  EXPECT_TRUE(Prefs::SaveIfChanged());
  EXPECT_TRUE(Prefs::HasKey("MusicSensitivity"));
  Prefs::UseFile(path_);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.5f);
  int reported = 0;
  // Counts over the whole log, so a second report at any point of the test would show.
  for (auto& l : log().lines()) reported += l.find("could not be saved") != std::string::npos;
  EXPECT_EQ(reported, 1);
}

// Saves handed to the writer's thread land in the file, the newest last; one that fails is told
// once (when the main thread next looks) and tried again at the next save. Turning the writer off
// waits for what it holds.
TEST_F(PrefsFileTest, BackgroundSavesLandAndAFailedOneIsToldOnceAndRetried) {
  Prefs::UseFile(path_);
  Prefs::SaveInBackground(true);
  for (int i = 0; i < 10; ++i) {
    Prefs::SetInt("Level", i);
    // With the writer on, true means that no failure is known yet, not that the file is written.
    EXPECT_TRUE(Prefs::SaveIfChanged());
  }
  // Waits for the writer to finish, so the file can be read without a race. The result must be 9,
  // the last value set, even if saves in between were merged or skipped.
  Prefs::SaveInBackground(false);
  Prefs::UseFile(path_);
  EXPECT_EQ(Prefs::GetInt("Level"), 9);

  fs::remove_all(dir_);
  { std::ofstream(dir_) << "in the way"; }
  Prefs::SaveInBackground(true);
  Prefs::SetInt("UnlockLevel", 4);
  ::testing::internal::CaptureStderr();
  // The result is not checked: the save fails on the other thread, perhaps only after this call
  // has returned.
  Prefs::SaveIfChanged();
  // Must come before the captured output is read. Waiting for the writer is what makes the failure
  // known and reported on this thread.
  Prefs::SaveInBackground(false);
  std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, "settings could not be saved to " + path_ + ": Not a directory\n");
  EXPECT_EQ(Prefs::TakeSaveProblem(), "Progress could not be saved: Not a directory");
  fs::remove(dir_);
  Prefs::SaveInBackground(true);
  // The call hands over the save again but can only answer with the last known outcome, which was
  // a failure. Once the writer has been waited for, the next call returns true.
  EXPECT_FALSE(Prefs::SaveIfChanged()) << "saves were last known to fail";
  Prefs::SaveInBackground(false);
  EXPECT_TRUE(Prefs::SaveIfChanged()) << "nothing left to save";
  Prefs::UseFile(path_);
  EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 4);
  int reported = 0;
  for (auto& l : log().lines()) reported += l.find("could not be saved") != std::string::npos;
  EXPECT_EQ(reported, 1);
}

// JSON holds only UTF-8: other bytes in a key or a text are saved as U+FFFD instead of making
// the save throw at the end of a frame.
TEST_F(PrefsFileTest, TextsThatAreNotUtf8StillSave) {
  Prefs::UseFile(path_);
  // The byte FF occurs in no UTF-8 text. It is written as U+FFFD, which is the three bytes EF BF
  // BD expected below.
  Prefs::SetString("name", "ok\xff");
  Prefs::SetInt("key\xfe", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::UseFile(path_);
  EXPECT_EQ(Prefs::GetString("name"), "ok\xef\xbf\xbd");
  // A repaired key changes its name: after loading it is found under the replaced text.
  EXPECT_EQ(Prefs::GetInt("key\xef\xbf\xbd"), 1);
}

// Settings files as a hostile user could leave them: none hangs the game or is read whole.
TEST_F(PrefsFileTest, OnlyRegularFilesOfASaneSizeAreRead) {
  // Each case puts something different at the settings path; what names it in failure messages.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  // Opening a FIFO for reading would block until someone writes to it, so the kind of file must be
  // checked first. The directory is not empty, so it cannot simply be removed like a file and has
  // to be moved.
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a directory", [](const std::string& p) { fs::create_directories(p + "/inside"); }},
      {"a file over the bound",
       [](const std::string& p) {
         std::ofstream out(p);
         // Valid JSON with a good Level, so only its size can be the reason for refusing it. The
         // padding alone reaches the limit and the rest goes over it; if the file were read
         // anyway, Level would exist.
         out << "{\"values\": {\"Level\": {\"int\": 1}}, \"padding\": \"" << std::string(Prefs::kMaxFileBytes, 'x') << "\"}";
       }},
      {"text that does not parse", [](const std::string& p) { std::ofstream(p) << "{ \"values\": "; }},
  };
  for (const Case& c : cases) {
    // An empty folder for each case means that the first name for a moved file, ending in 1, is
    // free.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path_);
    log_->clear();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::UseFile(path_)) << c.what;
    std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Prefs::HasKey("Level")) << c.what;
    ASSERT_EQ(log().lines().size(), 1u) << c.what;
    EXPECT_NE(log().lines()[0].find("moved to " + path_ + ".damaged-1"), std::string::npos) << log().lines()[0];
    EXPECT_EQ(told, log().lines()[0] + "\n") << c.what;
    // symlink_status looks at the entry itself and does not follow links, so this shows that the
    // path is really vacant after the move.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path_))) << c.what;
    // The path must be usable again at once: the next save makes an ordinary file where the odd
    // one was.
    Prefs::SetInt("Level", 2);
    EXPECT_TRUE(Prefs::Save()) << c.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_))) << c.what;
  }
}

// A file that parses keeps every good key; each bad one falls back alone and is reported once.
TEST_F(PrefsFileTest, StoredValuesAreMendedKeyByKey) {
  // One stored entry and what must be left of it: a mended value, or "absent" if the key was
  // dropped.
  struct Case {
    const char* entry;  // the stored JSON of one key
    const char* reads;  // Describe() after loading
  };
  // Some keys are pulled to their nearest limit, such as 99 to 10 for UnlockLevel, while a Level
  // out of range is dropped. A value of the wrong type is dropped too. Very large numbers must not
  // wrap: 18446744073709551615 as a signed number would be -1 and give 0 instead of 10, 4294967296
  // would become 0 in 32 bits, and 1e39 is beyond the largest float.
  const Case cases[] = {
      {R"("UnlockLevel": {"int": -5})", "UnlockLevel = 0"},
      {R"("UnlockLevel": {"int": 99})", "UnlockLevel = 10"},
      {R"("UnlockLevel": {"int": 18446744073709551615})", "UnlockLevel = 10"},
      {R"("Level": {"int": 12})", "Level absent"},
      {R"("Level": {"int": -1})", "Level absent"},
      {R"("Level": {"float": 3.0})", "Level absent"},
      {R"("Level": {"int": "three"})", "Level absent"},
      {R"("Level": 3)", "Level absent"},
      {R"("UnlockWeapon": {"int": 7})", "UnlockWeapon = 4"},
      {R"("TotalCash": {"int": -100})", "TotalCash = 0"},
      {R"("totalScore": {"int": -2147483648})", "totalScore = 0"},
      {R"("MusicSensitivity": {"float": 1e39})", "MusicSensitivity absent"},
      {R"("MusicSensitivity": {"float": 7.5})", "MusicSensitivity = 1"},
      {R"("MusicSensitivity": {"int": 1})", "MusicSensitivity absent"},
      {R"("FirstTime": {"string": "yes"})", "FirstTime absent"},
      {R"("SomePackageKey": {"int": 4294967296})", "SomePackageKey absent"},
      {R"("SomePackageKey": {"float": -1e300})", "SomePackageKey absent"},
  };
  fs::create_directories(dir_);
  for (const Case& c : cases) {
    {
      // Two good keys follow the bad one, so the checks below show that they survive it.
      std::ofstream(path_) << R"({"format": "savanna-hunt settings", "version": 1, "values": {)" << c.entry
                           << R"(, "Next": {"int": 1}, "name": {"string": "kept"}}})";
    }
    log_->clear();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Prefs::UseFile(path_)) << c.entry;
    std::string told = ::testing::internal::GetCapturedStderr();
    // Cuts the key out of the entry: for "Level" the closing quote is at index 6, so 5 characters
    // are taken from index 1.
    std::string key = std::string(c.entry).substr(1, std::string(c.entry).find('"', 1) - 1);
    EXPECT_EQ(Prefs::Describe(key), c.reads) << c.entry;
    EXPECT_EQ(Prefs::GetInt("Next"), 1) << c.entry;
    EXPECT_EQ(Prefs::GetString("name"), "kept") << c.entry;
    ASSERT_EQ(log().lines().size(), 1u) << c.entry;
    // rfind with position 0 can only match at the start, so this tests that the line begins with
    // the key's name.
    EXPECT_EQ(log().lines()[0].rfind("settings: key \"" + key + "\" ", 0), 0u) << log().lines()[0];
    EXPECT_EQ(told, log().lines()[0] + "\n");
    // The mended file is written back, so the next start has nothing to report.
    EXPECT_TRUE(Prefs::SaveIfChanged());
    // Loading the file a second time must be silent, which proves that the mended value went to
    // disk and not just to memory.
    log_->clear();
    EXPECT_TRUE(Prefs::UseFile(path_));
    EXPECT_TRUE(log().lines().empty()) << c.entry;
    // Mending happens in place. Moving the file aside is kept for files that cannot be used at
    // all.
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.damaged-1")) << c.entry;
  }
}

// What the game itself writes loads unchanged, with nothing reported and nothing to save.
TEST_F(PrefsFileTest, FilesTheGameWritesLoadUnchanged) {
  Prefs::UseFile(path_);
  Prefs::SetInt("Level", 9);
  // Several values sit on the edge of what is accepted, such as 10, 4, the largest int and 0.0, so
  // a limit set one too tight would show as a log line here.
  Prefs::SetInt("UnlockLevel", 10);
  Prefs::SetInt("UnlockWeapon", 4);
  Prefs::SetInt("totalScore", 2147483647);
  Prefs::SetInt("FirstTime", 1);
  Prefs::SetFloat("MusicSensitivity", 0.3f);
  Prefs::SetFloat("SoundSensitivity", 0.0f);
  Prefs::SetString("RemoveAds", "no");
  ASSERT_TRUE(Prefs::Save());
  std::ifstream in(path_);
  std::string before((std::istreambuf_iterator<char>(in)), {});
  log_->clear();
  EXPECT_TRUE(Prefs::UseFile(path_));
  EXPECT_TRUE(log().lines().empty());
  EXPECT_EQ(Prefs::Describe("UnlockLevel"), "UnlockLevel = 10");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.3f);
  Prefs::SetInt("Level", 9);  // the same value: nothing changes
  // True also when there is nothing to write.
  EXPECT_TRUE(Prefs::SaveIfChanged());
  std::ifstream again(path_);
  // The bytes are compared and not just the values, so a needless rewrite in another format would
  // be noticed.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
}

// A save goes to a file of its own making: a symlink or file at any temporary name is never
// written through, and temporaries left by a killed save are cleared at start.
TEST_F(PrefsFileTest, SavesCannotBeRedirected) {
  fs::create_directories(dir_);
  // Stands for a file outside the settings. The links below point to it, and its text must be
  // unchanged at the end.
  fs::path victim = dir_ / "victim";
  { std::ofstream(victim) << "precious"; }
  fs::create_symlink(victim, dir_ / "settings.json.tmp");
  fs::create_symlink(victim, dir_ / "settings.json.tmp-Ab12Cd");
  { std::ofstream(dir_ / "settings.json.tmp-zzzzzz") << "left by a killed save"; }
  { std::ofstream(dir_ / "settings.json.tmp-notours-at-all") << "kept"; }
  // There is no settings file yet, and that counts as a good start. The call also clears old
  // temporaries.
  EXPECT_TRUE(Prefs::UseFile(path_));
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Names with the plain ending or a suffix of six characters are removed; the longer suffix does
  // not fit the pattern and is kept. Deleting the links leaves their target alone. The names are
  // sorted because a directory is listed in no fixed order.
  EXPECT_EQ(names, (std::vector<std::string>{"settings.json.tmp-notours-at-all", "victim"}));
  for (int i = 0; i < 20; ++i) {
    // The remainder keeps Level between 0 and 9, and each round differs from the last, so every
    // save has something new to write.
    Prefs::SetInt("Level", i % 10);
    ASSERT_TRUE(Prefs::Save());
  }
  std::ifstream in(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "precious");
  // A settings file that is itself a symlink is replaced, not written through.
  fs::remove(path_);
  fs::create_symlink(victim, path_);
  Prefs::SetInt("Level", 3);
  ASSERT_TRUE(Prefs::Save());
  // The entry at the path must now be a file of its own. Following the link with status() would
  // have found a regular file in either case.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
  std::ifstream still(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(still)), {}), "precious");
  // Whatever mode the temporary file had, the finished one is readable by all and writable by its
  // owner.
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms(0644));
}

TEST(ConsoleLanguageTest, TokenizesQuotesCommentsAndInstanceNumbers) {
  // A # after a space starts a comment, while the one inside a word in the next check belongs to
  // the instance number. Quotes keep two words together and are not part of the token.
  EXPECT_EQ(Console::tokenize(R"(expect log "two words" 2 # trailing)"),
            (std::vector<std::string>{"expect", "log", "two words", "2"}));
  EXPECT_EQ(Console::tokenize("get LevelTriggers#1.levelvalue"),
            (std::vector<std::string>{"get", "LevelTriggers#1.levelvalue"}));
  // Empty quotes still make a token, so a command can be given an empty text.
  EXPECT_EQ(Console::tokenize(R"(text "")"), (std::vector<std::string>{"text", ""}));
  // Numbers are compared with a small tolerance: a difference of 0.00001 passes and 0.001 does
  // not. For vectors this holds for each component.
  EXPECT_TRUE(Console::sameValue("1", Value(1.00001f)));
  EXPECT_FALSE(Console::sameValue("1", Value(1.001f)));
  EXPECT_TRUE(Console::sameValue("1234.5678", Value(1234.5678f)));  // not the printed "1234.57"
  EXPECT_TRUE(Console::sameValue("3", Value(3)));
  EXPECT_FALSE(Console::sameValue("3.5", Value(3)));
  EXPECT_TRUE(Console::sameValue("0 1 2", Value(Vec3(0, 1.00001f, 2))));
  EXPECT_FALSE(Console::sameValue("abc", Value(std::string("abd"))));
  EXPECT_FALSE(Console::sameValue("1", Value(std::string("1.0"))));  // texts compare exactly
  // Text that is not a finite number gives no value at all, and one bad component is enough to
  // refuse a whole vector.
  EXPECT_FALSE(parseValue(ValueType::Float, "nan"));
  EXPECT_FALSE(parseValue(ValueType::Vec3, "0 inf 0"));
}

}  // namespace
