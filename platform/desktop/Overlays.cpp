#include "platform/desktop/Overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "platform/adsdk/AdMediation.h"
#include "platform/desktop/UiPainter.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/markers/ScreenMarkerManager.h"
#include "platform/kit/HitFeedback.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/WeaponScope.h"

namespace sh::desktop {
namespace {

void drawCrosshair(ImDrawList& list) {
  ImVec2 size = ImGui::GetIO().DisplaySize;
  ImVec2 c{std::floor(size.x * 0.5f), std::floor(size.y * 0.5f)};
  float arm = std::clamp(size.y * 0.015f, 3.0f, 12.0f), gap = arm * 0.5f;
  for (int pass = 0; pass < 2; ++pass) {
    ImU32 col = pass == 0 ? IM_COL32(0, 0, 0, 160) : IM_COL32(255, 255, 255, 230);
    float t = pass == 0 ? 3.0f : 1.5f;
    list.AddLine({c.x - gap - arm, c.y}, {c.x - gap, c.y}, col, t);
    list.AddLine({c.x + gap, c.y}, {c.x + gap + arm, c.y}, col, t);
    list.AddLine({c.x, c.y - gap - arm}, {c.x, c.y - gap}, col, t);
    list.AddLine({c.x, c.y + gap}, {c.x, c.y + gap + arm}, col, t);
  }
}

// The view through the scope: black round a lens that fills most of the window's height, the
// lens darkening at its rim, and a duplex reticle: a fine cross with mil-dots along it, heavy
// posts from the rim inward. The surround leaves the corner views of other cameras (the radar)
// uncovered.
void drawScope(ImDrawList& list, float pixelsPerPoint) {
  ImVec2 size = ImGui::GetIO().DisplaySize;
  if (!(size.x > 4.0f && size.y > 4.0f)) return;
  ImVec2 c{size.x * 0.5f, size.y * 0.5f};
  float r = std::min(size.x, size.y) * 0.46f, far = std::hypot(size.x, size.y);
  const ImU32 black = IM_COL32(0, 0, 0, 255);
  constexpr int kSegments = 96;

  std::vector<ImVec4> clips{{0, 0, size.x, size.y}};
  float h = static_cast<float>(Screen::height());
  for (Camera* cam : Camera::allCameras()) {
    if (!cam->isActiveAndEnabled() || cam == Camera::main() || cam->rect.width >= 1.0f) continue;
    ScreenRect p = cam->pixelRect();
    ImVec2 lo{p.x / pixelsPerPoint, (h - p.y - p.height) / pixelsPerPoint};
    ImVec2 hi{(p.x + p.width) / pixelsPerPoint, (h - p.y) / pixelsPerPoint};
    std::vector<ImVec4> next;  // each clip rectangle less the corner view: up to four around it
    for (const ImVec4& k : clips) {
      if (hi.x <= k.x || lo.x >= k.z || hi.y <= k.y || lo.y >= k.w) {
        next.push_back(k);
        continue;
      }
      if (lo.x > k.x) next.push_back({k.x, k.y, lo.x, k.w});
      if (hi.x < k.z) next.push_back({hi.x, k.y, k.z, k.w});
      float x0 = std::max(k.x, lo.x), x1 = std::min(k.z, hi.x);
      if (lo.y > k.y) next.push_back({x0, k.y, x1, lo.y});
      if (hi.y < k.w) next.push_back({x0, hi.y, x1, k.w});
    }
    clips = next;
  }
  // Quads that meet edge to edge: without the soft edges of anti-aliasing, no seam shows.
  ImDrawListFlags flags = list.Flags;
  list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (const ImVec4& k : clips) {
    list.PushClipRect({k.x, k.y}, {k.z, k.w});
    for (int i = 0; i < kSegments; ++i) {
      float a0 = 6.2831853f * i / kSegments, a1 = 6.2831853f * (i + 1) / kSegments;
      ImVec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
      list.AddQuadFilled({c.x + d0.x * r, c.y + d0.y * r}, {c.x + d0.x * far, c.y + d0.y * far},
                         {c.x + d1.x * far, c.y + d1.y * far}, {c.x + d1.x * r, c.y + d1.y * r}, black);
    }
    list.PopClipRect();
  }
  list.Flags = flags;
  // The rim: the glass darkening over its last tenth.
  for (int i = 0; i < 6; ++i) {
    float t = static_cast<float>(i) / 6.0f;
    list.AddCircle(c, r * (0.9f + 0.1f * t), IM_COL32(0, 0, 0, static_cast<int>(40 + 150 * t)), kSegments, r * 0.02f);
  }
  const ImU32 ink = IM_COL32(0, 0, 0, 235);
  float fine = std::max(1.0f, r * 0.004f), post = std::max(3.0f, r * 0.022f), inner = r * 0.5f;
  list.AddLine({c.x - r, c.y}, {c.x + r, c.y}, ink, fine);
  list.AddLine({c.x, c.y - r}, {c.x, c.y + r}, ink, fine);
  for (float s : {-1.0f, 1.0f}) {
    list.AddLine({c.x + s * inner, c.y}, {c.x + s * r, c.y}, ink, post);
    list.AddLine({c.x, c.y + s * inner}, {c.x, c.y + s * r}, ink, post);
  }
  float step = inner / 5.0f, dot = std::max(1.5f, r * 0.011f);
  for (int i = 1; i < 5; ++i)
    for (float s : {-1.0f, 1.0f}) {
      list.AddCircleFilled({c.x + s * step * i, c.y}, dot, ink, 12);
      list.AddCircleFilled({c.x, c.y + s * step * i}, dot, ink, 12);
    }
}

// A shot that met a live target: four ticks round the crosshair, white for a hit and red and
// larger for a kill, fading over a quarter of a second.
void drawHitMarker(ImDrawList& list) {
  float age = HitFeedback::MarkerAge();
  if (age < 0) return;
  ImVec2 size = ImGui::GetIO().DisplaySize;
  ImVec2 c{std::floor(size.x * 0.5f), std::floor(size.y * 0.5f)};
  bool kill = HitFeedback::lastHitKilled;
  float inner = std::clamp(size.y * 0.012f, 4.0f, 10.0f), outer = inner * (kill ? 2.6f : 2.0f);
  auto alpha = static_cast<int>(255 * (1.0f - age));
  for (int pass = 0; pass < 2; ++pass) {
    ImU32 col = pass == 0 ? IM_COL32(0, 0, 0, alpha * 2 / 3) : kill ? IM_COL32(235, 40, 30, alpha) : IM_COL32(255, 255, 255, alpha);
    float t = (pass == 0 ? 3.5f : 2.0f) * (kill ? 1.3f : 1.0f);
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) list.AddLine({c.x + sx * inner, c.y + sy * inner}, {c.x + sx * outer, c.y + sy * outer}, col, t);
  }
}

// The player was hurt: a red glow along the screen's edge on the attacker's side (all round when
// the attacker is gone or unknown), fading over half a second.
void drawDamageFlash(ImDrawList& list) {
  const PlayerCharacter* player = PlayerCharacter::instance.get();
  if (!player) return;
  float age = Time::time() - player->lastDamageTime;
  if (age < 0 || age > 0.5f) return;
  auto alpha = static_cast<int>(170 * (1.0f - age / 0.5f));
  ImVec2 size = ImGui::GetIO().DisplaySize;
  float band = size.y * 0.12f;
  ImU32 red = IM_COL32(200, 0, 0, alpha), none = IM_COL32(200, 0, 0, 0);
  bool left = true, right = true, front = true, back = true;
  const Camera* eye = Camera::main();
  if (const Transform* from = player->lastAttacker.get(); from && eye) {
    Vec3 to = from->position() - eye->transform().position();
    Vec3 fwd = eye->transform().forward(), side = eye->transform().right();
    float ahead = to.x * fwd.x + to.z * fwd.z, across = to.x * side.x + to.z * side.z;
    left = across < -std::fabs(ahead) * 0.4f;
    right = across > std::fabs(ahead) * 0.4f;
    front = ahead > 0 && !left && !right;
    back = ahead <= 0 && !left && !right;
  }
  if (left) list.AddRectFilledMultiColor({0, 0}, {band, size.y}, red, none, none, red);
  if (right) list.AddRectFilledMultiColor({size.x - band, 0}, {size.x, size.y}, none, red, red, none);
  if (front) list.AddRectFilledMultiColor({0, 0}, {size.x, band}, red, red, none, none);
  if (back) list.AddRectFilledMultiColor({0, size.y - band}, {size.x, size.y}, none, none, red, red);
}

// Where the game last asked for the banner (the package keeps the request, not the place).
bool bannerOnTop(const AdMediation& ads) {
  const auto& requests = ads.requests();
  for (auto it = requests.rbegin(); it != requests.rend(); ++it)
    if (it->rfind("banner ", 0) == 0) return it->rfind("banner top", 0) == 0;
  return false;
}

void drawBanner(ImDrawList& list, ImFont* font, bool top) {
  ImVec2 size = ImGui::GetIO().DisplaySize;
  float h = std::clamp(size.y * 0.08f, 1.0f, 60.0f), w = std::min(size.x, h * 8.0f);
  float x = (size.x - w) * 0.5f, y = top ? 0.0f : size.y - h;
  list.AddRectFilled({x, y}, {x + w, y + h}, IM_COL32(250, 250, 250, 235));
  list.AddRect({x, y}, {x + w, y + h}, IM_COL32(90, 90, 90, 255));
  float fs = h * 0.45f;
  if (font && fs >= 4.0f) list.AddText(font, fs, {x + fs * 0.5f, y + (h - fs) * 0.5f}, IM_COL32(60, 60, 60, 255), "Ad - Savanna Hunt sponsors");
}

CloseButtonLayout lastCloseButton;

// The interstitial fills the window: a card in the middle with the ad's title and its close
// button, both sized from the window's height and centred on their text, so the button stays
// whole on any window.
void drawInterstitial(ImFont* font) {
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 d = io.DisplaySize;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(d);
  ImGui::SetNextWindowBgAlpha(0.92f);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("##interstitial", nullptr, flags)) {
    if (font) ImGui::PushFont(font);
    ImGui::SetWindowFontScale(1.0f);
    const float base = std::max(ImGui::GetFontSize(), 1.0f);
    const float unit = std::min(d.y, d.x * 0.75f);  // narrow windows lay out by their width

    ImVec2 cardHalf{std::min(d.x * 0.45f, unit * 0.55f), unit * 0.3f}, c{d.x * 0.5f, d.y * 0.5f};
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({c.x - cardHalf.x, c.y - cardHalf.y}, {c.x + cardHalf.x, c.y + cardHalf.y}, IM_COL32(41, 31, 20, 255));
    list.AddRect({c.x - cardHalf.x, c.y - cardHalf.y}, {c.x + cardHalf.x, c.y + cardHalf.y}, IM_COL32(217, 140, 38, 255), 0,
                 0, std::max(1.0f, unit * 0.005f));

    ImGui::SetWindowFontScale(std::max(unit * 0.07f / base, 0.05f));
    const char* title = "Advertisement";
    ImVec2 t = ImGui::CalcTextSize(title);
    ImGui::SetCursorScreenPos({c.x - t.x * 0.5f, c.y - cardHalf.y * 0.55f - t.y * 0.5f});
    ImGui::TextUnformatted(title);

    ImGui::SetWindowFontScale(std::max(unit * 0.045f / base, 0.05f));
    const char* caption = "Close ad";
    ImVec2 b = ImGui::CalcTextSize(caption);
    ImVec2 size{b.x + b.y * 2.0f, b.y * 1.8f};
    ImVec2 at{c.x - size.x * 0.5f, c.y + cardHalf.y * 0.45f - size.y * 0.5f};
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(148, 100, 50, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(185, 125, 62, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(120, 80, 40, 255));
    if (ImGui::Button(caption, size)) AdMediation::Instance().CloseInterstitial();
    ImGui::PopStyleColor(3);
    lastCloseButton = {at.x, at.y, at.x + size.x, at.y + size.y, b.x, b.y};
    ImGui::SetWindowFontScale(1.0f);
    if (font) ImGui::PopFont();
  }
  ImGui::End();
}

// Each visible marker over its target: a diamond and its label. A target behind the view or
// off screen shows at the nearest edge, so the player knows which way to turn.
void drawMarkers(ImDrawList& list, float pixelsPerPoint, ImFont* font) {
  ScreenMarkerManager* manager = ScreenMarkerManager::instance.get();
  Camera* camera = Camera::main();
  if (!manager || !camera) return;
  ImVec2 size = ImGui::GetIO().DisplaySize;
  float r = std::clamp(size.y * 0.015f, 2.0f, 10.0f), margin = r * 3.0f;
  if (size.x <= 2 * margin || size.y <= 2 * margin) return;
  for (const ScreenMarker& m : manager->markers) {
    if (!m.visible()) continue;
    Vec3 p = camera->WorldToScreenPoint(m.worldPosition());
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    float x = p.x / pixelsPerPoint, y = (static_cast<float>(Screen::height()) - p.y) / pixelsPerPoint;
    if (p.z < 0) {  // behind: mirror to the bottom edge on the side it lies
      x = size.x - x;
      y = size.y;
    }
    x = std::clamp(x, margin, size.x - margin);
    y = std::clamp(y, margin, size.y - margin);
    ImVec2 d[4] = {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
    list.AddConvexPolyFilled(d, 4, IM_COL32(255, 200, 40, 230));
    list.AddPolyline(d, 4, IM_COL32(0, 0, 0, 200), ImDrawFlags_Closed, 1.5f);
    float fs = r * 1.6f;
    if (font && fs >= 6.0f && !m.label.empty()) {
      ImVec2 t = font->CalcTextSizeA(fs, FLT_MAX, 0, m.label.c_str());
      list.AddText(font, fs, {x - t.x * 0.5f, y + r * 1.5f}, IM_COL32(255, 240, 200, 255), m.label.c_str());
    }
  }
}

// The radar's corner view (an orthographic camera that draws only the "Radar" layer): a frame round it, the
// range ring and the hunter's arrow at its centre, pointing the way he looks (up).
void drawRadarFrame(ImDrawList& list, float pixelsPerPoint) {
  for (Camera* c : Camera::allCameras()) {
    if (!c->isActiveAndEnabled() || !c->orthographic || c->cullingMask != (1u << layer::Radar)) continue;
    ScreenRect r = c->pixelRect();
    float h = static_cast<float>(Screen::height());
    ImVec2 lo{r.x / pixelsPerPoint, (h - r.y - r.height) / pixelsPerPoint};
    ImVec2 hi{(r.x + r.width) / pixelsPerPoint, (h - r.y) / pixelsPerPoint};
    float side = hi.x - lo.x;
    if (!(side > 4.0f)) continue;
    ImVec2 mid{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    list.AddRect(lo, hi, IM_COL32(20, 16, 10, 230), 4.0f, 0, 4.0f);
    list.AddRect(lo, hi, IM_COL32(217, 160, 60, 255), 4.0f, 0, 2.0f);
    list.AddCircle(mid, side * 0.5f / 1.1f, IM_COL32(200, 230, 200, 90), 48, 1.5f);
    float a = side * 0.05f;
    ImVec2 arrow[3] = {{mid.x, mid.y - a * 1.3f}, {mid.x + a, mid.y + a}, {mid.x - a, mid.y + a}};
    list.AddTriangleFilled(arrow[0], arrow[1], arrow[2], IM_COL32(255, 255, 255, 240));
    list.AddTriangle(arrow[0], arrow[1], arrow[2], IM_COL32(0, 0, 0, 200), 1.5f);
  }
}

}  // namespace

CloseButtonLayout interstitialCloseButton() { return lastCloseButton; }

bool playerInControl() {
  PlayerCharacter* p = PlayerCharacter::instance.get();
  return p && p->isActiveAndEnabled() && !p->dead && Time::timeScale() > 0.0f &&
         !AdMediation::Instance().interstitialOnScreen() && !dialogButtonClickable();
}

bool scopeOnView() {
  const WeaponScope* scope = WeaponScope::OfMainCamera();
  return scope && scope->isActiveAndEnabled() && scope->scoped;
}

void drawScopeView(ImDrawList& list, float pixelsPerPoint) {
  if (scopeOnView()) drawScope(list, pixelsPerPoint);
}

void drawWorldOverlays(ImDrawList& list, float pixelsPerPoint, ImFont* font) {
  drawMarkers(list, pixelsPerPoint, font);
  drawDamageFlash(list);
  drawRadarFrame(list, pixelsPerPoint);
}

void drawOverlays(ImDrawList& list, bool crosshair, ImFont* font) {
  AdMediation& ads = AdMediation::Instance();
  if (crosshair) {
    if (!scopeOnView()) drawCrosshair(list);  // the reticle is the scope's own
    drawHitMarker(list);
  }
  if (ads.bannerShown()) drawBanner(list, font, bannerOnTop(ads));
  if (ads.interstitialOnScreen()) drawInterstitial(font);
}

}  // namespace sh::desktop
