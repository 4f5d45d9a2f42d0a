/*
 * Keeps the list of NPC agents and answers who is the nearest enemy of one of them. Agents
 * register and unregister themselves in a list of references; a query sorts the active ones into
 * square cells once a frame and searches outward from the caller, then weighs the player against
 * the best agent found. Either change to the list marks the cells stale, because they hold bare
 * pointers. The move order does not use the cells: it walks the list and sends the followers to
 * one point on the navigation mesh.
 */
#include "platform/kit/NpcRegistry.h"

#include <algorithm>
#include <cmath>

#include "npc/AI.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"

namespace sh {
namespace {
constexpr float kCellSize = 16.0f;

// Packs both cell numbers into one sortable value, x in the high half and z in the low. A negative
// z wraps to a large unsigned number, which changes the sort order but keeps keys distinct, and
// lookups build them the same way.
long long cellKey(int cx, int cz) {
  return (static_cast<long long>(cx) << 32) | static_cast<unsigned>(cz);
}
// Rounds down rather than toward zero: -0.5 falls in cell -1 and 0.5 in cell 0, where a plain cast
// would put both in cell 0 and make it twice as wide.
int cellOf(float v) { return static_cast<int>(std::floor(v / kCellSize)); }
}  // namespace

Ref<NpcRegistry> NpcRegistry::instance;

void NpcRegistry::Awake() { instance = this; }

void NpcRegistry::OnDestroy() {
  // A registry destroyed after a newer one has taken over must not clear the newer one's entry.
  if (instance == this) instance = nullptr;
}

// Registering twice has no effect.
void NpcRegistry::Register(AI& npc) {
  for (const Ref<AI>& r : Npcs)
    if (r.get() == &npc) return;
  Npcs.emplace_back(&npc);
  gridFrame_ = -1;
}

// Also drops references whose agents are already gone.
void NpcRegistry::Unregister(const AI& npc) {
  std::erase_if(Npcs, [&](const Ref<AI>& r) { return !r || r.get() == &npc; });
  gridFrame_ = -1;
}

// Returns a separate vector, so a caller can walk it even if the list changes meanwhile.
std::vector<AI*> NpcRegistry::liveNpcs() const {
  std::vector<AI*> out;
  for (const Ref<AI>& r : Npcs)
    if (AI* a = r.get()) out.push_back(a);
  return out;
}

// Factions 1, 2 and 3 are each hostile to the other two. An agent of another faction targets no
// agent and is targeted by none, yet it still targets the player.
bool NpcRegistry::Hostile(int faction, int other) {
  switch (faction) {
    case 1: return other == 2 || other == 3;
    case 2: return other == 1 || other == 3;
    case 3: return other == 1 || other == 2;
    default: return false;
  }
}

bool NpcRegistry::TargetsPlayer(int faction) { return faction != 1; }

void NpcRegistry::rebuildGrid() {
  gridFrame_ = Time::frameCount();
  gridNpcs_.clear();
  for (const Ref<AI>& r : Npcs)
    if (AI* a = r.get())
      if (a->isActiveAndEnabled()) gridNpcs_.emplace_back(a, a->transform().position());
  gridOrder_.resize(gridNpcs_.size());
  for (size_t i = 0; i < gridOrder_.size(); ++i) gridOrder_[i] = static_cast<int>(i);
  auto key = [&](int i) {
    const Vec3& p = gridNpcs_[static_cast<size_t>(i)].second;
    return cellKey(cellOf(p.x), cellOf(p.z));
  };
  // Equal keys fall back to list order, which makes the result the same on each rebuild.
  std::sort(gridOrder_.begin(), gridOrder_.end(), [&](int a, int b) {
    long long ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a < b;
  });
  gridKeys_.resize(gridOrder_.size());
  // With no agents the bounds stay inverted, 0 to -1, so no cell lies within them.
  minCellX_ = minCellZ_ = 0;
  maxCellX_ = maxCellZ_ = -1;
  for (size_t i = 0; i < gridOrder_.size(); ++i) {
    gridKeys_[i] = key(gridOrder_[i]);
    const Vec3& p = gridNpcs_[static_cast<size_t>(gridOrder_[i])].second;
    int cx = cellOf(p.x), cz = cellOf(p.z);
    if (i == 0) {
      minCellX_ = maxCellX_ = cx;
      minCellZ_ = maxCellZ_ = cz;
    }
    minCellX_ = std::min(minCellX_, cx), maxCellX_ = std::max(maxCellX_, cx);
    minCellZ_ = std::min(minCellZ_, cz), maxCellZ_ = std::max(maxCellZ_, cz);
  }
}

void NpcRegistry::FindClosestTarget(GameObject& npcObj, AI& npc, const Vec3& position, float range, int faction) {
  // Written as a negation so that a NaN range is refused too.
  if (!isFinite(position) || !(range > 0.0f)) return;
  // Positions change as agents walk: the grid is rebuilt once per frame, and at once when the
  // list changed.
  if (gridFrame_ != Time::frameCount()) rebuildGrid();

  // Nearest hostile agent other than the caller; ties go to the earlier one in the list, which
  // is the lower index in gridNpcs_.
  AI* best = nullptr;
  // Starts at the range, so with no agent found the player is measured against the range itself.
  float bestDistance = range;
  int bestIndex = -1;
  auto consider = [&](int index) {
    auto& [other, at] = gridNpcs_[static_cast<size_t>(index)];
    if (other == &npc || &other->gameObject() == &npcObj || !Hostile(faction, other->factionNum)) return;
    float d = distance(position, at);
    if (d < range && (!best || d < bestDistance || (d == bestDistance && index < bestIndex)))
      best = other, bestDistance = d, bestIndex = index;
  };
  // Rings of cells outward from the caller's, until a ring cannot hold anything nearer than the
  // best found (a cell r rings out is at least (r - 1) cells away).
  if (!npc.huntPlayer && !gridNpcs_.empty()) {
    int cx = cellOf(position.x), cz = cellOf(position.z);
    // The extra ring covers a caller standing anywhere in its cell: a range of 40 gives 3 + 1 = 4
    // rings. The extent stops the search sooner once the rings have passed the last occupied cell.
    int reach = static_cast<int>(std::ceil(range / kCellSize)) + 1;
    int extent = std::max({std::abs(cx - minCellX_), std::abs(maxCellX_ - cx), std::abs(cz - minCellZ_), std::abs(maxCellZ_ - cz)});
    auto visit = [&](int x, int z) {
      if (x < minCellX_ || x > maxCellX_ || z < minCellZ_ || z > maxCellZ_) return;
      auto [from, to] = std::equal_range(gridKeys_.begin(), gridKeys_.end(), cellKey(x, z));
      for (auto it = from; it != to; ++it) consider(gridOrder_[static_cast<size_t>(it - gridKeys_.begin())]);
    };
    for (int ring = 0; ring <= std::min(reach, extent); ++ring) {
      // With the best at 20, ring 2 is still searched (16 is not beyond 20) and ring 3 is not (32
      // is). An equal distance goes on, since a tie may belong to an earlier agent.
      if (best && static_cast<float>(ring - 1) * kCellSize > bestDistance) break;
      if (ring == 0) {
        visit(cx, cz);
        continue;
      }
      // The two rows include the corners and the two columns below leave them out, so no cell is
      // visited twice: ring 1 is 6 + 2 = 8 cells.
      for (int d = -ring; d <= ring; ++d) {
        visit(cx + d, cz - ring);
        visit(cx + d, cz + ring);
      }
      for (int d = -ring + 1; d <= ring - 1; ++d) {
        visit(cx - ring, cz + d);
        visit(cx + ring, cz + d);
      }
    }
  }

  // The player, nearer than its detection distance and than the nearest hostile agent.
  Transform* player = npc.playerTransform.get();
  // A player object without this component counts as alive.
  const PlayerCharacter* pc = player ? player->gameObject().GetComponent<PlayerCharacter>() : nullptr;
  bool playerAlive = player && player->gameObject().activeInHierarchy() && !(pc && pc->dead);
  if (playerAlive) {
    // Stance shortens the distance only while the player is unheard. With a range of 40 and a
    // sneakRangeMod of 0.5, crouching gives 20 and lying prone 15.
    float detection = range;
    if (!npc.heardPlayer)
      if (const PlayerMovement* m = npc.FPSWalker.get()) {
        if (m->proned) detection = range * npc.sneakRangeMod * 0.75f;
        else if (m->crouched) detection = range * npc.sneakRangeMod;
      }
    float d = distance(position, player->position());
    // A hunting agent takes a living player at any distance and whatever its faction. For the
    // others an agent at exactly the player's distance wins.
    bool picked = npc.huntPlayer || (TargetsPlayer(faction) && d < detection && d < bestDistance);
    if (picked) {
      npc.TargetPlayer();
      npc.TargetAIComponent = nullptr;
      return;
    }
  }
  if (best) {
    npc.TargetAIComponent = best;
    npc.targetEyeHeight = best->eyeHeight;
    npc.target = &best->transform();
    npc.lastVisibleTargetPosition = best->transform().position() + best->transform().up() * best->eyeHeight;
  }
}

int NpcRegistry::MoveFollowers(const Vec3& asked) {
  if (!isFinite(asked)) return 0;
  // The followers run to the nearest point of the navigation mesh; a point far off it sends no one.
  Vec3 point = asked;
  // Without a mesh the point is used as asked.
  if (NavMesh::HasMesh()) {
    NavMeshHit onMesh;
    if (!NavMesh::SamplePosition(asked, &onMesh, kMoveOrderReach, NavMesh::kAllAreas) || !isFinite(onMesh.position)) {
      if (!offMeshReported_) Log::Write("Move order: no walkable ground near the point looked at; the followers stay");
      offMeshReported_ = true;
      return 0;
    }
    point = onMesh.position;
  }
  int sent = 0;
  bool voiced = false;
  for (AI* npc : liveNpcs()) {
    // An agent loses followPlayer when sent, so orderedMove is what lets a later order reach it
    // again.
    if (npc->leadPlayer || npc->factionNum != 1 || !(npc->followPlayer || npc->orderedMove)) continue;
    npc->GoToPosition(point, true);
    npc->followPlayer = false;
    ++sent;
    if (voiced || !(npc->moveToFx1 || npc->moveToFx2)) continue;
    voiced = true;
    const AudioClipRef& line = Random::value() > 0.5f ? npc->moveToFx1 : npc->moveToFx2;
    if (!line) continue;
    AudioSource* voice = GetComponent<AudioSource>();
    if (!voice) {
      voice = &gameObject().AddComponent<AudioSource>();
      voice->playOnAwake = false;
    }
    // The line plays from the registry's own object, so it is made non-spatial and sounds the same
    // wherever the player stands.
    voice->setSpatialBlend(0.0f);
    voice->setPitch(Random::Range(moveOrderPitchMin, 1.0f));
    voice->clip = line;
    voice->PlayOneShot(line);
  }
  return sent;
}

SH_REFLECT(NpcRegistry) {
  cls.field("moveOrderPitchMin", &NpcRegistry::moveOrderPitchMin);
}

}  // namespace sh
