#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/EngineFixture.h"
#include "platform/engine/Console.h"

using namespace sh;
namespace fs = std::filesystem;

namespace {

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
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
  EXPECT_FALSE(SceneManager::GetActiveScene().valid());
  frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
  Ref<GameObject> keeper = &GameObject::Create("keeper");
  DontDestroyOnLoad(*keeper);
  Ref<GameObject> old = GameObject::Find("first thing");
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
    a.AddComponent<Unloader>().other = &b;
  });
  SceneManager::LoadScene("Busy");
  frames(1);
  SceneManager::LoadScene("First");
  frames(3);
  EXPECT_EQ(GameObject::Find("made while unloading"), nullptr);
  EXPECT_EQ(GameObject::Find("b"), nullptr);
  EXPECT_NE(GameObject::Find("first thing"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_FALSE(SceneManager::LoadScene(7));
  EXPECT_EQ(log().count("Scene 'Nowhere' is not in the build order"), 1);
  frames(1);
  EXPECT_FALSE(SceneManager::GetActiveScene().valid());
}

class PrefsFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = fs::temp_directory_path() / ("sh-prefs-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    path_ = (dir_ / "settings.json").string();
  }
  void TearDown() override {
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
  Prefs::UseFile(path_);
  EXPECT_EQ(Prefs::GetInt("Level"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.25f);
  EXPECT_EQ(Prefs::GetString("name"), "a \"quoted\" text");
  // A key of another type reads as the default; absent keys read 0.
  EXPECT_EQ(Prefs::GetInt("MusicSensitivity"), 0);
  EXPECT_EQ(Prefs::GetFloat("Level", 7.0f), 7.0f);
  EXPECT_EQ(Prefs::GetInt("Absent"), 0);
  EXPECT_FALSE(Prefs::HasKey("Absent"));
  EXPECT_EQ(Prefs::Describe("Level"), "Level = 3");
  EXPECT_EQ(Prefs::Describe("Absent"), "Absent absent");
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(PrefsFileTest, DamagedFileIsMovedAsideLoggedAndNeverOverwritten) {
  fs::create_directories(dir_);
  for (const char* content : {"{ not json", "{\"values\": {\"Level\": {\"int\": \"three\"}}}", "[]"}) {
    { std::ofstream(path_) << content; }
    EXPECT_FALSE(Prefs::UseFile(path_)) << content;
    EXPECT_EQ(Prefs::GetInt("Level"), 0);
    Prefs::SetInt("Level", 1);
    Prefs::Save();
    // The damaged copy keeps its bytes.
    bool found = false;
    for (auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().find("damaged") == std::string::npos) continue;
      std::ifstream in(e.path());
      std::string got((std::istreambuf_iterator<char>(in)), {});
      found = found || got == content;
    }
    EXPECT_TRUE(found) << content;
  }
  EXPECT_EQ(log().lines().size(), 3u);
  EXPECT_NE(log().lines()[0].find("moved to"), std::string::npos);
}

TEST_F(PrefsFileTest, NonFiniteFloatsAreRefusedAndFailedSavesRetried) {
  Prefs::UseFile(path_);
  Prefs::SetFloat("MusicSensitivity", 0.5f);
  Prefs::SetFloat("MusicSensitivity", std::nanf(""));
  Prefs::SetFloat("Other", INFINITY);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.5f);
  EXPECT_FALSE(Prefs::HasKey("Other"));
  // The folder disappears: the save fails once, is reported once, and succeeds when it is back.
  fs::remove_all(dir_);
  EXPECT_FALSE(Prefs::SaveIfChanged());
  EXPECT_FALSE(Prefs::SaveIfChanged());
  fs::create_directories(dir_);
  EXPECT_TRUE(Prefs::SaveIfChanged());
  Prefs::UseFile(path_);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicSensitivity"), 0.5f);
  int reported = 0;
  for (auto& l : log().lines()) reported += l.find("could not be saved") != std::string::npos;
  EXPECT_EQ(reported, 1);
}

TEST(ConsoleLanguageTest, TokenizesQuotesCommentsAndInstanceNumbers) {
  EXPECT_EQ(Console::tokenize(R"(expect log "two words" 2 # trailing)"),
            (std::vector<std::string>{"expect", "log", "two words", "2"}));
  EXPECT_EQ(Console::tokenize("get LevelTriggers#1.levelvalue"),
            (std::vector<std::string>{"get", "LevelTriggers#1.levelvalue"}));
  EXPECT_EQ(Console::tokenize(R"(text "")"), (std::vector<std::string>{"text", ""}));
  EXPECT_TRUE(Console::sameValue("1", Value(1.00001f)));
  EXPECT_FALSE(Console::sameValue("1", Value(1.001f)));
  EXPECT_TRUE(Console::sameValue("1234.5678", Value(1234.5678f)));  // not the printed "1234.57"
  EXPECT_TRUE(Console::sameValue("3", Value(3)));
  EXPECT_FALSE(Console::sameValue("3.5", Value(3)));
  EXPECT_TRUE(Console::sameValue("0 1 2", Value(Vec3(0, 1.00001f, 2))));
  EXPECT_FALSE(Console::sameValue("abc", Value(std::string("abd"))));
  EXPECT_FALSE(Console::sameValue("1", Value(std::string("1.0"))));  // texts compare exactly
  EXPECT_FALSE(parseValue(ValueType::Float, "nan"));
  EXPECT_FALSE(parseValue(ValueType::Vec3, "0 inf 0"));
}

}  // namespace

namespace {
TEST(LogTest, FileSinkAppendsEveryLine) {
  std::string path = (std::filesystem::temp_directory_path() / ("sh-log-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(path);
  ASSERT_TRUE(sh::Log::AddFileSink(path));
  sh::Log::Write("Complete");
  sh::Log::Write("totaltarget0");
  sh::Log::RemoveAllSinks();
  std::ifstream in(path);
  std::string a, b;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(a, "Complete");
  EXPECT_EQ(b, "totaltarget0");
  std::filesystem::remove(path);
  EXPECT_FALSE(sh::Log::AddFileSink("/nonexistent-dir/x/log"));
}
}  // namespace
