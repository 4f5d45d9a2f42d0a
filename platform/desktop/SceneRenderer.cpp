#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/desktop/GL.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Gizmos.h"
#include "platform/engine/render/RenderSettings.h"

namespace sh::desktop {
namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
uniform vec2 uUvScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormal * aNormal;
  vUv = aUv * uUvScale;
  gl_Position = uViewProj * world;
})";

const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uTextured;
uniform vec2 uTexOffset;
uniform vec2 uTexScale;
uniform vec3 uSunDir;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uFogMode;  // -1 none, 0 linear, 1 exponential, 2 exponential squared
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float sun = max(dot(n, uSunDir), 0.0);
  vec3 light = uAmbient + vec3(0.25 * (0.5 + 0.5 * n.y)) + vec3(0.7 * sun);
  vec4 c = uColor;
  if (uTextured != 0) c *= texture(uTex, vUv * uTexScale + uTexOffset);
  vec3 rgb = c.rgb * min(light, vec3(1.2));
  if (uFogMode >= 0) {
    float d = length(vWorld - uEye);
    float f;
    if (uFogMode == 0) f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    else if (uFogMode == 1) f = exp(-uFogDensity * d);
    else f = exp(-(uFogDensity * d) * (uFogDensity * d));
    rgb = mix(uFogColor, rgb, f);
  }
  fragColor = vec4(rgb, c.a);
})";

const char* kLineVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
})";

const char* kLineFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

unsigned compile(GLenum kind, const char* source, std::string& log) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetShaderInfoLog(s, sizeof text, nullptr, text);
    log = text;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned link(const char* vs, const char* fs, std::string& reason) {
  std::string log;
  GLuint v = compile(GL_VERTEX_SHADER, vs, log);
  GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, log) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    reason = "shader does not compile: " + log;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    reason = "shader program does not link";
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

// Triangles wind so that (b - a) x (c - a) points out of the surface, which a left-handed view
// sees as clockwise on screen.
struct Geometry {
  std::vector<float> data;  // position, normal, uv
  std::vector<unsigned> indices;
  unsigned add(Vec3 p, Vec3 n, Vec2 uv) {
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    return static_cast<unsigned>(data.size() / 8 - 1);
  }
  void quad(unsigned a, unsigned b, unsigned c, unsigned d) { indices.insert(indices.end(), {a, b, c, a, c, d}); }
};

namespace {

Geometry boxGeometry() {
  Geometry g;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 v = glm::cross(n, u);
    Vec3 c = n * 0.5f;
    unsigned a = g.add(c - u * 0.5f - v * 0.5f, n, {0, 0});
    unsigned b = g.add(c + u * 0.5f - v * 0.5f, n, {1, 0});
    unsigned d = g.add(c + u * 0.5f + v * 0.5f, n, {1, 1});
    unsigned e = g.add(c - u * 0.5f + v * 0.5f, n, {0, 1});
    g.quad(a, b, d, e);
  }
  return g;
}

// A surface of revolution around y: profile(t) gives (radius, height, normal) for t in 0..1.
void lathe(Geometry& g, int rings, int segments, const std::function<void(float, float&, float&, Vec2&)>& profile) {
  unsigned first = static_cast<unsigned>(g.data.size() / 8);
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float r, y;
    Vec2 n2;
    profile(t, r, y, n2);
    for (int j = 0; j <= segments; ++j) {
      float a = static_cast<float>(j) / static_cast<float>(segments) * 6.2831853f;
      Vec3 dir{std::cos(a), 0, std::sin(a)};
      g.add({dir.x * r, y, dir.z * r}, glm::normalize(Vec3(dir.x * n2.x, n2.y, dir.z * n2.x) + Vec3(1e-6f)),
            {static_cast<float>(j) / static_cast<float>(segments), t});
    }
  }
  unsigned row = static_cast<unsigned>(segments + 1);
  for (unsigned i = 0; i < static_cast<unsigned>(rings); ++i)
    for (unsigned j = 0; j < static_cast<unsigned>(segments); ++j) {
      unsigned a = first + i * row + j;
      g.quad(a, a + row, a + row + 1, a + 1);
    }
}

Geometry sphereGeometry(float radius) {
  Geometry g;
  lathe(g, 16, 24, [radius](float t, float& r, float& y, Vec2& n) {
    float phi = (t - 0.5f) * 3.14159265f;
    r = std::cos(phi) * radius;
    y = std::sin(phi) * radius;
    n = {std::cos(phi), std::sin(phi)};
  });
  return g;
}

void disc(Geometry& g, float y, float radius, float ny, int segments) {
  unsigned centre = g.add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    float a = static_cast<float>(j) / static_cast<float>(segments) * 6.2831853f;
    g.add({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0}, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (unsigned j = 0; j < static_cast<unsigned>(segments); ++j) {
    if (ny > 0) g.indices.insert(g.indices.end(), {centre, centre + 2 + j, centre + 1 + j});
    else g.indices.insert(g.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
  }
}

Geometry cylinderGeometry() {
  Geometry g;
  lathe(g, 1, 24, [](float t, float& r, float& y, Vec2& n) {
    r = 0.5f;
    y = t - 0.5f;
    n = {1, 0};
  });
  disc(g, 0.5f, 0.5f, 1, 24);
  disc(g, -0.5f, 0.5f, -1, 24);
  return g;
}

Geometry capsuleGeometry(float radius, float height) {
  Geometry g;
  float half = std::max(height * 0.5f - radius, 0.0f);
  // Lower cap, then upper cap; the band between their equators is the straight side.
  constexpr int kCapRings = 12, kRings = 2 * kCapRings + 1;
  lathe(g, kRings, 24, [radius, half](float t, float& r, float& y, Vec2& n) {
    int ring = static_cast<int>(std::lround(t * kRings));
    bool upper = ring > kCapRings;
    float phi = upper ? static_cast<float>(ring - kCapRings - 1) / kCapRings * 1.5707963f
                      : (static_cast<float>(ring) / kCapRings - 1.0f) * 1.5707963f;
    r = std::cos(phi) * radius;
    y = std::sin(phi) * radius + (upper ? half : -half);
    n = {std::cos(phi), std::sin(phi)};
  });
  return g;
}

Geometry planeGeometry() {
  Geometry g;
  unsigned a = g.add({-0.5f, 0, -0.5f}, {0, 1, 0}, {0, 0});
  unsigned b = g.add({0.5f, 0, -0.5f}, {0, 1, 0}, {1, 0});
  unsigned c = g.add({0.5f, 0, 0.5f}, {0, 1, 0}, {1, 1});
  unsigned d = g.add({-0.5f, 0, 0.5f}, {0, 1, 0}, {0, 1});
  g.quad(a, d, c, b);
  return g;
}

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// A small picture for a texture name: keywords pick a tint and a pattern, anything else a soft
// checker, so that moving texture offsets and scales show on screen.
std::vector<std::uint8_t> texturePixels(const std::string& rawName, int size) {
  std::string name = rawName;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  Vec3 tint{1, 1, 1};
  enum { Checker, Noise, Waves, Stripes } pattern = Checker;
  if (contains(name, "water") || contains(name, "river") || contains(name, "lake")) tint = {0.55f, 0.75f, 1.0f}, pattern = Waves;
  else if (contains(name, "grass") || contains(name, "ground") || contains(name, "terrain")) tint = {0.75f, 0.95f, 0.6f}, pattern = Noise;
  else if (contains(name, "sand") || contains(name, "dirt") || contains(name, "savanna")) tint = {1.0f, 0.9f, 0.7f}, pattern = Noise;
  else if (contains(name, "wood") || contains(name, "bark") || contains(name, "tree")) tint = {0.85f, 0.7f, 0.55f}, pattern = Stripes;
  else if (contains(name, "rock") || contains(name, "stone")) tint = {0.85f, 0.85f, 0.85f}, pattern = Noise;
  std::uint32_t seed = 2166136261u;
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
      h = (h ^ (h >> 13)) * 1274126177u;
      float noise = static_cast<float>(h & 0xFF) / 255.0f;
      float fx = static_cast<float>(x) / static_cast<float>(size), fy = static_cast<float>(y) / static_cast<float>(size);
      float v = 1.0f;
      switch (pattern) {
        case Checker: v = ((x / (size / 4) + y / (size / 4)) % 2) ? 1.0f : 0.8f; break;
        case Noise: v = 0.8f + 0.2f * noise; break;
        case Waves: v = 0.8f + 0.2f * std::sin((fx * 2.0f + std::sin(fy * 6.2831853f) * 0.15f) * 6.2831853f * 2.0f); break;
        case Stripes: v = 0.8f + 0.15f * std::sin(fx * 6.2831853f * 6.0f) + 0.05f * noise; break;
      }
      std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::clamp(v * tint[k], 0.0f, 1.0f) * 255.0f);
      p[3] = 255;
    }
  return px;
}

int uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

unsigned drawnLayers(const Camera& camera, bool isMain) {
  unsigned mask = camera.cullingMask;
  if (isMain) mask &= ~((1u << layer::Radar) | (1u << layer::Invisible));
  return mask;
}


SceneRenderer::Mesh SceneRenderer::upload(const Geometry& g) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.data.size() * sizeof(float)), g.data.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(unsigned)), g.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  m.indexCount = static_cast<int>(g.indices.size());
  return m;
}

bool SceneRenderer::init(std::string& reason) {
  program_ = link(kVertexShader, kFragmentShader, reason);
  if (!program_) return false;
  lineProgram_ = link(kLineVertexShader, kLineFragmentShader, reason);
  if (!lineProgram_) return false;
  meshes_[MeshKind::Box] = upload(boxGeometry());
  meshes_[MeshKind::Sphere] = upload(sphereGeometry(0.5f));
  meshes_[MeshKind::Cylinder] = upload(cylinderGeometry());
  meshes_[MeshKind::Plane] = upload(planeGeometry());
  meshes_[MeshKind::Ground] = meshes_[MeshKind::Plane];

  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  ready_ = true;
  return true;
}

void SceneRenderer::shutdown() {
  if (!ready_) return;
  auto drop = [](Mesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  };
  meshes_.erase(MeshKind::Ground);  // shares the plane's buffers
  for (auto& [kind, m] : meshes_) drop(m);
  for (auto& [key, m] : capsules_) drop(m);
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
  meshes_.clear();
  capsules_.clear();
  textures_.clear();
  glDeleteBuffers(1, &lineVbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteProgram(program_);
  glDeleteProgram(lineProgram_);
  ready_ = false;
}

const SceneRenderer::Mesh& SceneRenderer::capsule(float radius, float height) {
  std::pair<int, int> key{static_cast<int>(std::lround(radius * 100)), static_cast<int>(std::lround(height * 100))};
  auto it = capsules_.find(key);
  if (it == capsules_.end())
    it = capsules_.emplace(key, upload(capsuleGeometry(key.first / 100.0f, key.second / 100.0f))).first;
  return it->second;
}

unsigned SceneRenderer::texture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  constexpr int kSize = 64;
  std::vector<std::uint8_t> px = texturePixels(name, kSize);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures_[name] = t;
  return t;
}

void SceneRenderer::draw(int width, int height, bool gizmos) {
  drawn_ = 0;
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ready_) return;
  Camera* main = Camera::main();
  for (Camera* c : Camera::allCameras()) {
    if (!c->isActiveAndEnabled()) continue;
    drawCamera(*c, c == main, width, height);
    if (gizmos && c == main) drawGizmos(c->projectionMatrix() * c->worldToCameraMatrix());
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  glBindVertexArray(0);
  glUseProgram(0);
}

void SceneRenderer::drawCamera(const Camera& camera, bool isMain, int width, int height) {
  ScreenRect r = camera.pixelRect();
  int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
  int w = std::min(static_cast<int>(std::lround(r.width)), width - x);
  int h = std::min(static_cast<int>(std::lround(r.height)), height - y);
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  const Color& bg = camera.backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Surfaces are one-sided, as in the engines the scenes are written for: from inside a body
  // (the player's own) or below the ground nothing is drawn.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  Mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  Vec3 eye = camera.transform().position();
  glUseProgram(program_);
  glUniformMatrix4fv(uniform(program_, "uViewProj"), 1, GL_FALSE, &viewProjection[0][0]);
  Vec3 sun = glm::normalize(Vec3(0.35f, 0.85f, -0.4f));
  glUniform3f(uniform(program_, "uSunDir"), sun.x, sun.y, sun.z);
  const Color& amb = RenderSettings::ambientLight;
  glUniform3f(uniform(program_, "uAmbient"), amb.r, amb.g, amb.b);
  glUniform3f(uniform(program_, "uEye"), eye.x, eye.y, eye.z);
  int fogMode = !RenderSettings::fog ? -1 : static_cast<int>(RenderSettings::fogMode);
  glUniform1i(uniform(program_, "uFogMode"), fogMode);
  const Color& fog = RenderSettings::fogColor;
  glUniform3f(uniform(program_, "uFogColor"), fog.r, fog.g, fog.b);
  glUniform1f(uniform(program_, "uFogDensity"), std::isfinite(RenderSettings::fogDensity) ? RenderSettings::fogDensity : 0.0f);
  glUniform1f(uniform(program_, "uFogStart"), RenderSettings::fogStartDistance);
  glUniform1f(uniform(program_, "uFogEnd"), RenderSettings::fogEndDistance);
  glUniform1i(uniform(program_, "uTex"), 0);
  glActiveTexture(GL_TEXTURE0);

  unsigned mask = drawnLayers(camera, isMain);
  std::vector<const MeshRenderer*> opaque, transparent;
  for (Renderer* renderer : camera.visibleRenderers()) {
    auto* mr = dynamic_cast<MeshRenderer*>(renderer);
    if (!mr || !mr->isActiveAndEnabled() || !mr->drawsSurface()) continue;
    if (!((mask >> mr->gameObject().layer()) & 1u)) continue;
    (mr->material.color.a < 0.999f ? transparent : opaque).push_back(mr);
  }
  for (const MeshRenderer* mr : opaque) drawRenderer(*mr);
  // See-through surfaces last, farthest first, without writing depth.
  std::sort(transparent.begin(), transparent.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
    return distance(a->transform().position(), eye) > distance(b->transform().position(), eye);
  });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const MeshRenderer* mr : transparent) drawRenderer(*mr);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void SceneRenderer::drawRenderer(const MeshRenderer& r) {
  Vec3 s = r.size;
  if (!isFinite(s)) return;
  const Mesh* mesh = nullptr;
  Mat4 shape(1.0f);
  Vec2 uvScale{1, 1};
  switch (r.mesh) {
    case MeshKind::Box: shape = glm::scale(Mat4(1.0f), s); break;
    case MeshKind::Sphere: shape = glm::scale(Mat4(1.0f), Vec3(s.x)); break;
    case MeshKind::Cylinder: shape = glm::scale(Mat4(1.0f), Vec3(s.x, s.y, s.x)); break;
    case MeshKind::Capsule: mesh = &capsule(std::fabs(s.x) * 0.5f, std::fabs(s.y)); break;
    case MeshKind::Plane: shape = glm::scale(Mat4(1.0f), Vec3(s.x, 1, s.z)); break;
    case MeshKind::Ground:
      // The ground repeats its picture every few metres instead of stretching it.
      shape = glm::scale(Mat4(1.0f), Vec3(s.x, 1, s.z));
      uvScale = {std::max(1.0f, std::fabs(s.x) / 8.0f), std::max(1.0f, std::fabs(s.z) / 8.0f)};
      break;
  }
  if (!mesh) mesh = &meshes_.at(r.mesh);
  Mat4 model = r.transform().localToWorldMatrix() * shape;
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  if (!std::isfinite(normal[0][0])) normal = glm::mat3(1.0f);  // a zero scale flattens the object
  glUniformMatrix4fv(uniform(program_, "uModel"), 1, GL_FALSE, &model[0][0]);
  glUniformMatrix3fv(uniform(program_, "uNormal"), 1, GL_FALSE, &normal[0][0]);
  glUniform2f(uniform(program_, "uUvScale"), uvScale.x, uvScale.y);
  const Material& m = r.material;
  glUniform4f(uniform(program_, "uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
  bool textured = !m.mainTexture.empty();
  glUniform1i(uniform(program_, "uTextured"), textured ? 1 : 0);
  if (textured) {
    glBindTexture(GL_TEXTURE_2D, texture(m.mainTexture));
    Vec2 offset = m.GetTextureOffset("_MainTex"), scale = m.GetTextureScale("_MainTex");
    glUniform2f(uniform(program_, "uTexOffset"), offset.x, offset.y);
    glUniform2f(uniform(program_, "uTexScale"), scale.x, scale.y);
  }
  glBindVertexArray(mesh->vao);
  glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawn_;
}

void SceneRenderer::drawGizmos(const Mat4& viewProjection) {
  std::vector<float> v;
  auto line = [&](const Vec3& a, const Vec3& b, const Color& c) {
    v.insert(v.end(), {a.x, a.y, a.z, c.r, c.g, c.b, c.a, b.x, b.y, b.z, c.r, c.g, c.b, c.a});
  };
  auto circle = [&](const Vec3& centre, float radius, const Vec3& u, const Vec3& w, const Color& c) {
    constexpr int kSteps = 24;
    for (int i = 0; i < kSteps; ++i) {
      float a0 = static_cast<float>(i) / kSteps * 6.2831853f, a1 = static_cast<float>(i + 1) / kSteps * 6.2831853f;
      line(centre + (u * std::cos(a0) + w * std::sin(a0)) * radius, centre + (u * std::cos(a1) + w * std::sin(a1)) * radius, c);
    }
  };
  auto add = [&](const DebugPrimitive& p) {
    switch (p.shape) {
      case DebugShape::Line: line(p.a, p.b, p.color); break;
      case DebugShape::Sphere:
      case DebugShape::WireSphere:
        circle(p.a, p.radius, vec::right, vec::up, p.color);
        circle(p.a, p.radius, vec::right, vec::forward, p.color);
        circle(p.a, p.radius, vec::up, vec::forward, p.color);
        break;
      case DebugShape::Cube:
      case DebugShape::WireCube: {
        Vec3 h = p.b * 0.5f;
        for (int axis = 0; axis < 3; ++axis)
          for (int i = 0; i < 4; ++i) {
            Vec3 a = -h, b = -h;
            int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
            if (i & 1) a[o1] = b[o1] = h[o1];
            if (i & 2) a[o2] = b[o2] = h[o2];
            b[axis] = h[axis];
            line(p.a + a, p.a + b, p.color);
          }
        break;
      }
    }
  };
  for (const DebugPrimitive& p : Gizmos::Collect()) add(p);
  for (const DebugPrimitive& p : Debug::lines()) add(p);
  if (v.empty()) return;
  glUseProgram(lineProgram_);
  glUniformMatrix4fv(uniform(lineProgram_, "uViewProj"), 1, GL_FALSE, &viewProjection[0][0]);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 7));
  glDisable(GL_BLEND);
}

}  // namespace sh::desktop
