// The intro: NRS1 (our studio card), NRS0 (the band and caption that rise over NRS2), NRS2
// (a morning landscape, in NRS0's colours), and PUZT005 down to PUZT000, six frames in which
// the pieces of the title picture fly together, then PUZT006 with the name entry. The PUZT
// pictures and the archive record that the intro reveals last share one palette.
#include "core/title_strips.h"
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/motifs/motifs.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

#include <cmath>

namespace datagen {

namespace {

RgbImage studio_card(Lang lang) {
    RgbImage img = backdrop(101, hex(0x000000), hex(0x0C1030), 0.01f);
    // Four tiles, one turned, the mark of the game.
    const Rgb tiles[4] = {hex(0xE04040), hex(0xF0C040), hex(0x40A0E0), hex(0x50C060)};
    for (int i = 0; i < 4; ++i) {
        const float x = 136 + float(i % 2) * 26, y = 46 + float(i / 2) * 26;
        if (i == 3) {
            fill_poly(img, {x + 12, y - 2, x + 26, y + 12, x + 12, y + 26, x - 2, y + 12},
                      tiles[i]);
        } else {
            fill_rect(img, x, y, x + 23, y + 23, tiles[i]);
            fill_rect(img, x, y, x + 23, y + 3, add(tiles[i], {0.2f, 0.2f, 0.2f}));
        }
    }
    title_text(img, title_x("QUADRELLO-TEAM", 2), 116, "QUADRELLO-TEAM", 2, hex(0xFFFFFF),
               hex(0x90A8D0));
    const std::string presents = cp437(label(lang, "PRÄSENTIERT"));
    title_text(img, title_x(presents, 1), 140, presents, 1, hex(0xA0A0B0), hex(0x707080));
    return img;
}

// The picture behind the intro's rising band: hills at sunrise.
RgbImage morning() {
    RgbImage img;
    vertical_gradient(img, 0, 120, {hex(0x203070), hex(0xC06080), hex(0xF8C070)});
    glow(img, 220, 118, 90, hex(0xFFD090), 0.9f);
    fill_circle(img, 220, 118, 16, hex(0xFFF0C0));
    const Rgb layers[4] = {hex(0x6A5A8A), hex(0x4A4A78), hex(0x2E3C5A), hex(0x1A2A30)};
    for (int l = 0; l < 4; ++l) {
        for (int x = 0; x < W; ++x) {
            const float h = 100.f + float(l) * 22.f -
                            40.f * fbm(float(x) / (90.f - float(l) * 15.f), float(l) * 3.1f,
                                       200 + uint32_t(l), 4);
            for (int y = std::max(0, int(h)); y < H; ++y) {
                img.at(x, y) = mix(layers[l], hex(0xF8C070),
                                   0.25f * float(3 - l) / 3.f * (1 - float(y - int(h)) / 80.f));
            }
        }
    }
    return img;
}

RgbImage band_and_caption() {
    RgbImage img;
    fill_all(img, {0, 0, 0});
    // Band: a bar of night blue with gold edges and the name, the whole width from the top.
    const float band_h = float(TITLE_BAND.source.h());
    for (int y = 0; y < TITLE_BAND.source.h(); ++y) {
        for (int x = 0; x < W; ++x) {
            const float t = std::fabs(float(y) - (band_h - 1) / 2) / (band_h / 2);
            img.at(x, y) = mix(hex(0x283070), hex(0x0C0E28), t);
        }
    }
    fill_rect(img, 0, 0, float(W), 2, hex(0xF0C050));
    fill_rect(img, 0, band_h - 2, float(W), band_h, hex(0xA07020));
    title_text(img, title_x("QUADRELLO", 3), 8, "QUADRELLO", 3, hex(0xFFF4B0), hex(0xF08020));
    // Caption plate: a gold rim round a dark plate with the version.
    const Rect plate = TITLE_CAPTION.source;
    fill_rect(img, float(plate.x0), float(plate.y0), float(plate.x1 + 1), float(plate.y1 + 1),
              hex(0xA07020));
    fill_rect(img, float(plate.x0 + 1), float(plate.y0 + 1), float(plate.x1), float(plate.y1),
              hex(0x201838));
    title_text(img, plate.x0 + 20, plate.y0 + 4, "VERSION 1.0", 1, hex(0xFFFFFF), hex(0xC0C0E0),
               false);
    return img;
}

// The title picture of the name entry, and the frames in which its pieces fly in.
RgbImage title_picture(Lang lang) {
    RgbImage img;
    vertical_gradient(img, 0, 199, {hex(0x0A1440), hex(0x2A2A78), hex(0x683070)});
    Rng rng(77);
    for (int i = 0; i < 120; ++i) {
        const int x = rng.below(W), y = rng.below(110);
        const float b = rng.range(0.4f, 1.f);
        img.set(x, y, {b, b, b});
    }
    // A spread of bright tiles under the name.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 2; ++j) {
            const float x = 40 + float(i) * 30, y = 94 + float(j) * 22;
            const Rgb c =
                ramp({hex(0xE04848), hex(0xF0B040), hex(0x50C070), hex(0x4890E0), hex(0xA060D0)},
                     float((i + j * 3) % 9) / 8.f);
            fill_rect(img, x, y, x + 26, y + 18, scale(c, 0.55f + 0.1f * float(j)));
            fill_rect(img, x, y, x + 26, y + 2, add(c, {0.15f, 0.15f, 0.15f}));
        }
    }
    title_text(img, title_x("QUADRELLO", 3), 40, "QUADRELLO", 3, hex(0xFFF6C0), hex(0xF07818));
    const std::string subtitle = label(lang, "DAS BILDERPUZZLE");
    title_text(img, title_x(subtitle, 1), 72, subtitle, 1, hex(0xD0E0FF), hex(0xA0B0E0));
    return img;
}

RgbImage scattered(const RgbImage& whole, float t, uint32_t seed) {
    RgbImage img;
    vertical_gradient(img, 0, 199, {hex(0x04060E), hex(0x0C1024)});
    Rng rng(seed);
    for (int p = 0; p < 40; ++p) {
        const int px = (p % 8) * 40, py = (p / 8) * 40;
        const float ang = rng.range(0, 6.2831853f), dist = rng.range(120, 260);
        const int dx = int(std::lround(std::cos(ang) * dist * t * t));
        const int dy = int(std::lround(std::sin(ang) * dist * t * t));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x)
                img.set(px + x + dx, py + y + dy, whole.at(px + x, py + y));
        }
    }
    return img;
}

// The intro's frames: the title picture's pieces flying in (k = 5 far out, 0 home), then the
// title picture itself.
std::vector<RgbImage> title_frames(Lang lang) {
    const RgbImage whole = title_picture(lang);
    std::vector<RgbImage> frames;
    for (int k = 0; k <= 5; ++k) frames.push_back(scattered(whole, float(k) / 5.f, 300));
    frames.push_back(whole);
    return frames;
}

// The labels the pictures carry beyond their colours: the black corner for "KLICK" on the
// last frame, the name entry's well on the title picture.
void label_title_frames(std::vector<Screen>& puzt, Lang lang) {
    Canvas last(puzt[0].pic);
    last.fill({0, 186, 40, 199}, ui::BLACK);
    // The name entry: a well that the typed name fills from x 140 leftwards, the cursor at 142.
    Canvas entry(puzt[6].pic);
    entry.panel({50, 140, 269, 186});
    entry.text(66, 148, label(lang, "WIE HEISST DU?"), ui::YELLOW, 1, ui::BLACK);
    entry.frame({63, 160, 151, 174}, ui::BLACK);
    entry.sunken({64, 161, 150, 173}, ui::NAVY, ui::STEEL_4, ui::DEEP);
    entry.text(160, 164, "RETURN", ui::GREY_7, 1, ui::BLACK);
    entry.text(160, 148, label(lang, "(BIS 12 ZEICHEN)"), ui::GREY_6, 1, ui::BLACK);
}

} // namespace

Intro make_intro(const RgbImage& reveal_motif, const SharedQuantizer& shared_quantize) {
    Intro intro;
    // NRS1 on its own; NRS0 and NRS2 together.
    Screen nrs1{"NRS1.MCP", finish(studio_card(Lang::German), index_range(1, 223)), {}};
    Screen nrs0{"NRS0.MCP", {}, {}}, nrs2{"NRS2.MCP", {}, {}};
    const RgbImage band = band_and_caption(), hills = morning();
    ui::apply(nrs0.pic.pal);
    quantize({&band, &hills}, index_range(1, 223), nrs0.pic.pal, {&nrs0.pic, &nrs2.pic});
    nrs2.pic.pal = nrs0.pic.pal;
    // Outside the band and the caption NRS0 is never shown; black there is transparent.
    for (int y = TITLE_BAND.source.y1 + 1; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!TITLE_CAPTION.source.contains(x, y)) nrs0.pic.at(x, y) = 0;
        }
    }

    const std::vector<RgbImage> frames = title_frames(Lang::German);
    std::vector<const RgbImage*> images;
    std::vector<Screen> puzt(7);
    std::vector<Picture*> outs;
    for (int k = 0; k <= 6; ++k) {
        images.push_back(&frames[static_cast<size_t>(k)]);
        puzt[static_cast<size_t>(k)].file = "PUZT00" + std::to_string(k) + ".MCP";
        outs.push_back(&puzt[static_cast<size_t>(k)].pic);
    }
    images.push_back(&reveal_motif);
    outs.push_back(&intro.reveal_record);
    Palette shared = {};
    ui::apply(shared);
    if (shared_quantize) {
        shared_quantize(images, index_range(1, 223), shared, outs);
    } else {
        quantize(images, index_range(1, 223), shared, outs);
    }
    intro.reveal_record.pal = shared;
    for (Screen& s : puzt) s.pic.pal = shared;

    label_title_frames(puzt, Lang::German);

    intro.screens.push_back(std::move(nrs0));
    intro.screens.push_back(std::move(nrs1));
    intro.screens.push_back(std::move(nrs2));
    for (Screen& s : puzt) intro.screens.push_back(std::move(s));
    return intro;
}

std::vector<Screen> make_intro_english(const RgbImage& reveal_motif) {
    std::vector<Screen> out;
    const RgbImage card_de = studio_card(Lang::German);
    out.push_back(
        {"NRS1E.MCP", finish(studio_card(Lang::English), index_range(1, 223), card_de), {}});

    // The colours come from the German frames with the revealed record, as the German set has them.
    const std::vector<RgbImage> german = title_frames(Lang::German);
    const std::vector<RgbImage> english = title_frames(Lang::English);
    std::vector<const RgbImage*> palette_from, images;
    std::vector<Screen> puzt(7);
    std::vector<Picture*> outs;
    for (size_t k = 0; k < 7; ++k) {
        palette_from.push_back(&german[k]);
        images.push_back(&english[k]);
        puzt[k].file = "PUZT00" + std::to_string(k) + "E.MCP";
        outs.push_back(&puzt[k].pic);
    }
    palette_from.push_back(&reveal_motif);
    Palette shared = {};
    ui::apply(shared);
    quantize_like(palette_from, images, index_range(1, 223), shared, outs);
    for (Screen& s : puzt) s.pic.pal = shared;
    label_title_frames(puzt, Lang::English);
    for (Screen& s : puzt) out.push_back(std::move(s));
    return out;
}

} // namespace datagen
