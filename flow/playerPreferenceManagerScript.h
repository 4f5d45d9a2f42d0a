#pragma once
// Eighteen player preferences in the settings store, each under its own key, with a getter and a
// setter (or an adder); writes the first-run defaults while nothing has been played or earned.
#include <string>

#include "platform/engine/Engine.h"

namespace sh {

class playerPreferenceManagerScript : public Component {
 public:
  static Ref<playerPreferenceManagerScript> instance;  // the first live wrapper

  void Awake() override;

  void setInput(int value);
  int getInput();
  void SetTotalCoins(int a);  // adds a to "totalCoins" and to "totalScore"
  int GetTotalCoins();
  void SetTotalGolds(int a);
  int GetTotalGolds();
  void SetTotalZombieKill(int a);
  int GetTotalZombieKill();
  void SetTotalDeaths(int a);
  int GetTotalDeaths();
  void SetTotalScore(int a);
  int GetTotalScore();
  void SetTimesPlayed();  // adds 1
  int GetTimesPLayed();
  void SetpistolSelectIndex(int value);
  int GetpistolSelectIndex();
  void SetheavySelectIndex(int value);
  int GetheavySelectIndex();
  void SetexHeavySelectIndex(int value);
  int GetexHeavySelectIndex();
  void setHandGunPurchase(int value);
  int getHandGunPurchase();
  void setAssult1GunPurchase(int value);
  int getAssult1GunPurchase();
  void setAssult2GunPurchase(int value);
  int getAssult2GunPurchase();
  void setAssult3GunPurchase(int value);
  int getAssult3GunPurchase();
  void setTouchSensitivity(int value);
  int getTouchSensitivity();
  void setGyroSensitivity(int value);
  int getGyroSensitivity();
  void setMusicSensitivity(float value);
  float getMusicSensitivity();
  void setSoundSensitivity(float value);
  float getSoundSensitivity();
  // The key the music volume is stored under, for the settings screen and the music players.
  const std::string& musicKey() const { return MusicSensitivity; }

 private:
  static void add(const std::string& key, int a);

  // Each field holds its own name: the key its preference is stored under.
  std::string timesPlayedString = "timesPlayedString";
  std::string pistolSelectIndex = "pistolSelectIndex";
  std::string heavySelectIndex = "heavySelectIndex";
  std::string exHeavySelectIndex = "exHeavySelectIndex";
  std::string totalCoins = "totalCoins";
  std::string totalGolds = "totalGolds";
  std::string totalZombieKill = "totalZombieKill";
  std::string totalDeaths = "totalDeaths";
  std::string totalScore = "totalScore";
  std::string handGunPurchase = "handGunPurchase";
  std::string assult1GunPurchase = "assult1GunPurchase";
  std::string assult2GunPurchase = "assult2GunPurchase";
  std::string assult3GunPurchase = "assult3GunPurchase";
  std::string InputType = "InputType";
  std::string TouchSensitivity = "TouchSensitivity";
  std::string GyroSensitivity = "GyroSensitivity";
  std::string MusicSensitivity = "MusicSensitivity";
  std::string SoundSensitivity = "SoundSensitivity";
};

}  // namespace sh
