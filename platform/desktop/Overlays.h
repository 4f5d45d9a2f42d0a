#pragma once
// What the front end draws besides the game's own interface: under it, the scope's view while a
// scope is up, the screen markers over their targets, the glow of a hurt and the frame of the
// radar's corner view; over it, the crosshair (or the scope's reticle alone) while the player is
// in control and the ads package's banner and interstitial.
struct ImDrawList;
struct ImFont;

namespace sh::desktop {

// The player is in control of the view: a living player character, the game running (time
// scale above 0), no ad on screen and no dialog button to click. The mouse is held meanwhile.
bool playerInControl();

// The view through a weapon's scope (black round the lens, the reticle), drawn first, under the
// world's overlays and the interface, while the main camera's scope is on the view; and whether
// it is.
void drawScopeView(ImDrawList& list, float pixelsPerPoint);
bool scopeOnView();
// Draws what belongs to the world under the game's interface, so that a dialog's dimming covers
// it: the screen markers, the red glow of a hurt and the radar's frame.
void drawWorldOverlays(ImDrawList& list, float pixelsPerPoint, ImFont* font);
// Draws the rest over the interface: the crosshair (none under a scope) and its hit marks, and
// the ads; the interstitial is a window of its own whose close button the player clicks.
void drawOverlays(ImDrawList& list, bool crosshair, ImFont* font);

// Where the interstitial's close button was last drawn, in window points from the top-left, and
// the size of its caption; all 0 before the first interstitial.
struct CloseButtonLayout {
  float left = 0, top = 0, right = 0, bottom = 0;
  float captionWidth = 0, captionHeight = 0;
};
CloseButtonLayout interstitialCloseButton();

}  // namespace sh::desktop
