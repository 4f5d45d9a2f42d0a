#include "platform/engine/Application.h"

#include <algorithm>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"

extern char** environ;

namespace sh {

namespace {
Application::UrlOpener& opener() {
  static Application::UrlOpener o;
  return o;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
// The address as it may appear in the log: control characters would forge extra lines.
std::string printable(const std::string& s) {
  std::string out = s;
  for (char& ch : out)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
  return out;
}
}  // namespace

bool Application::IsOpenableUrl(const std::string& url) {
  size_t rest;
  if (startsWithNoCase(url, "https://")) rest = 8;
  else if (startsWithNoCase(url, "http://")) rest = 7;
  else return false;
  if (url.size() == rest) return false;  // no host
  for (unsigned char ch : url)
    if (ch <= 0x20 || ch == 0x7f) return false;  // would split the log line or the argument
  return true;
}

bool Application::OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Write(url.empty() ? std::string("open url refused: empty address")
                           : "open url refused (only http and https links open): " + printable(url));
    return false;
  }
  if (opener()) opener()(url);
  else Log::Write("open url: " + url);
  return true;
}

void Application::SetUrlOpener(UrlOpener o) { opener() = std::move(o); }

void Application::OpenWithSystemOpener(const std::string& url) {
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Write("open url failed: " + std::string(std::strerror(rc)));
    return;
  }
  // The opener may run the browser in the foreground: never wait for it in the frame. Openers of
  // earlier links that have ended are reaped here, so none lingers for long.
  static std::vector<pid_t> running;
  running.push_back(pid);
  running.erase(std::remove_if(running.begin(), running.end(),
                               [](pid_t p) {
                                 int status = 0;
                                 return waitpid(p, &status, WNOHANG) != 0;
                               }),
                running.end());
}

}  // namespace sh
