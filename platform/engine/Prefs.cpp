#include "platform/engine/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

namespace sh {
namespace {

using Stored = std::variant<int, float, std::string>;

struct Store {
  std::map<std::string, Stored> values;
  std::string path;  // empty: memory only
  bool changed = false;
  bool saveFailing = false;  // the last save failed and was reported
  std::string saveProblem;   // for the player's screen, until taken
};

Store& store() {
  static Store s;
  return s;
}

void settleBackgroundSaves();

template <class T>
const T* lookup(const std::string& key) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

void put(const std::string& key, Stored v) {
  auto& s = store();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == v) return;
  s.values[key] = std::move(v);
  s.changed = true;
}

nlohmann::json toJson() {
  nlohmann::json values = nlohmann::json::object();
  for (auto& [k, v] : store().values) {
    if (auto* i = std::get_if<int>(&v)) values[k] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&v)) values[k] = {{"float", *f}};
    else values[k] = {{"string", std::get<std::string>(v)}};
  }
  return {{"format", "savanna-hunt settings"}, {"version", 1}, {"values", values}};
}

// What a known key must hold when read from a file (see Prefs::DeclareInt).
struct Rule {
  enum Kind { Int, Float } kind;
  double min, max;
  Prefs::OutOfRange mend;
};

std::map<std::string, Rule>& rules() {
  static std::map<std::string, Rule> r;
  return r;
}

// Told to the player: the log (where the game has one) and standard error, whatever the sinks.
void report(const std::string& line) {
  Log::Write(line);
  std::cerr << line << std::endl;
}

std::string number(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, v == std::trunc(v) && std::fabs(v) < 1e18 ? "%.0f" : "%.9g", v);
  return buf;
}

// Turns one stored entry into a value the game may read, mending it by the key's rule; returns
// nothing (and says why) when the key must fall back to its default.
std::optional<Stored> decodeEntry(const std::string& key, const nlohmann::json& v, std::string& problem) {
  if (!v.is_object() || v.size() != 1) {
    problem = "held no value the game can read; dropped";
    return std::nullopt;
  }
  auto rule = rules().find(key);
  const Rule* r = rule == rules().end() ? nullptr : &rule->second;
  const char* storedType = v.contains("int") ? "an int" : v.contains("float") ? "a float" : "a text";
  auto wrongType = [&](const char* want) {
    problem = std::string("held ") + storedType + " where " + want + " belongs; reset to its default";
    return std::nullopt;
  };
  // Clamps or drops a number outside the rule's range.
  auto inRange = [&](double& d) {
    if (!r || (d >= r->min && d <= r->max)) return true;
    if (r->mend == Prefs::OutOfRange::Reset) {
      problem = "was " + number(d) + ", outside " + number(r->min) + " to " + number(r->max) + "; reset to its default";
      return false;
    }
    double clamped = std::clamp(d, r->min, r->max);
    problem = "was " + number(d) + ", outside " + number(r->min) + " to " + number(r->max) + "; it now reads " +
              number(clamped);
    d = clamped;
    return true;
  };

  if (v.contains("int") && v["int"].is_number_integer()) {
    if (r && r->kind != Rule::Int) return wrongType("a float");
    const auto& n = v["int"];
    // Saturated first, so that a huge stored number is out of range rather than wrapped round.
    double d = n.is_number_unsigned() ? static_cast<double>(std::min<std::uint64_t>(n.get<std::uint64_t>(), INT64_MAX))
                                      : static_cast<double>(n.get<std::int64_t>());
    if (!r && (d < INT32_MIN || d > INT32_MAX)) {
      problem = "was " + number(d) + ", too large for an int; dropped";
      return std::nullopt;
    }
    if (!inRange(d)) return std::nullopt;
    return Stored(static_cast<int>(d));
  }
  if (v.contains("float") && v["float"].is_number()) {
    if (r && r->kind != Rule::Float) return wrongType("an int");
    double d = v["float"].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      problem = "was not a finite number; reset to its default";
      return std::nullopt;
    }
    if (!inRange(d)) return std::nullopt;
    return Stored(static_cast<float>(d));
  }
  if (v.contains("string") && v["string"].is_string()) {
    if (r) return wrongType(r->kind == Rule::Int ? "an int" : "a float");
    return Stored(v["string"].get<std::string>());
  }
  problem = "held no value the game can read; dropped";
  return std::nullopt;
}

// Throws on anything that is not a settings file of ours; mends single keys, reporting each.
std::map<std::string, Stored> fromJson(const nlohmann::json& j, bool& mended) {
  if (!j.is_object() || !j.contains("values")) throw std::runtime_error("not a settings file");
  const auto& values = j["values"];
  if (!values.is_object()) throw std::runtime_error("values is not an object");
  std::map<std::string, Stored> out;
  for (auto& [k, v] : values.items()) {
    std::string problem;
    std::optional<Stored> got = decodeEntry(k, v, problem);
    if (got) out[k] = std::move(*got);
    if (!problem.empty()) {
      report("settings: key \"" + k + "\" " + problem);
      mended = true;
    }
  }
  return out;
}

std::string moveAside(const std::string& path) {
  namespace fs = std::filesystem;
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
    fs::rename(path, target, ec);
    if (!ec) return target;
    break;
  }
  return "";
}

enum class ReadResult { Missing, Read, Refused };

// Reads the whole file without ever blocking: anything but a regular file of a sane size is
// refused (a FIFO or a device would hang the game, a huge file would eat its memory).
ReadResult readSettingsFile(const std::string& path, std::string& text, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    why = std::strerror(errno);
    return ReadResult::Refused;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    return ReadResult::Refused;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return ReadResult::Refused;
  }
  const std::string tooLarge = "larger than " + std::to_string(Prefs::kMaxFileBytes / 1024) + " KB";
  if (st.st_size > Prefs::kMaxFileBytes) {
    why = tooLarge;
    return ReadResult::Refused;
  }
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return ReadResult::Refused;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > static_cast<size_t>(Prefs::kMaxFileBytes)) {  // it grew while being read
      why = tooLarge;
      return ReadResult::Refused;
    }
  }
  return ReadResult::Read;
}

// Saves write FILE.tmp-XXXXXX (older versions wrote FILE.tmp); one left by a killed save is ours
// to remove. Only the name is removed: a symlink's target is never touched.
void removeLeftoverTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path file(path);
  fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string base = file.filename().string() + ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    bool ours = name == base || (name.size() == base.size() + 7 && name.compare(0, base.size() + 1, base + "-") == 0);
    if (!ours) continue;
    auto type = it->symlink_status(ec).type();
    if (type == fs::file_type::regular || type == fs::file_type::symlink) fs::remove(it->path(), ec);
    ec.clear();
  }
}

}  // namespace

int Prefs::GetInt(const std::string& key, int d) {
  const int* v = lookup<int>(key);
  return v ? *v : d;
}
float Prefs::GetFloat(const std::string& key, float d) {
  const float* v = lookup<float>(key);
  return v ? *v : d;
}
std::string Prefs::GetString(const std::string& key, const std::string& d) {
  const std::string* v = lookup<std::string>(key);
  return v ? *v : d;
}
void Prefs::SetInt(const std::string& key, int value) { put(key, value); }
void Prefs::SetFloat(const std::string& key, float value) {
  // The file cannot hold them, and one would make the whole file unreadable next time.
  if (!std::isfinite(value)) {
    Log::Write("settings: refused a value that is not a finite number for " + key);
    return;
  }
  put(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) { put(key, value); }
bool Prefs::HasKey(const std::string& key) { return store().values.count(key) > 0; }

void Prefs::DeleteKey(const std::string& key) {
  if (store().values.erase(key)) store().changed = true;
}

void Prefs::DeleteAll() {
  if (!store().values.empty()) store().changed = true;
  store().values.clear();
}

std::string Prefs::TypeOf(const std::string& key) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return "";
  return std::holds_alternative<int>(it->second) ? "int" : std::holds_alternative<float>(it->second) ? "float" : "string";
}

std::string Prefs::Describe(const std::string& key) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return key + " absent";
  std::ostringstream out;
  out << key << " = ";
  if (auto* i = std::get_if<int>(&it->second)) out << *i;
  else if (auto* f = std::get_if<float>(&it->second)) out << formatNumber(*f);
  else out << std::get<std::string>(it->second);
  return out.str();
}

void Prefs::UseMemory() {
  settleBackgroundSaves();
  store().values.clear();
  store().path.clear();
  store().changed = false;
  store().saveFailing = false;
  store().saveProblem.clear();
}

void Prefs::DeclareInt(const std::string& key, int min, int max, OutOfRange mend) {
  rules()[key] = Rule{Rule::Int, static_cast<double>(min), static_cast<double>(max), mend};
}

void Prefs::DeclareFloat(const std::string& key, float min, float max, OutOfRange mend) {
  rules()[key] = Rule{Rule::Float, static_cast<double>(min), static_cast<double>(max), mend};
}

bool Prefs::UseFile(const std::string& path) {
  namespace fs = std::filesystem;
  UseMemory();
  auto& s = store();
  s.path = path;
  s.saveFailing = false;
  s.saveProblem.clear();
  std::error_code ec;
  fs::path dir = fs::path(path).parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);
  removeLeftoverTemporaries(path);
  std::string text, why;
  ReadResult read = readSettingsFile(path, text, why);
  if (read == ReadResult::Missing) return true;
  if (read == ReadResult::Read) {
    try {
      bool mended = false;
      s.values = fromJson(nlohmann::json::parse(text), mended);
      s.changed = mended;  // the mended file is written back at the next save
      return true;
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  std::string aside = moveAside(path);
  if (aside.empty()) {
    // Could not move it: keep it untouched and do not write over it this run.
    report("settings file " + path + " is damaged (" + why + ") and could not be moved aside; settings will not be saved this run");
    s.path.clear();
  } else {
    report("settings file " + path + " is damaged (" + why + "); moved to " + aside + ", starting with fresh settings");
  }
  s.values.clear();
  return false;
}

const std::string& Prefs::filePath() { return store().path; }

namespace {
bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void syncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes the text to a new file of a unique name in the store's folder (created exclusively, so
// nothing already there, a symlink included, is ever written through), makes it durable and
// renames it over the store. On failure nothing is left behind and `why` says what went wrong.
bool replaceFile(const std::string& path, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  std::string dir = fs::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  std::error_code made;
  fs::create_directories(dir, made);
  std::string name = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    // A folder that could not be made says why better than its absence does.
    why = errno == ENOENT && made ? made.message() : std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(name.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(name.c_str());
    why = std::strerror(err);
    return false;
  }
  syncFolder(dir);
  return true;
}

// Writes saves on a thread of its own, so that a slow disk never holds up a frame. A save asked
// for while another is being written waits, replacing any older one still waiting: only the
// newest text matters.
class BackgroundWriter {
 public:
  ~BackgroundWriter() { stop(); }
  void start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    quit_ = false;
    thread_ = std::thread([this] { loop(); });
  }
  // Writes what is waiting, then ends the thread.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool running() {
    std::lock_guard lock(mutex_);
    return thread_.joinable();
  }
  void submit(std::string path, std::string text) {
    {
      std::lock_guard lock(mutex_);
      waiting_ = Job{std::move(path), std::move(text)};
    }
    wake_.notify_all();
  }
  // Until nothing waits or is being written.
  void wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !busy_; });
  }
  // How the writes that ended since the last call went: none ended, or "" when the last one
  // succeeded, or why it failed.
  std::optional<std::string> takeOutcome() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
  }

 private:
  struct Job {
    std::string path, text;
  };
  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return waiting_ || quit_; });
      if (!waiting_) break;
      Job job = std::move(*waiting_);
      waiting_.reset();
      busy_ = true;
      lock.unlock();
      std::string why;
      bool ok = replaceFile(job.path, job.text, why);
      lock.lock();
      busy_ = false;
      outcome_ = ok ? std::string() : why;
      idle_.notify_all();
    }
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::thread thread_;
  bool quit_ = false, busy_ = false;
  std::optional<Job> waiting_;
  std::optional<std::string> outcome_;
};

BackgroundWriter& writer() {
  static BackgroundWriter w;
  return w;
}

std::string storeText() { return toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"; }

// A failed save is told once and leaves the store changed, so the next save tries again.
bool noteSaveOutcome(const std::string& why) {
  auto& s = store();
  if (why.empty()) {
    s.saveFailing = false;
    return true;
  }
  if (!s.saveFailing) {
    report("settings could not be saved to " + s.path + ": " + why);
    s.saveProblem = "Progress could not be saved: " + why;
  }
  s.saveFailing = true;
  s.changed = true;
  return false;
}

// Takes in how the background saves since the last look went.
void collectBackgroundSaves() {
  if (std::optional<std::string> outcome = writer().takeOutcome()) noteSaveOutcome(*outcome);
}

// Waits for the background saves to end (before the store is written at once or changes file).
void settleBackgroundSaves() {
  writer().wait();
  collectBackgroundSaves();
}
}  // namespace

bool Prefs::SaveIfChanged() {
  collectBackgroundSaves();
  auto& s = store();
  if (!s.changed) return true;
  if (s.path.empty() || !writer().running()) return Save();
  s.changed = false;
  writer().submit(s.path, storeText());
  return !s.saveFailing;
}

bool Prefs::Save() {
  settleBackgroundSaves();
  auto& s = store();
  if (s.path.empty()) {
    s.changed = false;
    return true;
  }
  std::string why;
  s.changed = false;
  if (!replaceFile(s.path, storeText(), why)) return noteSaveOutcome(why);
  return noteSaveOutcome({});
}

void Prefs::SaveInBackground(bool on) {
  if (on) {
    writer().start();
  } else {
    writer().stop();
    collectBackgroundSaves();
  }
}

std::string Prefs::TakeSaveProblem() {
  collectBackgroundSaves();
  return std::exchange(store().saveProblem, std::string());
}

Prefs::DataDirChoice Prefs::ChooseDefaultDataDir() {
  if (const char* d = std::getenv("SAVANNA_HUNT_DATA"); d && *d) return {d, "SAVANNA_HUNT_DATA"};
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return {std::string(x) + "/savanna-hunt", "XDG_DATA_HOME"};
  if (const char* h = std::getenv("HOME"); h && *h) return {std::string(h) + "/.local/share/savanna-hunt", "HOME"};
  return {".savanna-hunt", "no HOME"};
}

std::string Prefs::DefaultDataDir() { return ChooseDefaultDataDir().dir; }

}  // namespace sh
