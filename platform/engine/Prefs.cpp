#include "platform/engine/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace sh {
namespace {

using Stored = std::variant<int, float, std::string>;

struct Store {
  std::map<std::string, Stored> values;
  std::string path;  // empty: memory only
  bool changed = false;
  bool saveFailing = false;  // the last save failed and was reported
};

Store& store() {
  static Store s;
  return s;
}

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

// Throws on anything that is not a settings file of ours.
std::map<std::string, Stored> fromJson(const nlohmann::json& j) {
  std::map<std::string, Stored> out;
  const auto& values = j.at("values");
  if (!values.is_object()) throw std::runtime_error("values is not an object");
  for (auto& [k, v] : values.items()) {
    if (!v.is_object() || v.size() != 1) throw std::runtime_error("bad entry for key " + k);
    if (v.contains("int") && v["int"].is_number_integer()) {
      long long n = v["int"].get<long long>();
      if (n < INT32_MIN || n > INT32_MAX) throw std::runtime_error("int out of range for key " + k);
      out[k] = static_cast<int>(n);
    } else if (v.contains("float") && v["float"].is_number()) {
      out[k] = v["float"].get<float>();
    } else if (v.contains("string") && v["string"].is_string()) {
      out[k] = v["string"].get<std::string>();
    } else {
      throw std::runtime_error("bad entry for key " + k);
    }
  }
  return out;
}

std::string moveAside(const std::string& path) {
  namespace fs = std::filesystem;
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (!ec) return target;
    break;
  }
  return "";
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
  else if (auto* f = std::get_if<float>(&it->second)) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
    out << buf;
  } else out << std::get<std::string>(it->second);
  return out.str();
}

void Prefs::UseMemory() {
  store().values.clear();
  store().path.clear();
  store().changed = false;
}

bool Prefs::UseFile(const std::string& path) {
  namespace fs = std::filesystem;
  UseMemory();
  store().path = path;
  std::error_code ec;
  fs::path dir = fs::path(path).parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (!fs::exists(path, ec)) return true;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be read");
    nlohmann::json j = nlohmann::json::parse(in);
    store().values = fromJson(j);
    return true;
  } catch (const std::exception& e) {
    std::string aside = moveAside(path);
    if (aside.empty()) {
      // Could not move it: keep it untouched and do not write over it this run.
      Log::Write("settings file " + path + " is damaged (" + e.what() + ") and could not be moved aside; settings will not be saved this run");
      store().path.clear();
    } else {
      Log::Write("settings file " + path + " is damaged (" + e.what() + "); moved to " + aside + ", starting with fresh settings");
    }
    store().values.clear();
    return false;
  }
}

const std::string& Prefs::filePath() { return store().path; }

bool Prefs::SaveIfChanged() {
  if (!store().changed) return true;
  return Save();
}

namespace {
// Writes the whole text and makes it durable before the caller renames it into place.
bool writeDurably(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

void syncFolder(const std::string& file) {
  std::string dir = std::filesystem::path(file).parent_path().string();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

bool Prefs::Save() {
  auto& s = store();
  if (s.path.empty()) {
    s.changed = false;
    return true;
  }
  // On failure the store stays changed, so the next frame tries again; one line says so.
  auto fail = [&s](const std::string& why) {
    if (!s.saveFailing) Log::Write("settings could not be saved to " + s.path + why);
    s.saveFailing = true;
    return false;
  };
  std::string tmp = s.path + ".tmp";
  if (!writeDurably(tmp, toJson().dump(2) + "\n")) return fail("");
  std::error_code ec;
  std::filesystem::rename(tmp, s.path, ec);
  if (ec) return fail(": " + ec.message());
  syncFolder(s.path);
  s.changed = false;
  s.saveFailing = false;
  return true;
}

Prefs::DataDirChoice Prefs::ChooseDefaultDataDir() {
  if (const char* d = std::getenv("SAVANNA_HUNT_DATA"); d && *d) return {d, "SAVANNA_HUNT_DATA"};
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return {std::string(x) + "/savanna-hunt", "XDG_DATA_HOME"};
  if (const char* h = std::getenv("HOME"); h && *h) return {std::string(h) + "/.local/share/savanna-hunt", "HOME"};
  return {".savanna-hunt", "no HOME"};
}

std::string Prefs::DefaultDataDir() { return ChooseDefaultDataDir().dir; }

}  // namespace sh
