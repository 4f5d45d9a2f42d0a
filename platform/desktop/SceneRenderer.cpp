/*
 * Draws the scene through OpenGL 3.3: it turns the renderers each camera sees into instanced
 * batches and paints them into the window, or into an offscreen target that is then copied there.
 * init() compiles the shaders and uploads the built-in shapes and has to succeed first; warmUp(),
 * then beginPreparing() with repeated prepare() calls, can do costly first-time work ahead of the
 * first frame. Each draw() settles the quality level and target, then drawCamera() culls, sorts
 * objects into lists, fills the shadow map and draws opaque surfaces, sky, see-through surfaces
 * and the view's weapon, in that order. Meshes, textures and instance sets are built on first need
 * and cached. The passes share GL state and members such as program_ and targetFbo_, so a pass
 * that changes them must leave them as the next one expects. All GL work belongs on the thread
 * that holds the context; the worker threads here only prepare data.
 */
#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include <glm/gtc/noise.hpp>

#include "platform/desktop/GL.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Gizmos.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/RenderSettings.h"

namespace sh::desktop {
namespace {

// Attribute slots: the mesh's vertex (0-3) and one instance (4-12). The scene's shaders are
// built twice, with SHADOWS defined for a view with the sun's shadows and without: a software
// renderer pays for every output of the vertex shader at each triangle.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iUv;
uniform mat4 uViewProj;
uniform int uSurface;  // 0 lit, 1 water, 2 foliage, 3 glow
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef SHADOWS
uniform mat4 uShadowViewProj;
out vec4 vShadow;
#endif
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  if (uSurface == 2) {
    float sway = aUv.y * aUv.y;
    world.x += sin(uTime * 1.7 + world.x * 0.35 + world.z * 0.21) * 0.09 * sway;
    world.z += cos(uTime * 1.3 + world.z * 0.29 - world.x * 0.13) * 0.06 * sway;
  }
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vUv = aUv * iUv.xy + iUv.zw;
  vColor = aColor * iColor;  // both in linear light (made so on upload)
#ifdef SHADOWS
  vShadow = uShadowViewProj * world;
#endif
  gl_Position = uViewProj * world;
})";

// Light is summed in linear space and raised to 1/2.2 at the end, because the targets are plain
// RGBA8 with no sRGB conversion. Glow returns before light and fog. Water mixes its body colour
// with the reflected sky by a Fresnel term running from 0.04 looking straight down to 1 at a
// grazing angle, and grows more opaque the same way. The arrays of 4 point lights set the limit
// that setSceneUniforms() keeps to.
const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uTextured;
uniform float uShadowStrength;
uniform int uSurface;
uniform float uTime;
uniform vec3 uSunDir;  // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uEye;
uniform int uFogMode;  // -1 none, 0 linear, 1 exponential, 2 exponential squared
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uPointCount;  // point lights (a muzzle flash): where, their colour times intensity, reach
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
out vec4 fragColor;

#ifdef SHADOWS
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowTexel;
uniform float uShadowFade;  // distance from the eye where shadows have faded out
float sunlit() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float lit = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * 1.5 * uShadowTexel;
    lit += texture(uShadowMap, vec3(p.xy + o, p.z));
  }
  float fade = clamp((length(vWorld - uEye) - uShadowFade * 0.8) / (uShadowFade * 0.2), 0.0, 1.0);
  return mix(lit * 0.25, 1.0, fade);
}
#else
float sunlit() { return 1.0; }
#endif

vec3 ripples(vec2 p, float t) {
  float dx = 0.05 * sin(p.x * 0.9 + t * 1.3) + 0.035 * sin(p.x * 2.3 - p.y * 1.7 + t * 2.1) +
             0.02 * sin(p.x * 5.1 + p.y * 4.3 + t * 3.2);
  float dz = 0.05 * cos(p.y * 1.1 - t * 1.1) + 0.035 * sin(p.y * 2.7 + p.x * 1.3 + t * 1.7) +
             0.02 * cos(p.y * 6.1 - p.x * 3.7 + t * 2.9);
  return normalize(vec3(dx, 1.0, dz));
}

void main() {
  vec3 n = normalize(vNormal);
  if (uSurface == 2 && !gl_FrontFacing) n = -n;
  vec4 base = vColor;
  if (uTextured != 0) base *= texture(uTex, vUv);
  if (uSurface == 3) {  // a light of its own: neither lit nor fogged
    fragColor = vec4(pow(max(base.rgb, vec3(0.0)), vec3(1.0 / 2.2)), base.a);
    return;
  }
  float shade = sunlit();
  vec3 ambient = mix(uAmbientGround, uAmbientSky, 0.5 + 0.5 * n.y);
  vec3 rgb;
  float alpha = base.a;
  if (uSurface == 1) {
    vec3 w = ripples(vWorld.xz, uTime);
    vec3 v = normalize(uEye - vWorld);
    float facing = max(dot(w, v), 0.0);
    float fresnel = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
    vec3 r = reflect(-v, w);
    vec3 sky = mix(uSkyHorizon, uSkyZenith, clamp(r.y * 1.5, 0.0, 1.0));
    vec3 body = base.rgb * (ambient + uSunColor * 0.6 * max(dot(w, uSunDir), 0.0));
    float glint = pow(max(dot(r, uSunDir), 0.0), 120.0) * 4.0 * shade;
    rgb = mix(body, sky * 0.8, fresnel * 0.7) + uSunColor * glint;
    alpha = mix(base.a, 1.0, fresnel * 0.7);
  } else {
    float sun = max(dot(n, uSunDir), 0.0);
    if (uSurface == 2) sun = sun * 0.7 + 0.3 * max(uSunDir.y, 0.0);  // light through the blades
    vec3 light = ambient + uSunColor * sun * mix(1.0 - uShadowStrength, 1.0, shade);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 d = uPointPos[i] - vWorld;
      float away = length(d);
      float fall = clamp(1.0 - away / uPointRange[i], 0.0, 1.0);
      light += uPointColor[i] * fall * fall * max(dot(n, d / max(away, 0.001)), 0.0);
    }
    rgb = base.rgb * light;
  }
  if (uFogMode >= 0) {
    float d = length(vWorld - uEye);
    float f;
    if (uFogMode == 0) f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    else if (uFogMode == 1) f = exp(-uFogDensity * d);
    else f = exp(-(uFogDensity * d) * (uFogDensity * d));
    rgb = mix(uFogColor, rgb, f);
  }
  fragColor = vec4(pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2)), alpha);
})";

// Shadow casters into the sun's depth map.
const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); })";

// Nothing to output: the shadow framebuffer has a depth attachment only, and depth is written
// without the shader's help.
const char* kDepthFragmentShader = R"(#version 330 core
void main() {})";

// The sky behind everything: one triangle over the screen at the far plane; each pixel's view
// ray picks the gradient, the sun disc and the hills on the horizon.
const char* kSkyVertexShader = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec4 vFar;  // the far plane's point under the pixel, before the division (exact to interpolate)
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vFar = uInverseViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
})";

// The weights of the hills' outline add up to 1 (0.55 + 0.22 + 0.13 + 0.07 + 0.03), so h lies
// between 0.1 and 1 times uHillHeight, and a ray above 1.05 times that height can skip the
// arctangent and the sines. The waves turn a whole number of times round the horizon (3, 7, 17,
// 41), so the outline meets itself where the angle jumps from pi to -pi. Changing either needs the
// other checked again.
const char* kSkyFragmentShader = R"(#version 330 core
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uHills;
uniform float uHillHeight;  // radians
uniform vec4 uHillPhase;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunCos;
uniform vec3 uFogColor;
uniform float uFogAmount;
out vec4 fragColor;
void main() {
  vec3 ray = normalize(vFar.xyz / vFar.w - uEye);
  float up = ray.y;
  vec3 rgb = mix(uHorizon, uZenith, sqrt(sqrt(clamp(up, 0.0, 1.0))) * 0.85);
  // Costly parts only where they show: the glow round the sun, the hills near the horizon.
  float toSun = dot(ray, uSunDir);
  if (toSun > 0.5) {
    float glow = toSun * toSun;
    glow *= glow;
    rgb += uSunColor * 0.35 * glow * glow * glow;
    if (toSun > uSunCos) rgb = mix(rgb, uSunColor * 3.0, smoothstep(uSunCos, mix(uSunCos, 1.0, 0.3), toSun));
  }
  if (uHillHeight > 0.0 && up < uHillHeight * 1.05) {
    float a = atan(ray.z, ray.x);
    float h = uHillHeight * (0.55 + 0.22 * sin(3.0 * a + uHillPhase.x) + 0.13 * sin(7.0 * a + uHillPhase.y) +
                             0.07 * sin(17.0 * a + uHillPhase.z) + 0.03 * sin(41.0 * a + uHillPhase.w));
    float e = asin(clamp(up, -1.0, 1.0));
    if (e < h) rgb = mix(uHills, uHorizon, clamp(0.25 + e / max(h, 1e-4) * 0.35, 0.0, 0.6));
  }
  if (up < 0.0) rgb = mix(rgb, uHorizon, clamp(-up * 4.0, 0.0, 1.0));
  rgb = mix(rgb, uFogColor, uFogAmount);
  fragColor = vec4(pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2)), 1.0);
})";

// Line colours go to the screen as given, with neither the linear conversion nor the final gamma
// of the scene's shaders; drawGizmos() therefore passes them unconverted.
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

// Returns the shader, or 0 with the driver's message in `log`; a failed shader is already deleted,
// so the caller has nothing to free. `defines` has no effect on a source that carries its own
// version line.
unsigned compile(GLenum kind, const char* source, std::string& log, const char* defines) {
  GLuint s = glCreateShader(kind);
  // A source without its own version line takes the shared one and the defines after it.
  bool versioned = std::string_view(source).substr(0, 8) == "#version";
  // GLSL wants #version before anything else, and the defines must precede the source whose #ifdef
  // lines test them, so the order of the parts is fixed.
  const char* parts[3] = {"#version 330 core\n", defines, source};
  if (versioned) glShaderSource(s, 1, &source, nullptr);
  else glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // A longer message is cut to fit: GL writes at most this many characters, the closing zero
    // included.
    char text[1024] = {};
    glGetShaderInfoLog(s, sizeof text, nullptr, text);
    log = text;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds a program from two sources; 0 with a reason when a stage does not compile or the two do
// not fit together. Whatever was created on the way is deleted on each failing path.
unsigned link(const char* vs, const char* fs, std::string& reason, const char* defines = "") {
  std::string log;
  GLuint v = compile(GL_VERTEX_SHADER, vs, log, defines);
  // The fragment stage is not tried after a failed vertex stage, so `log` still holds the message
  // of the stage that failed first.
  GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, log, defines) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    reason = "shader does not compile: " + log;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Shaders attached to a program are only marked here; GL frees them when the program itself
  // goes, so the program alone has to be kept.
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

namespace {
// Colours are given in sRGB; the shaders light them in linear light.
float toLinear(float c) { return std::pow(std::max(c, 0.0f), 2.2f); }
}  // namespace

// Triangles wind so that (b - a) x (c - a) points out of the surface, which a left-handed view
// sees as clockwise on screen.
struct Geometry {
  // The layout is 3 + 3 + 2 + 4 floats. upload() describes the same order to GL in its `sizes`
  // array and the shaders read it in slots 0 to 3, so all three change together.
  static constexpr int kFloats = 12;  // position, normal, uv, colour
  std::vector<float> data;
  std::vector<unsigned> indices;
  // Appends one vertex and returns its index: after the third, 36 floats / 12 - 1 = 2. Colour is
  // made linear here, while alpha is a share and not a light level, so it stays as it is.
  unsigned add(Vec3 p, Vec3 n, Vec2 uv, Color c = Color::white()) {
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a});
    return static_cast<unsigned>(data.size() / kFloats - 1);
  }
  // Splits the quad along a-c. Both triangles keep the order a, b, c, d, so the corners must be
  // given in the winding described above or the face is culled.
  void quad(unsigned a, unsigned b, unsigned c, unsigned d) { indices.insert(indices.end(), {a, b, c, a, c, d}); }
};

namespace {

// A unit cube around the origin with four vertices of its own per face, 24 in all, since a shared
// corner could hold one normal only and the edges would look rounded.
Geometry boxGeometry() {
  Geometry g;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // u must not be parallel to n or the cross product would be zero: the top and bottom faces
    // take x, the others y. With v = n x u, u x v is n again, so a, b, d, e winds outward on all
    // six faces.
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
  // Indices count from the vertices already present, so a lathe can be added to a geometry that
  // holds other parts.
  unsigned first = static_cast<unsigned>(g.data.size() / Geometry::kFloats);
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float r, y;
    Vec2 n2;
    profile(t, r, y, n2);
    // The last column repeats the first one's position with u = 1 instead of 0. With a shared
    // column the last strip would run the texture backwards from 23/24 to 0.
    for (int j = 0; j <= segments; ++j) {
      float a = static_cast<float>(j) / static_cast<float>(segments) * 6.2831853f;
      Vec3 dir{std::cos(a), 0, std::sin(a)};
      // The profile gives the normal as (outward, up), which is turned to the column's angle. The
      // tiny addition keeps normalize() from dividing by zero should a profile return a zero
      // normal.
      g.add({dir.x * r, y, dir.z * r}, glm::normalize(Vec3(dir.x * n2.x, n2.y, dir.z * n2.x) + Vec3(1e-6f)),
            {static_cast<float>(j) / static_cast<float>(segments), t});
    }
  }
  unsigned row = static_cast<unsigned>(segments + 1);
  for (unsigned i = 0; i < static_cast<unsigned>(rings); ++i)
    for (unsigned j = 0; j < static_cast<unsigned>(segments); ++j) {
      // Each row holds segments + 1 vertices, so a + row is the vertex right above a. Going up
      // first and then round gives a face that points away from the axis, provided the profile
      // runs from bottom to top.
      unsigned a = first + i * row + j;
      g.quad(a, a + row, a + row + 1, a + 1);
    }
}

Geometry sphereGeometry(float radius) {
  Geometry g;
  lathe(g, 16, 24, [radius](float t, float& r, float& y, Vec2& n) {
    // t runs from pole to pole: 0 is -90 degrees, 0.5 the equator, 1 is +90 degrees. On a sphere
    // the normal has the direction of the position, so the same sine and cosine serve for both.
    float phi = (t - 0.5f) * 3.14159265f;
    r = std::cos(phi) * radius;
    y = std::sin(phi) * radius;
    n = {std::cos(phi), std::sin(phi)};
  });
  return g;
}

// A fan round a centre vertex at height y, with `ny` as +1 for a lid and -1 for a base. It has rim
// vertices of its own, so the edge against a cylinder's side stays sharp in the lighting.
void disc(Geometry& g, float y, float radius, float ny, int segments) {
  unsigned centre = g.add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    float a = static_cast<float>(j) / static_cast<float>(segments) * 6.2831853f;
    g.add({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0}, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (unsigned j = 0; j < static_cast<unsigned>(segments); ++j) {
    // Growing angles run from x towards z, and x cross z points down. A lid therefore takes the
    // later rim vertex first, and a base the earlier one, to face outward.
    if (ny > 0) g.indices.insert(g.indices.end(), {centre, centre + 2 + j, centre + 1 + j});
    else g.indices.insert(g.indices.end(), {centre, centre + 1 + j, centre + 2 + j});
  }
}

// Diameter 1 and height 1 around the origin, so that meshFor() can scale it straight by the
// renderer's size.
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
  // Half the length of the straight part. For radius 0.5 and height 2 it is 0.5, and each cap adds
  // 0.5 more, which makes 2 in all. A height below twice the radius gives 0 and so a plain sphere
  // of that radius.
  float half = std::max(height * 0.5f - radius, 0.0f);
  // Lower cap, then upper cap; the band between their equators is the straight side.
  constexpr int kCapRings = 12, kRings = 2 * kCapRings + 1;
  lathe(g, kRings, 24, [radius, half](float t, float& r, float& y, Vec2& n) {
    // lathe() passes a fraction, and rounding t * 25 recovers the ring's number without float
    // error. Rings 0 to 12 form the lower cap and 13 to 25 the upper.
    int ring = static_cast<int>(std::lround(t * kRings));
    bool upper = ring > kCapRings;
    // Rings 12 and 13 both come out at angle 0, one at height -half and one at +half. The strip
    // between them is the straight side, with the same level normals at both ends.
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
  // a, d, c, b and not a, b, c, d: z first and then x turns the face upward. Seen from below the
  // plane is culled.
  g.quad(a, d, c, b);
  return g;
}

bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// A small tiling picture for a texture name, a multiplier around 1 on the material colour:
// keywords pick a tint and a pattern, anything else a soft checker, so that moving texture
// offsets and scales show on screen. Noise is GLM's periodic Perlin noise, so the edges meet.
// The RGBA rows of the picture come first, then those of each of its mipmaps down to 1 x 1.
// The ground's detail is seen up close over wide areas; the rest is plain enough at 64 texels.
int pictureSize(const std::string& name) { return name.find("detail") != std::string::npos ? 256 : 64; }

// Runs on worker threads as well (see beginPreparing()), so it works on its arguments and locals
// alone and makes no GL call. The same name and size give the same picture each time.
std::vector<std::uint8_t> texturePixels(const std::string& rawName, int size) {
  std::string name = rawName;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  Vec3 tint{1, 1, 1};
  enum { Checker, Noise, Waves, Stripes, Detail, Zebra } pattern = Checker;
  // The first match wins, so the order of the tests decides for names with several keywords:
  // "grass_detail" becomes ground detail, and "rocky_ground" takes the grass tint because "ground"
  // is tested before "rock".
  if (contains(name, "detail")) pattern = Detail;
  else if (contains(name, "zebra")) pattern = Zebra;
  else if (contains(name, "water") || contains(name, "river") || contains(name, "lake")) tint = {0.55f, 0.75f, 1.0f}, pattern = Waves;
  else if (contains(name, "grass") || contains(name, "ground") || contains(name, "terrain")) tint = {0.75f, 0.95f, 0.6f}, pattern = Noise;
  else if (contains(name, "sand") || contains(name, "dirt") || contains(name, "savanna")) tint = {1.0f, 0.9f, 0.7f}, pattern = Noise;
  else if (contains(name, "wood") || contains(name, "bark") || contains(name, "tree")) tint = {0.85f, 0.7f, 0.55f}, pattern = Stripes;
  else if (contains(name, "rock") || contains(name, "stone")) tint = {0.85f, 0.85f, 0.85f}, pattern = Noise;
  // A hash of the lower-cased name picks where in the noise the picture starts, so two names with
  // the same keyword still look different. The shift is in whole cells and the noise repeats after
  // `cells`, so the edges go on meeting.
  std::uint32_t seed = 2166136261u;
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  Vec2 shift(static_cast<float>(seed % 97u), static_cast<float>((seed / 97u) % 89u));
  // Sum of octaves of periodic noise: `cells` noise cells across the picture at the first.
  auto fbm = [&](Vec2 uv, float cells, int octaves) {
    // Each octave has twice the cells and half the weight of the one before. Doubling keeps the
    // cell count whole, which the period needs for the picture to tile.
    float sum = 0, amplitude = 0.5f;
    for (int o = 0; o < octaves; ++o, cells *= 2, amplitude *= 0.5f)
      sum += amplitude * glm::perlin(uv * cells + shift, Vec2(cells));
    return sum;  // about -0.5..0.5
  };
  std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
  // A chain of mipmaps takes a third more than its first picture. For 64 texels that is 21844
  // bytes against 21849 reserved, so the resizes below need no new allocation.
  px.reserve(px.size() * 4 / 3 + 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float fx = static_cast<float>(x) / static_cast<float>(size), fy = static_cast<float>(y) / static_cast<float>(size);
      Vec3 c(1.0f);
      switch (pattern) {
        // Squares of a quarter of the picture, 16 texels at size 64. Column 20 in row 0 gives 1 +
        // 0, odd, hence the bright square; the first square is the darker one.
        case Checker: c = Vec3(((x / std::max(1, size / 4) + y / std::max(1, size / 4)) % 2) ? 1.0f : 0.8f); break;
        case Noise: c = Vec3(0.9f + 0.4f * fbm({fx, fy}, 4, 4)); break;
        // Four waves across, bent by a sway that completes one turn up the picture. Both counts
        // are whole, so the pattern tiles in both directions.
        case Waves: c = Vec3(0.8f + 0.2f * std::sin((fx * 2.0f + std::sin(fy * 6.2831853f) * 0.15f) * 6.2831853f * 2.0f)); break;
        case Stripes: c = Vec3(0.8f + 0.15f * std::sin(fx * 6.2831853f * 6.0f) + 0.1f * fbm({fx, fy}, 8, 2)); break;
        case Zebra:
          // A zebra's coat: a dark stripe across, swaying with height (one sway a picture up).
          c = Vec3(std::sin(fx * 6.2831853f + 2.0f * std::sin(fy * 6.2831853f)) > 0.15f ? 1.0f : 0.004f);
          break;
        case Detail: {
          // Ground detail: clumps of light and dark blades over soil grain.
          float clumps = fbm({fx, fy}, 4, 3), grain = fbm({fx, fy}, 32, 2);
          float v = 0.92f + 0.35f * clumps + 0.25f * grain;
          c = Vec3(v * (1.0f + 0.12f * clumps), v, v * (1.0f - 0.1f * clumps));
          break;
        }
      }
      std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      // The tint can only darken, and the clamp catches noise that lifts a texel above 1 before it
      // is narrowed to a byte.
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::clamp(c[k] * tint[k], 0.0f, 1.0f) * 255.0f);
      p[3] = 255;
    }
  // The mipmaps, each the average of four texels of the one before, after it: made here rather
  // than by the driver, which on a software renderer compiles a shader for it on the drawing thread.
  size_t from = 0;
  // Halves until 1 x 1: a picture of 64 gets six more levels, 32 down to 1. The sizes must be
  // powers of two, as those from pictureSize() are, or the last row and column would drop out of
  // the average.
  for (int s = size; s > 1; s /= 2) {
    int half = s / 2;
    size_t to = px.size();
    // The new level is written behind the one being read, in the same vector. Reads and writes
    // below go by index, because a resize could move the data and leave a pointer dangling.
    px.resize(to + static_cast<size_t>(half) * half * 4);
    for (int y = 0; y < half; ++y)
      for (int x = 0; x < half; ++x)
        for (int k = 0; k < 4; ++k) {
          auto at = [&](int dx, int dy) {
            return static_cast<int>(px[from + (static_cast<size_t>(2 * y + dy) * s + (2 * x + dx)) * 4 + k]);
          };
          // Adding 2 before dividing rounds to the nearest: 10, 10, 11, 11 give 44 / 4 = 11, where
          // plain division would cut 42 / 4 to 10 and darken the picture level by level.
          px[to + (static_cast<size_t>(y) * half + x) * 4 + k] = static_cast<std::uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
        }
    from = to;
  }
  return px;
}

}  // namespace

namespace {

// A name the program does not use gives -1, and GL ignores values set at -1. setSceneUniforms()
// relies on this when it sets the shadow uniforms on the program built without shadows.
int uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

Vec3 linear(const Color& c) { return {toLinear(c.r), toLinear(c.g), toLinear(c.b)}; }
// glUniform writes to the program in use, so `program` has to be the current one already.
void setVec3(unsigned program, const char* name, const Vec3& v) { glUniform3f(uniform(program, name), v.x, v.y, v.z); }

// Where the sun shines from when the scene has no light of its own.
const Vec3 kDefaultTowardsSun = glm::normalize(Vec3(0.35f, 0.85f, -0.4f));

// Fills one instance in the form the shaders read: the model matrix column by column, the normal
// matrix, the colour in linear light, and the texture scale followed by the offset.
void fill(float* out, const Mat4& model, const Color& color, const Vec2& uvScale, const Vec2& uvOffset, float* normalOut,
          float* colorOut, float* uvOut) {
  std::copy(&model[0][0], &model[0][0] + 16, out);
  // Normals need the inverse transpose. Under a scale of 2 along y a slope gets steeper, while the
  // model matrix itself would tilt its normal the wrong way. The lengths do not matter, as the
  // fragment shader normalises.
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  if (!std::isfinite(normal[0][0]) || !std::isfinite(normal[1][1]) || !std::isfinite(normal[2][2]))
    normal = glm::mat3(1.0f);  // a zero scale flattens the object
  std::copy(&normal[0][0], &normal[0][0] + 9, normalOut);
  colorOut[0] = toLinear(color.r), colorOut[1] = toLinear(color.g), colorOut[2] = toLinear(color.b), colorOut[3] = color.a;
  uvOut[0] = uvScale.x, uvOut[1] = uvScale.y, uvOut[2] = uvOffset.x, uvOut[3] = uvOffset.y;
}

// A single NaN or infinity would spread through bounds and sorting distances, so the callers leave
// out an object whose matrix fails this.
bool finiteMatrix(const Mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// The longest of the three axes. Multiplying a bounding radius by it keeps the sphere round the
// object under an uneven scale: with (1, 3, 2) a radius of 0.5 becomes 1.5.
float maxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// Turns an engine mesh into the upload layout. Vertices without a texture coordinate get (0, 0)
// and those without a colour get white, so the optional arrays may be shorter than the positions.
Geometry geometryOf(const Mesh& mesh) {
  Geometry g;
  Mesh withNormals;
  const Mesh* m = &mesh;
  if (mesh.normals.size() != mesh.positions.size()) {
    // Missing normals are computed on a copy, because the mesh is shared and arrives here as
    // const.
    withNormals = mesh;
    withNormals.computeNormals();
    m = &withNormals;
  }
  g.data.reserve(m->positions.size() * Geometry::kFloats);
  for (size_t i = 0; i < m->positions.size(); ++i)
    g.add(m->positions[i], m->normals[i], i < m->uvs.size() ? m->uvs[i] : Vec2(0),
          i < m->colors.size() ? m->colors[i] : Color::white());
  g.indices.reserve(m->indices.size());
  // An index beyond the vertices would have the GPU read outside the buffer, so it is not passed
  // on; the count is then cut to whole triangles.
  for (std::uint32_t i : m->indices)
    if (i < m->positions.size()) g.indices.push_back(i);
  g.indices.resize(g.indices.size() / 3 * 3);
  return g;
}

}  // namespace

// One bit per layer. The main camera loses the radar and invisible layers whatever its own mask
// says, while other cameras keep exactly the mask they were given.
unsigned drawnLayers(const Camera& camera, bool isMain) {
  unsigned mask = camera.cullingMask;
  if (isMain) mask &= ~((1u << layer::Radar) | (1u << layer::Invisible));
  return mask;
}

Frustum::Frustum(const Mat4& m) {
  Vec4 row[4];
  // GLM stores columns, so m[c][r] is gathered across the columns to get the rows of the matrix.
  for (int i = 0; i < 4; ++i) row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  // A point is in view when -w <= x <= w in clip space, and likewise for y and z. Each of the six
  // inequalities is a plane made of the last row plus or minus another, with its positive side
  // inside.
  Vec4 p[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1], row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (int i = 0; i < 6; ++i) {
    // Dividing by the normal's length makes the plane give distances in world units, which
    // holdsSphere() compares with a radius. A plane without a normal becomes (0, 0, 0, 1), which
    // no sphere fails.
    float l = glm::length(Vec3(p[i]));
    planes[i] = l > 0 ? p[i] / l : Vec4(0, 0, 0, 1);
  }
}

// A sphere is out when it lies wholly behind one plane: with radius 2, a centre at -1.5 stays and
// one at -2.5 goes. Near the corners a sphere outside can still pass, which costs a draw call but
// hides nothing.
bool Frustum::holdsSphere(const Vec3& c, float r) const {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

// Records the per-instance slots in the vertex array that is bound at the call. An attribute holds
// at most four floats, so the model matrix takes slots 4 to 7 and the normal matrix 8 to 10.
void SceneRenderer::attachInstanceAttributes(unsigned instanceBuffer) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const GLsizei stride = sizeof(Instance);
  auto attribute = [&](unsigned slot, int size, size_t offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    // A divisor of 1 moves the attribute on once per instance; at 0 it would advance with each
    // vertex.
    glVertexAttribDivisor(slot, 1);
  };
  for (unsigned i = 0; i < 4; ++i) attribute(4 + i, 4, offsetof(Instance, model) + i * 4 * sizeof(float));
  for (unsigned i = 0; i < 3; ++i) attribute(8 + i, 3, offsetof(Instance, normal) + i * 3 * sizeof(float));
  attribute(11, 4, offsetof(Instance, color));
  attribute(12, 4, offsetof(Instance, uv));
}

// Creates the GPU copy of a geometry and its bounding sphere. instanceVbo_ must exist already,
// because the vertex array stores a reference to it.
SceneRenderer::GpuMesh SceneRenderer::upload(const Geometry& g) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.data.size() * sizeof(float)), g.data.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  // The index buffer's binding belongs to the bound vertex array, so it has to happen between
  // binding the array and unbinding it. Draw calls then need to bind the array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(unsigned)), g.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = Geometry::kFloats * sizeof(float);
  const int sizes[4] = {3, 3, 2, 4};
  size_t offset = 0;
  for (unsigned slot = 0; slot < 4; ++slot) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, sizes[slot], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[slot]);
  }
  // The attributes refer to the buffer and not to its contents, so drawBatch() and
  // drawShadowPass() can refill this shared buffer for each draw without describing it again.
  attachInstanceAttributes(instanceVbo_);
  glBindVertexArray(0);
  m.indexCount = static_cast<int>(g.indices.size());
  Vec3 lo(INFINITY), hi(-INFINITY);
  for (size_t i = 0; i + 2 < g.data.size(); i += Geometry::kFloats) {
    Vec3 p(g.data[i], g.data[i + 1], g.data[i + 2]);
    lo = glm::min(lo, p), hi = glm::max(hi, p);
  }
  // A geometry without vertices leaves lo above hi and keeps the default bounds. Otherwise the
  // sphere goes round the bounding box: the unit box gets half its diagonal, about 0.87.
  if (lo.x <= hi.x) {
    m.centre = (lo + hi) * 0.5f;
    m.radius = glm::length(hi - lo) * 0.5f;
  }
  return m;
}

// Returns false with a reason at the first program that fails. ready_ is set last, and the other
// entry points do no scene work without it.
bool SceneRenderer::init(std::string& reason) {
  litProgram_ = link(kVertexShader, kFragmentShader, reason);
  if (!litProgram_) return false;
  // The same two sources as the lit program, with the shadow parts switched on. drawCamera() picks
  // one of the two for each view.
  shadowedProgram_ = link(kVertexShader, kFragmentShader, reason, "#define SHADOWS 1\n");
  if (!shadowedProgram_) return false;
  program_ = litProgram_;
  depthProgram_ = link(kDepthVertexShader, kDepthFragmentShader, reason);
  if (!depthProgram_) return false;
  skyProgram_ = link(kSkyVertexShader, kSkyFragmentShader, reason);
  if (!skyProgram_) return false;
  lineProgram_ = link(kLineVertexShader, kLineFragmentShader, reason);
  if (!lineProgram_) return false;
  // Must come before the first upload(), which attaches this buffer to the vertex arrays it makes.
  glGenBuffers(1, &instanceVbo_);
  meshes_[MeshKind::Box] = upload(boxGeometry());
  meshes_[MeshKind::Sphere] = upload(sphereGeometry(0.5f));
  meshes_[MeshKind::Cylinder] = upload(cylinderGeometry());
  meshes_[MeshKind::Plane] = upload(planeGeometry());
  // The ground copies the plane's handles and adds no buffers of its own; it differs in how
  // meshFor() scales its texture.
  meshes_[MeshKind::Ground] = meshes_[MeshKind::Plane];

  // The sky's vertex shader works from gl_VertexID and reads no attributes, but the core profile
  // refuses to draw without a vertex array bound, so an empty one is kept.
  glGenVertexArrays(1, &skyVao_);
  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  // Seven floats per vertex, three of position and four of colour, in the order in which
  // drawGizmos() writes them.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  if (const GLubyte* name = glGetString(GL_RENDERER)) glRenderer_ = reinterpret_cast<const char*>(name);
  GLint samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &samples);
  maxSamples_ = samples;
  ready_ = true;
  return true;
}

namespace {
// Also sets the handles to 0, which GL skips when asked to delete them again.
void dropMesh(unsigned& vao, unsigned& vbo, unsigned& ebo) {
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ebo);
  glDeleteVertexArrays(1, &vao);
  vao = vbo = ebo = 0;
}
}  // namespace

// Needs the context still current, since it deletes GL objects.
void SceneRenderer::shutdown() {
  // The worker may still be walking the list of renderers through `this`, so it has to end before
  // anything is torn down, even when init() did not succeed.
  finishPreparing();
  if (!ready_) return;
  meshes_.erase(MeshKind::Ground);  // shares the plane's buffers
  for (auto& [kind, m] : meshes_) dropMesh(m.vao, m.vbo, m.ebo);
  for (auto& [key, m] : capsules_) dropMesh(m.vao, m.vbo, m.ebo);
  for (auto& [key, c] : custom_) dropMesh(c.gpu.vao, c.gpu.vbo, c.gpu.ebo);
  for (auto& [key, s] : instanceSets_) {
    dropMesh(s.gpu.vao, s.gpu.vbo, s.gpu.ebo);
    glDeleteBuffers(1, &s.instanceVbo);
  }
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
  meshes_.clear();
  capsules_.clear();
  custom_.clear();
  instanceSets_.clear();
  textures_.clear();
  // Sizes of 0 mean release here and in the next call.
  makeSceneTarget(0, 0, 0);
  makeShadowMap(0);
  glDeleteBuffers(1, &lineVbo_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteVertexArrays(1, &skyVao_);
  for (unsigned p : {litProgram_, shadowedProgram_, depthProgram_, skyProgram_, lineProgram_}) glDeleteProgram(p);
  ready_ = false;
}

// A capsule has its proportions built into the mesh, since stretching a unit capsule would flatten
// its caps. Sizes are rounded to hundredths to share meshes: radii 0.251 and 0.254 both use the
// one built for 0.25. Callers keep the address in batch keys, so entries must stay where they are
// during a frame.
const SceneRenderer::GpuMesh& SceneRenderer::capsule(float radius, float height) {
  std::pair<int, int> key{static_cast<int>(std::lround(radius * 100)), static_cast<int>(std::lround(height * 100))};
  auto it = capsules_.find(key);
  if (it == capsules_.end())
    it = capsules_.emplace(key, upload(capsuleGeometry(key.first / 100.0f, key.second / 100.0f))).first;
  return it->second;
}

// Returns the GPU copy of a mesh, made at first use, or nullptr for a missing or empty one. The
// data is uploaded once, so changes made later to the same mesh object do not show.
const SceneRenderer::GpuMesh* SceneRenderer::customMesh(const MeshPtr& mesh) {
  if (!mesh || mesh->empty()) return nullptr;
  auto it = custom_.find(mesh.get());
  // The map goes by address, and an address can be reused after a mesh is freed. Locking the weak
  // reference proves that the entry belongs to this very mesh.
  if (it != custom_.end() && it->second.source.lock() == mesh) return &it->second.gpu;
  if (it != custom_.end()) {  // a new mesh where a released one lived
    dropMesh(it->second.gpu.vao, it->second.gpu.vbo, it->second.gpu.ebo);
    custom_.erase(it);
  }
  CustomMesh entry{mesh, upload(geometryOf(*mesh))};
  return &custom_.emplace(mesh.get(), entry).first->second.gpu;
}

// Returns the renderer's placements as GPU buffers, built at first use, or nullptr when there is
// nothing to draw. An empty result is cached too, so it is not worked out again each frame;
// placements changed after that are not picked up.
SceneRenderer::InstanceSet* SceneRenderer::instanceSet(const InstancedRenderer& r) {
  auto it = instanceSets_.find(&r);
  // As with custom meshes, the owner handle tells the renderer the set was built for from another
  // one that now has its address.
  if (it != instanceSets_.end() && it->second.owner.get() == &r) return it->second.count > 0 ? &it->second : nullptr;
  if (it != instanceSets_.end()) {
    dropMesh(it->second.gpu.vao, it->second.gpu.vbo, it->second.gpu.ebo);
    glDeleteBuffers(1, &it->second.instanceVbo);
    instanceSets_.erase(it);
  }
  InstanceSet set;
  set.owner = const_cast<InstancedRenderer*>(&r);
  const MeshPtr& mesh = r.mesh.get();
  const std::vector<MeshInstance>& placements = r.instances();
  if (mesh && !mesh->empty() && !placements.empty()) {
    // The placements are taken in world space once: instanced batches are for what stays put.
    Mat4 toWorld = r.transform().localToWorldMatrix();
    const Color& base = r.material.color;
    // Placements are grouped into squares of 12 units on the ground plane, so that
    // drawInstanceSet() can skip or thin them square by square. A placement at x = -5, z = 30
    // falls into cell (-1, 2); floor() keeps the squares equal on both sides of zero.
    constexpr float kCellSize = 12.0f;
    std::map<std::pair<int, int>, std::vector<Instance>> byCell;
    for (const MeshInstance& p : placements) {
      Mat4 model = toWorld * p.placement;
      if (!finiteMatrix(model)) continue;
      Instance in;
      fill(in.model, model, {base.r * p.tint.r, base.g * p.tint.g, base.b * p.tint.b, base.a * p.tint.a}, {1, 1}, {0, 0},
           in.normal, in.color, in.uv);
      byCell[{static_cast<int>(std::floor(model[3][0] / kCellSize)), static_cast<int>(std::floor(model[3][2] / kCellSize))}]
          .push_back(in);
    }
    // The cells lie one after the other in a single buffer, each as a range given by `first` and
    // `count`, so one upload serves the whole set.
    std::vector<Instance> data;
    data.reserve(placements.size());
    Vec3 lo(INFINITY), hi(-INFINITY);
    set.gpu = upload(geometryOf(*mesh));
    // The boxes below cover the placements' origins alone, so the radii are widened by how far the
    // mesh reaches from its own origin.
    float meshReach = set.gpu.radius + glm::length(set.gpu.centre);
    for (const auto& [cell, list] : byCell) {
      InstanceCell c;
      c.first = static_cast<int>(data.size());
      c.count = static_cast<int>(list.size());
      Vec3 cellLo(INFINITY), cellHi(-INFINITY);
      for (const Instance& in : list) {
        Vec3 at(in.model[12], in.model[13], in.model[14]);
        cellLo = glm::min(cellLo, at), cellHi = glm::max(cellHi, at);
      }
      c.centre = (cellLo + cellHi) * 0.5f;
      c.radius = glm::length(cellHi - cellLo) * 0.5f + meshReach;
      lo = glm::min(lo, cellLo), hi = glm::max(hi, cellHi);
      data.insert(data.end(), list.begin(), list.end());
      set.cells.push_back(c);
    }
    if (!data.empty()) {
      glGenBuffers(1, &set.instanceVbo);
      glBindBuffer(GL_ARRAY_BUFFER, set.instanceVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Instance)), data.data(), GL_STATIC_DRAW);
      set.count = static_cast<int>(data.size());
      set.centre = (lo + hi) * 0.5f;
      set.radius = glm::length(hi - lo) * 0.5f + meshReach;
    }
  }
  // Stored even with a count of 0: the entry is what stops the next frame from trying again, and
  // it holds any buffers to be freed later.
  auto& stored = instanceSets_[&r] = set;
  return stored.count > 0 ? &stored : nullptr;
}

// Frees the GPU side of meshes and instance sets whose owners are gone. draw() calls it before the
// cameras, while no batch holds a pointer into these maps.
void SceneRenderer::collectGarbage() {
  for (auto it = custom_.begin(); it != custom_.end();) {
    if (it->second.source.expired()) {
      dropMesh(it->second.gpu.vao, it->second.gpu.vbo, it->second.gpu.ebo);
      it = custom_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = instanceSets_.begin(); it != instanceSets_.end();) {
    if (!it->second.owner) {
      dropMesh(it->second.gpu.vao, it->second.gpu.vbo, it->second.gpu.ebo);
      glDeleteBuffers(1, &it->second.instanceVbo);
      it = instanceSets_.erase(it);
    } else {
      ++it;
    }
  }
}

// A picture that was not prepared is made on the spot, on the drawing thread. Making one also
// changes the bound texture, so callers ask for the texture first and bind it afterwards.
unsigned SceneRenderer::texture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  int size = pictureSize(name);
  return uploadTexture(name, size, texturePixels(name, size));
}

unsigned SceneRenderer::uploadTexture(const std::string& name, int size, const std::vector<std::uint8_t>& px) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // The smaller pictures follow the first in the same buffer (see texturePixels).
  int level = 0;
  size_t offset = 0;
  // Walks the levels as texturePixels() laid them out, 64, 32 and so on to 1, and stops early if
  // the data ends sooner.
  for (int s = size; s >= 1 && offset + static_cast<size_t>(s) * s * 4 <= px.size(); s /= 2, ++level) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data() + offset);
    offset += static_cast<size_t>(s) * s * 4;
  }
  // Without a stated last level GL expects the chain to reach 1 x 1 and treats a shorter one as
  // incomplete. For 64 texels the last level is 6.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, std::max(level - 1, 0));
  // The nearest of the mipmaps: a software renderer samples half as much, and the pictures are soft.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures_[name] = t;
  return t;
}

// Makes the offscreen target fit the given size and samples, or frees it when the size is 0.
// Returns false when the context cannot provide it, and then no target is left. Apart from the
// early return for an unchanged request, a rebuild ends with the window's framebuffer bound.
bool SceneRenderer::makeSceneTarget(int width, int height, int samples) {
  if (width == sceneWidth_ && height == sceneHeight_ && samples == sceneSamples_ && (sceneFbo_ || width <= 0)) return true;
  if (sceneFbo_) {
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteRenderbuffers(1, &sceneColor_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  }
  sceneWidth_ = width, sceneHeight_ = height, sceneSamples_ = samples;
  if (width <= 0 || height <= 0) return true;
  glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glGenRenderbuffers(1, &sceneColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  // With 0 samples this call gives ordinary single-sample storage, so reduced and multisampled
  // views share one path.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Also resets the remembered size, so the next call with the same request tries again instead of
  // taking the early return.
  if (!complete) makeSceneTarget(0, 0, 0);
  return complete;
}

// Makes the square depth texture for the sun's shadows; size 0 stands for no shadows and counts as
// success. False means the context cannot give a map of that size.
bool SceneRenderer::makeShadowMap(int size) {
  if (size == shadowSize_) return true;
  if (shadowFbo_) {
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
  }
  // Stays 0 until the new map has proved complete, because the rest of the class takes shadowSize_
  // > 0 as the sign that a map can be used.
  shadowSize_ = 0;
  if (size <= 0) return true;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (size > maxSize) return false;
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup through sampler2DShadow returns how much of the sample is lit
  // instead of a depth. The shader's sampler type needs this mode.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // There is no colour attachment, so the colour buffers must be switched off for the framebuffer
  // to count as complete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    makeShadowMap(0);
    return false;
  }
  shadowSize_ = size;
  return true;
}

// Takes the quality level's costly settings at once; a level whose shadow map or multisampling
// this context cannot give drops to the level below, said once per level.
void SceneRenderer::applyQuality() {
  int level = QualitySettings::GetQualityLevel();
  // Normally the end of it: targets are touched on a change of level only. warmUp() sets
  // appliedLevel_ to -1 to force a fresh start.
  if (level == appliedLevel_) return;
  const QualityLevel& q = QualitySettings::current();
  std::string missing;
  // Multisampling is checked first, and a level that fails there does not get its shadow map
  // built.
  if (q.antiAliasing > maxSamples_) {
    missing = std::to_string(q.antiAliasing) + "x multisampling";
  } else if (!makeShadowMap(q.shadows ? q.shadowResolution : 0)) {
    missing = "a shadow map of " + std::to_string(q.shadowResolution) + " texels";
  }
  // Level 0 has nothing below it and is taken with whatever is missing; draw() and drawCamera()
  // cope without the target or the map. Higher levels step down one at a time, each step checked
  // by the recursive call.
  if (!missing.empty() && level > 0) {
    const std::string& lower = QualitySettings::levels()[static_cast<size_t>(level - 1)].name;
    if (reported_.insert(q.name).second)
      Log::Write("quality level " + q.name + " needs " + missing + ", which this display lacks: using " + lower);
    QualitySettings::SetQualityLevel(level - 1, true);
    applyQuality();
    return;
  }
  appliedLevel_ = level;
}

// Finds the mesh for a renderer, with the matrix that brings the shared unit shape to the
// renderer's size. nullptr means skip it: a size that is not finite or a custom shape without a
// mesh.
const SceneRenderer::GpuMesh* SceneRenderer::meshFor(const MeshRenderer& r, Mat4& shape, Vec2& uvScale) {
  Vec3 s = r.size;
  if (!isFinite(s)) return nullptr;
  shape = Mat4(1.0f);
  uvScale = {1, 1};
  switch (r.mesh) {
    case MeshKind::Box: shape = glm::scale(Mat4(1.0f), s); break;
    // A sphere takes its diameter from x alone and a cylinder its diameter from x and height from
    // y, so both stay round whatever the other components say.
    case MeshKind::Sphere: shape = glm::scale(Mat4(1.0f), Vec3(s.x)); break;
    case MeshKind::Cylinder: shape = glm::scale(Mat4(1.0f), Vec3(s.x, s.y, s.x)); break;
    // Returns with an identity shape, because the size is already built into the capsule's mesh.
    case MeshKind::Capsule: return &capsule(std::fabs(s.x) * 0.5f, std::fabs(s.y));
    case MeshKind::Plane: shape = glm::scale(Mat4(1.0f), Vec3(s.x, 1, s.z)); break;
    case MeshKind::Ground:
      // The ground repeats its picture every few metres instead of stretching it.
      shape = glm::scale(Mat4(1.0f), Vec3(s.x, 1, s.z));
      // One repeat for every 8 units: a ground 40 wide shows its picture 5 times. A small ground
      // still shows it once in full.
      uvScale = {std::max(1.0f, std::fabs(s.x) / 8.0f), std::max(1.0f, std::fabs(s.z) / 8.0f)};
      break;
    case MeshKind::Custom: shape = glm::scale(Mat4(1.0f), s); return customMesh(r.customMesh.get());
  }
  return &meshes_.at(r.mesh);
}

// Works out all that drawing one renderer needs: its instance data, the key of the batch it can
// join, and its bounding sphere in the world. False leaves the renderer out of the frame.
bool SceneRenderer::instanceOf(const MeshRenderer& r, Instance& out, BatchKey& key, Vec3& centre, float& radius) {
  Mat4 shape;
  Vec2 uvScale;
  const GpuMesh* mesh = meshFor(r, shape, uvScale);
  if (!mesh) return false;
  // The shape's scale applies first, in the object's own axes, and the transform then places the
  // result; the other order would stretch a turned object along the world's axes.
  Mat4 model = r.transform().localToWorldMatrix() * shape;
  if (!finiteMatrix(model)) return false;
  const Material& m = r.material;
  bool textured = !m.mainTexture.empty();
  Vec2 scale = textured ? uvScale * m.GetTextureScale("_MainTex") : uvScale;
  Vec2 offset = textured ? m.GetTextureOffset("_MainTex") : Vec2(0);
  fill(out.model, model, m.color, scale, offset, out.normal, out.color, out.uv);
  // Renderers with the same mesh, texture and surface go out in one draw call; what differs
  // between them, such as placement and colour, travels in the instance.
  key = {mesh, textured ? texture(m.mainTexture) : 0u, m.surface};
  centre = Vec3(model * Vec4(mesh->centre, 1));
  radius = mesh->radius * maxScale(model);
  return true;
}

// Draws one small plane through the combinations of level, target, blending, surface and texture,
// so that work a driver puts off until the first use of a state happens here and not during play.
// It ends with a cleared window and the counters at 0.
void SceneRenderer::warmUp(int width, int height) {
  if (!ready_) return;
  const std::string name = "warm-up";
  unsigned tex = texture(name);
  Instance one;
  fill(one.model, glm::translate(Mat4(1.0f), Vec3(0, 0, 5)), Color::white(), {1, 1}, {0, 0}, one.normal, one.color, one.uv);
  const GpuMesh* plane = &meshes_.at(MeshKind::Plane);
  const Mat4 identity(1.0f);
  // A copy: the first draw may start the engine, which sets the quality levels afresh.
  const std::vector<QualityLevel> levels = QualitySettings::levels();
  for (const QualityLevel& q : levels) {
    // A level whose samples the context lacks is tried without them, and the scale then follows
    // the same rule as in draw(), so the targets match those of real frames.
    int samples = q.antiAliasing <= maxSamples_ ? q.antiAliasing : 0;
    float scale = samples <= 0 && std::isfinite(q.renderScale) ? std::clamp(q.renderScale, 0.25f, 1.0f) : 1.0f;
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (samples > 0 || w != width || h != height) makeSceneTarget(w, h, samples);
    else makeSceneTarget(0, 0, 0);
    bool shadows = q.shadows && makeShadowMap(q.shadowResolution) && shadowSize_ > 0;
    // Has to precede the binding below, because the shadow pass leaves its own framebuffer and
    // viewport set.
    if (shadows) drawShadowPass({{plane, {one}}}, identity);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, 8, 8);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    program_ = shadows ? shadowedProgram_ : litProgram_;
    glUseProgram(program_);
    setSceneUniforms(identity, identity, Vec3(0), kDefaultTowardsSun, nullptr, shadows ? q.shadowDistance : 0.0f, q.viewDistance);
    // Opaque, see-through, and glowing (added onto what is behind).
    for (GLenum blend : {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ONE}) {
      // GL_ZERO stands for the opaque round, which draws without blending and writes depth.
      if (blend != GL_ZERO) glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA, blend), glDepthMask(GL_FALSE);
      for (Surface surface : {Surface::Lit, Surface::Water, Surface::Foliage, Surface::Glow})
        for (unsigned t : {0u, tex}) drawBatch({plane, t, surface}, {one});
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    drawSky(identity, Vec3(0), kDefaultTowardsSun, nullptr);
    if (sceneFbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // The copy into the window is exercised too, with the same choice of filter as in draw().
      glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, w == width && h == height ? GL_NEAREST : GL_LINEAR);
    }
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Waits until the GPU has done it all, so the cost falls into this call and not into the first
  // frame.
  glFinish();
  glDeleteTextures(1, &tex);
  textures_.erase(name);
  appliedLevel_ = -1;  // the level in use takes its own targets at the next drawing
  calls_ = 0;
  triangles_ = 0;
}

// Starts getting the scene ready in the background: pictures are computed by one task each, and
// the renderers' lazily built data by a single task. prepare() then does the GL part on the
// drawing thread. The renderers are held by plain pointer and must live until this is finished or
// stopped.
void SceneRenderer::beginPreparing() {
  finishPreparing();
  if (!ready_) return;
  std::set<std::string> names;
  for (Renderer* r : FindObjectsOfType<Renderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    preparing_.push_back(r);
    const std::string& name = r->material.mainTexture;
    // Skips textures already uploaded and names already queued, so three renderers that share one
    // picture start one task.
    if (!name.empty() && !textures_.count(name) && names.insert(name).second) {
      int size = pictureSize(name);
      pictures_.push_back({name, size, std::async(std::launch::async, texturePixels, name, size)});
    }
  }
  // What the renderers build on first drawing, made off the drawing thread: the game does not run
  // while the scene is prepared, so nothing else touches them.
  building_ = std::async(std::launch::async, [this] {
    // The task reads preparing_ without a lock. The list must not change while it runs, and
    // finishPreparing() waits for it before clearing.
    for (Renderer* r : preparing_) {
      try {
        if (auto* ir = dynamic_cast<InstancedRenderer*>(r)) {
          // The results are dropped on purpose; asking is what makes the renderer build and keep
          // them.
          ir->mesh.get();
          ir->instances();
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
          if (mr->mesh == MeshKind::Custom) mr->customMesh.get();
        }
      } catch (...) {
        // Left unbuilt: its first drawing builds it again, and reports the fault as any other.
      }
      // Counts a renderer that threw as well, or prepare() would wait for it for ever. The release
      // pairs with the acquire in prepare(): once the count has passed a renderer, its data is
      // visible to the drawing thread.
      built_.fetch_add(1, std::memory_order_release);
    }
  });
}

// Uploads what is ready and returns true once everything is done. A positive budget limits the
// milliseconds per call and makes it return instead of waiting; 0 or less means finish now,
// waiting as needed. Time is checked between items, so a large upload can overrun the budget.
bool SceneRenderer::prepare(double budgetMs) {
  auto start = std::chrono::steady_clock::now();
  auto spent = [&] {
    return budgetMs > 0 && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs;
  };
  for (PictureJob& job : pictures_) {
    // get() empties a future, so a job that is no longer valid was uploaded by an earlier call.
    if (!job.pixels.valid() || spent()) continue;
    if (budgetMs > 0 && job.pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
    uploadTexture(job.name, job.size, job.pixels.get());
  }
  while (prepared_ < preparing_.size() && !spent()) {
    // The worker has not reached this renderer yet. With a budget the next call goes on from here;
    // without one, wait for the worker and check again.
    if (prepared_ >= built_.load(std::memory_order_acquire)) {
      if (budgetMs > 0) break;
      building_.wait();
      continue;
    }
    Renderer* r = preparing_[prepared_++];
    if (auto* ir = dynamic_cast<InstancedRenderer*>(r)) {
      // Called for the upload alone: the set or mesh stays in its cache, where the first real
      // frame finds it.
      instanceSet(*ir);
    } else if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      Mat4 shape;
      Vec2 uvScale;
      meshFor(*mr, shape, uvScale);
    }
  }
  bool picturesDone = std::none_of(pictures_.begin(), pictures_.end(), [](const PictureJob& j) { return j.pixels.valid(); });
  if (!picturesDone || prepared_ < preparing_.size()) return false;
  finishPreparing();
  return true;
}

// Ends the preparation whether or not it is complete. Pictures not yet uploaded are dropped, and
// texture() makes them when they are first drawn.
void SceneRenderer::finishPreparing() {
  // Clearing the lists under a running worker would leave it reading freed memory, so the waiting
  // comes first.
  if (building_.valid()) building_.wait();
  building_ = {};
  for (PictureJob& job : pictures_)
    if (job.pixels.valid()) job.pixels.wait();
  pictures_.clear();
  preparing_.clear();
  built_ = 0;
  prepared_ = 0;
}

// The share done, for a progress display. With 10 renderers of which 4 are uploaded and 2 pictures
// pending it is 4 / 12, a third; with nothing in preparation it is 1.
float SceneRenderer::preparedShare() const {
  if (preparing_.empty()) return 1.0f;
  size_t pending = static_cast<size_t>(std::count_if(pictures_.begin(), pictures_.end(), [](const PictureJob& j) { return j.pixels.valid(); }));
  return static_cast<float>(prepared_) / static_cast<float>(preparing_.size() + pending);
}

void SceneRenderer::draw(int width, int height, bool gizmos) {
  drawn_ = calls_ = 0;
  triangles_ = 0;
  if (ready_) {
    // Comes first because it can lower the level and rebuild the shadow map, and the settings read
    // below must be those of the level finally in use.
    applyQuality();
    collectGarbage();
  }
  // The view is drawn offscreen when it is multisampled or drawn smaller than the window, then
  // resolved or stretched into it.
  const QualityLevel& q = QualitySettings::current();
  int samples = ready_ ? q.antiAliasing : 0;
  // A multisampled view stays at full size, since GL cannot resolve samples and stretch the
  // picture in the same copy. Otherwise the scale is held between 0.25 and 1: at 0.75 a window
  // 1920 wide is drawn 1440 wide.
  float scale = ready_ && samples <= 0 && std::isfinite(q.renderScale) ? std::clamp(q.renderScale, 0.25f, 1.0f) : 1.0f;
  int viewWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  int viewHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  bool offscreen = samples > 0 || viewWidth != width || viewHeight != height;
  if (offscreen && !makeSceneTarget(viewWidth, viewHeight, samples)) {
    std::string what = samples > 0 ? "multisampling is not available at " + std::to_string(samples) + " samples"
                                   : "a view of " + std::to_string(viewWidth) + " x " + std::to_string(viewHeight) +
                                         " pixels cannot be drawn offscreen";
    if (reported_.insert(what).second) Log::Write(what + ": drawing straight into the window");
  } else if (!offscreen) {
    makeSceneTarget(0, 0, 0);
  }
  // Covers both direct drawing and a target that could not be made: the view then has the window's
  // own size.
  if (!sceneFbo_) viewWidth = width, viewHeight = height;
  // Cameras give their rectangles in window pixels; drawCamera() multiplies by this to get pixels
  // of the target.
  viewScale_ = static_cast<float>(viewWidth) / static_cast<float>(std::max(width, 1));
  targetFbo_ = sceneFbo_;
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  // The scissor box and the depth mask also limit glClear(), so both are reset before clearing the
  // whole target.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, viewWidth, viewHeight);
  glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (ready_) {
    Camera* main = Camera::main();
    for (Camera* c : Camera::allCameras()) {
      if (!c->isActiveAndEnabled()) continue;
      drawCamera(*c, c == main, viewWidth, viewHeight);
      // Drawn right after its camera, while the viewport and scissor box are still that camera's.
      if (gizmos && c == main) drawGizmos(c->projectionMatrix() * c->worldToCameraMatrix());
    }
  }
  // The copy into the window obeys the scissor test as well; left on, it would bring over just the
  // last camera's rectangle.
  glDisable(GL_SCISSOR_TEST);
  if (targetFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, viewWidth, viewHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      viewWidth == width && viewHeight == height ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Builds the sun's view-projection for the part of the camera's view between the near plane and
// `reach`. It wraps the eight corners of that part in a sphere, whose size does not change as the
// camera turns, and returns the sphere for picking the casters.
Mat4 SceneRenderer::fitShadow(const Mat4& projection, const Mat4& view, float nearPlane, float reach,
                              const Vec3& towardsSun, Vec3& centre, float& radius) {
  Mat4 p = projection;
  // Only the two depth terms change, so the view keeps its angle but ends at `reach`: the near
  // plane goes to -1 and `reach` to +1.
  p[2][2] = (reach + nearPlane) / (reach - nearPlane);
  p[3][2] = -(2.0f * reach * nearPlane) / (reach - nearPlane);
  Mat4 inverse = glm::inverse(p * view);
  Vec3 corners[8];
  centre = Vec3(0);
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose left or right, bottom or top, near or far, which gives the eight
    // corners of the clip cube; the inverse matrix brings them back into the world.
    Vec4 c = inverse * Vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
    corners[i] = Vec3(c) / c.w;
    centre += corners[i] / 8.0f;
  }
  radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  // A radius in whole steps and a centre on whole texels keep the shadows' edges still while
  // the view turns and moves.
  radius = std::ceil(radius / 4.0f) * 4.0f;
  // Looking straight down with "up" as the guide direction would leave no sideways axis, so a sun
  // nearly overhead uses forward.
  Vec3 up = std::fabs(towardsSun.y) > 0.99f ? vec::forward : vec::up;
  Mat4 lightView = glm::lookAtRH(Vec3(0), -towardsSun, up);
  Vec3 c(lightView * Vec4(centre, 1));
  // The width of one shadow texel in the world: radius 40 on a map of 2048 gives 80 / 2048, about
  // 0.04. The centre then moves in steps of this size.
  float texel = 2.0f * radius / static_cast<float>(std::max(shadowSize_, 1));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // The box starts 150 units nearer to the sun than the sphere, so that a tall caster reaching out
  // of it towards the sun is not cut off by the near plane.
  Mat4 ortho = glm::orthoRH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - 150.0f, -c.z + radius);
  return ortho * lightView;
}

// Draws one camera's view into its rectangle of the current target. It expects draw() to have set
// targetFbo_ and viewScale_, and leaves depth testing and culling off for what is drawn next.
void SceneRenderer::drawCamera(const Camera& camera, bool isMain, int width, int height) {
  ScreenRect r = camera.pixelRect();
  r.x *= viewScale_, r.y *= viewScale_, r.width *= viewScale_, r.height *= viewScale_;
  int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
  // Rounding can push the rectangle a pixel past the target, so its far edges are clipped. A view
  // with no pixels left is skipped.
  int w = std::min(static_cast<int>(std::lround(r.width)), width - x);
  int h = std::min(static_cast<int>(std::lround(r.height)), height - y);
  if (w <= 0 || h <= 0) return;
  // Kept as a function because the shadow pass switches framebuffer, viewport and scissor test,
  // and all of them have to be restored after it.
  auto bindView = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
  };
  bindView();
  const Color& bg = camera.backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glDepthMask(GL_TRUE);
  // The scissor box confines the clearing to this camera's rectangle, so a corner view does not
  // wipe the main one.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The view reaches as far as the camera and the quality level allow.
  const QualityLevel& q = QualitySettings::current();
  float nearPlane = camera.nearClipPlane > 0 ? camera.nearClipPlane : 0.01f;
  // At least one unit beyond the near plane, because the difference of the two is a divisor below.
  float farPlane = std::max(std::min(camera.farClipPlane, q.viewDistance), nearPlane + 1.0f);
  Mat4 projection = camera.projectionMatrix();
  if (camera.orthographic) {
    // The depth terms are written anew for the shortened far plane, with near at -1 and far at +1
    // in both kinds of projection. The terms for x and y stay, so the framing does not change.
    projection[2][2] = 2.0f / (farPlane - nearPlane);
    projection[3][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
  } else {
    projection[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    projection[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
  }
  Mat4 view = camera.worldToCameraMatrix();
  Mat4 viewProjection = projection * view;
  Frustum frustum(viewProjection);
  Vec3 eye = camera.transform().position();

  Light* sun = Light::sun();
  Vec3 towardsSun = sun ? -sun->direction() : kDefaultTowardsSun;
  bool shadows = isMain && sun && sun->shadows && q.shadows && shadowSize_ > 0;
  float shadowReach = std::min(q.shadowDistance, farPlane);
  Vec3 shadowCentre(0);
  float shadowRadius = 0;
  Mat4 shadowViewProj(1.0f);
  // Shadows are dropped when their reach ends almost at the near plane; fitShadow() divides by
  // that distance.
  if (shadows && shadowReach > nearPlane + 1.0f)
    shadowViewProj = fitShadow(projection, view, nearPlane, shadowReach, towardsSun, shadowCentre, shadowRadius);
  else
    shadows = false;

  unsigned mask = drawnLayers(camera, isMain);
  // Opaque objects are grouped by mesh, texture and surface, while casters need grouping by mesh
  // alone, because the depth pass reads neither texture nor surface.
  std::map<BatchKey, std::vector<Instance>> batches;
  std::map<const GpuMesh*, std::vector<Instance>> casters;
  std::vector<Transparent> transparent;
  // The view's own weapon, drawn last over the world (only by the main camera).
  std::map<BatchKey, std::vector<Instance>> viewBatches;
  std::vector<Transparent> viewTransparent;
  std::vector<std::pair<const InstanceSet*, const InstancedRenderer*>> sets;
  for (Renderer* renderer : camera.visibleRenderers()) {
    if (!renderer->isActiveAndEnabled() || !((mask >> renderer->gameObject().layer()) & 1u)) continue;
    if (renderer->viewModel && !isMain) continue;
    if (auto* ir = dynamic_cast<InstancedRenderer*>(renderer)) {
      InstanceSet* set = instanceSet(*ir);
      if (!set || !ir->drawsSurface()) continue;
      // Measured to the nearest point of the set's sphere: a set centred 100 away with radius 30
      // counts as 70.
      if (ir->drawDistance > 0 && glm::length(set->centre - eye) - set->radius > ir->drawDistance) continue;
      if (!frustum.holdsSphere(set->centre, set->radius)) continue;
      sets.emplace_back(set, ir);
      ++drawn_;
      // Instanced sets leave the loop here, so they receive shadows but are not among the casters.
      continue;
    }
    auto* mr = dynamic_cast<MeshRenderer*>(renderer);
    Instance in;
    BatchKey key;
    Vec3 centre;
    float radius;
    if (!mr || !instanceOf(*mr, in, key, centre, radius)) continue;
    // Tested before the view frustum, since an object behind or beside the camera can still throw
    // its shadow into the picture. Casters that draw no surface of their own are kept this way
    // too.
    if (shadows && mr->castsShadows() && glm::length(centre - shadowCentre) < shadowRadius + radius)
      casters[key.mesh].push_back(in);
    if (!mr->drawsSurface() || !frustum.holdsSphere(centre, radius)) continue;
    ++drawn_;
    // Water and glow go with the see-through surfaces whatever their alpha, because both have to
    // mix with what lies behind them.
    bool seeThrough = mr->material.color.a < 0.999f || mr->material.surface == Surface::Water || mr->material.surface == Surface::Glow;
    if (seeThrough)
      (mr->viewModel ? viewTransparent : transparent).push_back({key, in, glm::length(centre - eye)});
    else
      (mr->viewModel ? viewBatches : batches)[key].push_back(in);
  }

  if (shadows) {
    drawShadowPass(casters, shadowViewProj);
    bindView();
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Surfaces are one-sided, as in the engines the scenes are written for: from inside a body
  // (the player's own) or below the ground nothing is drawn.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // drawBatch() and drawInstanceSet() set their uniforms on program_, so it must be chosen and in
  // use before either runs.
  program_ = shadows ? shadowedProgram_ : litProgram_;
  glUseProgram(program_);
  setSceneUniforms(viewProjection, shadowViewProj, eye, towardsSun, sun, shadows ? shadowReach : 0.0f, farPlane);
  for (const auto& [key, list] : batches) drawBatch(key, list);
  for (const auto& [set, owner] : sets) drawInstanceSet(*set, *owner, frustum, eye);
  // After the opaque surfaces, so the sky is shaded just where nothing covers it, and before the
  // see-through ones, which have to blend over it.
  if (isMain && RenderSettings::sky.enabled) {
    drawSky(viewProjection, eye, towardsSun, sun);
    // drawSky() leaves its own program in use, and the batches that follow need the scene's again.
    glUseProgram(program_);
  }
  drawTransparent(transparent);
  if (!viewBatches.empty() || !viewTransparent.empty()) {
    glClear(GL_DEPTH_BUFFER_BIT);  // the world no longer hides the view's weapon
    for (const auto& [key, list] : viewBatches) drawBatch(key, list);
    drawTransparent(viewTransparent);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

// See-through surfaces after the opaque ones, farthest first, without writing depth; glows add
// their light onto what is behind them.
void SceneRenderer::drawTransparent(std::vector<Transparent>& list) {
  std::sort(list.begin(), list.end(), [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // One draw call per object: batching would break the order from far to near that blending
  // depends on.
  for (const Transparent& t : list) {
    if (t.key.surface == Surface::Glow) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawBatch(t.key, {t.instance});
  }
  // Must be on again before the next clear, because clearing depth obeys the mask; drawCamera()
  // clears it for the view's weapon right after this.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Fills the shadow map with the casters' depth as seen from the sun. It leaves the shadow
// framebuffer bound, so the caller has to bind its own view again.
void SceneRenderer::drawShadowPass(const std::map<const GpuMesh*, std::vector<Instance>>& casters, const Mat4& lightViewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides cast, so a flat plane throws a shadow from whichever side the sun shines.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the sun, more on slopes. Without it, rounding would
  // make lit surfaces shade themselves in stripes.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(uniform(depthProgram_, "uViewProj"), 1, GL_FALSE, &lightViewProj[0][0]);
  for (const auto& [mesh, list] : casters) {
    glBindVertexArray(mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
    ++calls_;
    triangles_ += static_cast<long>(mesh->indexCount / 3) * static_cast<long>(list.size());
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Sets all that stays the same for a whole view on program_, which must be in use. A shadowReach
// of 0 stands for no shadows. It leaves texture unit 0 active, where drawBatch() and
// drawInstanceSet() bind their pictures.
void SceneRenderer::setSceneUniforms(const Mat4& viewProjection, const Mat4& shadowViewProj, const Vec3& eye,
                                     const Vec3& towardsSun, const Light* sun, float shadowReach, float farPlane) {
  unsigned p = program_;
  glUniformMatrix4fv(uniform(p, "uViewProj"), 1, GL_FALSE, &viewProjection[0][0]);
  glUniformMatrix4fv(uniform(p, "uShadowViewProj"), 1, GL_FALSE, &shadowViewProj[0][0]);
  glUniform1i(uniform(p, "uShadows"), shadowReach > 0 ? 1 : 0);
  glUniform1f(uniform(p, "uShadowTexel"), 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
  glUniform1f(uniform(p, "uShadowFade"), std::max(shadowReach, 1.0f));
  glUniform1f(uniform(p, "uShadowStrength"), sun ? clamp01(sun->shadowStrength) : 0.0f);
  // The shadow map keeps unit 1 to itself, so the textures bound per batch do not displace it.
  glUniform1i(uniform(p, "uShadowMap"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowReach > 0 ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(uniform(p, "uTex"), 0);
  glUniform1f(uniform(p, "uTime"), Time::unscaledTime());
  setVec3(p, "uEye", eye);
  setVec3(p, "uSunDir", towardsSun);
  setVec3(p, "uSunColor", sun ? linear(sun->color) * std::max(sun->intensity, 0.0f) : Vec3(0.85f));
  bool hemisphere = RenderSettings::ambientMode == AmbientMode::Hemisphere;
  setVec3(p, "uAmbientSky", linear(hemisphere ? RenderSettings::ambientSkyColor : RenderSettings::ambientLight));
  setVec3(p, "uAmbientGround", linear(hemisphere ? RenderSettings::ambientGroundColor : RenderSettings::ambientLight));
  const Sky& sky = RenderSettings::sky;
  // With the sky off, water still needs something to mirror: horizon and zenith both take the
  // fog's colour.
  Vec3 horizon = linear(sky.enabled ? sky.horizon : RenderSettings::fogColor);
  setVec3(p, "uSkyHorizon", horizon);
  setVec3(p, "uSkyZenith", sky.enabled ? linear(sky.zenith) : horizon);
  // Fog closes in before the end of the view, so that nothing pops out of nowhere.
  int fogMode = !RenderSettings::fog ? -1 : static_cast<int>(RenderSettings::fogMode);
  float density = std::isfinite(RenderSettings::fogDensity) ? std::max(RenderSettings::fogDensity, 0.0f) : 0.0f;
  float fogEnd = RenderSettings::fogEndDistance;
  // Sets a least density by the view's end: exp(-3.5) leaves about 3 percent of an object's own
  // colour at the far plane, and the squared fog below about the same with exp(-1.9 * 1.9). For a
  // view of 200 units the floor here is 0.0175.
  if (fogMode == 1) density = std::max(density, 3.5f / farPlane);
  if (fogMode == 2) density = std::max(density, 1.9f / farPlane);
  if (fogMode == 0) fogEnd = std::min(fogEnd, farPlane);
  glUniform1i(uniform(p, "uFogMode"), fogMode);
  setVec3(p, "uFogColor", linear(RenderSettings::fogColor));
  glUniform1f(uniform(p, "uFogDensity"), density);
  glUniform1f(uniform(p, "uFogStart"), RenderSettings::fogStartDistance);
  glUniform1f(uniform(p, "uFogEnd"), fogEnd);

  // The point lights nearest the eye that can reach what is in view.
  std::vector<Light*> points = Light::pointLights();
  // The distance from the eye to the edge of the light's range, negative when the eye is inside
  // it. A strong light far off can therefore come before a weak one nearby.
  auto reachFromEye = [&eye](const Light* l) { return glm::length(l->transform().position() - eye) - l->range; };
  std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) { return reachFromEye(a) < reachFromEye(b); });
  int count = 0;
  for (const Light* l : points) {
    // The list is sorted, so the first light beyond the view ends the search. The limit of 4 is
    // the size of the shader's arrays, and the two must change together.
    if (count == 4 || !(l->range > 0.0f) || reachFromEye(l) > farPlane) break;
    std::string at = "[" + std::to_string(count) + "]";
    setVec3(p, ("uPointPos" + at).c_str(), l->transform().position());
    setVec3(p, ("uPointColor" + at).c_str(), linear(l->color) * std::max(l->intensity, 0.0f));
    glUniform1f(uniform(p, ("uPointRange" + at).c_str()), l->range);
    ++count;
  }
  glUniform1i(uniform(p, "uPointCount"), count);
}

// Draws all instances of one key in a single call. It expects program_ in use with its scene
// uniforms set, and face culling on, which it turns back on after a two-sided surface.
void SceneRenderer::drawBatch(const BatchKey& key, const std::vector<Instance>& instances) {
  if (instances.empty()) return;
  glUniform1i(uniform(program_, "uSurface"), static_cast<int>(key.surface));
  glUniform1i(uniform(program_, "uTextured"), key.texture ? 1 : 0);
  // Without a texture the previous one stays bound, which does no harm because uTextured keeps the
  // shader from sampling it.
  if (key.texture) glBindTexture(GL_TEXTURE_2D, key.texture);
  bool twoSided = key.surface == Surface::Foliage || key.surface == Surface::Glow;
  if (twoSided) glDisable(GL_CULL_FACE);
  glBindVertexArray(key.mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Giving the buffer new storage for each batch lets the driver keep the old contents for draws
  // still in flight instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, key.mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
  if (twoSided) glEnable(GL_CULL_FACE);
  ++calls_;
  triangles_ += static_cast<long>(key.mesh->indexCount / 3) * static_cast<long>(instances.size());
}

// Cells beyond the draw distance or out of view are left out; the farther half of the distance
// thins out, and the quality level's grass density thins the rest.
void SceneRenderer::drawInstanceSet(const InstanceSet& set, const InstancedRenderer& owner, const Frustum& frustum,
                                    const Vec3& eye) {
  float density = owner.thinsWithQuality ? std::clamp(QualitySettings::current().grassDensity, 0.0f, 1.0f) : 1.0f;
  if (density <= 0.0f) return;
  const Material& m = owner.material;
  unsigned tex = m.mainTexture.empty() ? 0u : texture(m.mainTexture);
  glUniform1i(uniform(program_, "uSurface"), static_cast<int>(m.surface));
  glUniform1i(uniform(program_, "uTextured"), tex ? 1 : 0);
  if (tex) glBindTexture(GL_TEXTURE_2D, tex);
  if (m.surface == Surface::Foliage) glDisable(GL_CULL_FACE);
  glBindVertexArray(set.gpu.vao);
  for (const InstanceCell& cell : set.cells) {
    // The distance to the near side of the cell, negative when the eye stands within its sphere.
    float away = glm::length(cell.centre - eye) - cell.radius;
    float share = density;
    if (owner.drawDistance > 0) {
      if (away > owner.drawDistance) continue;
      // The full share up to half the draw distance, then down in a straight line to a quarter at
      // its end. With a distance of 80 a cell at 40 keeps all, one at 60 keeps 0.625 and one at 80
      // keeps 0.25.
      share *= 1.0f - 0.75f * std::clamp((away - owner.drawDistance * 0.5f) / (owner.drawDistance * 0.5f), 0.0f, 1.0f);
    }
    if (!frustum.holdsSphere(cell.centre, cell.radius)) continue;
    // Takes the first placements of the cell, so the same ones stay from frame to frame and
    // nothing flickers. Rounding up keeps at least one: 10 placements at 0.625 give 7.
    int count = static_cast<int>(std::ceil(static_cast<float>(cell.count) * share));
    if (count <= 0) continue;
    // GL 3.3 has no base instance: the placements' pointers start at the cell instead.
    glBindBuffer(GL_ARRAY_BUFFER, set.instanceVbo);
    const GLsizei stride = sizeof(Instance);
    // The offsets count from the cell's first instance. They are stored in the set's vertex array
    // and still point at the last cell drawn, so they have to be set for each cell.
    size_t base = static_cast<size_t>(cell.first) * sizeof(Instance);
    for (unsigned i = 0; i < 4; ++i)
      glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, model) + i * 4 * sizeof(float)));
    for (unsigned i = 0; i < 3; ++i)
      glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, normal) + i * 3 * sizeof(float)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, uv)));
    glDrawElementsInstanced(GL_TRIANGLES, set.gpu.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++calls_;
    triangles_ += static_cast<long>(set.gpu.indexCount / 3) * count;
  }
  if (m.surface == Surface::Foliage) glEnable(GL_CULL_FACE);
}

// Paints the sky over the pixels that no opaque surface has covered. It has to follow the opaque
// surfaces, and it restores depth writing, the depth test and culling but not the program.
void SceneRenderer::drawSky(const Mat4& viewProjection, const Vec3& eye, const Vec3& towardsSun, const Light* sun) {
  const Sky& sky = RenderSettings::sky;
  unsigned p = skyProgram_;
  glUseProgram(p);
  Mat4 inverse = glm::inverse(viewProjection);
  glUniformMatrix4fv(uniform(p, "uInverseViewProj"), 1, GL_FALSE, &inverse[0][0]);
  setVec3(p, "uEye", eye);
  setVec3(p, "uZenith", linear(sky.zenith));
  setVec3(p, "uHorizon", linear(sky.horizon));
  setVec3(p, "uHills", linear(sky.hills));
  glUniform1f(uniform(p, "uHillHeight"), std::clamp(sky.hillHeight, 0.0f, 30.0f) * kDeg2Rad);
  // The hills' outline: phases of its waves drawn from the seed.
  std::uint32_t h = sky.hillSeed * 2654435761u + 12345u;
  // The mixing spreads neighbouring seeds apart, and the same seed gives the same hills on every
  // run. The remainder divided by 1000 lies between 0 and 6.282, one full turn in steps of a
  // thousandth.
  float phase[4];
  for (float& f : phase) {
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    f = static_cast<float>(h % 6283u) / 1000.0f;
  }
  glUniform4f(uniform(p, "uHillPhase"), phase[0], phase[1], phase[2], phase[3]);
  setVec3(p, "uSunDir", towardsSun);
  setVec3(p, "uSunColor", sun ? linear(sun->color) * std::max(sun->intensity, 0.0f) : Vec3(1.0f));
  // sunSize is the disc's full width in degrees, and the shader compares cosines from its centre,
  // hence the half: a width of 2 gives cos(1 degree), about 0.99985.
  glUniform1f(uniform(p, "uSunCos"), std::cos(std::clamp(sky.sunSize, 0.05f, 20.0f) * 0.5f * kDeg2Rad));
  setVec3(p, "uFogColor", linear(RenderSettings::fogColor));
  // Takes the density as set, without the floor setSceneUniforms() adds for the end of the view.
  // At 0.002 the sky keeps about 99 percent of its colour, and at 0.05 hardly anything shows
  // through the fog.
  float density = RenderSettings::fog && std::isfinite(RenderSettings::fogDensity) ? RenderSettings::fogDensity : 0.0f;
  // Thin haze leaves the sky as it is; thick fog (under water) hides it.
  glUniform1f(uniform(p, "uFogAmount"), 1.0f - std::exp(-(density * 60.0f) * (density * 60.0f)));
  // The sky lies exactly at depth 1, the value depth is cleared to, so the usual "less than" would
  // reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++calls_;
  ++triangles_;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

// Draws the collected debug shapes as lines with the given matrix. drawCamera() has left the depth
// test off, so they show through walls.
void SceneRenderer::drawGizmos(const Mat4& viewProjection) {
  std::vector<float> v;
  auto line = [&](const Vec3& a, const Vec3& b, const Color& c) {
    // Two vertices of seven floats for each line, as lineVao_ describes them. Everything gathers
    // in one array and goes out in a single draw call.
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
        // Three circles at right angles stand for a sphere; solid and wire shapes look the same
        // here.
        circle(p.a, p.radius, vec::right, vec::up, p.color);
        circle(p.a, p.radius, vec::right, vec::forward, p.color);
        circle(p.a, p.radius, vec::up, vec::forward, p.color);
        break;
      case DebugShape::Cube:
      case DebugShape::WireCube: {
        // For a cube `a` is the centre and `b` the full size, so the corners lie half of b away.
        Vec3 h = p.b * 0.5f;
        for (int axis = 0; axis < 3; ++axis)
          for (int i = 0; i < 4; ++i) {
            // Four edges run along each of the three axes, 12 in all. The bits of i pick the side
            // on the two other axes, and the edge then spans the full length of its own: axis 0
            // with i = 3 gives the edge at +y, +z from -x to +x.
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
  // GL counts vertices and not lines: 28 floats are 4 vertices, which make two lines.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 7));
  glDisable(GL_BLEND);
}

}  // namespace sh::desktop
