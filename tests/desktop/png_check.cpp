// Checks a screenshot: it exists, is not blank (enough distinct colours over the whole picture)
// and, optionally, that a region of it holds drawing (enough distinct colours there, and
// optionally some near-white pixels, the colour of the HUD's text and crosshair).
//
//   png_check FILE MIN_COLOURS [X0 Y0 X1 Y1 MIN_REGION_COLOURS [MIN_LIGHT_PIXELS]]
//
// The region is given in fractions of the picture from the top-left. Exit status 0 when every
// check holds, 1 when one fails (with the reason), 2 for bad arguments.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

struct Count {
  size_t colours = 0;
  long light = 0;
};

Count count(const unsigned char* px, int w, int h, int x0, int y0, int x1, int y1) {
  std::set<unsigned> colours;
  Count c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      colours.insert(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
      if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++c.light;
    }
  c.colours = colours.size();
  return c;
}

bool number(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end != s && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 8 && argc != 9) {
    std::fprintf(stderr, "usage: png_check FILE MIN_COLOURS [X0 Y0 X1 Y1 MIN_REGION_COLOURS [MIN_LIGHT_PIXELS]]\n");
    return 2;
  }
  double args[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int i = 2; i < argc; ++i)
    if (!number(argv[i], args[i - 2])) {
      std::fprintf(stderr, "png_check: '%s' is not a number\n", argv[i]);
      return 2;
    }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
  if (!px) {
    std::fprintf(stderr, "png_check: cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 1;
  }
  int status = 0;
  Count all = count(px, w, h, 0, 0, w, h);
  std::printf("%s: %dx%d, %zu colours\n", argv[1], w, h, all.colours);
  if (all.colours < static_cast<size_t>(args[0])) {
    std::printf("png_check: %s looks blank (%zu colours, at least %.0f expected)\n", argv[1], all.colours, args[0]);
    status = 1;
  }
  if (argc >= 8) {
    auto px0 = [&](double f, int size) { return std::min(size, std::max(0, static_cast<int>(f * size))); };
    int x0 = px0(args[1], w), y0 = px0(args[2], h), x1 = px0(args[3], w), y1 = px0(args[4], h);
    Count region = count(px, w, h, x0, y0, x1, y1);
    std::printf("region %d,%d-%d,%d: %zu colours, %ld light pixels\n", x0, y0, x1, y1, region.colours, region.light);
    if (region.colours < static_cast<size_t>(args[5])) {
      std::printf("png_check: nothing drawn in the region (%zu colours, at least %.0f expected)\n", region.colours, args[5]);
      status = 1;
    }
    if (argc == 9 && region.light < static_cast<long>(args[6])) {
      std::printf("png_check: too few light pixels in the region (%ld, at least %.0f expected)\n", region.light, args[6]);
      status = 1;
    }
  }
  stbi_image_free(px);
  return status;
}
