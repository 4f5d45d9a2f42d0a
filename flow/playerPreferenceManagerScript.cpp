/*
 * Wraps the settings store in named calls that scene controls can reach by name. The values live
 * in the store and not in the object, so several wrappers read and write the same data. The
 * methods come in two kinds: the SetTotal ones and SetTimesPlayed add to what is stored, while the
 * other setters replace it without checking the range. Awake runs before these are of use and
 * fills in starting values for a new player.
 */
#include "flow/playerPreferenceManagerScript.h"

#include "platform/engine/Math.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

namespace sh {

Ref<playerPreferenceManagerScript> playerPreferenceManagerScript::instance;

void playerPreferenceManagerScript::Awake() {
  // A later wrapper does not take over the instance, but it still goes through the default steps
  // below.
  if (!instance) instance = this;
  // Nothing in the game raises these two, so the defaults come back at every creation until a
  // scene control does.
  if (Prefs::GetInt(timesPlayedString) != 0) return;
  // Both counters have to be 0 for the defaults to be written. A stored score, gold or kill total
  // does not prevent it, and coins brought back to 0 by a negative amount allow it again.
  if (Prefs::GetInt(totalCoins) != 0) return;
  // These writes replace existing choices too: a weapon index or music volume saved while both
  // counters are 0 is overwritten at the next creation.
  Prefs::SetInt(heavySelectIndex, 0);
  Prefs::SetInt(pistolSelectIndex, 0);
  Prefs::SetInt(exHeavySelectIndex, 1);
  // Music needs a written default because an absent key would read as 0. Sound volume gets none
  // here, so it reads 0 until something sets it.
  Prefs::SetFloat(MusicSensitivity, 1.0f);
  Prefs::SetInt(InputType, 2);
}

// Totals stop at the int limits: a stored value near them must not wrap round to the other end.
void playerPreferenceManagerScript::add(const std::string& key, int a) {
  // Reads, adds and writes back. For example 2147483600 plus 100 is stored as 2147483647. A
  // negative amount lowers the total, and it may go below 0.
  Prefs::SetInt(key, saturatingAdd(Prefs::GetInt(key), a));
}

// Replaces the stored value; Awake's starting value is 2.
void playerPreferenceManagerScript::setInput(int value) { Prefs::SetInt(InputType, value); }
int playerPreferenceManagerScript::getInput() { return Prefs::GetInt(InputType); }
// Coins earned count as score as well: with 100 coins and a score of 300, adding 50 stores 150 and
// 350. A negative amount lowers both, so spending coins through this call also costs score.
void playerPreferenceManagerScript::SetTotalCoins(int a) {
  add(totalCoins, a);
  add(totalScore, a);
}
int playerPreferenceManagerScript::GetTotalCoins() { return Prefs::GetInt(totalCoins); }
// Despite the name this adds, so passing a wanted total would count it on top of the old one.
// Golds, kills and deaths leave the score alone.
void playerPreferenceManagerScript::SetTotalGolds(int a) { add(totalGolds, a); }
int playerPreferenceManagerScript::GetTotalGolds() { return Prefs::GetInt(totalGolds); }
void playerPreferenceManagerScript::SetTotalZombieKill(int a) { add(totalZombieKill, a); }
int playerPreferenceManagerScript::GetTotalZombieKill() { return Prefs::GetInt(totalZombieKill); }
void playerPreferenceManagerScript::SetTotalDeaths(int a) { add(totalDeaths, a); }
int playerPreferenceManagerScript::GetTotalDeaths() { return Prefs::GetInt(totalDeaths); }
// Changes the score by itself, without touching the coins.
void playerPreferenceManagerScript::SetTotalScore(int a) { add(totalScore, a); }
int playerPreferenceManagerScript::GetTotalScore() { return Prefs::GetInt(totalScore); }
// The first call makes the counter non-zero, and from then on Awake leaves the player's settings
// alone.
void playerPreferenceManagerScript::SetTimesPlayed() { add(timesPlayedString, 1); }
int playerPreferenceManagerScript::GetTimesPLayed() { return Prefs::GetInt(timesPlayedString); }
// From here down the setters overwrite, so calling one twice with the same value changes nothing
// more.
void playerPreferenceManagerScript::SetpistolSelectIndex(int value) { Prefs::SetInt(pistolSelectIndex, value); }
int playerPreferenceManagerScript::GetpistolSelectIndex() { return Prefs::GetInt(pistolSelectIndex); }
void playerPreferenceManagerScript::SetheavySelectIndex(int value) { Prefs::SetInt(heavySelectIndex, value); }
int playerPreferenceManagerScript::GetheavySelectIndex() { return Prefs::GetInt(heavySelectIndex); }
// The one weapon index whose starting value is 1 instead of 0, so an absent key and a fresh
// default differ here.
void playerPreferenceManagerScript::SetexHeavySelectIndex(int value) { Prefs::SetInt(exHeavySelectIndex, value); }
int playerPreferenceManagerScript::GetexHeavySelectIndex() { return Prefs::GetInt(exHeavySelectIndex); }
// The purchase values are plain ints, reading 0 until set. Setting one neither checks nor takes
// coins; a caller has to do that itself.
void playerPreferenceManagerScript::setHandGunPurchase(int value) { Prefs::SetInt(handGunPurchase, value); }
int playerPreferenceManagerScript::getHandGunPurchase() { return Prefs::GetInt(handGunPurchase); }
void playerPreferenceManagerScript::setAssult1GunPurchase(int value) { Prefs::SetInt(assult1GunPurchase, value); }
int playerPreferenceManagerScript::getAssult1GunPurchase() { return Prefs::GetInt(assult1GunPurchase); }
void playerPreferenceManagerScript::setAssult2GunPurchase(int value) { Prefs::SetInt(assult2GunPurchase, value); }
int playerPreferenceManagerScript::getAssult2GunPurchase() { return Prefs::GetInt(assult2GunPurchase); }
void playerPreferenceManagerScript::setAssult3GunPurchase(int value) { Prefs::SetInt(assult3GunPurchase, value); }
int playerPreferenceManagerScript::getAssult3GunPurchase() { return Prefs::GetInt(assult3GunPurchase); }
// Touch and gyro values are stored as ints, while the music and sound values below are floats.
// Each key has to be read with the type it was written with.
void playerPreferenceManagerScript::setTouchSensitivity(int value) { Prefs::SetInt(TouchSensitivity, value); }
int playerPreferenceManagerScript::getTouchSensitivity() { return Prefs::GetInt(TouchSensitivity); }
void playerPreferenceManagerScript::setGyroSensitivity(int value) { Prefs::SetInt(GyroSensitivity, value); }
int playerPreferenceManagerScript::getGyroSensitivity() { return Prefs::GetInt(GyroSensitivity); }
// Stored as given, without clamping. Code that reads the store directly through musicKey sees the
// same value.
void playerPreferenceManagerScript::setMusicSensitivity(float value) { Prefs::SetFloat(MusicSensitivity, value); }
float playerPreferenceManagerScript::getMusicSensitivity() { return Prefs::GetFloat(MusicSensitivity); }
void playerPreferenceManagerScript::setSoundSensitivity(float value) { Prefs::SetFloat(SoundSensitivity, value); }
float playerPreferenceManagerScript::getSoundSensitivity() { return Prefs::GetFloat(SoundSensitivity); }

// The quoted names are what callers by name use, so they have to keep their exact spelling,
// including the capital L in "GetTimesPLayed". The private add is left out and is reached only
// through the adders.
SH_REFLECT(playerPreferenceManagerScript) {
  using P = playerPreferenceManagerScript;
  cls.method("setInput", &P::setInput);
  cls.method("getInput", &P::getInput);
  cls.method("SetTotalCoins", &P::SetTotalCoins);
  cls.method("GetTotalCoins", &P::GetTotalCoins);
  cls.method("SetTotalGolds", &P::SetTotalGolds);
  cls.method("GetTotalGolds", &P::GetTotalGolds);
  cls.method("SetTotalZombieKill", &P::SetTotalZombieKill);
  cls.method("GetTotalZombieKill", &P::GetTotalZombieKill);
  cls.method("SetTotalDeaths", &P::SetTotalDeaths);
  cls.method("GetTotalDeaths", &P::GetTotalDeaths);
  cls.method("SetTotalScore", &P::SetTotalScore);
  cls.method("GetTotalScore", &P::GetTotalScore);
  cls.method("SetTimesPlayed", &P::SetTimesPlayed);
  cls.method("GetTimesPLayed", &P::GetTimesPLayed);
  cls.method("SetpistolSelectIndex", &P::SetpistolSelectIndex);
  cls.method("GetpistolSelectIndex", &P::GetpistolSelectIndex);
  cls.method("SetheavySelectIndex", &P::SetheavySelectIndex);
  cls.method("GetheavySelectIndex", &P::GetheavySelectIndex);
  cls.method("SetexHeavySelectIndex", &P::SetexHeavySelectIndex);
  cls.method("GetexHeavySelectIndex", &P::GetexHeavySelectIndex);
  cls.method("setHandGunPurchase", &P::setHandGunPurchase);
  cls.method("getHandGunPurchase", &P::getHandGunPurchase);
  cls.method("setAssult1GunPurchase", &P::setAssult1GunPurchase);
  cls.method("getAssult1GunPurchase", &P::getAssult1GunPurchase);
  cls.method("setAssult2GunPurchase", &P::setAssult2GunPurchase);
  cls.method("getAssult2GunPurchase", &P::getAssult2GunPurchase);
  cls.method("setAssult3GunPurchase", &P::setAssult3GunPurchase);
  cls.method("getAssult3GunPurchase", &P::getAssult3GunPurchase);
  cls.method("setTouchSensitivity", &P::setTouchSensitivity);
  cls.method("getTouchSensitivity", &P::getTouchSensitivity);
  cls.method("setGyroSensitivity", &P::setGyroSensitivity);
  cls.method("getGyroSensitivity", &P::getGyroSensitivity);
  cls.method("setMusicSensitivity", &P::setMusicSensitivity);
  cls.method("getMusicSensitivity", &P::getMusicSensitivity);
  cls.method("setSoundSensitivity", &P::setSoundSensitivity);
  cls.method("getSoundSensitivity", &P::getSoundSensitivity);
}

}  // namespace sh
