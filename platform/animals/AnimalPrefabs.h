#pragma once
// Templates of the hunted animals the levels use: each kind with its tag "Flesh", its layer, its
// behaviour and its tuning. Scene builders copy them with Instantiate.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sh {

enum class AnimalKind { Deer, Zebra, Wildebeest, Impala, Buffalo, Lion, Hippo };

const char* KindName(AnimalKind kind);  // the AI tag: "Deer", "Lion", "Hippo", ...
std::optional<AnimalKind> KindFromName(const std::string& name);
const std::vector<AnimalKind>& AllAnimalKinds();

Prefab AnimalPrefab(AnimalKind kind);
// Builds one animal of that kind at a place (a shortcut for Instantiate of its template).
GameObject& BuildAnimal(AnimalKind kind, const Vec3& position, float yaw = 0.0f, Transform* parent = nullptr);

}  // namespace sh
