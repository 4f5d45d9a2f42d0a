#pragma once
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

// A fresh world, an in-memory settings store and a log that records every line.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sh::Engine::reset();
    sh::Prefs::UseMemory();
    sh::Input::Clear();
    log_ = std::make_unique<sh::MemoryLog>();
  }
  void TearDown() override {
    log_.reset();
    sh::Engine::reset();
  }
  static void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) sh::Engine::get().frame(dt);
  }
  // Runs frames of dt until `seconds` of unscaled time have passed.
  static void seconds(float s, float dt = 1.0f / 60) {
    int n = static_cast<int>(s / dt + 0.5f);
    frames(n, dt);
  }
  const sh::MemoryLog& log() const { return *log_; }
  std::unique_ptr<sh::MemoryLog> log_;
};
