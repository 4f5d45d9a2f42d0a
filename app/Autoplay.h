#pragma once
// The autoplay bot: plays the game through the player's own inputs. It presses the menus' and
// dialogs' buttons, hunts the nearest huntable animal (tagged "Flesh", not a hippo) by turning
// the view, walking up and shooting, collects the cash and weapons lying near on the way, keeps
// away from hippos and deep water, fights the hostile NPCs that come for it, calls a level's
// ranger along once, and reports each level it plays.
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace sh {

class AI;
class Animal;
class CharacterDamage;
class DialgueManager;
class GameObject;
class GameManager;
class MeshRenderer;
class MouseLook;
class PlayerCharacter;
class Weapon;

class Autoplay {
 public:
  // Plays `levels` levels from level 0, writing one line per level to `out`.
  Autoplay(int levels, std::ostream& out);

  // Reads the scene and sets this frame's inputs; call before every engine frame. Returns
  // false once the run is over.
  bool step();
  bool finished() const { return finished_; }
  // 0 when every level was won; 1 otherwise.
  int exitStatus() const { return status_; }

  // One frame of the hunt alone (turn, walk, shoot, keep off hippos), for a level set up by hand.
  void hunt();

  // What one hunt step reads of each animal and NPC, read once for all its decisions.
  struct SeenAnimal {
    Animal* animal;
    Vec3 at;
    float distance;  // from the hunter
    bool huntable;
    bool hippo;  // a live hippo in the scene, to keep away from
    bool lion;   // a huntable lion
  };
  struct SeenNpc {
    AI* ai;
    Vec3 at;
    bool alive;
  };

 private:
  void menu();
  void level();
  void report(bool won, const std::string& why);
  void finish(int status);
  bool click(std::string_view path);
  void releaseControls();
  // Turns the view toward `aim`, walks toward `at` until `engage` away and, when `fire`, shoots
  // once the view is within `tolerance` degrees. Returns how far off the view still is.
  float approach(const Vec3& aim, const Vec3& at, float engage, float tolerance, bool fire);
  // The nearest hostile NPC close by or coming for the hunter is shot first; true while fighting.
  bool fightNpc(PlayerCharacter& player);
  bool quietAround(const Vec3& me) const;
  bool tendWeapon(bool quiet);
  // Early in a level, walks up to its ranger and uses it once so that it follows.
  bool callRanger(PlayerCharacter& player);
  // A cash or weapon pickup near `me` to collect on the way (nullptr when none is worth the walk).
  GameObject* nearbyPickup(const Vec3& me);
  // What a level's screen shows that the bot acts on, and the level's deep water.
  struct Screen {
    int level = -1;
    bool won = false, gameOver = false, starting = false, paused = false;
    const MeshRenderer* deepWater = nullptr;
    std::string levelComplete, deepWaterPath;  // the level's own objects' paths
  };
  const Screen& screenOf(int level);

  int levels_;
  std::ostream& out_;
  int played_ = 0;
  bool finished_ = false;
  int status_ = 0;
  // The level being played: its manager (a new one per load), its time and kills.
  Ref<GameManager> manager_;
  bool reported_ = false;
  float levelTime_ = 0.0f;
  std::set<int> kills_;
  std::set<int> npcDeaths_;
  Ref<Animal> target_;
  float targetSince_ = 0.0f;
  std::set<int> skipped_;  // targets given up on (out of reach)
  bool fireDown_ = false;
  // The pickup being walked to, since when, and those given up on (out of reach).
  Ref<GameObject> pickupTarget_;
  float pickupSince_ = 0.0f;
  std::set<int> skippedPickups_;
  std::vector<SeenAnimal> animals_;  // this frame's, as the hunt looked them up
  std::vector<SeenNpc> npcs_;
  Screen screen_;
  unsigned long screenVersion_ = 0;
  const MeshRenderer* deepWater_ = nullptr;  // this hunt step's
  Weapon* weapon_ = nullptr;                  // this hunt step's current weapon
  // Searches made again only after the scene's structure changed.
  KeptWhileUnchanged<std::vector<Animal*>> liveAnimals_, allAnimals_;
  KeptWhileUnchanged<std::vector<AI*>> liveNpcs_;
  KeptWhileUnchanged<std::vector<CharacterDamage*>> allDamages_;
  KeptWhileUnchanged<std::vector<GameObject*>> pickups_;
  KeptWhileUnchanged<DialgueManager*> dialogue_;
  KeptWhileUnchanged<MouseLook*> mouseLook_;
  Ref<AI> npcTarget_;
  float npcSince_ = 0.0f;
  std::set<int> npcSkipped_;
  bool rangerCalled_ = false;
  bool useDown_ = false;
  bool controlDown_ = false;  // the reload or weapon switch pressed in the last step
  float lastClick_ = -1.0f;
  float sceneSince_ = 0.0f;
  std::string scene_;
};

}  // namespace sh
