/*
 * Tests paging through vehicles, their locks and the unlock dialogs on a panel built by hand.
 * ButtonClick takes the button's text and acts on vIndex, while a frame brings the vehicles and
 * requirement labels in line with that index. Preferences carry the lasting state: VehicleIndex
 * for the choice, UnlockLevel for progress, and a v key with the index for each unlocked vehicle.
 */
#include "engine/EngineFixture.h"
#include "flow/VehicleSelection.h"

using namespace sh;

namespace {

// A vehicle panel wired as the menu scene wires it; every object starts hidden.
class VehicleSelectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The panel component is added before its children exist, so its references are filled in
    // before construction ends.
    Engine::get().beginConstruction();
    GameObject& root = GameObject::Create("vehicleSelection");
    panel = &root.AddComponent<VehicleSelection>();
    auto make = [&](const std::string& name) {
      GameObject& g = GameObject::Create(name, &root.transform());
      // With everything hidden, any object seen active later was shown by the panel itself.
      g.SetActive(false);
      return Ref<GameObject>(&g);
    };
    for (int i = 0; i < 3; ++i) panel->vehicles.push_back(make("vehicles" + std::to_string(i)));
    panel->vlockImages = make("vlockImages");
    panel->unlockBtns = make("unlockBtns");
    panel->NextBtn = make("NextBtn");
    // Two labels serve three vehicles: label 0 belongs to vehicle 1 and label 1 to vehicle 2, as
    // vehicle 0 is never locked.
    panel->UnlockLable = {make("UnlockLable0"), make("UnlockLable1")};
    panel->unlockDialogue = make("unlockDialogue");
    panel->NoUnlockLevelDialogue = make("NoUnlockLevelDialogue");
    Engine::get().endConstruction();
  }
  static bool shown(const Ref<GameObject>& g) { return g->activeSelf(); }
  Ref<VehicleSelection> panel;
};

TEST_F(VehicleSelectionTest, PagingWrapsBothWaysAndStoresTheIndex) {
  frames(1);
  EXPECT_TRUE(shown(panel->NextBtn));
  EXPECT_TRUE(shown(panel->vehicles[0]));

  // Left from index 0 wraps to 2, the last of three, and right from there returns to 0.
  panel->ButtonClick("left");
  EXPECT_EQ(panel->vIndex, 2);
  EXPECT_EQ(Prefs::GetInt("VehicleIndex"), 2);
  frames(1);
  EXPECT_TRUE(shown(panel->vehicles[2]));
  EXPECT_FALSE(shown(panel->vehicles[0]));

  panel->ButtonClick("right");
  EXPECT_EQ(panel->vIndex, 0);
  EXPECT_EQ(Prefs::GetInt("VehicleIndex"), 0);
  EXPECT_TRUE(Prefs::HasKey("VehicleIndex"));
}

TEST_F(VehicleSelectionTest, LockedVehicleShowsLocksAndItsRequirementLabel) {
  frames(1);
  panel->ButtonClick("right");  // vehicle 1, locked
  EXPECT_TRUE(shown(panel->vlockImages));
  EXPECT_TRUE(shown(panel->unlockBtns));
  EXPECT_FALSE(shown(panel->NextBtn));
  // Locks and buttons change within the click, but the label is checked only after the next frame.
  frames(1);
  EXPECT_TRUE(shown(panel->UnlockLable[0]));
  EXPECT_FALSE(shown(panel->UnlockLable[1]));

  panel->ButtonClick("right");  // vehicle 2, locked
  frames(1);
  EXPECT_FALSE(shown(panel->UnlockLable[0]));
  EXPECT_TRUE(shown(panel->UnlockLable[1]));
}

struct UnlockCase {
  int vehicle;
  int unlockLevel;
  bool offered;
};

TEST_F(VehicleSelectionTest, UnlockOffersTheConfirmationOnlyWhenEnoughLevelsAreOpen) {
  // Each pair sits on either side of a threshold: vehicle 1 needs an unlock level of 2, vehicle 2
  // needs 6.
  const UnlockCase cases[] = {{1, 1, false}, {1, 2, true}, {2, 5, false}, {2, 6, true}};
  frames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE("vehicle " + std::to_string(c.vehicle) + " UnlockLevel " + std::to_string(c.unlockLevel));
    Prefs::SetInt("UnlockLevel", c.unlockLevel);
    panel->vIndex = c.vehicle;
    panel->ButtonClick("unlock");
    EXPECT_EQ(shown(panel->unlockDialogue), c.offered);
    EXPECT_EQ(shown(panel->NoUnlockLevelDialogue), !c.offered);
    // Closes whichever dialog the case opened, so the next case starts with both hidden.
    panel->ButtonClick("no");
    EXPECT_FALSE(shown(panel->unlockDialogue));
    EXPECT_FALSE(shown(panel->NoUnlockLevelDialogue));
  }
}

TEST_F(VehicleSelectionTest, YesUnlocksTheShownVehicleForGood) {
  // Exactly the level vehicle 1 requires, so the unlock is offered.
  Prefs::SetInt("UnlockLevel", 2);
  frames(1);
  panel->ButtonClick("right");
  panel->ButtonClick("unlock");
  panel->ButtonClick("yes");
  EXPECT_EQ(Prefs::GetInt("v1"), 1);
  EXPECT_TRUE(shown(panel->NextBtn));
  EXPECT_FALSE(shown(panel->unlockDialogue));
  EXPECT_FALSE(shown(panel->vlockImages));
  frames(1);
  EXPECT_FALSE(shown(panel->UnlockLable[0]));

  // Paging away and back: no lock any more.
  panel->ButtonClick("left");
  panel->ButtonClick("right");
  EXPECT_FALSE(shown(panel->vlockImages));
  EXPECT_TRUE(shown(panel->NextBtn));
}

TEST_F(VehicleSelectionTest, VehicleZeroHidesEveryDialogEachFrame) {
  Prefs::SetInt("v0", 0);  // vehicle 0 is unlocked whatever its flag says
  frames(1);
  panel->ButtonClick("unlock");
  EXPECT_TRUE(shown(panel->NoUnlockLevelDialogue));
  // Forced on by hand to show that the next frame clears the lock image as well as the dialog.
  panel->vlockImages->SetActive(true);
  frames(1);
  EXPECT_FALSE(shown(panel->NoUnlockLevelDialogue));
  EXPECT_FALSE(shown(panel->unlockDialogue));
  EXPECT_FALSE(shown(panel->vlockImages));
  EXPECT_FALSE(shown(panel->unlockBtns));
}

TEST_F(VehicleSelectionTest, UnknownTextsAndOutOfRangeIndicesAreHarmless) {
  frames(1);
  panel->ButtonClick("sideways");
  EXPECT_EQ(panel->vIndex, 0);
  EXPECT_FALSE(Prefs::HasKey("VehicleIndex"));

  // The list holds indices 0 to 2, so a frame at 7 hides all the vehicles and yes must not write a
  // key for a vehicle that does not exist.
  panel->vIndex = 7;
  frames(1);  // no vehicle to show, nothing breaks
  for (auto& v : panel->vehicles) EXPECT_FALSE(shown(v));
  panel->ButtonClick("yes");
  EXPECT_FALSE(Prefs::HasKey("v7"));
  panel->ButtonClick("right");
  // Paging brings the index back into range: 7 + 1 = 8, and 8 modulo 3 is 2.
  EXPECT_EQ(panel->vIndex, 2);
  // The text after the arrows is evaluated only if the check fails, when the log has a front line
  // to print.
  EXPECT_EQ(log().lines().size(), 0u) << log().lines().front();
}

}  // namespace
