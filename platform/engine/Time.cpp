/*
 * Reads the engine's clock afresh on each call and stores nothing itself, so values follow the
 * clock at once.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace sh {

static Engine::Clock& k() { return Engine::get().clock; }

float Time::timeScale() { return k().timeScale; }
// NaN fails the comparison too, so it becomes 0 just as a negative scale does.
void Time::setTimeScale(float s) { k().timeScale = s > 0.0f ? s : 0.0f; }
float Time::deltaTime() { return k().inFixedStep ? fixedDeltaTime : k().deltaTime; }
float Time::unscaledDeltaTime() { return k().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return k().smoothDeltaTime; }
float Time::time() { return static_cast<float>(k().time); }
float Time::unscaledTime() { return static_cast<float>(k().unscaledTime); }
// Subtracts before narrowing to float, so neither time is rounded first.
float Time::timeSinceLevelLoad() { return static_cast<float>(k().time - k().levelLoadTime); }
float Time::fixedTime() { return static_cast<float>(k().fixedTime); }
int Time::frameCount() { return k().frameCount; }
bool Time::inFixedStep() { return k().inFixedStep; }

}  // namespace sh
