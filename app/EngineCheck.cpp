/*
 * Builds a scene with two probes, one on an active object and one on a switched-off child, whose
 * public counters record the hooks and calls that reached them. The reflection block publishes the
 * counters and the trigger methods by name, so a console script can call a method, let game time
 * pass and read the result. Nothing here resets a counter, so a check has to compare values before
 * and after.
 */
#include "app/EngineCheck.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace sh {

// Counts its hooks and offers a delayed call and a routine on game time.
class EngineProbe : public Component {
 public:
  int awakes = 0, starts = 0, updates = 0, fixedSteps = 0, pings = 0;
  bool waited = false;

  void Awake() override { ++awakes; }
  void Start() override {
    ++starts;
    Log::Write("probe start");
  }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedSteps; }
  void Ping() {
    ++pings;
    Log::Write("ping");
  }
  // Ping is named by a string, which a rename of the method must follow by hand.
  void SchedulePing() { Invoke("Ping", 2.0f); }
  void StartWait() { StartCoroutine(waitOneSecond(), "wait"); }
  void StopWait() { StopCoroutine("wait"); }
  // The time scale is global, so this halts scaled time for the whole engine, and Resume sets 1
  // rather than the earlier scale.
  void Pause() { Time::setTimeScale(0.0f); }
  void Resume() { Time::setTimeScale(1.0f); }

 private:
  Routine waitOneSecond() {
    // StopWait cancels by the same "wait" key; stopped before this second has passed, the routine
    // leaves waited false.
    co_await wait(1.0f);
    waited = true;
    Log::Write("waited");
  }
};

SH_REFLECT(EngineProbe) {
  cls.field("awakes", &EngineProbe::awakes);
  cls.field("starts", &EngineProbe::starts);
  cls.field("updates", &EngineProbe::updates);
  cls.field("fixedSteps", &EngineProbe::fixedSteps);
  cls.field("pings", &EngineProbe::pings);
  cls.field("waited", &EngineProbe::waited);
  cls.method("Ping", &EngineProbe::Ping);
  cls.method("SchedulePing", &EngineProbe::SchedulePing);
  cls.method("StartWait", &EngineProbe::StartWait);
  cls.method("StopWait", &EngineProbe::StopWait);
  cls.method("Pause", &EngineProbe::Pause);
  cls.method("Resume", &EngineProbe::Resume);
}

void RegisterEngineCheckScene() {
  SceneManager::Register("EngineCheck", [] {
    GameObject& root = GameObject::Create("Probe");
    root.AddComponent<EngineProbe>();
    GameObject& child = GameObject::Create("Hidden", &root.transform());
    // Switched off before the probe is added, so that probe never sees its object active while the
    // scene is built.
    child.SetActive(false);
    child.AddComponent<EngineProbe>();
  });
}

}  // namespace sh
