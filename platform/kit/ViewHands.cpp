/*
 * Poses the first-person hands and arms on the view weapon, in the model's own frame. A weapon's
 * plan lists its reload steps as shares of the reload; ReloadKeys turns these into timed spots,
 * place() turns a spot into a position and turn, and LateUpdate blends between the two keys around
 * the current share. Once a hand is set, reachFor bends its arm to fit. The other plan queries
 * tell how far the action is open and whether the magazine or a round is in the off hand. Index 0
 * is the right, trigger hand and 1 the left, off hand.
 */
#include "platform/kit/ViewHands.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/GunSway.h"
#include "platform/kit/NpcFigure.h"
#include "platform/kit/PersonBody.h"
#include "platform/kit/ViewWeapon.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponModel.h"

namespace sh {
namespace {
// An empty span acts as a step instead of dividing by zero, which matters when two keys share the
// same moment. Otherwise ramp(0.3, 0.2, 0.6) is 0.25.
float ramp(float t, float from, float to) { return to > from ? clamp01((t - from) / (to - from)) : (t >= to ? 1.0f : 0.0f); }
// Flat at both ends, so a hand slows into a key and eases out of it: 0.25 becomes about 0.16.
float smooth(float u) { return u * u * (3.0f - 2.0f * u); }

// The wrist of each hand in its own space (see person::kWrist).
Vec3 wristOf(int hand) { return person::kWrist * Vec3(hand == 0 ? 1.0f : -1.0f, 1, 1); }

// A hand round `along` (the index finger's side that way), its fingers wrapping first toward
// `fingers` (both in the weapon's frame).
Quat holding(const Vec3& along, const Vec3& fingers) {
  Vec3 up = normalizedOrZero(along);
  // Drops the part of `fingers` that lies along `up`, leaving a direction square to it. If the two
  // are parallel nothing is left, and the hand goes unturned.
  Vec3 ahead = normalizedOrZero(fingers - up * glm::dot(fingers, up));
  if (ahead == Vec3(0)) return kIdentity;
  return lookRotation(ahead, up);
}
const Vec3 kUnder{0.85f, -0.5f, 0.0f};  // the off hand's fingers round the underside to the right
}  // namespace

// Starts and ends on Hold, so there are at least two keys, which LateUpdate needs to blend. For
// the off hand a MagazineOut at 0.30 gives Hold at 0.18, Magazine at 0.25 and 0.30, and
// BelowMagazine at 0.40.
std::vector<ViewHands::Key> ViewHands::ReloadKeys(const WeaponPlan& plan, int hand) {
  std::vector<Key> keys{{0.0f, Spot::Hold}};
  float last = 0.0f;
  auto add = [&](float share, Spot spot) {
    keys.push_back({std::clamp(share, 0.0f, 1.0f), spot});
    last = std::max(last, share);
  };
  for (const ReloadStep& step : plan.reload) {
    float s = step.share;
    // The trigger hand leaves its grip only for the bolt, and stays on it from opening to closing
    // because no key comes between.
    if (hand == 0) {
      if (step.sound == ReloadSound::BoltOpen) add(s - 0.13f, Spot::Hold), add(s - 0.06f, Spot::Action);
      if (step.sound == ReloadSound::BoltClose) add(s, Spot::Action), add(s + 0.08f, Spot::Hold);
      continue;
    }
    switch (step.sound) {
      case ReloadSound::MagazineOut:
        add(s - 0.12f, Spot::Hold), add(s - 0.05f, Spot::Magazine), add(s, Spot::Magazine), add(s + 0.1f, Spot::BelowMagazine);
        break;
      case ReloadSound::Pouch: add(s, Spot::Pouch); break;
      case ReloadSound::MagazineIn: add(s - 0.1f, Spot::BelowMagazine), add(s, Spot::Magazine), add(s + 0.04f, Spot::Magazine); break;
      case ReloadSound::SlideRelease:
      case ReloadSound::ChargingHandle: add(s - 0.12f, Spot::Action), add(s + 0.03f, Spot::Action); break;
      case ReloadSound::CartridgeIn:
      case ReloadSound::ShellIn: add(s - 0.06f, Spot::NearPort), add(s, Spot::Port); break;
      case ReloadSound::PumpBack: add(s - 0.06f, Spot::Hold), add(s, Spot::Hold); break;
      default: break;
    }
  }
  // Returns the hand soon after its last task: 0.83 gives Hold at 0.91. From 0.92 on there is no
  // room, and the key at 1 brings it back.
  if (last > 0.0f && last + 0.08f < 1.0f) add(last + 0.08f, Spot::Hold);
  keys.push_back({1.0f, Spot::Hold});
  // Keys of neighbouring steps can overlap, hence the sort. It must be stable: keys clamped to 0
  // or 1 then stay inside the opening and closing Hold keys.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.share < b.share; });
  return keys;
}

// 0 is shut and 1 fully open. A later step overrides an earlier one once its own window begins,
// and between windows the last value stays: a BoltOpen at 0.20 is half open at 0.18 and remains at
// 1 until BoltClose.
float ViewHands::ReloadActionOpen(const WeaponPlan& plan, float share) {
  float open = 0.0f;
  for (const ReloadStep& step : plan.reload) {
    float s = step.share;
    switch (step.sound) {
      case ReloadSound::BoltOpen:
      case ReloadSound::PumpBack:
        if (share >= s - 0.04f) open = ramp(share, s - 0.04f, s);
        break;
      case ReloadSound::BoltClose:
      case ReloadSound::PumpForward:
        if (share >= s - 0.05f) open = 1.0f - ramp(share, s - 0.05f, s);
        break;
      case ReloadSound::SlideRelease:
      case ReloadSound::ChargingHandle:  // drawn back against the spring, then let fly
        // For a step at 0.80 the pull runs from 0.71 to 0.77, is held until 0.795 and snaps shut
        // by 0.80.
        if (share >= s - 0.09f) open = share < s - 0.005f ? ramp(share, s - 0.09f, s - 0.03f) : 1.0f - ramp(share, s - 0.005f, s);
        break;
      default: break;
    }
  }
  return open;
}

bool ViewHands::MagazineInHand(const WeaponPlan& plan, float share) {
  bool out = false;
  for (const ReloadStep& step : plan.reload) {
    // Stopping at the first step still to come requires the plan's steps to be in rising order of
    // share.
    if (share < step.share) break;
    if (step.sound == ReloadSound::MagazineOut) out = true;
    if (step.sound == ReloadSound::MagazineIn) out = false;
  }
  return out;
}

bool ViewHands::RoundInHand(const WeaponPlan& plan, float share) {
  // From the belt to the port: a shell a trip, cartridges until the last is in.
  const ReloadStep* last = nullptr;
  bool more = false;
  for (const ReloadStep& step : plan.reload) {
    bool feeds = step.sound == ReloadSound::ShellIn || step.sound == ReloadSound::CartridgeIn;
    if (step.share <= share) last = &step;
    else if (feeds) more = true;
  }
  // With Pouch 0.2, ShellIn 0.3, Pouch 0.4 and ShellIn 0.5, a shell shows from 0.2 to 0.3 and from
  // 0.4 to 0.5. After a CartridgeIn the hand still counts as holding one, as long as another feed
  // follows.
  return last && more && (last->sound == ReloadSound::Pouch || last->sound == ReloadSound::CartridgeIn);
}

ViewHands::Place ViewHands::place(const WeaponPlan& plan, int hand, Spot spot, float actionOpen) const {
  const Transform& model = view->model->transform();
  // Without a stroke in the plan the hand still pulls back by 0.05, while the drawn action part,
  // which LateUpdate moves by the plan's own stroke, stays put.
  float stroke = plan.actionStroke > 0.0f ? plan.actionStroke : 0.05f;
  Vec3 back(0, 0, -stroke * actionOpen);
  switch (spot) {
    case Spot::Hold:
      if (hand == 0) {  // a pistol grip's fingers round its front, a stock's wrist round its underside
        WeaponPlan::Hold grip = plan.gripHold();
        return {grip.at, holding(grip.along, Vec3(0, 0, 1))};
      } else {
        WeaponPlan::Hold fore = plan.forendHold();
        // With neither forend nor pump the off hand joins the grip, its fingers round the front
        // like the trigger hand's. On a pump the hold itself slides back with the action.
        bool twoHanded = plan.forendLength <= 0.0f && !plan.pump;
        return {fore.at + (plan.pump ? back : Vec3(0)), holding(fore.along, twoHanded ? Vec3(0, 0, 1) : kUnder)};
      }
    case Spot::Magazine: {
      WeaponPlan::Hold mag = plan.magazineHold();
      return {mag.at, holding(mag.along, kUnder)};
    }
    case Spot::BelowMagazine: {
      WeaponPlan::Hold mag = plan.magazineHold();
      return {mag.at + Vec3(-0.05f, -0.13f, -0.05f), holding(mag.along, kUnder)};
    }
    case Spot::Pouch: {  // at the belt, below the view
      // Fixed to the eye and converted into the model's frame, so the belt does not swing along
      // with the weapon.
      Vec3 at = model.InverseTransformPoint(eye->TransformPoint(Vec3(-0.1f, -0.55f, 0.2f)));
      Vec3 along = model.InverseTransformDirection(eye->forward());
      return {at, holding(along, model.InverseTransformDirection(-eye->up()))};
    }
    case Spot::Action: {
      WeaponPlan::Hold action = plan.actionHold();
      return {action.at + back, holding(action.along, hand == 0 ? Vec3(-0.6f, 0, 0.8f) : Vec3(-1, 0, 0))};
    }
    case Spot::Port:
      return {plan.port(), holding(Vec3(0, 0, 1), plan.pump ? kUnder : Vec3(-1, 0, 0))};
    case Spot::NearPort: {
      Vec3 away = plan.pump ? Vec3(-0.04f, -0.1f, -0.04f) : Vec3(0.03f, 0.08f, -0.03f);
      return {plan.port() + away, holding(Vec3(0, 0, 1), plan.pump ? kUnder : Vec3(-1, 0, 0))};
    }
  }
  return {Vec3(0), kIdentity};
}

// The arm from its shoulder, which stays with the eye, to the hand's wrist, the elbow down and
// out; a wrist out of reach draws the shoulder after it rather than part the arm from the hand.
void ViewHands::reachFor(int hand) {
  if (!arms[hand] || !elbows[hand] || !hands[hand]) return;
  const Transform& model = view->model->transform();
  const Transform& h = *hands[hand];
  // Reads the hand's local pose, so LateUpdate has to set that before calling here.
  Vec3 wrist = h.localPosition() + h.localRotation() * wristOf(hand);
  Vec3 shoulder = model.InverseTransformPoint(eye->TransformPoint(shoulders[static_cast<size_t>(hand)]));
  // Stopping 0.01 short of the full length keeps the elbow slightly bent. With a reach of 0.5 and
  // a wrist 0.6 away, the shoulder moves a sixth of the way, 0.1, and the distance is 0.5 again.
  float reach = upperArm + person::kViewForearm - 0.01f, far = distance(shoulder, wrist);
  if (far > reach) shoulder += (wrist - shoulder) * ((far - reach) / far);
  Vec3 pole = model.InverseTransformDirection(eye->TransformDirection(hand == 0 ? Vec3(0.7f, -1.0f, 0.0f) : Vec3(-0.5f, -1.0f, 0.0f)));
  NpcFigure::ArmTurn turn = NpcFigure::Reach(shoulder, wrist, pole, upperArm, person::kViewForearm);
  arms[hand]->setLocalPosition(shoulder);
  arms[hand]->setLocalRotation(turn.shoulder);
  elbows[hand]->setLocalPosition(Vec3(0, -upperArm, 0));
  elbows[hand]->setLocalRotation(turn.elbow);
}

void ViewHands::LateUpdate() {
  if (!Engine::get().presenting()) return;  // the hands are only seen
  if (!weapon || !view || !view->model || !eye || !view->model->activeInHierarchy()) return;
  const WeaponPlan& plan = WeaponPlanFor(weapon->weaponName);
  // -1 marks that no reload is running; the tests for share >= 0 below depend on it.
  float share = weapon->reloading ? weapon->reloadProgress() : -1.0f;
  // Out of a reload the trigger hand works a bolt after each shot, in time with its travel.
  float sinceShot = Time::time() - view->lastShot;
  // Both branches give the opening as a fraction; dividing the travel by the stroke does that
  // outside a reload, guarded against a zero stroke.
  float open = share >= 0.0f ? ReloadActionOpen(plan, share)
                             : (plan.actionStroke > 0.0f ? plan.actionTravel(sinceShot) / plan.actionStroke : 0.0f);
  for (int hand = 0; hand < 2; ++hand) {
    if (!hands[hand]) continue;
    Place p = place(plan, hand, Spot::Hold, open);
    if (share >= 0.0f) {
      std::vector<Key> keys = ReloadKeys(plan, hand);
      // Finds the last key already passed, stopping one short of the end so that k + 1 stays
      // valid. With keys at 0, 0.18 and 0.25, a share of 0.2 lies between the second and third.
      size_t k = 0;
      while (k + 2 < keys.size() && keys[k + 1].share <= share) ++k;
      float u = smooth(ramp(share, keys[k].share, keys[k + 1].share));
      Place a = place(plan, hand, keys[k].spot, open), b = place(plan, hand, keys[k + 1].spot, open);
      p = {lerp(a.at, b.at, u), glm::slerp(a.turn, b.turn, u)};
    } else if (hand == 0 && plan.bolt) {
      // The hand is fully on the bolt 0.02 s before it starts to move, and lets go only 0.02 s
      // after it stops; reaching and returning take 0.1 s each.
      float w = smooth(ramp(sinceShot, plan.actionStart - 0.12f, plan.actionStart - 0.02f)) *
                (1.0f - smooth(ramp(sinceShot, plan.actionEnd + 0.02f, plan.actionEnd + 0.12f)));
      if (w > 0.0f) {
        Place bolt = place(plan, hand, Spot::Action, open);
        p = {lerp(p.at, bolt.at, w), glm::slerp(p.turn, bolt.turn, w)};
      }
    }
    // Aimed, a long gun's grip is a hand's breadth from the eye: the trigger hand keeps below
    // the sight line rather than fill the view.
    if (hand == 0 && plan.stockLength > 0.0f && view->sway) p.at += Vec3(0, -0.05f, -0.01f) * view->sway->aimShare();
    hands[hand]->setLocalPosition(p.at);
    hands[hand]->setLocalRotation(p.turn);
    reachFor(hand);
  }
  // Written only during a reload; at other times the action part's position is left alone here.
  if (share >= 0.0f && view->action) view->action->transform().setLocalPosition(Vec3(0, 0, -plan.actionStroke * open));
  if (round) {
    bool carried = share >= 0.0f && RoundInHand(plan, share);
    if (round->activeSelf() != carried) round->SetActive(carried);
  }
  if (magazine) {
    // The offset is the hand's distance from the magazine's hold, so it is zero at the MagazineOut
    // step, where the hand is on the magazine, and the magazine leaves the weapon without a jump.
    // When not held it returns to its place.
    bool held = share >= 0.0f && MagazineInHand(plan, share) && hands[1];
    magazine->setLocalPosition(held ? hands[1]->localPosition() - plan.magazineHold().at : Vec3(0));
  }
}

// The view must already have its model, which is dereferenced here; a missing weapon is tolerated,
// and LateUpdate then does nothing.
ViewHands& AddViewHands(GameObject& g, ViewWeapon& view, Transform& eye) {
  ViewHands& hands = g.AddComponent<ViewHands>();
  hands.weapon = view.weapon;
  hands.view = &view;
  hands.eye = &eye;
  hands.upperArm = person::kUpperArm;
  hands.magazine = view.magazine;
  Transform& model = view.model->transform();
  auto part = [](const char* name, Transform& parent, PersonPart drawn) -> Transform& {
    return AddViewPart(name, parent, [drawn] { return PersonMesh(person::kHunterLook, drawn); }).transform();
  };
  for (int side = 0; side < 2; ++side) {
    bool right = side == 0;
    hands.hands[side] = &part(right ? "HandRight" : "HandLeft", model, right ? PersonPart::Hand : PersonPart::LeftHand);
    hands.arms[side] = &part(right ? "ArmRight" : "ArmLeft", model, PersonPart::UpperArm);
    // Parented to the upper arm just made, so the forearm follows the shoulder's turn and needs
    // only the elbow's own.
    hands.elbows[side] = &part(right ? "ForearmRight" : "ForearmLeft", *hands.arms[side], PersonPart::Sleeve);
  }
  const std::string name = view.weapon ? view.weapon->weaponName : std::string();
  if (WeaponPlanFor(name).feedsRounds()) {
    // Hangs from the off hand and so moves with it. It starts hidden, and LateUpdate shows it
    // while a round is being carried.
    hands.round = &AddViewPart("Round", *hands.hands[1], [name] { return RoundMesh(name); }).gameObject();
    hands.round->SetActive(false);
  }
  return hands;
}

SH_REFLECT(ViewHands) {
  cls.order(21);  // after the view's weapon is placed
  cls.field("upperArm", &ViewHands::upperArm);
}

}  // namespace sh
