/*
 * Builds the title screen from two labels on the menu canvas and an object carrying the Title
 * component.
 */
#include "flow/Title.h"
#include "scenes/MainMenuScene.h"
#include "scenes/MenuWidgets.h"

namespace sh {

void BuildTitleScene() {
  GameObject& ui = menu::canvas();
  menu::label("GameTitle", "Savanna Hunt", ui, {0, 60}, 64);
  menu::label("Tagline", "Ten hunts across the savanna", ui, {0, -20});
  GameObject::Create("Title").AddComponent<Title>();
}

}  // namespace sh
