// NPC agent: the player's use of a friendly NPC — the follow/stay toggle with its turn to the
// player and voice line, and the joke that a long run of quick uses brings out.
#include "npc/AI.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/kit/HitLocation.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {

bool AI::jokeIsPlaying() const { return jokeFx && !(jokePlaying + jokeFx->length < Time::time()); }

void AI::VoiceLine(const AudioClipRef& clip) {
  AudioSource* fx = vocalFx.get();
  if (!clip || !fx) return;  // an unset variant is simply not heard
  fx->clip = clip;
  fx->setPitch(Random::Range(0.94f, 1.0f));
  fx->setSpatialBlend(1.0f);
  fx->PlayOneShot(clip);
}

void AI::CommandNPC() {
  if (factionNum != 1 || !followOnUse) return;
  float now = Time::time();

  if (now > commandedTime + 0.5f) {
    cancelRotate = false;
    orderedMove = false;
    commandedTime = now;
    if (attackFinished && !turning && playerTransform) StartTurn(playerTransform->position(), 10.0f, 2.0f, false);
    bool stay = followPlayer;
    const AudioClipRef& first = stay ? stayFx1 : followFx1;
    const AudioClipRef& second = stay ? stayFx2 : followFx2;
    if ((first || second) && !jokeIsPlaying()) VoiceLine(Random::value() > 0.5f ? first : second);
    if (stay) {
      startPosition = transform().position();
      followPlayer = false;
    } else {
      followPlayer = true;
    }
  }

  if (!jokeFx) return;
  if (jokeCount == 0) talkedTime = now;
  if (now < talkedTime + 0.5f) {
    talkedTime = now;
    if (++jokeCount <= jokeActivate) return;
    VoiceLine(jokeFx2 && !(Random::value() > 0.5f) ? jokeFx2 : jokeFx);
    jokePlaying = now;
    jokeCount = 0;
  } else {
    jokeCount = 0;
  }
}

AI* AI::Commandable(GameObject& aimed) {
  GameObject& owner = HitLocation::OwnerOf(aimed);
  AI* npc = owner.GetComponentInParent<AI>();
  if (!npc || !npc->isActiveAndEnabled() || npc->factionNum != 1 || !npc->followOnUse) return nullptr;
  return npc;
}

void AI::PlayerUse(PlayerCharacter& player, GameObject& aimed) {
  AI* npc = Commandable(aimed);
  if (!npc) return;
  npc->CommandNPC();
  player.pickUpButtonState = false;  // one command per press; the kit then cancels the sprint
}

}  // namespace sh
