// Scenes with a clear layout: landscapes, towns, water (motifs.cpp puts them in order).
#include "tools/datagen/motifs/parts.h"

#include <algorithm>
#include <cmath>

namespace datagen::motifs {

// Lays down only the backdrop. The scenes that use it call it before clouds, mottle and
// light_from, because those three work on the pixels already there: they blend over them, scale
// them or add to them. Called later, it would paint over whatever had been drawn above the
// horizon.
void sky(RgbImage& img, int horizon, const std::vector<Rgb>& stops) {
    vertical_gradient(img, 0, horizon, stops);
}

// Thresholds one fractal noise field to decide where cloud lies and blends it over rows y0 up to,
// but not including, y1. The noise is sampled at x / 60 and y / 18, so the shapes come out about
// three times as wide as they are tall. A larger amount lowers the threshold and gives more cover:
// 0.4 starts cloud at a density of 0.6, while 0.25 needs 0.75.
void clouds(RgbImage& img, int y0, int y1, uint32_t seed, Rgb c, float amount) {
    // Clouds with an outline and a body: a firmer edge than a soft blotch, lit where the cloud
    // begins above (its top) and greyer where it thins out below (its belly).
    auto density = [&](int x, int y) { return fbm(float(x) / 60.f, float(y) / 18.f, seed, 5); };
    const Rgb belly = scale(c, 0.72f);
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < W; ++x) {
            // A band that starts at row 0 touches the picture's edge and needs no fade there, so
            // fade stays 1. Otherwise the cloud comes in over the 12 rows below y0.
            const float n = density(x, y);
            // The band fades out over its last rows, so it never ends in a hard line.
            const float fade = y0 > 0 ? smoothstep(float(y0), float(y0 + 12), float(y)) : 1.f;
            // Opacity climbs from nothing to full over 0.12 of density, which is what makes the
            // outline firm. The last factor gives smoothstep its edges in falling order, so it is
            // 1 down to row y1 - 12 and reaches 0 at y1. With y1 at or past H there is no lower
            // edge to hide, so the factor is 1.
            const float a = smoothstep(1.f - amount, 1.f - amount + 0.12f, n) * fade *
                            (y1 < H ? smoothstep(float(y1), float(y1 - 12), float(y)) : 1.f);
            // Skipping clear sky here also saves the two further density samples that the shading
            // below takes.
            if (a <= 0) continue;
            // Compares the density four rows below with that four rows above. Thicker cloud below
            // means this pixel is near a top. The factor 6 saturates the shade quickly: a
            // difference of about 0.083 either way already gives the pure cloud colour or the pure
            // belly colour.
            const float rise = density(x, y + 4) - density(x, y - 4); // > 0 near a top
            img.blend(x, y, mix(belly, c, clamp01(0.5f + rise * 6.f)), a);
        }
    }
}

// Overwrites everything from the horizon row to the bottom, so whatever reaches below the horizon
// must be drawn before it if the water is to hide it, and after it if it is to float. The near
// colour comes before the far one in the parameters, although far is the one used at the horizon.
// A horizon equal to H runs no rows, so the division by H - horizon is not reached.
void sea(RgbImage& img, int horizon, Rgb near, Rgb far, uint32_t seed, float sparkle_x,
         Rgb sparkle) {
    for (int y = horizon; y < H; ++y) {
        const float t = float(y - horizon) / float(H - horizon);
        for (int x = 0; x < W; ++x) {
            // Waves widen towards the viewer: the noise is stretched over 8 pixels at the horizon
            // and nearly 38 at the bottom. Down the picture it is hardly stretched at all, so
            // neighbouring rows differ and read as flat ripples.
            const float wave = noise(float(x) / (8.f + 30.f * t), float(y) * 0.9f, seed);
            Rgb c = mix(far, near, t);
            c = add(c, scale({0.06f, 0.07f, 0.08f}, wave - 0.5f));
            // The glitter is a wedge centred on sparkle_x, with a half-width of 20 pixels at the
            // horizon and almost 110 at the bottom. Only wave crests above 0.55 catch the light.
            // In the middle of the wedge a crest of 1 gives 0.45 * 2.2 = 0.99, so the mix stays
            // just short of the pure sparkle colour.
            const float dx = std::fabs(float(x) - sparkle_x) / (20.f + 90.f * t);
            if (dx < 1 && wave > 0.55f) c = mix(c, sparkle, (1 - dx) * (wave - 0.55f) * 2.2f);
            img.at(x, y) = c;
        }
    }
}

// Draws one range of hills as a filled skyline, from its ridge down to the bottom of the image. It
// covers everything below the ridge, so several ranges must be drawn from far to near. base is the
// lowest the ridge sits, and height is how far the noise may lift it: with base 170 and height 50,
// noise of 0.5 puts the ridge at row 145.
void hills(RgbImage& img, float base, float height, float width, uint32_t seed, Rgb top,
           Rgb bottom) {
    for (int x = 0; x < W; ++x) {
        // The second noise coordinate is fixed, so the ridge depends on x alone and each column
        // has one height. A larger width stretches the humps sideways.
        const float h = base - height * fbm(float(x) / width, 0.5f, seed, 4);
        // A tall ridge can rise above the picture. Starting at row 0 at the earliest keeps the
        // direct pixel access inside the image.
        for (int y = std::max(0, int(h)); y < H; ++y) {
            const float t = clamp01((float(y) - h) / 60.f);
            // A fine grain from a second noise field, so that it does not follow the ridge. Blue
            // gets half of it, which leans the texture towards yellow rather than grey.
            const float n = fbm(float(x) / 7.f, float(y) / 7.f, seed + 9, 2) * 0.08f;
            img.at(x, y) = add(mix(top, bottom, t), {n, n, n * 0.5f});
        }
    }
}

// Draws the trunk first and then piles seven circles of leaves over its upper end. size is a scale
// and not the full height: the highest circle can reach 0.75 + 0.35 + 0.32 = 1.42 times size above
// the ground. The seed fixes the crown's shape, so callers that draw a row of trees pass a
// different one for each.
void tree(RgbImage& img, float x, float ground, float size, Rgb leaf, uint32_t seed) {
    line(img, x, ground, x, ground - size * 0.6f, size * 0.14f, hex(0x4A2C14));
    Rng rng(seed);
    for (int i = 0; i < 7; ++i) {
        const float ox = rng.range(-0.35f, 0.35f) * size, oy = rng.range(-0.35f, 0.2f) * size;
        fill_circle(img, x + ox, ground - size * 0.75f + oy, size * rng.range(0.22f, 0.32f),
                    scale(leaf, rng.range(0.75f, 1.15f)));
    }
}

// Stacks three triangles from the top down. Each starts 0.22 of the height below the last but is
// 0.45 tall, so they overlap without gaps. The lowest ends 0.11 of the height above the ground,
// which leaves a short piece of trunk in view.
void pine(RgbImage& img, float x, float ground, float height, Rgb c) {
    const float w = height * 0.32f;
    for (int tier = 0; tier < 3; ++tier) {
        const float top = ground - height + float(tier) * height * 0.22f;
        const float bottom = top + height * 0.45f;
        // Lower tiers are wider: the half-widths are 0.6, 0.85 and 1.1 times w. For a pine 50
        // high, w is 16 and they come to 9.6, 13.6 and 17.6 pixels.
        const float ww = w * (0.6f + 0.25f * float(tier));
        fill_poly(img, {x, top, x + ww, bottom, x - ww, bottom},
                  scale(c, 0.85f + 0.1f * float(tier)));
    }
    line(img, x, ground - height * 0.1f, x, ground, height * 0.06f, hex(0x2A1808));
}

// x is the left wall and ground the row the house stands on, while h is the height of the walls
// alone. The roof adds 0.55 * w above that and juts out 3 pixels on either side, so a house 36
// wide with walls of 24 stands almost 44 rows tall. Windows and door are placed as fractions of
// the wall, so they follow any size.
void house(RgbImage& img, float x, float ground, float w, float h, Rgb wall, Rgb roof, Rgb window) {
    fill_rect(img, x, ground - h, x + w, ground, wall);
    fill_poly(img, {x - 3, ground - h, x + w / 2, ground - h - w * 0.55f, x + w + 3, ground - h},
              roof);
    fill_rect(img, x + w * 0.2f, ground - h * 0.7f, x + w * 0.4f, ground - h * 0.4f, window);
    fill_rect(img, x + w * 0.6f, ground - h * 0.7f, x + w * 0.8f, ground - h * 0.4f, window);
    fill_rect(img, x + w * 0.42f, ground - h * 0.45f, x + w * 0.58f, ground, scale(wall, 0.5f));
}

// Varies the brightness and warmth of whatever is already in the rows y0 to y1. Unlike the band in
// clouds, y1 is included, and both ends are clamped to the image. Things drawn before the call
// take on the blotches, while things drawn after it keep flat colours, so its place in a scene
// matters. A larger size makes broader blotches.
void mottle(RgbImage& img, int y0, int y1, uint32_t seed, float amount, float size) {
    for (int y = std::max(0, y0); y <= std::min(H - 1, y1); ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / size, float(y) / (size * 0.7f), seed, 3) - 0.5f;
            // A second field, from another seed and with wider blotches, drives the shift in
            // colour on its own, so warm patches do not simply follow the bright ones. Both fields
            // have 0.5 taken off so that they swing to either side of zero.
            const float h = fbm(float(x) / (size * 1.7f), float(y) / size, seed + 77, 2) - 0.5f;
            Rgb& p = img.at(x, y);
            // The relative part: with amount 0.22 and n at 0.5 or -0.5, the pixel is scaled by
            // 1.22 or 0.78. The step after it adds h to red and takes it from blue, so a positive
            // h warms the pixel and a negative one cools it.
            p = scale(p, 1.f + 2.f * amount * n);
            // An absolute part too, so dark skies vary as much as bright ones.
            p = add(p, {amount * (0.6f * h + 0.3f * n), amount * 0.3f * n,
                        amount * (0.3f * n - 0.6f * h)});
        }
    }
}

// Tints the whole picture with a light whose source may lie outside it. The strength is halved at
// a distance of radius and keeps falling, but has no cut-off, so far pixels change a little too.
// It works on what is already drawn: objects that should keep their own colours go in afterwards.
// radius must not be zero.
void light_from(RgbImage& img, float lx, float ly, float radius, Rgb tint, float strength) {
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float d = std::hypot(float(x) - lx, float(y) - ly) / radius;
            // With strength 0.5, k is 0.5 at the source, 0.25 one radius away and 0.1 at two. The
            // pixel is dimmed by 0.3 * k before the tint is added, which leaves some room for the
            // added light.
            const float k = strength / (1.f + d * d);
            Rgb& p = img.at(x, y);
            p = add(scale(p, 1.f - 0.3f * k), scale(tint, k));
        }
    }
}

// Scatters small birds in the box from x0, y0 to x1, y1, each made of two strokes that meet at the
// body. The box bounds the bodies, so wings may reach up to 4.5 pixels past its sides.
void birds(RgbImage& img, uint32_t seed, int count, float x0, float y0, float x1, float y1, Rgb c) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Four draws per bird in a fixed order, so a seed gives the same flock again. Rows count
        // downwards, so subtracting from y lifts the wing tips above the body, by 0.6 pixels for
        // the smallest and flattest bird and up to 3.15 for the largest.
        const float x = rng.range(x0, x1), y = rng.range(y0, y1), s = rng.range(2.f, 4.5f),
                    lift = rng.range(0.6f, 1.4f);
        line(img, x - s, y - s * 0.5f * lift, x, y, 0.9f, c);
        line(img, x, y, x + s, y - s * 0.5f * lift, 0.9f, c);
    }
}

// Holds back bright pixels without a visible step. Luminance up to 80 % of the limit is left
// alone, and anything above is squeezed into the remaining fifth. limit must be greater than zero,
// or room would be zero in the division.
void soft_cap(RgbImage& img, float limit) {
    for (Rgb& p : img.px) {
        const float l = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
        if (l <= limit * 0.8f) continue;
        // Above 80 % of the limit the light is compressed so it approaches the limit.
        const float knee = limit * 0.8f, room = limit - knee;
        // The curve leaves the knee with a slope of 1, so it joins the untouched range smoothly.
        // With a limit of 0.5 the knee is 0.4 and room is 0.1: a luminance of 0.6 becomes 0.4 +
        // 0.1 * (1 - exp(-2)), about 0.486. All three channels are then scaled by one factor,
        // which keeps their proportions and so the hue.
        const float target = knee + room * (1.f - std::exp(-(l - knee) / room));
        p = scale(p, target / l);
    }
}

// Builds the picture from back to front: the sky with its sun and clouds, then the water, then the
// things on it. The sea must follow the sun, because it is what cuts the disc off at the horizon.
RgbImage sunset_sea() {
    RgbImage img;
    sky(img, 110, {hex(0x2A1850), hex(0xB03860), hex(0xF89040), hex(0xFFD070)});
    glow(img, 200, 110, 110, hex(0xFFA040), 0.6f);
    // The disc reaches down to row 128, but the sea overwrites everything from row 110, so the sun
    // looks partly set.
    fill_circle(img, 200, 106, 22, hex(0xFFE8A0));
    clouds(img, 0, 96, 11, hex(0x803050), 0.5f);
    clouds(img, 0, 40, 17, hex(0xC05070), 0.4f);
    clouds(img, 30, 100, 15, hex(0xF0A070), 0.25f);
    mottle(img, 0, 110, 13, 0.22f, 40);
    birds(img, 16, 9, 20, 20, 300, 80, hex(0x301830));
    // The glitter is centred on x = 200 to lie under the sun. Move one and the other has to
    // follow. The mottling of the sky ended with row 110, so that of the water starts at 111.
    sea(img, 110, hex(0x201838), hex(0x804060), 12, 200, hex(0xFFD080));
    mottle(img, 111, 199, 14, 0.24f, 36);
    // A far headland and a second sail, so the horizon has landmarks along it.
    fill_poly(img, {238, 111, 262, 102, 286, 104, 320, 99, 320, 111}, hex(0x3A1838));
    fill_poly(img, {22, 111, 40, 106, 64, 108, 76, 111}, hex(0x4A2040));
    fill_poly(img, {270, 124, 270, 110, 279, 124}, hex(0xE8C0A0));
    fill_rect(img, 266, 124, 282, 126, hex(0x301810));
    // Driftwood and a buoy in the near water.
    line(img, 8, 186, 36, 182, 2.5f, hex(0x3A2418));
    fill_circle(img, 300, 178, 4, hex(0xC03020));
    line(img, 300, 168, 300, 175, 1.2f, hex(0x201010));
    for (int k = 0; k < 14; ++k) {
        // Fourteen glints from row 132 to 197. Their half-width grows from 6 to 19 pixels towards
        // the viewer, and the sine sways their centres by up to 12 pixels so they do not form a
        // straight ladder.
        const float y = 132 + float(k) * 5, x = 150 + 12 * std::sin(float(k) * 1.3f);
        line(img, x - 6 - float(k), y, x + 6 + float(k), y, 1, hex(0xF8C070), 0.35f);
    }
    // The sailing boat.
    fill_poly(img, {70, 150, 130, 150, 120, 160, 80, 160}, hex(0x301810));
    // The two sails stop at x = 100 and x = 96, which leaves a slit of 4 pixels for the mast at
    // 98. The mast is drawn after them so that it stays whole.
    fill_poly(img, {100, 70, 100, 146, 136, 146}, hex(0xF0E0D0));
    fill_poly(img, {96, 84, 96, 146, 70, 146}, hex(0xE0C8B0));
    line(img, 98, 66, 98, 150, 2, hex(0x302018));
    // The evening star and a plane's lit trail in the high sky; a rowing boat and a post on
    // the water in front.
    glow(img, 228, 14, 4.f, hex(0xFFF0D0), 1.f);
    line(img, 196, 36, 290, 8, 1.2f, hex(0xF8C8A0), 0.7f);
    fill_poly(img, {44, 180, 84, 180, 78, 188, 50, 188}, hex(0x301828));
    line(img, 56, 178, 40, 190, 1.2f, hex(0x301828));
    line(img, 72, 178, 92, 190, 1.2f, hex(0x301828));
    fill_circle(img, 64, 176, 3.f, hex(0x301828));
    fill_rect(img, 108, 166, 112, 196, hex(0x3A2030));
    return img;
}

// Paints the landscape first and lights it, then adds the balloons last, so that neither the
// mottling nor the sunlight touches their clean stripes.
RgbImage balloons() {
    RgbImage img;
    sky(img, 199, {hex(0x4080E0), hex(0x90C8F8), hex(0xE0F0FF)});
    clouds(img, 0, 120, 21, hex(0xFFFFFF), 0.4f);
    hills(img, 170, 50, 120, 22, hex(0x70B040), hex(0x306020));
    hills(img, 190, 30, 70, 23, hex(0x58A030), hex(0x204810));
    mottle(img, 120, 199, 24, 0.16f, 35);
    // Hedgerows, a farm and a lane break up the fields.
    for (int k = 0; k < 6; ++k) {
        const float x = 10 + float(k) * 57;
        line(img, x, 199, x + 30 + float(k % 3) * 12, 150 + float(k % 2) * 10, 2.f, hex(0x2A4A18));
    }
    line(img, 0, 176, 320, 160, 3.f, hex(0xD8C890));
    for (int k = 0; k < 5; ++k) {
        // g climbs 3 rows for every 66 pixels, close to the 3.3 rows the lane rises over the same
        // distance, so the farmhouses stay just above the lane all the way across.
        const float x = 30 + float(k) * 66, g = 172 - float(k) * 3;
        house(img, x, g, 12 + float(k % 2) * 5, 8, hex(0xF0E8D8),
              k % 2 ? hex(0xB04020) : hex(0x604030), hex(0x304050));
        tree(img, x + 24, g + 2, 14 + float(k % 3) * 3, hex(0x2A6A20), 25 + uint32_t(k));
    }
    birds(img, 26, 6, 10, 10, 310, 100, hex(0x203050));
    mottle(img, 0, 140, 27, 0.1f, 45);
    // The sun high on the right lights that side of the sky.
    light_from(img, 330, 0, 160, hex(0x403018), 0.5f);
    // These arrays and the stripes below run in parallel: entry b of each describes balloon b. Its
    // radius sets the size of the envelope, the ropes and the basket together. A new balloon needs
    // an entry in all four and a higher loop count.
    const float bx[8] = {60, 130, 200, 255, 170, 24, 120, 296},
                by[8] = {60, 40, 80, 50, 120, 112, 100, 112};
    const float br[8] = {22, 16, 26, 14, 12, 9, 7, 8};
    const Rgb stripes[8][2] = {{hex(0xE03030), hex(0xF8D040)}, {hex(0x3060D0), hex(0xF0F0F0)},
                               {hex(0x30A050), hex(0xF08030)}, {hex(0xA040C0), hex(0xF8E060)},
                               {hex(0xF06090), hex(0x60C0F0)}, {hex(0xF08020), hex(0x2040A0)},
                               {hex(0x20A0A0), hex(0xF0F0F0)}, {hex(0xD02050), hex(0xF8C030)}};
    for (int b = 0; b < 8; ++b) {
        const float r = br[b];
        // The envelope is an ellipse above its middle, 1.2 times the radius tall, and a half
        // circle below. The box to scan therefore reaches further up than down, and dy is divided
        // by 1.2 * r only in the upper part.
        for (int y = int(by[b] - r * 1.2f); y <= int(by[b] + r); ++y) {
            for (int x = int(bx[b] - r); x <= int(bx[b] + r); ++x) {
                const float dx = (float(x) - bx[b]) / r,
                            dy = (float(y) - by[b]) / (r * (float(y) < by[b] ? 1.2f : 1.f));
                const float d = dx * dx + dy * dy;
                if (d > 1) continue;
                // Finds which gore of the round envelope the pixel lies on. dx over the half-width
                // of this row is the sine of an angle around the balloon, so asin gives even gores
                // that narrow towards the edges and the poles. Adding 1.6 makes it positive and
                // 2.5 spreads it over bands 0 to 7. At dx = 0.5, dy = 0 the result is int(5.3) =
                // 5, the second colour. The floor of 0.05 and the clamp keep the division and asin
                // valid near the rim.
                const int band =
                    int((std::asin(
                             std::clamp(dx / std::sqrt(std::max(0.05f, 1 - dy * dy)), -1.f, 1.f)) +
                         1.6f) *
                        2.5f);
                const Rgb c = stripes[b][band % 2];
                // Light comes from the left: the factor falls from 1.1 at the left edge to 0.7 at
                // the right.
                img.set(x, y, scale(c, 1.1f - 0.4f * (dx + 1) / 2));
            }
        }
        // The ropes run from 0.9 to 1.5 radii below the centre and draw together from 0.5 to 0.25
        // radii. That brings them down onto the rim of the basket, which starts at 1.5 radii and
        // is 0.28 wide on each side.
        line(img, bx[b] - r * 0.5f, by[b] + r * 0.9f, bx[b] - r * 0.25f, by[b] + r * 1.5f, 1,
             hex(0x402010));
        line(img, bx[b] + r * 0.5f, by[b] + r * 0.9f, bx[b] + r * 0.25f, by[b] + r * 1.5f, 1,
             hex(0x402010));
        fill_rect(img, bx[b] - r * 0.28f, by[b] + r * 1.5f, bx[b] + r * 0.28f, by[b] + r * 1.85f,
                  hex(0x8A5A28));
    }
    return img;
}

// Stars and beams go in before the clouds so that the clouds veil them, and the sea comes next to
// cover everything below row 130. The headland then hides the water on the right, and the tower is
// drawn last over its own path and boulders.
RgbImage lighthouse() {
    RgbImage img;
    sky(img, 130, {hex(0x0C1030), hex(0x3A2A60), hex(0xC06050)});
    for (int i = 0; i < 60; ++i) {
        // Each star has a generator of its own, seeded from 31 to 90, so its place depends on its
        // index alone.
        Rng rng(uint32_t(31 + i));
        img.set(rng.below(W), rng.below(70), {0.9f, 0.9f, 1.f});
    }
    // Beams.
    fill_poly(img, {208, 52, 0, 20, 0, 60}, hex(0xFFF0B0), 0.25f);
    // Both beams start at 208, 52, the same point as the glow of the lamp near the end. If the
    // tower moves, all three must move with it.
    fill_poly(img, {208, 52, 320, 30, 320, 62}, hex(0xFFF0B0), 0.18f);
    clouds(img, 60, 125, 33, hex(0x6A4070), 0.45f);
    mottle(img, 0, 130, 34, 0.3f, 36);
    sea(img, 130, hex(0x101828), hex(0x403050), 32, 200, hex(0xF0A070));
    mottle(img, 131, 199, 35, 0.28f, 30);
    // A boat with a lamp, rocks with surf, and the beam's light on the water.
    fill_poly(img, {40, 160, 74, 160, 68, 168, 46, 168}, hex(0x1A1010));
    line(img, 57, 132, 57, 160, 1.5f, hex(0x201818));
    fill_poly(img, {58, 134, 58, 158, 76, 158}, hex(0xC0A090));
    glow(img, 70, 158, 8, hex(0xFFC060), 0.8f);
    for (int k = 0; k < 7; ++k) {
        const float x = 12 + float(k) * 19 + float(k % 2) * 6, y = 182 + float(k % 3) * 6;
        fill_ellipse(img, x, y, 8 + float(k % 3) * 3, 5, hex(0x1A1614));
        fill_ellipse(img, x - 2, y - 4, 9, 2, hex(0xE0E8F0), 0.5f);
    }
    fill_poly(img, {0, 138, 150, 134, 150, 140, 0, 150}, hex(0xF0D0A0), 0.12f);
    fill_poly(img, {150, 140, 170, 118, 250, 110, 300, 130, 320, 150, 320, 200, 140, 200},
              hex(0x2A2420));
    // Grass and stones on the headland.
    for (int y = 110; y < H; ++y) {
        for (int x = 140; x < W; ++x) {
            // Grass shows where this noise is high: below 0.45 the rock is left bare, and from
            // 0.65 up the tint has its full strength of 30 %.
            const float n = fbm(float(x) / 5.f, float(y) / 4.f, 36, 3);
            img.blend(x, y, mix(hex(0x343C26), hex(0x4A4238), n),
                      0.3f * smoothstep(0.45f, 0.65f, n));
        }
    }
    // Boulders and tufts of grass over the headland, and the path up to the tower.
    Rng stones(37);
    for (int i = 0; i < 70; ++i) {
        const float x = stones.range(150, 320), y = stones.range(118, 200);
        // Rejects stones in the upper left corner, where the edge of the headland slopes away: at
        // x = 160 anything above row 148 is dropped. A rejected stone has used two draws but not
        // the rest, so changing this test also rearranges the stones and tufts that follow.
        if (y < 150 - (x - 150) * 0.2f && x < 170) continue;
        // Stones lower in the picture are nearer and so larger: the factor goes from about 0.69 at
        // row 118 to 1.6 at row 200. Each one gets a shadow shifted down and to the right, and a
        // highlight up and to the left.
        const float r = stones.range(2.f, 6.f) * (0.6f + (y - 110) / 90.f);
        fill_ellipse(img, x + 1, y + 1, r, r * 0.6f, hex(0x141010), 0.6f);
        fill_ellipse(img, x, y, r, r * 0.6f, scale(hex(0x5A5048), stones.range(0.7f, 1.2f)));
        fill_ellipse(img, x - r * 0.3f, y - r * 0.25f, r * 0.4f, r * 0.2f, hex(0xC0A090), 0.35f);
    }
    for (int i = 0; i < 90; ++i) {
        const float x = stones.range(150, 320), y = stones.range(116, 200);
        line(img, x, y, x + stones.range(-2, 2), y - stones.range(2, 5), 0.8f, hex(0x4A5A30));
    }
    for (int i = 0; i < 30; ++i) {
        // t runs down the path from the tower's foot. Squaring it in x lets the path leave
        // straight down and then bend right. The circles are about 2.7 rows apart and at least 3
        // across, so they merge into one strip that widens towards the viewer.
        const float t = float(i) / 30.f;
        fill_circle(img, 208 + 60 * t * t, 119 + 80 * t, 1.5f + 3 * t, hex(0x6A5A48), 0.7f);
    }
    for (int k = 0; k < 12; ++k)
        fill_poly(img,
                  {130.f + float(k) * 16, 200, 140.f + float(k) * 16, 190.f - float(k % 4) * 4,
                   150.f + float(k) * 16, 200},
                  hex(0x0E0C0A), 0.7f);
    fill_rect(img, 226, 104, 246, 118, hex(0xE8E0D0));
    fill_poly(img, {224, 104, 236, 96, 248, 104}, hex(0x802020));
    fill_rect(img, 232, 108, 238, 114, hex(0xFFD070));
    fill_poly(img, {196, 118, 220, 118, 216, 60, 200, 60}, hex(0xF0F0E8));
    for (int k = 0; k < 3; ++k) {
        // The tower narrows from 24 pixels at the foot to 16 at the top. Each red band is moved
        // out by one pixel on both sides compared with the one above, which keeps its ends close
        // to the sloping walls at rows 72, 88 and 104.
        const float y = 72 + float(k) * 16;
        fill_poly(img,
                  {199.f - float(k), y, 217.f + float(k), y, 217.5f + float(k), y + 7,
                   198.5f - float(k), y + 7},
                  hex(0xC02828));
    }
    fill_rect(img, 198, 46, 218, 60, hex(0x202020));
    // The glow follows the dark lantern room so that it lights it up, and the roof follows the
    // glow so that its outline stays crisp.
    glow(img, 208, 52, 24, hex(0xFFE080), 1.2f);
    fill_poly(img, {196, 46, 208, 36, 220, 46}, hex(0x802020));
    return img;
}

// Draws the sky and everything along the horizon first, then the field of flowers over every pixel
// from row 92 down. Trees and cottage stand on row 94, so the field hides their lowest rows and
// they appear to be behind it. The windmill comes after the field and stands in front.
RgbImage tulips() {
    RgbImage img;
    sky(img, 100, {hex(0x5890E0), hex(0xB8D8F8)});
    clouds(img, 0, 80, 41, hex(0xFFFFFF), 0.45f);
    mottle(img, 0, 92, 44, 0.12f, 40);
    birds(img, 45, 8, 10, 8, 220, 70, hex(0x304060));
    hills(img, 92, 8, 80, 42, hex(0x60A040), hex(0x487830));
    for (int k = 0; k < 9; ++k) {
        const float x = 8 + float(k) * 36 + float(k % 3) * 5;
        tree(img, x, 94, 10 + float(k % 4) * 3, hex(0x3A7028), 46 + uint32_t(k));
    }
    house(img, 150, 94, 14, 8, hex(0xE8D8C8), hex(0xA03020), hex(0x304050));
    // The morning sun low on the left, a plane's trail across it, and a kite over the fields.
    line(img, 0, 36, 150, 6, 1.5f, hex(0xF8F8F8), 0.8f);
    line(img, 0, 38, 150, 8, 1.f, hex(0xC8D8F0), 0.6f);
    light_from(img, 0, 10, 110, hex(0x403820), 0.5f);
    fill_poly(img, {80, 12, 88, 22, 80, 34, 72, 22}, hex(0xE03040));
    line(img, 72, 22, 88, 22, 0.8f, hex(0x402020));
    // The kite's tail starts at its lowest corner, 80, 34. Each piece ends at exactly the point
    // where the next begins, because the end uses sin(k + 1) and the steps of 4 and 3 pixels.
    // Change one half of the formula and the tail breaks up.
    for (int k = 0; k < 8; ++k)
        line(img, 80 + float(k) * 4, 34 + float(k) * 3 + 2 * std::sin(float(k)), 84 + float(k) * 4,
             37 + float(k) * 3 + 2 * std::sin(float(k + 1)), 0.8f, hex(0x503030));
    const Rgb rows[6] = {hex(0xE02020), hex(0xD8A018), hex(0xF060A0),
                         hex(0xF08020), hex(0xC02050), hex(0xE0D0E0)};
    for (int y = 92; y < H; ++y) {
        // t is 0 at the edge of the field and close to 1 at the bottom. Further down, the distance
        // from x = 160 is divided by 0.2 to 2.0, so a row that is 32 units wide takes 6.4 pixels
        // far away and about 64 up close.
        const float t = float(y - 92) / 108.f;
        for (int x = 0; x < W; ++x) {
            // Rows converge to a point on the horizon.
            const float u = (float(x) - 160.f) / (0.2f + t * 1.8f) + 160.f;
            // Left of the centre u becomes negative, and a negative remainder would index outside
            // the colour table. The mask turns such a row into a large positive number instead: -1
            // becomes 65535, and 65535 % 6 is 3.
            const int row = int(std::floor(u / 32.f)) & 0xFFFF;
            // fmod keeps the sign of its input, so 1000 is added to stay positive. At the far edge
            // u / 32 goes down to -20, well within that margin. The first 70 % of each row is
            // flowers and the rest is the green strip between rows.
            const float in_row = std::fmod(u / 32.f + 1000.f, 1.f);
            const float n = noise(float(x) / 2.f, float(y) / 2.f, 43);
            Rgb c = in_row < 0.7f ? rows[row % 6] : hex(0x3A6020);
            // Green leaves break through the flowers where the noise is low, under 0.3 at the far
            // edge and under nearly 0.5 in front, so that the nearer rows show more foliage.
            if (in_row < 0.7f && n < 0.3f + 0.2f * t) c = hex(0x408028);
            img.at(x, y) = scale(c, 0.7f + 0.4f * t + 0.15f * (n - 0.5f));
        }
    }
    // Windmill.
    fill_poly(img, {236, 92, 254, 92, 250, 44, 240, 44}, hex(0x704830));
    fill_poly(img, {236, 46, 245, 32, 254, 46}, hex(0x402818));
    for (int k = 0; k < 4; ++k) {
        // Four sails a quarter turn apart, with the whole cross turned by 0.5 radians so that it
        // does not stand upright. The hub is drawn over the point where they meet.
        const float a = 0.5f + float(k) * 1.5707963f;
        line(img, 245, 42, 245 + 34 * std::cos(a), 42 + 34 * std::sin(a), 5, hex(0xE8E0D0));
    }
    fill_circle(img, 245, 42, 3, hex(0x302010));
    return img;
}

// The pale ellipse in the water is half transparent and goes in before the sand, so that it shows
// as shallow water around the island. The palms follow the sand because their trunks start from
// it.
RgbImage island() {
    RgbImage img;
    sky(img, 120, {hex(0x3080E0), hex(0x80C0F0), hex(0xD0F0FF)});
    clouds(img, 0, 105, 51, hex(0xFFFFFF), 0.5f);
    mottle(img, 0, 120, 53, 0.12f, 40);
    birds(img, 54, 10, 10, 10, 310, 90, hex(0x304050));
    sea(img, 120, hex(0x108090), hex(0x2060A0), 52, 160, hex(0xFFFFFF));
    mottle(img, 121, 199, 55, 0.18f, 32);
    fill_ellipse(img, 160, 150, 110, 24, hex(0x40C0C0), 0.5f);
    // A far island, a sailing boat, a rowing boat and a reef with surf.
    fill_ellipse(img, 282, 121, 30, 6, hex(0x3A7060));
    fill_ellipse(img, 30, 121, 22, 4, hex(0x507880));
    fill_poly(img, {56, 150, 56, 124, 74, 150}, hex(0xF8F0E0));
    fill_poly(img, {46, 151, 80, 151, 74, 157, 52, 157}, hex(0xA04020));
    fill_poly(img, {250, 180, 280, 180, 276, 186, 254, 186}, hex(0xE0A030));
    line(img, 256, 178, 274, 188, 1.2f, hex(0x5A3A18));
    for (int k = 0; k < 10; ++k)
        fill_ellipse(img, 16 + float(k) * 31, 192 - float(k % 3) * 4, 10, 2, hex(0xF0F8FF), 0.55f);
    fill_ellipse(img, 160, 146, 80, 14, hex(0xF0D890));
    const float px[3] = {130, 175, 200}, ph[3] = {80, 95, 70};
    for (int p = 0; p < 3; ++p) {
        const float top = 146 - ph[p];
        for (int i = 0; i <= 40; ++i) {
            // The trunk is a chain of 41 overlapping circles. t squared bends it to the right, so
            // its top ends 12 pixels beside its foot, and the radius shrinks from 3 to 1.8. The
            // fronds and the nut below rely on that offset of 12.
            const float t = float(i) / 40.f;
            // Rings of bark: darker every few steps.
            fill_circle(img, px[p] + 12 * t * t, 146 - ph[p] * t, 3.f - t * 1.2f,
                        i % 5 == 0 ? hex(0x5A3818) : hex(0x8A6038));
        }
        for (int k = 0; k < 7; ++k) {
            // The seven angles run from -2.9 to -0.02 radians, a fan across the upper half from
            // left to right. Lowering the ends by 16 rows makes the outer fronds droop to 12 or
            // more rows below the crown, while the middle one stays about level with it.
            const float a = -2.9f + float(k) * 0.48f;
            const float ex = px[p] + 12 + 30 * std::cos(a), ey = top + 6 + 18 * std::sin(a) + 10;
            line(img, px[p] + 12, top, ex, ey, 3, hex(0x208030));
        }
        fill_circle(img, px[p] + 12, top + 2, 3, hex(0x5A3A18));
    }
    return img;
}

// The wheat overwrites the lower part of the hills, and the barn and trees are then set on it.
// Because the mottling of rows 0 to 110 comes after them, their upper parts share the variation of
// the sky.
RgbImage barn() {
    RgbImage img;
    sky(img, 120, {hex(0x70A8E8), hex(0xD0E8F8)});
    clouds(img, 0, 80, 61, hex(0xFFFFFF), 0.5f);
    clouds(img, 0, 45, 60, hex(0xE8F0FF), 0.35f);
    hills(img, 112, 16, 90, 62, hex(0x80A050), hex(0x608038));
    for (int y = 110; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Short across and long down, this noise gives upright flecks that pass for stalks.
            const float n = noise(float(x) / 1.5f, float(y) / 4.f, 63);
            const float t = float(y - 110) / 90.f;
            // Rows of wheat run towards the barn, with the wind's waves across them.
            const float u = (float(x) - 150.f) / (0.3f + t * 2.f);
            // The furrows are stripes in u, which fans out from x = 150 near the middle of the
            // barn. One stripe is about 25 units, or some 7.5 pixels at the far edge and nearly 58
            // at the bottom. Their contrast is multiplied by t below, so they fade out where they
            // would become too fine.
            const float furrow = 0.5f + 0.5f * std::sin(u / 4.f);
            const float wave = fbm(float(x) / 40.f, float(y) / 14.f, 65, 3);
            const Rgb wheat =
                mix(mix(hex(0xC89030), hex(0xA86A20), n), hex(0x8A5018), 0.5f * furrow * t);
            img.at(x, y) = scale(wheat, 0.62f + 0.3f * t + 0.35f * (wave - 0.5f));
        }
    }
    fill_rect(img, 100, 70, 190, 120, hex(0xB02820));
    fill_poly(img, {94, 72, 145, 40, 196, 72}, hex(0x503030));
    fill_rect(img, 130, 88, 160, 120, hex(0x701810));
    line(img, 130, 88, 160, 120, 2, hex(0xF0E0D0));
    line(img, 160, 88, 130, 120, 2, hex(0xF0E0D0));
    fill_rect(img, 138, 54, 152, 66, hex(0xF0E0D0));
    fill_rect(img, 200, 62, 214, 120, hex(0xC0C0C8));
    fill_ellipse(img, 207, 62, 7, 5, hex(0x909098));
    tree(img, 50, 118, 50, hex(0x3A7028), 64);
    tree(img, 262, 114, 30, hex(0x2A6020), 66);
    tree(img, 300, 116, 22, hex(0x3A7028), 67);
    mottle(img, 0, 110, 68, 0.2f, 36);
    birds(img, 69, 7, 10, 8, 310, 60, hex(0x304060));
    // A fence along the field, bales, poppies and a path to the barn door.
    for (int k = 0; k < 12; ++k) {
        // Twelve posts, 27 pixels apart and each 1.5 rows lower than the last. A rail ends at y -
        // 9.5, which is the next post's own y - 11, so the rails meet at the posts. The last post
        // has no neighbour, hence the test for k < 11.
        const float x = 4 + float(k) * 27.f, y = 160 + float(k) * 1.5f;
        line(img, x, y, x, y - 14, 2.f, hex(0x5A3A20));
        if (k < 11) line(img, x, y - 11, x + 27, y - 9.5f, 1.5f, hex(0x6A4A28));
        if (k < 11) line(img, x, y - 5, x + 27, y - 3.5f, 1.5f, hex(0x6A4A28));
    }
    fill_poly(img, {138, 120, 152, 120, 200, 200, 96, 200}, hex(0x8A6A48), 0.8f);
    const float bales[4][2] = {{40, 140}, {230, 135}, {280, 182}, {60, 186}};
    for (const auto& b : bales) {
        fill_ellipse(img, b[0], b[1], 10, 8, hex(0xC09040));
        fill_ellipse(img, b[0] - 3, b[1], 5, 6, hex(0xE0B050));
        fill_circle(img, b[0] - 3, b[1], 2, hex(0x8A6020));
    }
    Rng poppy(70);
    for (int i = 0; i < 60; ++i) {
        // Poppies further down are nearer and larger: the radius grows from 0.8 pixels at row 125
        // to about 2.2 at the bottom.
        const float x = poppy.range(0, W), y = poppy.range(125, 199);
        fill_circle(img, x, y, 0.8f + 1.4f * (y - 125) / 75.f, hex(0xD02018));
    }
    // A balloon drifting and a weather vane's swallows in the sky; a scarecrow and a cart in
    // the stubble on the right.
    fill_ellipse(img, 22, 22, 9, 11, hex(0x3060C0));
    fill_ellipse(img, 22, 22, 4, 11, hex(0xF0D040));
    fill_rect(img, 19, 35, 25, 39, hex(0x704020));
    birds(img, 69, 5, 120, 14, 160, 30, hex(0x203040));
    line(img, 270, 122, 270, 156, 2.f, hex(0x503018));
    line(img, 258, 132, 282, 132, 2.f, hex(0x503018));
    fill_circle(img, 270, 124, 4.f, hex(0xE0C080));
    fill_poly(img, {263, 121, 277, 121, 270, 115}, hex(0x402818));
    fill_rect(img, 264, 128, 276, 142, hex(0x4060A0));
    fill_rect(img, 292, 140, 318, 150, hex(0x8A5A30));
    fill_circle(img, 298, 152, 5.f, hex(0x302018));
    fill_circle(img, 312, 152, 5.f, hex(0x302018));
    return img;
}

// The order is strict here. The lower half is made by mirroring the finished upper half, so
// whatever should be reflected must be drawn before the loop that starts at row 112. The boat, its
// wake, the jetty and the reeds come later and have no mirror image.
RgbImage mountain_lake() {
    RgbImage img;
    sky(img, 120, {hex(0x4070C0), hex(0xA0C8F0)});
    clouds(img, 0, 70, 71, hex(0xFFFFFF), 0.45f);
    mottle(img, 0, 110, 75, 0.22f, 36);
    birds(img, 76, 7, 10, 6, 310, 40, hex(0x203050));
    for (int x = 0; x < W; ++x) {
        // Raising the noise to 1.5 flattens the low parts and leaves the peaks sharp. Noise of 0.5
        // lifts the ridge by 128 * 0.354, about 45 rows, to row 65. Noise near 1 would put it
        // above the picture, which is why the loop below starts at 0 at the earliest.
        const float peak = 110 - 80 * std::pow(fbm(float(x) / 70.f, 0.3f, 72, 5), 1.5f) * 1.6f;
        for (int y = std::max(0, int(peak)); y < 110; ++y) {
            // The added 1 keeps the divisor from reaching zero in a column where the mountain has
            // no height.
            const float t = (float(y) - peak) / (110 - peak + 1);
            Rgb c = mix(hex(0x8090A8), hex(0x405060), t);
            // The snow line lies 4 to 14 rows below the ridge, depending on the noise, so its
            // lower edge is ragged.
            if (float(y) < peak + 14 - 10 * fbm(float(x) / 10.f, float(y) / 10.f, 73, 2))
                c = hex(0xF0F4FF);
            img.at(x, y) = c;
        }
    }
    for (int x = 0; x < W; ++x) {
        const float h = 112 - 16 * fbm(float(x) / 30.f, 5.f, 74, 3);
        for (int y = int(h); y < 112; ++y) img.at(x, y) = hex(0x1E4020);
        for (int k = 0; k < 2; ++k) {
            // Picks columns without a random generator: k = 0 matches multiples of 11 and k = 1
            // matches those that leave a remainder of 6, as in 7 * 6 + 13 = 55. The trees thus
            // stand 5 or 6 pixels apart, with heights of 16, 19 or 22.
            if ((x * 7 + k * 13) % 11 == 0)
                pine(img, float(x), 112, 16 + float((x * 3) % 9), hex(0x1A4A20));
        }
    }
    // The reflection: the picture above, mirrored, darker, rippled.
    for (int y = 112; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Mirrors about the line between rows 111 and 112: row 112 reads row 111, and row 199
            // reads row 24. The source is above the shore, so the loop never reads a pixel it has
            // already changed.
            const int sy = 2 * 112 - y - 1;
            // The sideways ripple grows with the distance from the shore. Being cut to a whole
            // number, it stays 0 for the first 20 rows and reaches at most 4 pixels at the bottom.
            // The clamp keeps the shifted column inside the image.
            const int sx = std::clamp(
                x + int(2.f * std::sin(float(y) * 0.8f) * float(y - 112) / 40.f), 0, W - 1);
            const Rgb src = img.at(sx, std::max(0, sy));
            // Water takes more of its own blue towards the viewer: a quarter at the shore and
            // about 42 % in the last row.
            img.at(x, y) = mix(scale(src, 0.75f), hex(0x204060), 0.25f + 0.002f * float(y - 112));
        }
    }
    mottle(img, 113, 199, 77, 0.12f, 30);
    // A rowing boat with its wake, and a jetty on the near shore.
    fill_poly(img, {120, 170, 150, 170, 146, 176, 124, 176}, hex(0xA05020));
    line(img, 126, 168, 144, 178, 1.2f, hex(0x4A2A10));
    // The wake: two arms spreading behind the stern, fading as they go, with the ripples
    // between them lying flat on the water.
    for (int k = 0; k < 10; ++k) {
        // Each step moves 8 pixels further left of the stern, while the two arms part by 0.9 rows
        // on each side. Opacity falls from 0.5 to 0.05 over the ten steps.
        const float t = float(k) / 10.f, x0 = 122 - float(k) * 8, x1 = x0 - 8;
        const float alpha = 0.5f * (1.f - t);
        line(img, x0, 173 - float(k) * 0.9f, x1, 173 - float(k + 1) * 0.9f, 1.f, hex(0xC0D8F0),
             alpha);
        line(img, x0, 175 + float(k) * 0.9f, x1, 175 + float(k + 1) * 0.9f, 1.f, hex(0xC0D8F0),
             alpha);
        if (k % 2 == 1) line(img, x0 - 2, 174, x0 + 3, 174, 0.8f, hex(0xA8C8E0), alpha * 0.6f);
    }
    fill_rect(img, 250, 186, 320, 190, hex(0x6A4A30));
    for (int k = 0; k < 5; ++k)
        fill_rect(img, 254 + float(k) * 15, 190, 257 + float(k) * 15, 200, hex(0x4A3020));
    for (int k = 0; k < 30; ++k)
        line(img, float(k) * 11 + 2, 200, float(k) * 11 + 4, 188 - float(k % 4) * 3, 1,
             hex(0x3A5A20));
    return img;
}

// Two rows of towers stand before a dusk sky, the far one first. A single generator supplies the
// stars and then the buildings, so a change in the number of stars also changes the whole skyline.
RgbImage night_skyline() {
    RgbImage img;
    // Dusk still glows low behind the towers, so their dark shapes stand out.
    sky(img, 199, {hex(0x040818), hex(0x141c48), hex(0x48306a), hex(0xC06050)});
    Rng rng(81);
    for (int i = 0; i < 120; ++i) img.set(rng.below(W), rng.below(90), {0.8f, 0.8f, 0.9f});
    clouds(img, 0, 60, 82, hex(0x403868), 0.45f);
    mottle(img, 0, 90, 83, 0.28f, 36);
    glow(img, 260, 34, 40, hex(0x405070), 0.5f);
    fill_circle(img, 260, 34, 14, hex(0xF0F0D8));
    // A smaller disc of night colour, shifted by 6 and -4, covers most of the moon and leaves a
    // crescent on its lower left.
    fill_circle(img, 266, 30, 12, hex(0x0A1028));
    for (int k = 0; k < 5; ++k) img.set(40 + k * 3, 24 - k, hex(0xF04040));
    glow(img, 52, 20, 5, hex(0xFF6060), 1.f);
    for (int layer = 0; layer < 2; ++layer) {
        // The far row starts 6 pixels off the picture so that its towers do not line up with those
        // of the near row at the left edge. Each pass moves x on by at least 16, so the loop ends.
        float x = layer == 0 ? -6.f : 0.f;
        while (x < W) {
            // Far towers are 90 to 160 high and near ones 40 to 110, so the far row shows above
            // the near one. It is also drawn in a lighter colour with fewer and dimmer windows,
            // which sets it back.
            const float w = rng.range(16, 38),
                        h = layer == 0 ? rng.range(90, 160) : rng.range(40, 110);
            const Rgb body = layer == 0 ? scale(hex(0x1A1E34), rng.range(0.8f, 1.2f))
                                        : scale(hex(0x0A0C16), rng.range(0.8f, 1.2f));
            fill_rect(img, x, 200 - h, x + w, 200, body);
            if (rng.uniform() < 0.3f)
                line(img, x + w / 2, 200 - h, x + w / 2, 200 - h - 14, 1, body);
            // Windows sit on a grid of 6 by 7 pixels and are 3 by 4 in size. The limits keep them
            // off the right wall and out of the last rows above the ground.
            for (float wy = 200 - h + 5; wy < 195; wy += 7) {
                for (float wx = x + 3; wx < x + w - 4; wx += 6) {
                    if (rng.uniform() < (layer == 0 ? 0.25f : 0.5f)) {
                        const Rgb lit = rng.uniform() < 0.7f ? hex(0xF8D070) : hex(0xA0D0F8);
                        fill_rect(img, wx, wy, wx + 3, wy + 4, scale(lit, layer == 0 ? 0.6f : 1.f));
                    }
                }
            }
            x += w + rng.range(0, 6);
        }
    }
    return img;
}

// Smoke and glow are drawn before the rocket and its flame, which then stand clear in front of
// them. The final mottling covers the whole picture, rocket and tower included.
RgbImage rocket() {
    RgbImage img;
    sky(img, 199, {hex(0x1030A0), hex(0x60A0E8), hex(0xF0E8D0)});
    clouds(img, 0, 199, 92, hex(0xF8F8FF), 0.45f);
    // The exhaust's smoke: one billowing bank, heaped up under the rocket and spreading low to
    // both sides, its lumpy top lit by the sky and its underside warm from the flame.
    for (int y = 110; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // spread is 0 under the rocket and nearly 1 at both sides. Squared, it lowers the top
            // of the smoke from about row 140 in the middle to about 179 at the edges, and the
            // lumps move that by up to 13 rows either way. The highest point is therefore row 127,
            // so starting at row 110 misses nothing.
            const float spread = std::fabs(float(x) - 160.f) / 165.f;
            const float lumps = fbm(float(x) / 26.f, float(y) / 18.f, 96, 4);
            const float top = 140.f + 42.f * spread * spread - 26.f * (lumps - 0.5f);
            const float d = smoothstep(top - 3.f, top + 5.f, float(y));
            if (d <= 0) continue;
            const float shade = fbm(float(x) / 14.f, float(y) / 10.f, 97, 4);
            const float depth = clamp01((float(y) - top) / 40.f);
            // Each billow lit on its top: the light falls off below the lumps' edges.
            const float billow = fbm(float(x) / 9.f, float(y) / 7.f, 98, 3);
            // Goes from light to dark grey with depth. With neutral noise the mix is 0.15 at the
            // top of the bank and 0.75 from 40 rows down, and the two noise fields push it to
            // either side to give folds and small billows.
            Rgb c =
                mix(hex(0xD8D8E0), hex(0x5A5A6A),
                    clamp01(0.15f + depth * 0.6f + 1.4f * (shade - 0.5f) + 0.8f * (billow - 0.5f)));
            // The warm light of the flame sets in below row 170 and grows to the bottom, and it
            // weakens to both sides as spread nears 1.
            c = mix(c, hex(0xD8B090), clamp01((float(y) - 170.f) / 30.f) * (1.f - spread));
            img.blend(x, y, c, d);
        }
    }
    glow(img, 160, 196, 70, hex(0xF08030), 0.45f);
    // Flame.
    fill_poly(img, {150, 150, 170, 150, 166, 185, 160, 196, 154, 185}, hex(0xF8A020));
    fill_poly(img, {154, 150, 166, 150, 163, 172, 160, 178, 157, 172}, hex(0xFFF0A0));
    // Body.
    fill_rect(img, 148, 60, 172, 150, hex(0xF0F0F0));
    fill_rect(img, 164, 60, 172, 150, hex(0xC0C0C8));
    fill_poly(img, {148, 60, 160, 24, 172, 60}, hex(0xD02020));
    fill_poly(img, {148, 120, 132, 152, 148, 146}, hex(0xD02020));
    fill_poly(img, {172, 120, 188, 152, 172, 146}, hex(0xA01818));
    fill_circle(img, 160, 84, 6, hex(0x203050));
    fill_circle(img, 159, 83, 3, hex(0x6090D0));
    // Launch tower.
    fill_rect(img, 196, 40, 204, 200, hex(0x903020));
    for (int y = 44; y < 200; y += 10)
        line(img, 196, float(y), 204, float(y + 10), 1, hex(0x501810));
    line(img, 196, 70, 172, 70, 2, hex(0x903020));
    line(img, 196, 110, 172, 110, 2, hex(0x903020));
    birds(img, 93, 5, 20, 20, 120, 80, hex(0x203060));
    mottle(img, 0, 199, 94, 0.16f, 36);
    return img;
}

// The wheel is drawn from its spokes outwards, with the cabins over the rim and the supports over
// the spokes. The mottling comes last and stops at row 184, just above the dark ground.
RgbImage fairground() {
    RgbImage img;
    sky(img, 199, {hex(0x101040), hex(0x602060), hex(0xF08040)});
    const float cx = 110, cy = 90, r = 70;
    for (int k = 0; k < 16; ++k) {
        // 0.3926991 is a sixteenth of a full turn. The cabins further down use the same step, so
        // each one hangs at the end of a spoke.
        const float a = float(k) * 0.3926991f;
        line(img, cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), 1.5f, hex(0xE0E0F0));
    }
    for (int ring = 0; ring < 2; ++ring) {
        const float rr = r - float(ring) * 8;
        // Two rims, 70 and 62 pixels in radius, are set point by point, one for each degree. On
        // the outer rim the points are about 1.2 pixels apart.
        for (int i = 0; i < 360; ++i) {
            const float a = float(i) * 0.0174533f;
            img.set(int(cx + rr * std::cos(a)), int(cy + rr * std::sin(a)), hex(0xF0F0FF));
        }
    }
    const Rgb cabins[4] = {hex(0xE03030), hex(0xF0D030), hex(0x30B0E0), hex(0x40D060)};
    for (int k = 0; k < 16; ++k) {
        const float a = float(k) * 0.3926991f;
        const float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        // The cabin reaches down from the end of the spoke whatever the angle, so cabins hang
        // upright all around the wheel instead of turning with it.
        fill_rect(img, x - 5, y, x + 5, y + 9, cabins[k % 4]);
        glow(img, x, y, 8, hex(0xFFE080), 0.5f);
    }
    line(img, cx, cy, cx - 30, 190, 4, hex(0x606080));
    line(img, cx, cy, cx + 30, 190, 4, hex(0x606080));
    // Carousel tent.
    fill_poly(img, {200, 120, 260, 80, 320, 120}, hex(0xE03040));
    // Six pale triangles share the tip of the tent. At the hem they are 10 pixels wide and start
    // 20 apart, so the red canvas shows between them in equal stripes.
    for (int k = 0; k < 6; ++k)
        fill_poly(img, {260, 80, 200.f + float(k) * 20, 120, 210.f + float(k) * 20, 120},
                  hex(0xF8F0E0));
    fill_rect(img, 205, 120, 315, 170, hex(0x402040));
    for (int k = 0; k < 5; ++k)
        fill_rect(img, 212.f + float(k) * 21, 136, 222.f + float(k) * 21, 156, cabins[k % 4]);
    fill_rect(img, 0, 185, 320, 200, hex(0x201020));
    for (int x = 0; x < W; x += 14) glow(img, float(x), 186, 6, hex(0xFFD060), 0.8f);
    // Fireworks over the fair.
    const float bursts[5][3] = {
        {30, 24, 18}, {200, 30, 24}, {290, 22, 16}, {250, 62, 12}, {18, 150, 12}};
    const Rgb sparks[5] = {hex(0xF04060), hex(0x60E0F0), hex(0xF8E060), hex(0x80F080),
                           hex(0xF080F0)};
    for (int b = 0; b < 5; ++b) {
        glow(img, bursts[b][0], bursts[b][1], bursts[b][2] * 1.5f, scale(sparks[b], 0.4f), 0.6f);
        for (int k = 0; k < 16; ++k) {
            // Sixteen rays per burst, with the burst's index added to the angle so that no two are
            // turned alike. Odd rays have the full length and even ones 80 % of it, and they start
            // at 30 % so that the middle stays open.
            const float a = float(k) * 0.3927f + float(b),
                        len = bursts[b][2] * (0.8f + 0.2f * float(k % 2));
            line(img, bursts[b][0] + std::cos(a) * len * 0.3f,
                 bursts[b][1] + std::sin(a) * len * 0.3f, bursts[b][0] + std::cos(a) * len,
                 bursts[b][1] + std::sin(a) * len, 1.f, sparks[b]);
        }
    }
    mottle(img, 0, 184, 103, 0.24f, 36);
    return img;
}

namespace {

// One round trunk from its top to its foot: tapering, leaning a little, flared at the roots,
// lit from the left and with bark furrows that run along it.
void round_trunk(RgbImage& img, float x, float top, float foot, float width, float lean, Rgb bark,
                 uint32_t seed) {
    // Works row by row, clipped to the image, so a trunk may start above the picture. foot must
    // lie below top, since t divides by their distance.
    for (int y = std::max(0, int(top)); y < std::min(H, int(foot) + 1); ++y) {
        const float t = (float(y) - top) / (foot - top);
        // lean moves the top of the trunk and fades to nothing at the foot, so the tree stays
        // rooted at x apart from a sway of up to 1.5 pixels. The seed sets where that sway starts,
        // so neighbouring trunks curve differently.
        const float cx = x + lean * (1.f - t) + 1.5f * std::sin(t * 5.f + float(seed));
        const float flare = 1.f + 0.9f * smoothstep(0.82f, 1.f, t);
        // Half the width is 0.225 of width at the top and 0.5 at the foot, and the flare nearly
        // doubles it over the last 18 % of the height. A width of 12 gives 2.7 pixels at the top
        // and 11.4 at the roots.
        const float half = width * (0.45f + 0.55f * t) * 0.5f * flare;
        for (int px = int(cx - half) - 1; px <= int(cx + half) + 1; ++px) {
            const float u = (float(px) + 0.5f - cx) / half; // -1 left edge .. 1 right edge
            // This is the distance in pixels from the pixel's centre to the nearer edge, limited
            // to 1. Only the outermost pixel is partly covered, which smooths the outline.
            const float cover = clamp01((1.f - std::fabs(u)) * half);
            if (cover <= 0) continue;
            // Shades the trunk as a cylinder lit from the left: 1 at the left edge, 0.75 in the
            // middle and 0 at the right edge.
            const float lit = clamp01(0.75f - 0.6f * u - 0.35f * u * u);
            // The noise changes quickly across the trunk and slowly along it, which draws the
            // furrows lengthwise.
            const float furrow = fbm(float(px) / 1.5f, float(y) / 9.f, seed, 3);
            const Rgb c = scale(bark, 0.55f + 0.8f * lit + 0.45f * (furrow - 0.5f));
            img.blend(px, y, c, cover);
        }
    }
}

} // namespace

// Built in layers from back to front: haze, far trunks, undergrowth, ground, near trees, crowns
// and loose leaves. The undergrowth must follow the far trunks and the crowns the near ones,
// because each hides the ends of the layer before it.
RgbImage autumn_path() {
    RgbImage img;
    sky(img, 120, {hex(0xB8CCE0), hex(0xF0E0C0)});
    // The forest going on behind the path: a hazy mass of far crowns, trunks at odd spacings
    // under it, thinner and paler the farther they stand, and undergrowth along the far floor
    // that hides where they stand.
    for (int y = 0; y < 118; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 8.f, float(y) / 6.f, 105, 4);
            // The lower edge of the far crowns wanders between rows 74 and 94. smoothstep gets its
            // edges in falling order, so the haze is full above that edge and gone just below it.
            // Lower rows also get up to 0.15 added to the noise, which closes the gaps between the
            // clumps.
            const float edge = 84.f + 20.f * (fbm(float(x) / 26.f, 1.f, 108, 3) - 0.5f);
            const float a = smoothstep(edge + 4.f, edge - 10.f, float(y)) *
                            smoothstep(0.3f, 0.55f, n + 0.15f * float(y) / 118.f);
            img.blend(x, y, mix(hex(0xB87040), hex(0xE8C898), n), 0.8f * a);
        }
    }
    Rng far(107);
    for (int row = 0; row < 2; ++row) {
        // Row 0 is the farther one and takes 60 % of the haze colour, against 30 % for row 1. It
        // is also thinner and its feet stand 6 rows higher.
        const Rgb bark = mix(hex(0x4A3020), hex(0xD8B898), 0.6f - 0.3f * float(row));
        for (float x = far.range(-4, 10); x < float(W) + 4; x += far.range(14, 34)) {
            const float w = 1.2f + 1.3f * float(row) + far.range(0, 1.f);
            const float foot = 108 + 6 * float(row) + far.range(-3, 3);
            line(img, x, 60 + far.range(0, 14), x + far.range(-2, 2), foot, w, bark, 0.85f);
        }
    }
    for (int y = 96; y < 134; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 6.f, float(y) / 4.f, 109, 4);
            const float edge = 106.f + 8.f * (fbm(float(x) / 14.f, 3.f, 110, 3) - 0.5f);
            const float a = smoothstep(edge - 2.f, edge + 3.f, float(y));
            img.blend(x, y, mix(hex(0x8A4A20), hex(0xC88848), n), a);
        }
    }
    // The near ground: leaf litter either side of a worn, paler path that winds towards us.
    for (int y = 118; y < H; ++y) {
        const float t = float(y - 118) / 82.f;
        const float half = 8 + 80 * t;
        // The ground fades in between rows 116 and 132, so it has no hard edge against the
        // undergrowth.
        const float a = smoothstep(116.f, 132.f, float(y));
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 14.f, float(y) / 6.f, 102, 3);
            Rgb c = ramp({hex(0x602810), hex(0xA85018), hex(0xD09030)}, n);
            // Distance from the winding middle of the path. The sine moves that middle right from
            // x = 160 to 184 about halfway down and back to about 163 at the bottom. The path is 8
            // pixels wide on each side far away and nearly 88 in front, and its outer 30 % blends
            // into the litter.
            const float d = std::fabs(float(x) - 160 - 24 * std::sin(t * 3));
            if (d < half)
                c = mix(mix(hex(0x7A6248), hex(0xAA9070), n), c, smoothstep(half * 0.7f, half, d));
            img.blend(x, y, scale(c, 0.7f + 0.4f * t), a);
        }
    }
    // Near trees: round trunks with a few branches reaching up into the crowns.
    const float trunks[10] = {8, 40, 70, 104, 128, 196, 222, 252, 284, 310};
    const Rgb tree_colours[5] = {hex(0xC85A18), hex(0xE0A020), hex(0xA83810), hex(0xD08028),
                                 hex(0x98A030)};
    for (int k = 0; k < 10; ++k) {
        const float x = trunks[k], w = 6 + float(k % 3) * 3;
        // Trees near the sides of the picture stand nearer to us, so their feet are lower: row 166
        // for the one at x = 8 and row 136 for the one at x = 128.
        const float foot = 128 + 40 * std::fabs(x - 160) / 160;
        const Rgb bark = mix(hex(0x3A2616), hex(0x5E4026), float(k % 2));
        // Branches are drawn before the trunk so that it covers their inner ends. Each has a thick
        // and a thin part, and the sides alternate with both the branch and the tree.
        for (int b = 0; b < 3; ++b) {
            const float by = 26 + float(b) * 20 + float(k % 2) * 6, side = (b + k) % 2 ? 1.f : -1.f;
            const float len = 16 + float(b) * 5;
            line(img, x, by + 12, x + side * len * 0.6f, by, w * 0.28f, scale(bark, 0.9f));
            line(img, x + side * len * 0.6f, by, x + side * len, by - 10, w * 0.16f,
                 scale(bark, 0.9f));
        }
        // A top of -2 lets the trunk run out of the picture. The lean takes whole values from -3
        // to 3 in a mixed order, and each tree gets its own seed for sway and bark.
        round_trunk(img, x, -2, foot, w, float((k * 5) % 7) - 3.f, bark, 110 + uint32_t(k));
    }
    // Crowns: many small clusters of leaves, each dark underneath and lit on top, inside a
    // ragged outline; sky shows through where the clusters thin out.
    Rng crowns(106);
    for (int k = 0; k < 10; ++k) {
        const Rgb base = tree_colours[k % 5];
        const float top = -10, bottom = 66 + float(k % 3) * 8;
        for (int c = 0; c < 130; ++c) {
            const float cy = crowns.range(top, bottom);
            // Gives the crown a rounded outline: 55 % of the 34 pixels at its top and the full
            // width near its middle. The added 20 keeps the sine from falling to zero at the
            // bottom, so the crown does not end in a point.
            const float spread =
                34.f * (0.55f + 0.45f * std::sin(3.1416f * (cy - top) / (bottom - top + 20)));
            const float cx = trunks[k] + crowns.range(-spread, spread);
            const float r = crowns.range(3.f, 6.5f);
            const float depth = clamp01((cy - top) / (bottom - top)); // lower is in shade
            // Every second cluster borrows a quarter of another tree's colour, so that
            // neighbouring crowns do not look painted in one tone.
            const Rgb leaf = mix(base, tree_colours[(k + 1 + c % 3) % 5], 0.25f * float(c % 2));
            fill_ellipse(img, cx, cy + 1.f, r, r * 0.75f, scale(leaf, 0.45f + 0.15f * (1 - depth)));
            for (int d = 0; d < 9; ++d) {
                const float a = crowns.range(0, 6.28f), rr = crowns.range(0, r);
                const float lx = cx + std::cos(a) * rr, ly = cy + std::sin(a) * rr * 0.7f - 1.f;
                // A leaf gets more light the higher it sits in its cluster and less the lower the
                // cluster hangs in the crown, with a little chance on top. The darker ellipse
                // drawn first stays visible below as the shadow.
                const float lit = clamp01(0.75f + (cy - ly) / r * 0.6f - 0.45f * depth +
                                          crowns.range(-0.2f, 0.2f));
                fill_ellipse(img, lx, ly, 1.7f, 1.1f,
                             scale(mix(leaf, hex(0xF8D870), lit * 0.45f), 0.6f + 0.5f * lit));
            }
        }
    }
    // Fallen leaves: small pointed shapes that grow nearer the viewer, some on the path.
    Rng leaf(104);
    const Rgb leaf_colours[5] = {hex(0xE0A020), hex(0xC84818), hex(0xF0C848), hex(0x902810),
                                 hex(0xB07020)};
    for (int i = 0; i < 700; ++i) {
        // t depends on the row, so a leaf is 1 pixel from middle to tip at row 118 and about 4 at
        // the bottom. The ranges go slightly past the picture so that leaves are also cut off at
        // its edges.
        const float y = leaf.range(118, 202), t = (y - 118) / 82.f;
        const float x = leaf.range(-4, 324), size = 1.f + 3.2f * t, a = leaf.range(0, 6.28f);
        const float ax = std::cos(a) * size, ay = std::sin(a) * size * 0.6f;
        const Rgb c = scale(leaf_colours[leaf.below(5)], 0.75f + 0.35f * t);
        // Four corners: two tips along the leaf's direction and two sides at 0.45 of that length.
        // Flattening y by 0.6 lays the leaf on the ground.
        fill_poly(img,
                  {x - ax, y - ay, x - ay * 0.45f, y + ax * 0.45f, x + ax, y + ay, x + ay * 0.45f,
                   y - ax * 0.45f},
                  c);
        // Only leaves with a size over 2.5, those below about row 156, are large enough to carry a
        // vein.
        if (size > 2.5f) line(img, x - ax, y - ay, x + ax, y + ay, 0.5f, scale(c, 0.6f));
    }
    // Leaves in the air, and light falling between the trunks.
    for (int i = 0; i < 40; ++i) {
        const float x = leaf.range(0, W), y = leaf.range(20, 130);
        fill_ellipse(img, x, y, 2, 1.2f, leaf_colours[i % 5]);
    }
    for (int k = 0; k < 4; ++k) {
        const float x = 60 + float(k) * 70;
        fill_poly(img, {x, 20, x + 14, 20, x + 46, 150, x + 24, 150}, hex(0xFFE0A0), 0.1f);
    }
    return img;
}

// Houses, quay and sea overlap on purpose. The walls reach row 104, the quay covers them from 100
// and the sea takes over from 108, so no gap can open between them.
RgbImage harbour() {
    RgbImage img;
    sky(img, 100, {hex(0x6098D8), hex(0xD8E8F8)});
    clouds(img, 0, 70, 111, hex(0xFFFFFF), 0.5f);
    mottle(img, 0, 100, 113, 0.12f, 40);
    birds(img, 114, 9, 10, 6, 310, 50, hex(0x304050));
    const Rgb walls[5] = {hex(0xE0A060), hex(0xF0E0B0), hex(0xC05040), hex(0x70A0C0),
                          hex(0xF0C050)};
    for (int k = 0; k < 11; ++k) {
        // Eleven houses, 28 wide and 30 apart, starting 5 pixels off the left edge. The remainder
        // gives heights from 30 to 49 that look uneven but are the same on each run.
        const float x = float(k) * 30 - 5, h = 30 + float((k * 13) % 20);
        fill_rect(img, x, 100 - h, x + 28, 104, walls[k % 5]);
        fill_poly(img, {x - 1, 100 - h, x + 14, 88 - h, x + 29, 100 - h}, hex(0xA03828));
        for (int w = 0; w < 3; ++w)
            fill_rect(img, x + 4 + float(w) * 8, 100 - h + 8, x + 8 + float(w) * 8, 100 - h + 14,
                      hex(0x304050));
    }
    fill_rect(img, 0, 100, 320, 108, hex(0x807060));
    sea(img, 108, hex(0x184860), hex(0x306880), 112, 100, hex(0xE0F0FF));
    mottle(img, 109, 199, 115, 0.16f, 30);
    // Bollards along the quay and a buoy.
    for (int k = 0; k < 9; ++k)
        fill_rect(img, 12 + float(k) * 37, 101, 16 + float(k) * 37, 106, hex(0x303030));
    fill_circle(img, 290, 186, 5, hex(0xE03020));
    fill_rect(img, 289, 176, 291, 182, hex(0x303030));
    const Rgb hulls[4] = {hex(0xE04030), hex(0x3060C0), hex(0xF0F0F0), hex(0x30A060)};
    for (int b = 0; b < 4; ++b) {
        const float x = 20 + float(b) * 76, y = 140 + float(b % 2) * 26;
        fill_poly(img, {x, y, x + 56, y, x + 48, y + 12, x + 8, y + 12}, hulls[b]);
        fill_rect(img, x + 18, y - 10, x + 36, y, hex(0xF0F0E0));
        line(img, x + 28, y - 40, x + 28, y, 1.5f, hex(0x403020));
        // A row of single pixels below each hull, 4 apart and spread over three rows, stands for
        // its broken reflection in the water.
        for (int r = 0; r < 12; ++r)
            img.blend(int(x + 4 + float(r) * 4), int(y + 14 + float(r % 3)), scale(hulls[b], 0.7f),
                      0.5f);
    }
    // A low sun and gulls over the roofs on the left; a rowing boat, buoys and a swimmer's
    // float on the water in front.
    glow(img, 30, 18, 170, hex(0x302818), 0.5f);
    fill_circle(img, 30, 18, 7, hex(0xFFF0C0));
    line(img, 60, 30, 150, 12, 1.2f, hex(0xF8F8F8), 0.7f);
    fill_poly(img, {6, 180, 40, 180, 34, 188, 12, 188}, hex(0x804828));
    line(img, 16, 178, 4, 192, 1.2f, hex(0x402010));
    fill_circle(img, 180, 188, 3.5f, hex(0xF06020));
    fill_circle(img, 226, 180, 3.5f, hex(0xF0F0F0));
    fill_circle(img, 226, 180, 1.8f, hex(0xE03030));
    fill_ellipse(img, 150, 170, 16, 3, hex(0x2A4A6A), 0.8f);
    return img;
}

// Four dunes are drawn from the farthest to the nearest, each filled down to the bottom so that it
// covers the one behind. The caravan then walks along the crest of the first.
RgbImage dunes() {
    RgbImage img;
    sky(img, 150, {hex(0x3070D0), hex(0xA0D0F0), hex(0xF8E8C0)});
    fill_circle(img, 60, 40, 14, hex(0xFFF8E0));
    glow(img, 60, 40, 60, hex(0xFFE0A0), 0.4f);
    for (int l = 0; l < 4; ++l) {
        for (int x = 0; x < W; ++x) {
            const float h = 110.f + float(l) * 24.f -
                            30.f * std::sin(float(x) / (50.f + float(l) * 12.f) + float(l) * 1.7f);
            for (int y = std::max(0, int(h)); y < H; ++y) {
                // The cosine of the same phase as the crest's sine says which way the dune tilts:
                // near 1 where it climbs to the right and near -1 where it falls. The colour
                // therefore changes smoothly over each crest. Both expressions must keep the same
                // phase.
                const float slope = std::cos(float(x) / (50.f + float(l) * 12.f) + float(l) * 1.7f);
                const Rgb c = mix(hex(0xF0B060), hex(0xA05828), clamp01(0.5f + 0.5f * slope));
                const float rip = 0.05f * std::sin(float(y) * 1.2f + float(x) * 0.1f);
                img.at(x, y) = add(scale(c, 0.85f + 0.05f * float(l)), {rip, rip, rip});
            }
        }
    }
    mottle(img, 0, 199, 135, 0.1f, 40);
    clouds(img, 0, 90, 136, hex(0xFFFFFF), 0.45f);
    mottle(img, 0, 100, 139, 0.22f, 32);
    birds(img, 137, 4, 120, 20, 300, 70, hex(0x403020));
    // The caravan: camels in silhouette along a crest, each with a humped back, a long neck
    // curving up to the head, jointed legs and a rider on some.
    const Rgb dark = hex(0x3A2010);
    for (int k = 0; k < 5; ++k) {
        // Repeats the crest formula of the farthest dune, the one with l = 0, so that the feet
        // follow its line. The extra 1 sets them slightly into the sand. If that dune's shape
        // changes, this line has to change with it.
        const float x = 176 + float(k) * 24, y = 110 - 30.f * std::sin(x / 50.f) + 1;
        const float step = float(k % 2) * 2;
        fill_ellipse(img, x, y - 14, 8, 4.5f, dark);          // body
        fill_ellipse(img, x - 1, y - 18, 4.5f, 3.5f, dark);   // hump
        line(img, x + 6, y - 15, x + 10, y - 21, 2.5f, dark); // neck up
        line(img, x + 10, y - 21, x + 11, y - 26, 2.f, dark);
        fill_ellipse(img, x + 13, y - 26, 3, 1.6f, dark);  // head forward
        line(img, x - 7, y - 13, x - 9, y - 8, 1.f, dark); // tail
        for (int l = 0; l < 4; ++l) {
            // Odd camels have a step of 2, which moves their legs alternately back and forth by
            // that much. Even ones stand with the legs evenly spaced, so the caravan seems to be
            // walking.
            const float lx = x - 5 + float(l) * 3.3f + (l % 2 ? step : -step);
            line(img, lx, y - 11, lx + (l < 2 ? -1.f : 1.f), y - 5, 1.4f, dark); // thigh
            line(img, lx + (l < 2 ? -1.f : 1.f), y - 5, lx, y, 1.f, dark);       // shin
        }
        if (k % 2 == 0) {
            fill_ellipse(img, x - 1, y - 24, 1.8f, 3.f, hex(0x602818));
            fill_circle(img, x - 1, y - 28, 1.6f, hex(0xE0E0E0));
        }
    }
    // Footprints down the dune in front.
    for (int k = 0; k < 22; ++k)
        fill_ellipse(img, 40 + float(k) * 6 + float(k % 2) * 3, 186 - float(k) * 2.2f, 1.6f, 1.f,
                     hex(0x904818), 0.7f);
    // A hawk and a far caravan's dust in the sky; an oasis with palms and a pyramid on the
    // dunes.
    birds(img, 149, 3, 30, 50, 120, 75, hex(0x402818));
    glow(img, 60, 30, 200, hex(0x504020), 0.5f);
    glow(img, 300, 60, 30, hex(0x605040), 0.6f);
    fill_poly(img, {122, 104, 140, 84, 158, 104}, hex(0xC8A060));
    // The darker face is laid over the right part of the full triangle and shares its top and
    // right corner, which turns a flat shape into a solid one.
    fill_poly(img, {140, 84, 158, 104, 146, 104}, hex(0x9A7040));
    fill_ellipse(img, 40, 150, 22, 5, hex(0x3080A0));
    for (int k = 0; k < 3; ++k) {
        const float x = 26 + float(k) * 12, top = 122 + float(k % 2) * 6;
        line(img, x, 150, x + 2, top, 2.f, hex(0x604020));
        for (int f = 0; f < 5; ++f) {
            const float a = -2.8f + float(f) * 0.6f;
            line(img, x + 2, top, x + 2 + 10 * std::cos(a), top + 6 + 6 * std::sin(a), 1.5f,
                 hex(0x2A6A20));
        }
    }
    fill_ellipse(img, 300, 190, 8, 3, hex(0xA09070));
    line(img, 296, 189, 292, 176, 1.5f, hex(0x503018));
    return img;
}

// The generator that places the stars is used again for the falling snow at the end, so changing
// the number of stars also moves the flakes. The snow comes last to fall in front of the houses.
RgbImage snowy_village() {
    RgbImage img;
    sky(img, 120, {hex(0x04081C), hex(0x182850), hex(0x304070)});
    Rng rng(131);
    for (int i = 0; i < 90; ++i) img.set(rng.below(W), rng.below(80), {0.9f, 0.9f, 1.f});
    mottle(img, 0, 120, 138, 0.18f, 40);
    fill_circle(img, 48, 30, 11, hex(0xE8E8D0));
    glow(img, 48, 30, 50, hex(0x304060), 0.6f);
    // Thin clouds the moon lights, a shooting star and the bright stars of a winter sky, so
    // that every stretch of it has its mark.
    clouds(img, 8, 70, 139, hex(0x7080A8), 0.42f);
    light_from(img, 48, 30, 110, hex(0x304870), 0.6f);
    light_from(img, 300, 70, 90, hex(0x301848), 0.6f);
    line(img, 200, 14, 246, 30, 1.f, hex(0xF0F8FF), 0.9f);
    const float bright[][2] = {{96, 18},  {140, 46}, {172, 22}, {226, 56}, {270, 14}, {300, 40},
                               {120, 76}, {196, 84}, {262, 92}, {16, 64},  {76, 58}};
    for (const auto& b : bright) glow(img, b[0], b[1], 3.5f, hex(0xE0E8FF), 1.f);
    // Far mountains in the moonlight, their snow lit on the moon's side.
    for (int x = 0; x < W; ++x) {
        const float ridge = 96 - 34 * fbm(float(x) / 45.f, 3.f, 137, 4);
        for (int y = int(ridge); y < 120; ++y) {
            // The first factor weakens the light with the distance from the moon, from 0.8 at the
            // left edge to almost 0 at the right. The second takes it away within 22 rows below
            // the ridge.
            const float lit =
                clamp01(0.8f - float(x) / 400.f) * (1.f - clamp01((float(y) - ridge) / 22.f));
            img.at(x, y) = mix(hex(0x283858), hex(0x8898C0), lit);
        }
    }
    // Snow at night is blue and no brighter than the moon lets it be.
    hills(img, 118, 20, 90, 132, hex(0x8090B8), hex(0x5A6890));
    for (int k = 0; k < 14; ++k)
        pine(img, 6 + float(k) * 23 + float(k % 3) * 4, 126 + float(k % 4) * 3,
             18 + float(k % 5) * 3, hex(0x1A3030));
    // Houses of different sizes and colours, each with its chimney and smoke, and a church.
    const Rgb walls[5] = {hex(0x604838), hex(0x704030), hex(0x506070), hex(0x7A6040),
                          hex(0x583848)};
    const float xs[6] = {8, 58, 118, 176, 226, 276}, ws[6] = {36, 30, 26, 40, 28, 34},
                hs[6] = {24, 20, 30, 22, 26, 18};
    for (int k = 0; k < 6; ++k) {
        const float x = xs[k], g = 160 + float(k % 2) * 14 - float(k % 3) * 3;
        // The third house becomes the church. Its tower and spire are drawn first, so that the
        // roof of the building then covers the foot of the tower.
        if (k == 2) {
            fill_rect(img, x + 8, g - hs[k] - 34, x + 18, g - hs[k], hex(0x584848));
            fill_poly(img, {x + 7, g - hs[k] - 34, x + 13, g - hs[k] - 52, x + 19, g - hs[k] - 34},
                      hex(0xA8B8D8));
            fill_circle(img, x + 13, g - hs[k] - 26, 2.5f, hex(0xF8D070));
        }
        const float cx = x + ws[k] * (0.2f + 0.12f * float(k % 3));
        // The chimney starts low on the roof slope and goes in before the house, whose roof hides
        // its foot. The puffs above rise 5 rows at a time, drift to the right and grow from a
        // radius of 2 to 6.
        fill_rect(img, cx, g - hs[k] - ws[k] * 0.45f, cx + 4, g - hs[k] - ws[k] * 0.1f,
                  hex(0x402828));
        for (int p = 0; p < 6; ++p) {
            fill_circle(img, cx + 2 + float(p) * (1.5f + float(k % 2)),
                        g - hs[k] - ws[k] * 0.5f - float(p) * 5, 2.f + float(p) * 0.8f,
                        hex(0x8088A0), 0.35f);
        }
        house(img, x, g, ws[k], hs[k], walls[k % 5], hex(0xB0BCD8), hex(0xF8C860));
        glow(img, x + ws[k] / 2, g - hs[k] * 0.55f, 22, hex(0x806020), 0.5f);
    }
    // The snow in front overwrites all rows from 172 down. The house with the lowest ground line
    // stands on row 174, so it sinks slightly into the snow.
    for (int y = 172; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = noise(float(x) / 6.f, float(y) / 3.f, 133);
            const float drift = fbm(float(x) / 40.f, float(y) / 12.f, 134, 3);
            img.at(x, y) = scale(mix(hex(0x6878A8), hex(0x98A8D0), n), 0.8f + 0.4f * drift);
        }
    }
    // A lane with footprints and lamps.
    for (int k = 0; k < 30; ++k)
        fill_ellipse(img, 10 + float(k) * 10.5f, 186 + 6 * std::sin(float(k) * 0.4f), 1.8f, 1.2f,
                     hex(0x404870));
    for (int k = 0; k < 3; ++k) {
        const float x = 52 + float(k) * 110;
        line(img, x, 200, x, 168, 1.5f, hex(0x202020));
        glow(img, x, 167, 16, hex(0xC09040), 0.9f);
    }
    for (int i = 0; i < 300; ++i)
        fill_circle(img, rng.range(0, W), rng.range(0, H), rng.range(0.6f, 1.4f), hex(0xD8E0F0),
                    0.7f);
    return img;
}

// A koi seen from above: a tapered body along a gently bent spine, a head, pectoral fins
// beside the head, a dorsal line and a tail fan, and patches along the back.
static void koi(RgbImage& img, float cx, float cy, float a, float len, Rgb base, Rgb patch,
                float bend) {
    // Gives the point at fraction t of the fish, where 0 is the head at cx, cy and 1 the root of
    // the tail. The body runs from the head in the direction a, and the sine pushes it sideways by
    // up to 0.12 * bend * len. Fins, tail, body, patches and eyes take their places from this one
    // curve, so they bend together.
    auto spine = [&](float t, float& x, float& y) {
        const float side = bend * std::sin(t * 3.f) * len * 0.12f;
        x = cx + std::cos(a) * len * t - std::sin(a) * side;
        y = cy + std::sin(a) * len * t + std::cos(a) * side;
    };
    // The radius of the body at t. For a fish 60 long it is about 2.9 at the head, 6.3 at its
    // thickest near t = 0.4 and 1.1 at the tail.
    auto width = [&](float t) {
        return len * 0.13f * std::sin(3.14159f * (0.12f + 0.8f * t)) * (1.f - 0.45f * t);
    };
    // The sideways direction of the straight axis, without the bend. It serves for the fins and
    // eyes, which sit near the head.
    const float nx = -std::sin(a), ny = std::cos(a);
    const Rgb fin = mix(base, hex(0xF0F0F0), 0.5f);
    // Pectoral fins first, so they join the body.
    float fx, fy;
    spine(0.22f, fx, fy);
    for (int sd = -1; sd <= 1; sd += 2) {
        const float w = width(0.22f) * float(sd);
        fill_poly(img,
                  {fx + nx * w * 0.8f, fy + ny * w * 0.8f,
                   fx + nx * w * 2.2f + std::cos(a) * len * 0.12f,
                   fy + ny * w * 2.2f + std::sin(a) * len * 0.12f,
                   fx + nx * w * 1.6f + std::cos(a) * len * 0.22f,
                   fy + ny * w * 1.6f + std::sin(a) * len * 0.22f},
                  fin, 0.85f);
    }
    // The tail fan at the end of the spine.
    float tx, ty, px, py;
    spine(1.f, tx, ty);
    spine(0.92f, px, py);
    // The direction in which the spine ends, taken from its last 8 %. Dividing by the length of
    // that piece along the axis makes it close to a unit vector, so the tail follows the bend of
    // the body.
    const float dx = (tx - px) / (len * 0.08f), dy = (ty - py) / (len * 0.08f);
    const float tl = len * 0.22f;
    // Five points: the root, one tip, the notch, and the other tip. The notch lies at 0.6 of the
    // fan's length and the tips at the full length, which forks the tail. The body is drawn over
    // its root afterwards.
    fill_poly(img,
              {px, py, tx + dx * tl - dy * tl * 0.55f, ty + dy * tl + dx * tl * 0.55f,
               tx + dx * tl * 0.6f, ty + dy * tl * 0.6f, tx + dx * tl + dy * tl * 0.55f,
               ty + dy * tl - dx * tl * 0.55f},
              fin, 0.9f);
    // The body is 41 circles along the spine, a fortieth of the length apart, so they merge into a
    // smooth shape. The lower limit of 0.8 keeps the thin end from breaking up.
    for (int s = 0; s <= 40; ++s) {
        const float t = float(s) / 40.f;
        float x, y;
        spine(t, x, y);
        fill_circle(img, x, y, std::max(0.8f, width(t)), base);
    }
    // Patches along the back and a dark eye either side of the head.
    const float spots[3][2] = {{0.12f, 0.7f}, {0.38f, 0.8f}, {0.62f, 0.6f}};
    for (const auto& sp : spots) {
        for (int k = 0; k < 5; ++k) {
            // Five circles over a tenth of the body make one longish patch. Their radius is 0.6 to
            // 0.8 of the body's, so a rim of the base colour remains around it.
            const float t = sp[0] + float(k) * 0.025f;
            float x, y;
            spine(t, x, y);
            fill_circle(img, x, y, width(t) * sp[1], patch);
        }
    }
    spine(0.06f, fx, fy);
    const float ew = width(0.06f) * 0.75f;
    fill_circle(img, fx + nx * ew, fy + ny * ew, 0.9f, hex(0x101010));
    fill_circle(img, fx - nx * ew, fy - ny * ew, 0.9f, hex(0x101010));
}

// Layers follow the depth of the water: floor and stones, then the fish, then lily pads, rings and
// leaves on the surface.
RgbImage koi_pond() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 30.f, float(y) / 30.f, 141, 4);
            // Turns the noise into a net of thin bright lines. The inner term is 1 where the noise
            // is 0.5 and drops to both sides, and the sixth power narrows it: noise of 0.6 leaves
            // 0.26 and noise of 0.7 only 0.05.
            const float caustic = std::pow(
                1.f - std::fabs(noise(float(x) / 7.f, float(y) / 7.f, 143) * 2.f - 1.f), 6.f);
            img.at(x, y) = add(ramp({hex(0x0A2838), hex(0x145060), hex(0x2A7070)}, n),
                               scale(hex(0x60A0A0), 0.18f * caustic));
        }
    }
    mottle(img, 0, 199, 144, 0.15f, 45);
    // Stones on the pond's floor.
    Rng rng(142);
    for (int i = 0; i < 40; ++i) {
        const float x = rng.range(0, W), y = rng.range(0, H);
        fill_ellipse(img, x, y, rng.range(4, 10), rng.range(3, 7),
                     scale(hex(0x2A5050), rng.range(0.7f, 1.3f)), 0.5f);
    }
    // The colours are kept as plain numbers and converted with hex when the fish is drawn. a is in
    // radians and len in pixels, both passed straight to koi.
    struct Fish {
        float x, y, a, len;
        uint32_t base, patch;
        float bend;
    };
    const Fish fish[8] = {{40, 40, 0.3f, 60, 0xF8F0E8, 0xE04018, 0.8f},
                          {250, 30, 2.6f, 52, 0xF06020, 0xF8F0E8, -0.6f},
                          {150, 110, 1.2f, 56, 0xF0B020, 0xF8F0E0, 0.5f},
                          {60, 150, -0.4f, 48, 0xF8F0E8, 0x202020, -0.7f},
                          {280, 150, 3.6f, 62, 0xE84818, 0x202020, 0.7f},
                          {200, 70, -2.2f, 44, 0xF8F0E8, 0xF08020, 0.9f},
                          {110, 186, -0.1f, 50, 0xF0D040, 0xE04018, -0.5f},
                          {300, 100, 2.0f, 40, 0xF8F0E8, 0xE04018, 0.6f}};
    for (const Fish& f : fish) {
        // A shadow on the floor below each fish.
        koi(img, f.x + 5, f.y + 6, f.a, f.len, hex(0x082028), hex(0x082028), f.bend);
        koi(img, f.x, f.y, f.a, f.len, hex(f.base), hex(f.patch), f.bend);
    }
    for (int p = 0; p < 9; ++p) {
        const float x = rng.range(20, 300), y = rng.range(20, 180), r = rng.range(10, 22);
        fill_circle(img, x, y, r, hex(0x2A8030));
        fill_circle(img, x, y, r * 0.8f, hex(0x40A040));
        // The dark wedge from the centre to the right edge is the slit in the lily pad.
        fill_poly(img, {x, y, x + r, y - r * 0.3f, x + r, y + r * 0.3f}, hex(0x1A5020));
        for (int v = 0; v < 5; ++v)
            line(img, x, y, x - r * 0.8f * std::cos(float(v) * 1.1f + 1.f),
                 y - r * 0.8f * std::sin(float(v) * 1.1f + 1.f), 0.6f, hex(0x2A7028));
        if (p % 2 == 0) {
            for (int k = 0; k < 6; ++k)
                fill_ellipse(img, x - r * 0.3f + std::cos(float(k)) * 3,
                             y - r * 0.2f + std::sin(float(k)) * 3, 3, 2, hex(0xF8B0D0));
            fill_circle(img, x - r * 0.3f, y - r * 0.2f, 1.5f, hex(0xF8E060));
        }
    }
    // Rings where a fish has just touched the surface.
    for (int k = 0; k < 4; ++k) {
        const float x = rng.range(20, 300), y = rng.range(20, 180);
        for (int ring = 1; ring <= 3; ++ring) {
            for (int i = 0; i < 90; ++i) {
                // 0.0698 is a ninetieth of a full turn. The rings are wider than tall, 5 against
                // 3.5 pixels for each step, as if seen at a slant.
                const float t = float(i) * 0.0698f;
                img.blend(int(x + std::cos(t) * float(ring) * 5),
                          int(y + std::sin(t) * float(ring) * 3.5f), hex(0xA0D0D0), 0.5f);
            }
        }
    }
    // A dragonfly, a floating leaf and a stepping stone in the open water.
    line(img, 286, 16, 302, 24, 1.5f, hex(0x2040A0));
    fill_ellipse(img, 292, 16, 6, 2, hex(0xC0E0F0), 0.7f);
    fill_ellipse(img, 296, 24, 6, 2, hex(0xC0E0F0), 0.7f);
    fill_ellipse(img, 256, 100, 7, 4, hex(0xC07020));
    line(img, 250, 100, 262, 100, 0.8f, hex(0x804010));
    fill_ellipse(img, 262, 186, 16, 9, hex(0x707068));
    fill_ellipse(img, 258, 183, 10, 5, hex(0x8A8A80));
    fill_ellipse(img, 306, 190, 10, 7, hex(0x606058));
    return img;
}

// The river is painted before the bridge so that the piers stand in it. The mottling of rows 0 to
// 84 waits until the train and its smoke are in place, so it covers them as well.
RgbImage viaduct() {
    RgbImage img;
    sky(img, 199, {hex(0x70A0E0), hex(0xE0ECF8)});
    clouds(img, 0, 70, 151, hex(0xFFFFFF), 0.4f);
    hills(img, 120, 50, 100, 152, hex(0x6A9060), hex(0x3A5A30));
    fill_rect(img, 0, 150, 320, 200, hex(0x2A4A28));
    // The river winds: its bank rises and falls, and its water shows the sky and the trees.
    for (int x = 0; x < W; ++x) {
        // The bank moves between rows 152 and 167, so it stays below row 150, where the meadow
        // starts, and a strip of green remains along the whole river.
        const float bank =
            158 + 6 * std::sin(float(x) / 37.f) + 3 * fbm(float(x) / 15.f, 2.f, 154, 2);
        for (int y = int(bank); y < H; ++y) {
            const float n = noise(float(x) / 5.f, float(y) / 3.f, 153);
            // Sky colour in the ripples is held back near the bank and reaches full strength 40
            // rows below it.
            const float deep = clamp01((float(y) - bank) / 40.f);
            img.at(x, y) = mix(hex(0x3070A0), hex(0x80B0D8), n * deep);
        }
    }
    mottle(img, 150, 199, 155, 0.16f, 30);
    fill_rect(img, 0, 84, 320, 94, hex(0xA07058));
    for (int k = 0; k < 6; ++k) {
        const float x = float(k) * 60 - 10;
        // Each pier weathered its own way: streaks, moss, a different stone.
        fill_rect(img, x, 94, x + 16, 165, scale(hex(0x9A6850), 0.9f + 0.05f * float((k * 5) % 4)));
        for (int y = 96; y < 165; y += 7)
            line(img, x, float(y), x + 16, float(y), 0.5f, hex(0x6A4838), 0.5f);
        fill_rect(img, x, 150.f - float((k * 7) % 12), x + 16, 165, hex(0x4A6A30));
        // Builds the arch between two piers from 21 narrow columns of stone hanging from the deck.
        // They reach row 110 beside the piers and only 96 in the middle, which leaves a curved
        // opening. The last column runs a little past the gap of 44 pixels, and the next pier is
        // drawn over it.
        for (int i = 0; i <= 20; ++i) {
            const float t = float(i) / 20.f * 3.14159f;
            fill_rect(img, x + 16 + float(i) * 2.2f, 94, x + 18.2f + float(i) * 2.2f,
                      94 + 14 * (1 - std::sin(t)) + 2, hex(0xA07058));
        }
    }
    for (int y = 86; y < 94; y += 3)
        line(img, 0, float(y), 320, float(y), 0.5f, hex(0x705040), 0.5f);
    // The train.
    fill_rect(img, 40, 66, 92, 84, hex(0x202830));
    fill_rect(img, 76, 56, 92, 70, hex(0x202830));
    fill_rect(img, 50, 56, 56, 66, hex(0x303840));
    for (int k = 0; k < 4; ++k) {
        const float x = 96 + float(k) * 44;
        fill_rect(img, x, 64, x + 40, 84, k % 2 ? hex(0xB02828) : hex(0x286028));
        for (int w = 0; w < 4; ++w)
            fill_rect(img, x + 4 + float(w) * 9, 68, x + 10 + float(w) * 9, 74, hex(0xF0E0A0));
    }
    for (int k = 0; k < 10; ++k) fill_circle(img, 46 + float(k) * 19, 84, 3, hex(0x101010));
    for (int k = 0; k < 6; ++k)
        fill_circle(img, 54 - float(k) * 8, 50 - float(k) * 5, 5 + float(k) * 1.5f, hex(0xE8E8E8),
                    0.8f);
    mottle(img, 0, 84, 156, 0.2f, 34);
    birds(img, 157, 6, 150, 10, 310, 50, hex(0x304050));
    // On the river a boat; trees, a cottage and sheep on the banks.
    fill_poly(img, {180, 184, 216, 184, 210, 191, 186, 191}, hex(0xA04020));
    fill_rect(img, 194, 176, 204, 184, hex(0xF0F0E0));
    for (int k = 0; k < 9; ++k)
        tree(img, 8 + float(k) * 37 + float(k % 2) * 9, 156 + float(k % 3) * 2,
             12 + float((k * 3) % 5) * 2, hex(0x2A5A20), 158 + uint32_t(k));
    house(img, 126, 156, 18, 10, hex(0xE8E0D0), hex(0x903020), hex(0x304050));
    for (int k = 0; k < 7; ++k) {
        const float x = 20 + float(k) * 43 + float(k % 3) * 7, y = 146 + float(k % 2) * 5;
        fill_ellipse(img, x, y, 3.5f, 2.2f, hex(0xF0F0E8));
        fill_circle(img, x + 3, y - 1, 1.2f, hex(0x303030));
    }
    return img;
}

// The castle stands on the hills and is finished before the path, fields, sheep and trees are laid
// in front of it. The mottling comes in between, so the things in front keep plain colours.
RgbImage castle() {
    RgbImage img;
    sky(img, 199, {hex(0x2A3A80), hex(0xA070A0), hex(0xF0B080)});
    clouds(img, 0, 90, 161, hex(0xF0C0C0), 0.4f);
    // The evening's first star and a thin moon over the seam of the first two pieces of sky.
    fill_circle(img, 40, 22, 8, hex(0xF0E8C8));
    // This disc has the colour of the first sky stop, so it disappears against the upper sky and
    // cuts the moon to a thin crescent.
    fill_circle(img, 44, 19, 7, hex(0x2A3A80));
    glow(img, 12, 12, 3.f, hex(0xFFFFFF), 1.f);
    hills(img, 140, 60, 140, 162, hex(0x4A6A3A), hex(0x203818));
    const Rgb stone = hex(0x9A9088), shade = hex(0x6A625A);
    fill_rect(img, 110, 70, 210, 110, stone);
    for (int k = 0; k < 10; ++k)
        fill_rect(img, 110.f + float(k) * 10, 64, 115.f + float(k) * 10, 70, stone);
    const float tx[3] = {100, 150, 205};
    for (int t = 0; t < 3; ++t) {
        // The middle tower is 70 high and the outer two 50. Roof, window, pole and flag are all
        // measured from this top, so a change here moves them together. The right tower uses the
        // shaded stone.
        const float hh = t == 1 ? 70 : 50;
        fill_rect(img, tx[t], 110 - hh, tx[t] + 18, 112, t == 2 ? shade : stone);
        fill_poly(img, {tx[t] - 3, 110 - hh, tx[t] + 9, 110 - hh - 22, tx[t] + 21, 110 - hh},
                  hex(0x4050A0));
        fill_rect(img, tx[t] + 6, 110 - hh + 10, tx[t] + 12, 110 - hh + 20, hex(0x201810));
        line(img, tx[t] + 9, 110 - hh - 22, tx[t] + 9, 110 - hh - 32, 1, hex(0x302020));
        fill_poly(img,
                  {tx[t] + 9, 110 - hh - 32, tx[t] + 18, 110 - hh - 29, tx[t] + 9, 110 - hh - 26},
                  hex(0xD02020));
    }
    fill_rect(img, 150, 92, 168, 112, hex(0x302010));
    fill_ellipse(img, 159, 92, 9, 6, hex(0x302010));
    for (int y = 72; y < 110; y += 6) line(img, 110, float(y), 210, float(y), 0.5f, shade, 0.4f);
    mottle(img, 0, 199, 164, 0.12f, 40);
    // A path winds up to the gate past fields, a windmill of a village and grazing sheep.
    for (int i = 0; i <= 60; ++i) {
        // t goes from the bottom edge to the gate. Both the swing of the path and its width shrink
        // with 1 - t, so it starts 8 pixels wide at 159, 200 and ends 2 wide at 159, 112, in the
        // middle of the gate. The step of 0.017 is slightly more than a sixtieth, so the pieces
        // overlap.
        const float t = float(i) / 60.f;
        line(img, 159 + 80 * std::sin(t * 5.f) * (1 - t), 112 + 88 * (1 - t),
             159 + 80 * std::sin((t + 0.017f) * 5.f) * (1 - t - 0.017f),
             112 + 88 * (1 - t - 0.017f), 2.f + 6.f * (1 - t), hex(0xB09868));
    }
    for (int k = 0; k < 5; ++k) {
        const float x = 20 + float(k) * 64;
        fill_poly(img,
                  {x, 130.f + float(k % 2) * 6, x + 40, 126.f + float(k % 3) * 4, x + 44, 150,
                   x - 4, 154},
                  hex(0x8A9A40), 0.5f);
    }
    Rng sheep(165);
    for (int i = 0; i < 14; ++i) {
        const float x = sheep.range(10, 310), y = sheep.range(124, 160);
        fill_ellipse(img, x, y, 3.f, 2.f, hex(0xF0F0E8));
        fill_circle(img, x + 2.5f, y - 0.5f, 1.f, hex(0x303030));
    }
    birds(img, 166, 6, 10, 10, 310, 40, hex(0x302040));
    for (int k = 0; k < 12; ++k)
        tree(img, float(k) * 28 + 6, 200 - float(k % 3) * 8, 34, hex(0x2A5020), 163 + uint32_t(k));
    return img;
}

// One generator serves the corals, the large fish, the bubbles and the first shoal in turn, so
// adding a draw to one of them changes those after it. The mottling softens what is drawn up to
// that point, and the small fish and jellyfish added later stay sharp.
RgbImage coral_reef() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Shafts of light: only the positive half of the sine counts, which leaves dark gaps
            // between them. The small share of y slants them, and the last factor fades them out
            // towards the floor.
            const float ray = 0.08f * std::max(0.f, std::sin(float(x) * 0.05f + float(y) * 0.02f)) *
                              (1 - float(y) / 200.f);
            img.at(x, y) =
                add(ramp({hex(0x40A8D0), hex(0x1860A0), hex(0x0A2850)}, float(y) / 199.f),
                    {ray, ray, ray});
        }
    }
    // The light falls in from the surface on the right; a turtle swims through the open water.
    light_from(img, 300, -30, 150, hex(0x204838), 0.5f);
    fill_ellipse(img, 130, 60, 14, 10, hex(0x506830));
    fill_ellipse(img, 130, 60, 10, 7, hex(0x78904A));
    fill_circle(img, 146, 57, 4, hex(0x607838));
    line(img, 122, 52, 110, 44, 3.f, hex(0x607838));
    line(img, 138, 52, 150, 44, 3.f, hex(0x607838));
    line(img, 122, 68, 114, 74, 2.5f, hex(0x607838));
    line(img, 138, 68, 146, 74, 2.5f, hex(0x607838));
    Rng rng(171);
    for (int x = 0; x < W; ++x) {
        // The sand rises to between rows 140 and 160. The corals start at rows 150 to 180, so they
        // grow from the sand or close to its edge.
        const float h = 160 - 20 * fbm(float(x) / 40.f, 1, 172, 3);
        for (int y = int(h); y < H; ++y)
            img.at(x, y) =
                mix(hex(0xD8C090), hex(0xA08860), noise(float(x) / 3.f, float(y) / 3.f, 173));
    }
    const Rgb corals[5] = {hex(0xF06080), hex(0xF0A030), hex(0xA040C0), hex(0xF05030),
                           hex(0x50D0B0)};
    for (int c = 0; c < 14; ++c) {
        const float x = rng.range(0, W), y = rng.range(150, 180);
        const Rgb col = corals[c % 5];
        for (int b = 0; b < 6; ++b) {
            // Straight up is -1.57 radians, as rows count downwards, and each branch may lean 0.8
            // to either side. The lighter dot below uses the same angle and length, so it sits on
            // the tip.
            const float a = -1.57f + rng.range(-0.8f, 0.8f), l = rng.range(20, 45);
            line(img, x, y, x + std::cos(a) * l, y + std::sin(a) * l, rng.range(3, 6),
                 scale(col, rng.range(0.8f, 1.1f)));
            fill_circle(img, x + std::cos(a) * l, y + std::sin(a) * l, 3,
                        add(col, {0.1f, 0.1f, 0.1f}));
        }
    }
    for (int f = 0; f < 12; ++f) {
        const float x = rng.range(10, 310), y = rng.range(20, 130);
        const Rgb col = f % 2 ? hex(0xF8C020) : hex(0xF06010);
        fill_ellipse(img, x, y, 9, 5, col);
        fill_poly(img, {x - 8, y, x - 15, y - 5, x - 15, y + 5}, col);
        line(img, x - 1, y - 5, x - 1, y + 5, 1.5f, hex(0xF8F8F8));
        fill_circle(img, x + 5, y - 1, 1.2f, hex(0x101010));
    }
    for (int b = 0; b < 30; ++b)
        fill_circle(img, rng.range(0, W), rng.range(0, 150), rng.range(1, 2.5f), hex(0xD0F0FF),
                    0.5f);
    mottle(img, 0, 199, 174, 0.14f, 40);
    // A shoal of small silver fish, a turtle and a jellyfish in the open water.
    for (int i = 0; i < 40; ++i) {
        // A random share of the radius pulls each fish towards the centre of the shoal, so it is
        // dense inside and thin at the edge.
        const float x = 200 + 70 * std::cos(float(i) * 0.7f) * rng.uniform(),
                    y = 30 + 25 * std::sin(float(i) * 1.3f) * rng.uniform() + 10;
        fill_ellipse(img, x, y, 3, 1.2f, hex(0xC0D8E8));
    }
    fill_ellipse(img, 70, 50, 14, 10, hex(0x507040));
    fill_ellipse(img, 70, 50, 11, 7, hex(0x809050));
    fill_circle(img, 86, 48, 4, hex(0x607848));
    for (int k = 0; k < 4; ++k)
        fill_ellipse(img, 62 + float(k % 2) * 16, 40 + float(k / 2) * 20, 5, 2.5f, hex(0x607848));
    fill_ellipse(img, 140, 30, 9, 6, hex(0xE0A0E0), 0.6f);
    for (int k = 0; k < 5; ++k)
        line(img, 134 + float(k) * 3, 34, 132 + float(k) * 3.5f, 52 + float(k % 2) * 6, 0.8f,
             hex(0xE0B0F0), 0.5f);
    // A school of silver fish in the open water, a jellyfish and a boat's hull at the surface.
    for (int k = 0; k < 12; ++k) {
        const float x = 8 + float(k % 6) * 7 + float(k / 6) * 3,
                    y = 48 + float(k / 6) * 8 + float(k % 3) * 2;
        fill_ellipse(img, x, y, 3, 1.2f, hex(0xC8D8E0));
    }
    for (int k = 0; k < 8; ++k)
        fill_ellipse(img, 170 + float(k % 4) * 8, 58 + float(k / 4) * 6 + float(k % 2) * 2, 3, 1.2f,
                     hex(0xF0E060));
    fill_ellipse(img, 70, 22, 8, 6, hex(0xE0A0D0), 0.7f);
    for (int k = 0; k < 4; ++k)
        line(img, 64 + float(k) * 4, 26, 62 + float(k) * 5, 40, 0.8f, hex(0xE0A0D0), 0.6f);
    // The centre lies on row 0, so only the lower half of the ellipse is in the picture and reads
    // as a hull from below.
    fill_ellipse(img, 100, 0, 34, 7, hex(0x182030));
    return img;
}

// Stars come first and shine through the curtains, which are blended over them. Hills, pines and
// the snowy ground then cover the lower part, and the cabin is placed on the finished snow.
RgbImage aurora() {
    RgbImage img;
    sky(img, 199, {hex(0x020614), hex(0x081830), hex(0x102838)});
    Rng rng(181);
    for (int i = 0; i < 150; ++i) img.set(rng.below(W), rng.below(140), {0.85f, 0.9f, 1.f});
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < W; ++x) {
            // The row in which the curtain is brightest in this column, between 30 and 105. It
            // depends on x alone, so the light hangs as one waving ribbon.
            const float band =
                60 + 30 * std::sin(float(x) / 50.f) + 15 * fbm(float(x) / 30.f, 0.f, 182, 3);
            const float d = (float(y) - band) / 30.f;
            // Beyond these limits the light is too faint to see: the exponential is about 0.011 at
            // d = 1.5 and far less at -2.5. The range is longer upwards to leave room for the
            // violet top.
            if (d > 1.5f || d < -2.5f) continue;
            // The noise has a fixed second coordinate, so a column has one brightness over its
            // whole height. That gives the upright rays.
            const float streak = 0.6f + 0.4f * noise(float(x) / 2.f, 0.f, 183);
            const float k = std::exp(-d * d * 2.f) * streak;
            const Rgb c =
                d < 0 ? mix(hex(0x40F0A0), hex(0x8040C0), clamp01(-d / 2.f)) : hex(0x30E090);
            img.blend(x, y, c, k * 0.8f);
        }
    }
    mottle(img, 0, 170, 185, 0.2f, 40);
    // A second, fainter curtain higher up, and the Milky Way's glow behind it.
    for (int y = 0; y < 110; ++y) {
        for (int x = 0; x < W; ++x) {
            const float band = 30 + 20 * std::sin(float(x) / 70.f + 2.f);
            const float d = (float(y) - band) / 14.f;
            img.blend(x, y, hex(0xC050B0),
                      0.35f * std::exp(-d * d) * noise(float(x) / 3.f, 1.f, 186));
        }
    }
    for (int k = 0; k < 5; ++k)
        fill_circle(img, 205 + float(k) * 17, 86 + float((k * 7) % 5) * 6, 1.2f, hex(0xF0F8FF));
    line(img, 196, 104, 236, 112, 1.f, hex(0xE0F0FF), 0.8f);
    hills(img, 176, 10, 60, 184, hex(0x101820), hex(0x080C10));
    for (int k = 0; k < 40; ++k)
        pine(img, float(k) * 8 + float((k * 7) % 5), 186 - float((k * 5) % 7),
             26 + float((k * 13) % 30), hex(0x0A1410));
    // Repaints all rows from 180, so the feet of pines that stand lower vanish in the snow.
    for (int y = 180; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 20.f, float(y) / 6.f, 187, 3);
            img.at(x, y) = mix(hex(0x203848), hex(0x3A6070), n);
        }
    }
    mottle(img, 150, 199, 188, 0.25f, 28);
    // A cabin with a lit window, the aurora's green on the snow, a frozen lake.
    fill_rect(img, 222, 166, 250, 184, hex(0x3A2418));
    fill_poly(img, {218, 166, 236, 154, 254, 166}, hex(0x506878));
    fill_rect(img, 228, 172, 234, 178, hex(0xF8C860));
    glow(img, 231, 175, 18, hex(0x806020), 0.6f);
    fill_ellipse(img, 90, 192, 60, 6, hex(0x40A080), 0.35f);
    for (int k = 0; k < 14; ++k)
        fill_ellipse(img, 120 + float(k) * 7, 196 - float(k % 2) * 2, 1.4f, 0.9f, hex(0x182028));
    return img;
}

// Awning, sign and lamp fill the upper rows, and the crates start at row 50. Each crate is
// finished before the next one: box, boards, fruit and then the label on top.
RgbImage fruit_market() {
    RgbImage img;
    fill_all(img, hex(0x3A2A20));
    // An awning above three rows of crates.
    // The awning's stripes are 14 wide so no two pieces of it match; folds shade the cloth.
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < W; ++x) {
            // The sine repeats about every 14 pixels, the width of a stripe, so each stripe gets
            // one fold. The noise breaks the regularity, and the lower rows are darkened a little.
            const float fold = 0.8f + 0.2f * std::sin(float(x) * 0.45f) +
                               0.1f * fbm(float(x) / 9.f, float(y) / 9.f, 192, 3);
            img.at(x, y) =
                scale((x / 14) % 2 ? hex(0xF0F0E8) : hex(0x2060B0), fold - 0.15f * float(y) / 36.f);
        }
    }
    // One rounded flap per stripe, centred at 7, 21, 35 and so on, the middles of the stripes. The
    // test on k gives each flap the colour of the stripe above it.
    for (int k = 0; k < 23; ++k)
        fill_ellipse(img, 7.f + float(k) * 14, 36, 7, 5, (k % 2) ? hex(0xF0F0E8) : hex(0x2060B0));
    // The stall's sign hangs under the awning on the left, a lamp on the right.
    fill_rect(img, 8, 8, 50, 26, hex(0x6A3A18));
    fill_rect(img, 11, 11, 47, 23, hex(0xE8C060));
    for (int k = 0; k < 4; ++k) fill_circle(img, 18 + float(k) * 7, 17, 2.5f, hex(0xC02020));
    line(img, 290, 0, 290, 18, 1, hex(0x202020));
    fill_poly(img, {282, 18, 298, 18, 294, 28, 286, 28}, hex(0x303838));
    glow(img, 290, 28, 16, hex(0xFFD070), 0.9f);
    struct Fruit {
        uint32_t colour;
        float r;
    };
    const Fruit fruits[8] = {{0xE02020, 6}, {0xF8A020, 7}, {0xF8E040, 6}, {0x60C030, 6},
                             {0x802080, 4}, {0xF06040, 5}, {0xA0D040, 8}, {0xC01840, 3}};
    Rng rng(191);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Crates are 74 by 46 pixels with 4 between them. Four fill the width from 6 to 314
            // and three rows end at row 196.
            const float x0 = 6 + float(col) * 78, y0 = 50 + float(row) * 50;
            fill_rect(img, x0, y0, x0 + 74, y0 + 46, hex(0x8A5A30));
            for (int s = 0; s < 4; ++s)
                line(img, x0, y0 + 10 + float(s) * 11, x0 + 74, y0 + 10 + float(s) * 11, 1,
                     hex(0x5A3A18));
            // There are twelve crates and eight kinds of fruit, so the third row repeats the kinds
            // of the first.
            const Fruit f = fruits[(row * 4 + col) % 8];
            for (int i = 0; i < 40; ++i) {
                // Keeping a radius away from both sides holds the whole fruit inside the crate.
                // Its centre goes no lower than 30, so even the largest, with a radius of 8, ends
                // at 38 and leaves the lower boards and most of the label's height clear.
                const float x = x0 + rng.range(f.r, 74 - f.r), y = y0 + rng.range(f.r, 30);
                fill_circle(img, x, y, f.r, scale(hex(f.colour), rng.range(0.75f, 1.1f)));
                fill_circle(img, x - f.r * 0.3f, y - f.r * 0.3f, f.r * 0.3f, hex(0xFFFFFF), 0.35f);
            }
            fill_rect(img, x0 + 24, y0 + 34, x0 + 50, y0 + 44, hex(0xF0E8D0));
            line(img, x0 + 28, y0 + 39, x0 + 46, y0 + 39, 1, hex(0x303030));
        }
    }
    return img;
}

} // namespace datagen::motifs
