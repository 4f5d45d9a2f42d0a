#pragma once
// What the front end draws over the game's own interface: the crosshair while the player is in
// control, the ads package's banner and interstitial, the screen markers over their targets and
// the frame of the radar's corner view.
struct ImDrawList;
struct ImFont;

namespace sh::desktop {

// The player is in control of the view: a living player character, the game running (time
// scale above 0), no ad on screen and no dialog button to click. The mouse is held meanwhile.
bool playerInControl();

// Draws the overlays; the interstitial is a window of its own whose close button the player clicks.
void drawOverlays(ImDrawList& list, float pixelsPerPoint, bool crosshair, ImFont* font);

// Where the interstitial's close button was last drawn, in window points from the top-left, and
// the size of its caption; all 0 before the first interstitial.
struct CloseButtonLayout {
  float left = 0, top = 0, right = 0, bottom = 0;
  float captionWidth = 0, captionHeight = 0;
};
CloseButtonLayout interstitialCloseButton();

}  // namespace sh::desktop
