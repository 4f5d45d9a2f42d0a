/*
 * Tests how weapons are switched and unlocked. weaponswitch keeps one child object active and
 * steps its index on request; weapon_collector reacts to the player's touch by storing an unlock
 * index, showing a panel, playing a sound and removing itself a second later. The stored index
 * decides how many of the game manager's weapons are active, and a level also reads it when it
 * starts. Most pickup tests call the trigger by hand; the last two go through physics and the
 * input button.
 */
#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Weapon.h"
#include "player/weapon_collector.h"
#include "player/weaponswitch.h"

using namespace sh;

namespace {

// The children are created before the component is added, so it finds them all when it starts.
weaponswitch& switchWithChildren(int n) {
  GameObject& holder = GameObject::Create("Weapons");
  for (int i = 0; i < n; ++i) GameObject::Create("Weapon" + std::to_string(i), &holder.transform());
  return holder.AddComponent<weaponswitch>();
}

// Returns the index of the active child, or -1 if there is none, and fails the running test if two
// are active at once.
int activeChild(const weaponswitch& s) {
  int i = 0, found = -1;
  for (Transform* c : s.transform().children()) {
    if (c->gameObject().activeSelf()) {
      EXPECT_EQ(found, -1) << "more than one child active";
      found = i;
    }
    ++i;
  }
  return found;
}

// A weapon pickup with its emitter, sound and panel, and something to touch it with.
struct PickupRig {
  weapon_collector* collector;
  GameObject* panel;
  BoxCollider* player;
};

PickupRig pickupRig(int weaponNumber, const std::string& touchTag = "Player") {
  GameObject& g = GameObject::Create("WeaponPickup");
  g.transform().setPosition(Vec3(60, 0.5f, 60));  // away from the player: touched by hand
  g.AddComponent<BoxCollider>().isTrigger = true;
  g.AddComponent<AudioSource>().playOnAwake = false;
  weapon_collector& c = g.AddComponent<weapon_collector>();
  c.weaponNumber = weaponNumber;
  c.pickGun = AudioClip::Create("pickGun", 0.3f);
  GameObject& panel = GameObject::Create("GunPickPanel");
  // The panel starts hidden, so finding it active later proves that a touch showed it.
  panel.SetActive(false);
  c.ShowGunPickPanel = &panel;
  GameObject& toucher = GameObject::Create("Toucher");
  toucher.setTag(touchTag);
  return {&c, &panel, &toucher.AddComponent<BoxCollider>()};
}

int activeWeapons() {
  int n = 0;
  // An empty entry counts as 0, and the test before && keeps it from being dereferenced.
  for (const Ref<GameObject>& w : GameManager::Instance->weapons) n += w && w->activeSelf();
  return n;
}

}  // namespace

class WeaponsTest : public FlowTest {};

TEST_F(WeaponsTest, FourteenChildrenCycleOverTheFirstThree) {
  weaponswitch& s = switchWithChildren(14);
  frames(1);
  EXPECT_EQ(activeChild(s), 0);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    // The request is carried out in the next frame, which also clears tru, so the child may be
    // read only after that frame.
    s.SwitchWeapon();
    frames(1);
    seen.push_back(activeChild(s));
    EXPECT_EQ(s.selectedweapon, seen.back());
    EXPECT_FALSE(s.tru);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST_F(WeaponsTest, TwelveChildrenOrFewerNeverStep) {
  // With fourteen children the highest index reached is 2; with twelve it is 0, so there is
  // nowhere to step. Zero covers a holder with no child to activate.
  for (int n : {12, 5, 0}) {
    weaponswitch& s = switchWithChildren(n);
    frames(1);
    // A child switched on by hand stays on: nothing is re-selected when the index does not move.
    if (n > 1) s.transform().children()[1]->gameObject().SetActive(true);
    s.SwitchWeapon();
    frames(1);
    EXPECT_EQ(s.selectedweapon, 0) << n << " children";
    if (n > 1) {
      EXPECT_TRUE(s.transform().children()[1]->gameObject().activeSelf()) << n << " children";
    }
    // The old holder is gone before the next size is tried.
    Destroy(&s.gameObject());
    frames(1);
  }
}

TEST_F(WeaponsTest, AnIndexPastTheBoundWrapsToZero) {
  weaponswitch& s = switchWithChildren(14);
  // Set before the first frame, which activates child 9. The next switch finds it beyond the
  // highest step, 2, and returns to 0 instead of going on to 10.
  s.selectedweapon = 9;
  frames(1);
  EXPECT_EQ(activeChild(s), 9);  // the last eleven are chosen only by hand
  s.SwitchWeapon();
  frames(1);
  EXPECT_EQ(activeChild(s), 0);
}

TEST_F(WeaponsTest, TheStoredUnlockIsReplacedNotRaised) {
  playLevel(1);
  EXPECT_EQ(activeWeapons(), 1);
  // Number 4 stores index 3, which makes weapons 0 to 3 active, four in all. Number 2 afterwards
  // stores 1 and leaves two active, so a smaller number takes weapons away again.
  PickupRig four = pickupRig(4);
  four.collector->OnTriggerEnter(*four.player);
  EXPECT_EQ(Prefs::GetInt("UnlockWeapon"), 3);
  EXPECT_EQ(activeWeapons(), 4);
  EXPECT_TRUE(four.panel->activeSelf());

  PickupRig two = pickupRig(2);
  two.collector->OnTriggerEnter(*two.player);
  EXPECT_EQ(Prefs::GetInt("UnlockWeapon"), 1);
  EXPECT_EQ(activeWeapons(), 2);
}

TEST_F(WeaponsTest, EveryTouchWithinItsLastSecondRepeatsThePickup) {
  playLevel(1);
  PickupRig rig = pickupRig(3);
  Ref<GameObject> object = &rig.collector->gameObject();
  // The panel and the stored index are put back before each touch, so each pass proves a full
  // pickup of its own. The touches come at 0, 0.3 and 0.6 s.
  for (int i = 0; i < 3; ++i) {
    rig.panel->SetActive(false);
    Prefs::SetInt("UnlockWeapon", 0);
    rig.collector->OnTriggerEnter(*rig.player);
    EXPECT_EQ(Prefs::GetInt("UnlockWeapon"), 2);
    EXPECT_TRUE(rig.panel->activeSelf());
    seconds(0.3f);
  }
  EXPECT_EQ(audio::nullBackend()->count("pickGun"), 3);
  EXPECT_TRUE(object);  // 0.9 s after the first touch
  // Now 1.1 s after the first touch. Had the later touches restarted the delay, the object would
  // last until 1.6 s.
  seconds(0.2f);
  EXPECT_FALSE(object);  // a second after the first touch, not the last
}

TEST_F(WeaponsTest, OtherTagsAndOtherNumbers) {
  playLevel(1);
  PickupRig animal = pickupRig(5, "Flesh");
  animal.collector->OnTriggerEnter(*animal.player);
  // Longer than the one second after which a collected pickup disappears.
  seconds(1.5f);
  EXPECT_TRUE(animal.collector);  // left in place
  EXPECT_FALSE(animal.panel->activeSelf());
  EXPECT_EQ(Prefs::GetInt("UnlockWeapon"), 0);

  for (int number : {1, 6, -3}) {
    // Storing number - 1 would give 0, 5 or -4, each different from 2, so an unchanged 2 proves
    // that nothing was written.
    Prefs::SetInt("UnlockWeapon", 2);
    PickupRig odd = pickupRig(number);
    Ref<GameObject> object = &odd.collector->gameObject();
    odd.collector->OnTriggerEnter(*odd.player);
    EXPECT_EQ(Prefs::GetInt("UnlockWeapon"), 2) << number;
    EXPECT_TRUE(odd.panel->activeSelf()) << number;  // sound and panel as ever
    seconds(1.1f);
    EXPECT_FALSE(object) << number;
  }
}

TEST_F(WeaponsTest, WithoutAGameManagerTheUnlockIsStoredAndLoggedOnce) {
  // No level is played here, so there is no manager. Both touches still store the index, but only
  // the first logs the problem.
  PickupRig rig = pickupRig(3);
  rig.collector->OnTriggerEnter(*rig.player);
  rig.collector->OnTriggerEnter(*rig.player);
  EXPECT_EQ(Prefs::GetInt("UnlockWeapon"), 2);
  EXPECT_EQ(log().count("weapon_collector on WeaponPickup: no game manager in the scene"), 1);
}

TEST_F(WeaponsTest, ThePlayerWalkingIntoAPickupCollectsIt) {
  playLevel(1);
  PickupRig rig = pickupRig(2);
  Ref<GameObject> object = &rig.collector->gameObject();
  GameObject& player = *GameManager::Instance->Player;
  // The pickup is put 0.2 in front of the player and nothing calls the trigger by hand: the
  // contact has to come from the physics within the next three frames.
  object->transform().setPosition(player.transform().position() + Vec3(0, 0, 0.2f));
  frames(3);
  EXPECT_EQ(Prefs::GetInt("UnlockWeapon"), 1);
  EXPECT_EQ(activeWeapons(), 2);
  seconds(1.2f);
  EXPECT_FALSE(object);
}

TEST_F(WeaponsTest, TheSwitchControlStepsThroughTheAvailableWeapons) {
  // Must be stored before the level starts, which reads it: index 2 gives the three weapons
  // checked below.
  Prefs::SetInt("UnlockWeapon", 2);
  playLevel(1);
  PlayerWeapons& weapons = *PlayerCharacter::instance->weapons();
  ASSERT_EQ(weapons.activeWeapons().size(), 3u);
  std::vector<std::string> held;
  for (int i = 0; i < 4; ++i) {
    // Press and release each get a frame, so every round counts as a new press.
    Input::SetButton("switch-weapon", true);
    frames(1);
    Input::SetButton("switch-weapon", false);
    frames(1);
    held.push_back(weapons.CurrentWeapon()->weaponName);
  }
  // Four presses over three weapons: the fourth wraps round to the Rifle again.
  EXPECT_EQ(held, (std::vector<std::string>{"Rifle", "Shotgun", "Pistol", "Rifle"}));
}
