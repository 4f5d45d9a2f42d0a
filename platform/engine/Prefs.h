#pragma once
// The settings store: int, float and text values by case-sensitive key. An absent key, or a key
// holding another type, reads as the default. Kept as a JSON file in the user's data folder and
// saved atomically at the end of every frame that changed a value, and at exit.
#include <string>

namespace sh {

class Prefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // "KEY = VALUE" in the stored type, or "KEY absent".
  static std::string Describe(const std::string& key);
  // Type name of a stored key ("int", "float", "string"), "" when absent.
  static std::string TypeOf(const std::string& key);

  // What a known key must hold when it is read from a file. A stored value of another type, or a
  // float that is not finite, is dropped (the key reads as its default). A number outside
  // [min, max] is clamped into it (Clamp) or dropped (Reset). Each mended key is reported once.
  // Values set while the game runs are stored as given.
  enum class OutOfRange { Clamp, Reset };
  static void DeclareInt(const std::string& key, int min, int max, OutOfRange mend);
  static void DeclareFloat(const std::string& key, float min, float max, OutOfRange mend);

  // Backing: memory only (tests, the default) or a file. A file that is not a regular file, is
  // larger than kMaxFileBytes or does not parse as a settings file is moved aside as
  // FILE.damaged-N and reported, and the store starts empty; returns false then. Temporary files
  // left by an interrupted save are removed.
  static constexpr long kMaxFileBytes = 1 << 20;
  static void UseMemory();
  static bool UseFile(const std::string& path);
  static const std::string& filePath();
  // Writes the file if anything changed since the last save. Returns false on a failed write,
  // which is reported once and tried again at the next save.
  static bool SaveIfChanged();
  static bool Save();
  // With it on, SaveIfChanged hands the file's text to a thread of its own and returns at once
  // (false only while saves are known to fail), so a slow disk never holds up a frame; a failed
  // background write is reported and retried like any other. Save, a change of backing and
  // turning it off wait for the writes under way. A window turns it on; off by default.
  static void SaveInBackground(bool on);
  // "Progress could not be saved: REASON" once after a save has started failing, for the player's
  // screen; "" otherwise.
  static std::string TakeSaveProblem();

  // The data folder: SAVANNA_HUNT_DATA, else $XDG_DATA_HOME/savanna-hunt, else
  // ~/.local/share/savanna-hunt (else .savanna-hunt in the working folder, with no HOME).
  static std::string DefaultDataDir();
  // The same folder and what chose it ("SAVANNA_HUNT_DATA", "XDG_DATA_HOME", "HOME", "no HOME").
  struct DataDirChoice {
    std::string dir, source;
  };
  static DataDirChoice ChooseDefaultDataDir();
};

}  // namespace sh
