// The posing of drawn bodies, headless: one frame's late step of 100 animal figures (of every
// kind, a third standing, a third walking and a third running, some of them flinching) and of
// 100 NPC figures walking with their guns in their hands, without the rest of the frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "npc/AI.h"
#include "platform/animals/Animal.h"
#include "platform/animals/AnimalFigure.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"
#include "platform/kit/NpcFigure.h"
#include "platform/kit/NpcPrefabs.h"

namespace {

using namespace sh;

constexpr float kFrame = 1.0f / 60.0f;

// Moves each body by its pace and poses it, as the frame's late step does.
template <typename Figure>
void poseEveryFrame(benchmark::State& state, const std::vector<Figure*>& figures, const std::vector<float>& paces) {
  for (auto _ : state) {
    for (size_t i = 0; i < figures.size(); ++i) {
      Transform& t = figures[i]->transform();
      t.setPosition(t.position() + t.forward() * (paces[i] * kFrame));
      figures[i]->LateUpdate();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(figures.size()));
}

void AnimateAnimals(benchmark::State& state) {
  Engine::reset();
  Prefs::UseMemory();
  std::vector<AnimalFigure*> figures;
  std::vector<float> paces;
  const auto& kinds = AllAnimalKinds();
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& g = BuildAnimal(kinds[size_t(i) % kinds.size()], {float(i % 10) * 4, 0, float(i / 10) * 4}, float(i * 37));
    Animal& a = *g.GetComponent<Animal>();
    a.setEnabled(false);  // the figures alone
    figures.push_back(g.GetComponent<AnimalFigure>());
    paces.push_back(i % 3 == 0 ? 0.0f : i % 3 == 1 ? a.walkSpeed : a.runSpeed);
    if (i % 7 == 0) a.ApplyDamage(1, nullptr);
  }
  Engine::get().frame(kFrame);
  poseEveryFrame(state, figures, paces);
  Engine::reset();
}
BENCHMARK(AnimateAnimals)->Arg(100)->Unit(benchmark::kMicrosecond);

void AnimateNpcFigures(benchmark::State& state) {
  Engine::reset();
  Prefs::UseMemory();
  std::vector<NpcFigure*> figures;
  std::vector<float> paces;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& g = BuildNpc({.name = "Npc", .faction = 1 + i % 3, .standWatch = true}, {float(i % 10) * 3, 0, float(i / 10) * 3});
    g.GetComponent<AI>()->setEnabled(false);
    Transform& model = *g.GetComponent<AI>()->objectWithAnims;
    model.GetComponent<Animation>()->Play(i % 2 ? "walk" : "run");
    figures.push_back(model.GetComponent<NpcFigure>());
    paces.push_back(i % 2 ? 1.5f : 4.5f);
  }
  Engine::get().frame(kFrame);
  poseEveryFrame(state, figures, paces);
  Engine::reset();
}
BENCHMARK(AnimateNpcFigures)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
