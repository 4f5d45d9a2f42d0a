/*
 * Checks which addresses the application hands to its URL opener, what it logs for the ones it
 * refuses, and that a quit request can be read back. One test installs an opener that records
 * addresses; the headless test installs none and reads the log instead.
 */
#include "engine/EngineFixture.h"
#include "platform/engine/Application.h"

using namespace sh;

namespace {

class LinkTest : public EngineTest {
 protected:
  void TearDown() override {
    // The recording opener captures a vector local to its test, so it must not stay installed once
    // that test is over.
    Application::SetUrlOpener(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(LinkTest, OnlyWebLinksAreHandedOn) {
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
  struct Case { const char* url; bool opens; };
  for (Case c : {Case{"https://example.com/app?id=1", true}, Case{"HTTP://example.com", true},
                 Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"", false},
                 Case{"https://", false}, Case{"https://a.example/\n-x", false}, Case{"market://details", false},
                 Case{"--help", false}}) {
    EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
  }
  // The scheme is matched without regard to case, but the address is passed on as written.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/app?id=1", "HTTP://example.com"}));
  EXPECT_EQ(log().count("open url refused: empty address"), 1);
  EXPECT_EQ(log().count("open url refused (only http and https links open): file:///etc/passwd"), 1);
  // The newline in the address is logged as '?', which keeps the entry on one line.
  EXPECT_EQ(log().count("open url refused (only http and https links open): https://a.example/?-x"), 1)
      << "a control character cannot forge a log line";
}

TEST_F(LinkTest, HeadlessOpenerLogsTheLink) {
  EXPECT_TRUE(Application::OpenURL("https://example.com/dev"));
  // Compares the whole log, so any other line written during the test would fail it.
  EXPECT_EQ(log().lines(), std::vector<std::string>{"open url: https://example.com/dev"});
}

TEST_F(LinkTest, QuitIsRequestedForTheFrontEnd) {
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
