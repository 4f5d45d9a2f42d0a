#pragma once
#include "engine/EngineFixture.h"
#include "platform/adsdk/AdMediation.h"
#include "platform/hooks.h"

// A fresh world with none of the game's added steps installed and a fresh ads package.
class KitTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sh::RemoveGameHooks();
    sh::AdMediation::Reset();
  }
  void TearDown() override {
    sh::RemoveGameHooks();
    sh::AdMediation::Reset();
    EngineTest::TearDown();
  }
};
