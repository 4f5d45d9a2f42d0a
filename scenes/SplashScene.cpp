/*
 * Builds the splash scene: a canvas with a hidden loading panel, handed to a Splash component on
 * its own object.
 */
#include "flow/Splash.h"
#include "scenes/MainMenuScene.h"
#include "scenes/MenuWidgets.h"

namespace sh {

void BuildSplashScene() {
  GameObject& ui = menu::canvas();
  GameObject& screen = menu::panel("loadingScreen", ui, false);
  menu::label("LoadingText", "Loading...", screen, {0, 0}, 36);
  GameObject::Create("Splash").AddComponent<Splash>().loadingScreen = &screen;
}

}  // namespace sh
