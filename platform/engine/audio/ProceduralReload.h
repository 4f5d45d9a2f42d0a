#pragma once
// The sounds of a weapon being reloaded, made from parameters like the shots. Each step of a
// reload (a hand at the belt's pouch, a magazine let go and drawn out, a fresh one seated, a
// slide let fly, a charging handle or a bolt worked, a cartridge or a shell pushed in, a pump
// racked) is a scrape of filtered noise leading into a few metallic knocks; a weapon's reload is
// its steps at their times, in a clip as long as the reload itself.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace sh {

enum class ReloadSound {
  Pouch,          // a hand takes the next magazine, shell or cartridges from the belt
  MagazineOut,    // the catch clicks and the empty magazine slides out
  MagazineIn,     // a full magazine slides in and seats
  SlideRelease,   // a pistol's slide snaps forward
  ChargingHandle, // an assault rifle's handle pulled back against its spring and let go
  BoltOpen,       // a bolt lifted and drawn back
  BoltClose,      // a bolt pushed home and turned down
  CartridgeIn,    // a cartridge pressed into an open action
  ShellIn,        // a shell thumbed into a shotgun's tube
  PumpBack,       // a pump drawn back
  PumpForward,    // and driven home
};

// A step sounding `at` seconds after the reload starts: its scrape runs up to that moment and
// its knocks fall on it.
struct ReloadSoundAt {
  ReloadSound sound;
  float at;
};

// A reload's clip named `name`, `length` seconds long, with its steps; the loudest moment is
// at 0.9 of full scale.
AudioClipRef MakeReloadSound(const std::string& name, const std::vector<ReloadSoundAt>& steps, float length);

}  // namespace sh
