// The log's file sink: every line appended, the file kept under its limit without losing the
// run's first lines, and a file that cannot be opened or moved never stopping the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"

using namespace sh;
namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sh-log-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_ = dir_ / "hunt.log";
    aside_ = dir_ / "hunt.log.1";
  }
  void TearDown() override {
    Log::RemoveAllSinks();
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  fs::path dir_, log_, aside_;
};

TEST_F(LogFileTest, FileSinkAppendsEveryLine) {
  ASSERT_TRUE(Log::AddFileSink(log_.string()));
  Log::Write("Complete");
  Log::Write("totaltarget0");
  Log::RemoveAllSinks();
  EXPECT_EQ(contents(log_), "Complete\ntotaltarget0\n");
  ASSERT_TRUE(Log::AddFileSink(log_.string()));
  Log::Write("UnderWater");
  EXPECT_EQ(contents(log_), "Complete\ntotaltarget0\nUnderWater\n") << "a later run appends";
}

TEST_F(LogFileTest, AFileAlreadyAtItsLimitIsMovedAsideReplacingTheOlderOne) {
  writeFile(log_, std::string(70, 'x') + "\n");
  writeFile(aside_, "older run\n");
  ASSERT_TRUE(Log::AddFileSink(log_.string(), 64));
  Log::Write("Complete");
  EXPECT_EQ(contents(aside_), std::string(70, 'x') + "\n");
  EXPECT_EQ(contents(log_), "Complete\n");
}

// A run writing many times the limit: its first lines go aside with the first cut and stay
// there; later cuts begin the log afresh, which says so; nothing else is made.
TEST_F(LogFileTest, AFileGrowingPastItsLimitKeepsTheRunsFirstLinesAndItsLatest) {
  writeFile(log_, "earlier run\n");
  const std::uintmax_t limit = 200;
  ASSERT_TRUE(Log::AddFileSink(log_.string(), limit));
  for (int i = 0; i < 200; ++i) {
    Log::Write("line " + std::to_string(i));
    ASSERT_LE(fs::file_size(log_), limit) << "after line " << i;
  }
  std::string first = contents(aside_), latest = contents(log_);
  EXPECT_EQ(first.rfind("earlier run\nline 0\nline 1\n", 0), 0u) << first;
  EXPECT_EQ(latest.rfind("(log cut at 200 bytes; this run's first lines are in " + aside_.string() + ")\n", 0), 0u) << latest;
  EXPECT_NE(latest.find("line 199\n"), std::string::npos) << latest;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// What cannot be opened or moved at the start is refused with its reason and writes nothing.
TEST_F(LogFileTest, ALogThatCannotBeOpenedOrMovedIsRefusedWithItsReason) {
  writeFile(dir_ / "file", "in the way");
  std::string problem;
  EXPECT_FALSE(Log::AddFileSink((dir_ / "file" / "hunt.log").string(), Log::kFileLimit, &problem));
  EXPECT_EQ(problem, "Not a directory");

  fs::create_directory(dir_ / "folder.log");
  EXPECT_FALSE(Log::AddFileSink((dir_ / "folder.log").string(), Log::kFileLimit, &problem)) << "a folder in its place";

  writeFile(log_, std::string(100, 'x'));
  fs::create_directories(aside_ / "in the way");  // a folder with something in it cannot be replaced
  EXPECT_FALSE(Log::AddFileSink(log_.string(), 64, &problem));
  EXPECT_EQ(problem.rfind("it is full and cannot be moved to " + aside_.string() + ": ", 0), 0u) << problem;
  Log::Write("Complete");
  EXPECT_EQ(fs::file_size(log_), 100u) << "left as it was";

  if (::geteuid() != 0) {  // the superuser writes into read-only folders
    fs::remove_all(aside_);
    fs::remove(log_);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Log::AddFileSink(log_.string(), Log::kFileLimit, &problem));
    EXPECT_EQ(problem, "Permission denied");
  }
}

// A move that fails during the run is told once on standard error; the file stays bounded and
// the other sinks go on.
TEST_F(LogFileTest, AMoveThatFailsDuringTheRunIsToldOnceAndTheGameGoesOn) {
  ASSERT_TRUE(Log::AddFileSink(log_.string(), 64));
  fs::create_directories(aside_ / "in the way");
  MemoryLog memory;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 50; ++i) Log::Write("line " + std::to_string(i));
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(memory.lines().size(), 50u);
  EXPECT_LE(fs::file_size(log_), 64u);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("the log " + log_.string() + " cannot be written: it is full and cannot be moved"), std::string::npos) << said;
}

}  // namespace
