// Benchmark, not a test: the page's palettes (the generator's own quantiser) against the
// desktop tool's (libimagequant) on the same pictures, each read and brought to 320 x 200 by
// the desktop tool. For each: the mean CIELAB difference (CIE76) to the picture before
// quantising, pixel by pixel and as seen from a step back (both blurred over 3 x 3 pixels, so
// that dithering counts as the eye takes it), and the time each quantiser took.
//   bench_quantiser IMAGE...
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/pack/image_load.h"
#include "tools/pack/palette_fit.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Colour in CIELAB, where straight-line distance approximates how different two colours look;
// mean_delta_e takes that distance between two of these.
struct Lab {
    double l, a, b;
};

// Undoes the sRGB transfer curve for a channel scaled to 0..1, because the matrix in to_lab needs
// linear light. Near black the curve is a straight line, hence the two branches.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Takes channels on the 0..255 scale as doubles, since blurred averages are seldom whole numbers.
// Dividing x and z by the D65 white point brings white to about 1 on all three axes, so it lands
// near l = 100, a = b = 0.
Lab to_lab(double r8, double g8, double b8) {
    const double r = linear(r8 / 255), g = linear(g8 / 255), b = linear(b8 / 255);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) {
        // The branches meet at t = 216/24389, where both give 6/29. At t = 0 the straight one
        // gives 16/116, which makes l exactly 0 for black.
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// 320 x 200 RGB as doubles, optionally blurred over 3 x 3.
std::vector<double> as_doubles(const std::vector<uint8_t>& rgb, bool blur) {
    // The blur reads from rgb and writes to out, so averages already written never feed into their
    // neighbours.
    std::vector<double> out(rgb.begin(), rgb.end());
    if (!blur) return out;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        // Neighbours outside the picture are left out of both sum and n: a corner
                        // averages 4 pixels, an edge 6, the inside 9. A flat colour therefore
                        // stays unchanged up to the border.
                        if (xx < 0 || yy < 0 || xx >= 320 || yy >= 200) continue;
                        sum += rgb[(size_t(yy) * 320 + size_t(xx)) * 3 + size_t(c)];
                        ++n;
                    }
                out[(size_t(y) * 320 + size_t(x)) * 3 + size_t(c)] = sum / n;
            }
    return out;
}

// Both buffers must hold 320 x 200 RGB triples, as the loop count is fixed. Blurring happens on
// the stored sRGB values, before the conversion to Lab.
double mean_delta_e(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool blur) {
    const std::vector<double> u = as_doubles(a, blur), v = as_doubles(b, blur);
    double sum = 0;
    for (size_t p = 0; p < 64000; ++p) {
        const Lab s = to_lab(u[p * 3], u[p * 3 + 1], u[p * 3 + 2]);
        const Lab t = to_lab(v[p * 3], v[p * 3 + 1], v[p * 3 + 2]);
        sum += std::sqrt((s.l - t.l) * (s.l - t.l) + (s.a - t.a) * (s.a - t.a) +
                         (s.b - t.b) * (s.b - t.b));
    }
    return sum / 64000;
}

std::vector<uint8_t> shown(const datagen::Picture& p) {
    std::vector<uint8_t> rgb(64000 * 3);
    for (size_t i = 0; i < 64000; ++i)
        for (size_t c = 0; c < 3; ++c) {
            // Palette entries are 6-bit. Repeating the top two bits at the bottom spreads them
            // over the full 8-bit range: 63 becomes 255 and 32 becomes 130. A bare shift would
            // stop at 252 and add error to bright pixels.
            const uint8_t v = p.pal[p.px[i] * 3u + c] & 63;
            rgb[i * 3 + c] = uint8_t((v << 2) | (v >> 4));
        }
    return rgb;
}

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !pack::start_image_library(argv[0])) {
        std::fprintf(stderr, "usage: bench_quantiser IMAGE...\n");
        return 2;
    }
    double sums[4] = {0, 0, 0, 0}, times[2] = {0, 0};
    int n = 0;
    std::printf("%-28s %21s %21s\n", "", "per pixel", "from a step back");
    std::printf("%-28s %10s %10s %10s %10s\n", "picture", "liq", "own", "liq", "own");
    for (int i = 1; i < argc; ++i) {
        pack::SourceImage img;
        std::string error;
        // A picture that fails here or in fit_palette is reported and skipped before n is raised,
        // so the means cover only pictures both quantisers handled.
        if (!pack::load_screen_image(argv[i], pack::Align::Centre, pack::DEFAULT_MAX_PIXELS, img,
                                     error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            continue;
        }
        datagen::Picture liq, own;
        // Both palettes start from the same interface colours and both quantisers get the same
        // index range, which keeps the comparison even.
        datagen::ui::apply(liq.pal);
        datagen::ui::apply(own.pal);
        auto t = std::chrono::steady_clock::now();
        if (!pack::fit_palette({img.rgb.data()}, datagen::index_range(1, 223), liq.pal, {&liq},
                               error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            continue;
        }
        times[0] += ms_since(t);
        datagen::RgbImage rgb;
        for (size_t p = 0; p < 64000; ++p)
            rgb.px[p] = {float(img.rgb[p * 3]) / 255.f, float(img.rgb[p * 3 + 1]) / 255.f,
                         float(img.rgb[p * 3 + 2]) / 255.f};
        // The clock restarts after the conversion to floats, so that work is not charged to the
        // generator's quantiser.
        t = std::chrono::steady_clock::now();
        datagen::quantize({&rgb}, datagen::index_range(1, 223), own.pal, {&own});
        times[1] += ms_since(t);
        // The order matches the printed columns and the slots of sums: per pixel liq, own, then
        // blurred liq, own.
        const double e[4] = {
            mean_delta_e(img.rgb, shown(liq), false), mean_delta_e(img.rgb, shown(own), false),
            mean_delta_e(img.rgb, shown(liq), true), mean_delta_e(img.rgb, shown(own), true)};
        std::string name = argv[i];
        // Without a slash find_last_of returns npos, and adding 1 wraps to 0, which keeps the
        // whole name.
        name = name.substr(name.find_last_of('/') + 1);
        std::printf("%-28s %10.2f %10.2f %10.2f %10.2f\n", name.c_str(), e[0], e[1], e[2], e[3]);
        for (int k = 0; k < 4; ++k) sums[k] += e[k];
        ++n;
    }
    // With no picture measured, the means below would divide by zero.
    if (n == 0) return 1;
    std::printf("%-28s %10.2f %10.2f %10.2f %10.2f\n", "mean", sums[0] / n, sums[1] / n,
                sums[2] / n, sums[3] / n);
    std::printf("time a picture: libimagequant %.1f ms, own %.1f ms\n", times[0] / n, times[1] / n);
    pack::stop_image_library();
    return 0;
}
