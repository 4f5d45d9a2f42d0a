#include "flow/changepanel.h"

#include "platform/engine/Reflection.h"

namespace sh {
namespace {
constexpr int kPanels = 2;
int wrapPanel(int i) { return ((i % kPanels) + kPanels) % kPanels; }
}  // namespace

void changepanel::Update() {
  // An index outside the panels (set from outside) shows none of them.
  for (size_t i = 0; i < scenepanel.size(); ++i) scenepanel[i]->SetActive(static_cast<int>(i) == vindex);
}

void changepanel::SceneClick(std::string click) {
  if (click == "rght")
    vindex = wrapPanel(vindex + 1);
  else if (click == "lft")
    vindex = wrapPanel(vindex - 1);
}

SH_REFLECT(changepanel) {
  cls.field("vindex", &changepanel::vindex);
  cls.method("SceneClick", &changepanel::SceneClick);
}

}  // namespace sh
