#pragma once
// Registers every scene of the game in its build order.
namespace sh {
void RegisterGameScenes();
}
