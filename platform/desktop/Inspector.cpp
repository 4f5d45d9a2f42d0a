/*
 * Draws the debug window with ImGui, which keeps no copy of the scene: each frame reads the
 * current values, shows them and writes back what the user changed. draw lays out the window and
 * walks the root objects through drawTree, where a click sets the selection. drawSelected then
 * shows that object's placement and passes its other components to drawComponent, which uses
 * reflection to offer fields and methods. The selection is shared with Gizmos.
 */
#include "platform/desktop/Inspector.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Gizmos.h"

namespace sh::desktop {
namespace {

// One reflected field as an editor; writes go through the field's setter.
void editField(Component& c, const FieldInfo& f) {
  // The widgets edit a local copy taken anew each frame, so a refused value disappears from the
  // display on the next frame. A getter that throws shows its message in place of an editor.
  Value v;
  try {
    v = f.get(c);
  } catch (const std::exception& e) {
    ImGui::TextDisabled("%s: %s", f.name.c_str(), e.what());
    return;
  }
  const char* label = f.name.c_str();
  auto write = [&](Value nv) {
    try {
      f.set(c, nv);
    } catch (const std::exception&) {
      // A setter that refuses the value leaves the field as it was.
    }
  };
  switch (typeOf(v)) {
    case ValueType::Int: {
      int x = std::get<int>(v);
      if (ImGui::InputInt(label, &x)) write(x);
      break;
    }
    case ValueType::Float: {
      float x = std::get<float>(v);
      if (ImGui::DragFloat(label, &x, 0.05f)) write(x);
      break;
    }
    case ValueType::Bool: {
      bool x = std::get<bool>(v);
      if (ImGui::Checkbox(label, &x)) write(x);
      break;
    }
    case ValueType::String: {
      std::string x = std::get<std::string>(v);
      // Text is written only on Enter, so the setter does not run on half-typed strings.
      if (ImGui::InputText(label, &x, ImGuiInputTextFlags_EnterReturnsTrue)) write(x);
      break;
    }
    case ValueType::Vec3: {
      Vec3 x = std::get<Vec3>(v);
      // Passing the address of x lets ImGui edit three floats in a row, which relies on Vec3
      // storing x, y and z next to each other.
      if (ImGui::DragFloat3(label, &x.x, 0.05f)) write(x);
      break;
    }
    case ValueType::None: ImGui::TextDisabled("%s", label); break;
  }
}

void drawComponent(Component& c, int index) {
  const ClassInfo* info = c.classInfo();
  // ImGui hides what follows ## but counts it in the widget's identity, so two components of the
  // same class open and close separately.
  std::string title = (info ? info->name : std::string(typeid(c).name())) + "##" + std::to_string(index);
  if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
  // Field labels serve as widget identities too; the pushed index keeps equal names in different
  // components apart. The early return above comes before the push, so push and pop stay paired.
  ImGui::PushID(index);
  bool enabled = c.enabled();
  if (ImGui::Checkbox("enabled", &enabled)) c.setEnabled(enabled);
  // Runs from the object's own class up through its bases, so inherited fields appear below its
  // own. Without class info the loop is skipped and just the enabled box remains.
  for (const ClassInfo* k = info; k; k = k->base()) {
    for (const FieldInfo& f : k->fields) editField(c, f);
    for (const MethodInfo& m : k->methods) {
      if (m.arg != ValueType::None) continue;
      if (ImGui::SmallButton(m.name.c_str())) {
        try {
          m.call(c, Value{});
        } catch (const std::exception&) {
          // The engine's guard logs failures of game code; a button press just does nothing.
        }
      }
      // Keeps the buttons on one row; the NewLine after the loop ends that row before the next
      // class's fields.
      ImGui::SameLine();
    }
    ImGui::NewLine();
  }
  ImGui::PopID();
}

}  // namespace

void Inspector::drawTree(GameObject& object) {
  const auto& children = object.transform().children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The instance id identifies the node, so siblings with equal names stay distinct and renaming
  // an object does not fold its branch.
  bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(object.instanceId())), flags, "%s", object.name().c_str());
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // This asks about the last item drawn, so it must come before the children, or clicks would be
  // tested against a descendant's row.
  if (ImGui::IsItemClicked()) selected_ = Gizmos::selected = &object;
  if (open) {
    for (Transform* child : children) drawTree(child->gameObject());
    // Needed only for an open node. Leaves count as open as well, so they reach this too.
    ImGui::TreePop();
  }
}

void Inspector::drawSelected(GameObject& object) {
  ImGui::Text("%s", object.transform().path().c_str());
  bool active = object.activeSelf();
  if (ImGui::Checkbox("active", &active)) object.SetActive(active);
  ImGui::SameLine();
  ImGui::Text("tag %s  layer %s", object.tag().c_str(), LayerMask::LayerToName(object.layer()).c_str());
  Vec3 p = object.transform().localPosition();
  // Typed input can yield infinity or NaN; such a value is dropped before it can reach the
  // transform and spread to the children.
  if (ImGui::DragFloat3("position", &p.x, 0.05f) && isFinite(p)) object.transform().setLocalPosition(p);
  Vec3 r = object.transform().localEulerAngles();
  if (ImGui::DragFloat3("rotation", &r.x, 0.5f) && isFinite(r)) object.transform().setLocalEulerAngles(r);
  Vec3 s = object.transform().localScale();
  if (ImGui::DragFloat3("scale", &s.x, 0.01f) && isFinite(s)) object.transform().setLocalScale(s);
  int index = 0;
  for (const auto& c : object.components()) {
    // The transform is already edited above. The index counts only the components drawn, so the
    // first one after a skipped transform gets 0.
    if (dynamic_cast<Transform*>(c.get())) continue;
    drawComponent(*c, index++);
  }
}

void Inspector::draw() {
  ImGuiIO& io = ImGui::GetIO();
  // The pivot (1, 0) places the window's top right corner: at a display width of 1280 it spans x
  // 850 to 1270. Both settings apply only when ImGui has no remembered placement.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 10, 10), ImGuiCond_FirstUseEver, ImVec2(1, 0));
  ImGui::SetNextWindowSize(ImVec2(420, std::max(200.0f, io.DisplaySize.y - 20)), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Inspector (F3)")) {
    // ImGui requires End even when Begin returns false for a collapsed window.
    ImGui::End();
    return;
  }
  Scene scene = SceneManager::GetActiveScene();
  ImGui::Text("%s  %.0f fps  time scale %.2f  t %.1f", scene.name.c_str(), io.Framerate, Time::timeScale(), Time::time());
  // The tree takes 40% of the remaining height and scrolls on its own; the zero size of the second
  // child takes what is left.
  ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true);
  for (GameObject* root : Engine::get().roots()) drawTree(*root);
  ImGui::EndChild();
  ImGui::BeginChild("selected", ImVec2(0, 0), true);
  if (GameObject* g = selected_.get()) drawSelected(*g);
  else ImGui::TextDisabled("select an object");
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace sh::desktop
