#pragma once
// Small builders shared by the menu scenes: a canvas, full-screen panels, labels and buttons
// placed in the canvas's 1280 x 720 reference pixels (origin at the centre of the parent). The
// canvas carries the scene's button sound, and every button made after it clicks through it.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/ui/Controls.h"

namespace sh::menu {

// The canvas, with the scene's button sound (a `soundclick` on "ButtonSound").
GameObject& canvas();
// A panel covering its parent, shown or hidden from the start.
GameObject& panel(const std::string& name, GameObject& parent, bool shown);
Text& label(const std::string& name, const std::string& text, GameObject& parent, Vec2 position,
            int fontSize = 28);
// Whether a button's click sound comes from the scene's button sound or from its own handler
// (the handlers that play a click themselves), so that a press clicks once.
enum class ClickSound { Scene, Handler };

// A button with a caption that calls `method` of `target` (with `argument`) when clicked.
Button& button(const std::string& name, const std::string& caption, GameObject& parent, Vec2 position,
               Component& target, const std::string& method, Value argument = {},
               ClickSound sound = ClickSound::Scene);
// A button that only shows one object and hides another (a screen of the menu and the one it
// was opened from); either may be left out.
Button& openButton(const std::string& name, const std::string& caption, GameObject& parent, Vec2 position,
                   GameObject* show, GameObject* hide);
// Routes a button's clicks through the scene's button sound (the builders above do it).
void clickThrough(Button& b);
// A dialog's card: a framed box at `position` (its centre) of `size`, in front of the dimmed
// screen and behind the dialog's title and buttons. Build it before them so it is drawn first.
void card(GameObject& dialog, Vec2 position, Vec2 size);
// The exit confirmation's question and its "ExitYes" / "ExitNo" buttons on their card, calling
// `handler`.
void exitDialog(GameObject& dialog, Component& handler);
// A click that also shows (or hides) an object, for buttons that open a panel of their own.
void alsoShow(Button& b, GameObject& object, bool shown = true);

}  // namespace sh::menu
