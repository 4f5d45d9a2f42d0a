#pragma once
// A conversation: the speaker's name and the sentences in the order they are shown.
#include <string>
#include <vector>

namespace sh {

struct Dialogue {
  std::string name;
  std::vector<std::string> sentences;
};

}  // namespace sh
