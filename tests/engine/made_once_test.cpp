#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/MadeOnce.h"

using namespace sh;

// Many threads asking for one key get the one value its first asker made; a key being made
// holds up only those asking for it (another key is made meanwhile); an empty value is not kept.
TEST(MadeOnceTest, OneMakerPerKeyOthersWaitOtherKeysGoOn) {
  MadeOnce<std::string, std::shared_ptr<int>> made;
  std::atomic<int> makes{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto slow = [&] {
    ++makes;
    released.wait();
    return std::make_shared<int>(7);
  };
  std::vector<std::future<std::shared_ptr<int>>> askers;
  for (int i = 0; i < 6; ++i) askers.push_back(std::async(std::launch::async, [&] { return made.get("slow", slow); }));
  while (makes.load() == 0) std::this_thread::yield();
  std::shared_ptr<int> other = made.get("other", [] { return std::make_shared<int>(1); });
  ASSERT_TRUE(other);
  EXPECT_EQ(*other, 1) << "made while the slow key is still being made";
  release.set_value();
  std::shared_ptr<int> first = askers.front().get();
  ASSERT_TRUE(first);
  for (size_t i = 1; i < askers.size(); ++i) EXPECT_EQ(askers[i].get(), first);
  EXPECT_EQ(makes.load(), 1);
  EXPECT_EQ(made.get("slow", slow), first);

  int tries = 0;
  auto empty = [&] {
    ++tries;
    return std::shared_ptr<int>();
  };
  EXPECT_FALSE(made.get("empty", empty));
  EXPECT_FALSE(made.get("empty", empty));
  EXPECT_EQ(tries, 2) << "nothing kept, so each ask tries again";
}
