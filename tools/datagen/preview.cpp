/*
 * Turns the generated game data into PNG and WAV files that can be looked at and listened to, and
 * prints figures about the puzzle pictures. Pictures, screens and glyphs are drawn onto a Sheet, a
 * plain RGB buffer, which is then saved under the given directory. Screens pass through
 * shown_palette, which may borrow the palette of another screen found by file name, so those
 * screens must be in the data. The printed measures are independent of the drawing and write no
 * files. A failed write makes the final result false but does not stop the remaining output.
 */
#include "tools/datagen/preview.h"

#include "platform/machine/bios_font.h"
#include "platform/png/png.h"
#include "tools/datagen/art/canvas.h"
#include "tools/datagen/formats/bytes.h"
#include "tools/datagen/motifs/measure.h"
#include "tools/datagen/motifs/motifs.h"
#include "tools/datagen/songs/cmf.h"
#include "tools/datagen/songs/song_render.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace datagen {

namespace {

// An RGB image of three bytes per pixel, row by row, starting out dark grey. The buffer must keep
// exactly w * h * 3 bytes, since both put and save rely on it. Drawing goes through put, which
// drops pixels outside, so pictures, labels and boxes may hang over an edge.
struct Sheet {
    int w, h;
    std::vector<uint8_t> rgb;
    Sheet(int width, int height)
        : w(width), h(height), rgb(size_t(width) * size_t(height) * 3, 24) {}
    void put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    // Draws a picture through a palette, scaled by k (k < 0: shrunk by -k, averaging).
    void picture(const Picture& pic, const Palette& pal, int x0, int y0, int k) {
        // Palette entries run from 0 to 63 and are stretched to 0 to 255. Multiplying before
        // dividing keeps the precision: 63 becomes 255 and 32 becomes 129.
        auto c8 = [&](uint8_t idx, int ch) { return unsigned(pal[idx * 3 + ch]) * 255u / 63u; };
        if (k > 0) {
            for (int y = 0; y < H * k; ++y) {
                for (int x = 0; x < W * k; ++x) {
                    const uint8_t i = pic.at(x / k, y / k);
                    put(x0 + x, y0 + y, uint8_t(c8(i, 0)), uint8_t(c8(i, 1)), uint8_t(c8(i, 2)));
                }
            }
            return;
        }
        // k must not be 0, as that would end up here and divide by zero. Averaging works on the
        // colours after the palette lookup, because the mean of two palette indices is an
        // unrelated colour. At k = -2, four channel values 0, 0, 255, 255 give 510 / 4 = 127.
        const int s = -k;
        for (int y = 0; y < H / s; ++y) {
            for (int x = 0; x < W / s; ++x) {
                unsigned acc[3] = {0, 0, 0};
                for (int dy = 0; dy < s; ++dy) {
                    for (int dx = 0; dx < s; ++dx) {
                        for (int ch = 0; ch < 3; ++ch)
                            acc[ch] += c8(pic.at(x * s + dx, y * s + dy), ch);
                    }
                }
                put(x0 + x, y0 + y, uint8_t(acc[0] / unsigned(s * s)),
                    uint8_t(acc[1] / unsigned(s * s)), uint8_t(acc[2] / unsigned(s * s)));
            }
        }
    }
    void label(int x, int y, const std::string& s) {
        // Read as unsigned char so that codes above 127 index the upper half of the font instead
        // of becoming negative.
        for (unsigned char ch : s) {
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 5; ++c) {
                    // The lowest bit of a glyph row is its leftmost pixel, and only five columns
                    // are drawn. That fits the advance of 6, which leaves one blank column; a
                    // space moves on by 3.
                    if (pc::BIOS_FONT[ch][r] & (1u << c)) put(x + c, y + r, 230, 230, 230);
                }
            }
            x += ch == ' ' ? 3 : 6;
        }
    }
    // Both corners belong to the frame, which is one pixel thick.
    void box(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
        for (int x = x0; x <= x1; ++x) {
            put(x, y0, r, g, b);
            put(x, y1, r, g, b);
        }
        for (int y = y0; y <= y1; ++y) {
            put(x0, y, r, g, b);
            put(x1, y, r, g, b);
        }
    }
    bool save(const std::string& path) const {
        return pc::write_png_rgb(path.c_str(), w, h, rgb.data());
    }
};

// The result points into data.screens, so it is good only while that vector is left unchanged.
// Null means no screen has that name.
const Screen* find(const GameData& data, const std::string& file) {
    for (const Screen& s : data.screens) {
        if (s.file == file) return &s;
    }
    return nullptr;
}

// The palette a screen is shown in by the game.
const Palette& shown_palette(const GameData& data, const Screen& s) {
    // The lookups here are dereferenced at once, so PUZK001.MCP, NRS0.MCP and PUZT006.MCP have to
    // be present whenever a screen that borrows from them is shown. The returned reference lives
    // inside data.
    if (s.file == "FILE.MCP" || s.file == "PUZK000.MCP") return find(data, "PUZK001.MCP")->pic.pal;
    if (s.file == "NRS2.MCP") return find(data, "NRS0.MCP")->pic.pal;
    // A search limited to position 0, which makes it a test for names starting with PUZT.
    // PUZT006.MCP matches as well and simply gets its own palette.
    if (s.file.rfind("PUZT", 0) == 0) return find(data, "PUZT006.MCP")->pic.pal;
    return s.pic.pal;
}

// A screen as the game shows it, with sample texts and marks where the game draws them, to
// see that they fit and read.
Picture with_game_texts(const Screen& s) {
    // The texts go onto a copy, so the screen in the data stays without them. A screen that no
    // branch below names comes back unchanged.
    Picture p = s.pic;
    Canvas c(p);
    // The shadow in colour 0 goes down first, one pixel right and below; in the other order it
    // would cut into the letters.
    auto shadowed = [&](int x, int y, const std::string& t, uint8_t col) {
        c.text(x + 1, y + 1, t, 0);
        c.text(x, y, t, col);
    };
    auto mark = [&](int x, int y) { c.fill({x, y, x + 6, y + 2}, 234); };
    if (s.file == "PUZK001.MCP") {
        shadowed(8, 2, "PUZZLE 1 - 12", 255);
        shadowed(242, 2, "AKTUELL > 9", 255);
        c.text(63, 152, "9", 255);
        c.text(240, 90, "9", 255);
        shadowed(8, 187, "SCORE 31250", 225);
        shadowed(208, 187, "HIGHSCORE 412870", 225);
        mark(98, 122);
        mark(98, 135);
        mark(98, 148);
        c.text(106, 178, "SPIEL OHNE WERTUNG", 255);
    } else if (s.file == "PUZK004.MCP") {
        shadowed(19, 29, "ERREICHTER SCORE --->  31250", 225);
        shadowed(39, 39, "NEUER H-I-G-H-SCORE --->  412870", 255);
    } else if (s.file == "PUZK005.MCP") {
        c.text(20, 190, "H-I-G-H-SCORE 412870", 0);
        c.fill({19, 189, 19 + 20 * 6, 196}, 0);
        // Has to follow the fill, which would otherwise wipe it out. The filled box is 20
        // characters of 6 pixels long, the length of this very text, and must change with it.
        c.text(19, 189, "H-I-G-H-SCORE 412870", 255);
    } else if (s.file == "PUZK007.MCP" || s.file == "PUZK008.MCP") {
        // Two screens share this branch with the same columns but different offsets and colours;
        // the flag picks between them.
        const bool result = s.file == "PUZK007.MCP";
        c.text(result ? 20 : 121, 189, " SCORES PUZZLE NR. 12", 0);
        c.text(result ? 20 : 120, 188, " SCORES PUZZLE NR. 12", result ? 225 : 245);
        const std::string header = "NAME................SCORE......ZUG..........ZEIT";
        if (result) {
            c.text(20, 93, header, 0);
        } else {
            shadowed(20, 90, header, 245);
        }
        for (int r = 0; r < 7; ++r) {
            const int y = result ? 103 + 10 * r : 105 + 10 * r;
            const std::string score = std::to_string(9000 - 1000 * r);
            c.text(20, y + (result ? 1 : -1), "ZENTORIKA", 0);
            c.text(20, y, "ZENTORIKA", 255);
            // Numbers are right-aligned by stepping back 6 pixels per character: "9000" starts at
            // 170 - 24 = 146. The two columns after it do the same with 12 and 18 written out for
            // two and three digits.
            c.text(170 - int(score.size()) * 6, y, score, result ? 228 : 170);
            c.text(224 - 12, y, "57", result ? 234 : 225);
            c.text(300 - 18, y, "113", result ? 232 : 225);
        }
    } else if (s.file == "FILE.MCP") {
        c.text(236, 44, "SPEICHERN", 255);
        for (int i = 0; i < 6; ++i) {
            const int y = 32 + 11 * i;
            const std::string num = std::to_string(i + 1);
            // The second row gets its own colours as the chosen entry, matching the SPIEL2.PGS
            // written below the list.
            c.text(50 - int(num.size()) * 6, y, num, i == 1 ? 225 : 235);
            c.text(70, y, i < 3 ? "SPIEL" + num + ".PGS" : ">", i == 1 ? 255 : 0);
        }
        c.text(32, 115, "SPIEL2.PGS", 255);
        c.text_centred(160, 185, "3   *.PGS Files gefunden", 0);
        c.text(50, 148, "Filename max. 8 Zeichen Abbruch mit ESC", 225);
        // The six letters end at 220 and the cursor mark stands two pixels after them, so a sample
        // of another length needs another offset.
        c.text(220 - 36, 164, "NEUES1", 255);
        c.text(222, 164, "<", 226);
    } else if (s.file == "PUZT006.MCP") {
        c.text(140 - 5 * 6, 164, "KARIN", 255);
        c.text(142, 164, "<", 200);
    } else if (s.file == "PUZT000.MCP") {
        c.text(2, 190, "KLICK", 255);
    }
    return p;
}

} // namespace

void print_measures(const GameData& data) {
    std::printf("puzzle  look-alikes  clarity  nearest   median  pieces (x: look-alike, b: as seen "
                "from afar, s: seamless twin)  broad  twins  edges  greedy  motif\n");
    for (size_t i = 0; i < data.puzzles.size(); ++i) {
        const uint8_t* px = data.puzzles[i].px.data();
        const uint8_t* pal = data.puzzles[i].pal.data();
        const PieceMeasure m = measure_pieces(px, pal);
        const PieceMeasure broad = measure_broad(px, pal);
        const SeamMeasure seams = measure_seams(px, pal);
        const EdgeMeasure e = measure_edges(px, pal);
        const float nearest = *std::min_element(m.nearest.begin(), m.nearest.end());
        // Sorted as a copy, because the map below reads m.nearest by piece position.
        std::array<float, PIECES> s = m.nearest;
        std::sort(s.begin(), s.end());
        // The pieces row by row, each marked by the worst thing found about it.
        std::string map;
        for (size_t p = 0; p < PIECES; ++p) {
            if (p % 8 == 0 && p) map += '|';
            // The order of the tests is the ranking: a piece that is both a look-alike and a
            // seamless twin is shown as x only.
            map += m.nearest[p] < LOOKALIKE_DISTANCE             ? 'x'
                   : seams.nearest[p] < SEAM_TWIN_DISTANCE       ? 's'
                   : broad.nearest[p] < BROAD_LOOKALIKE_DISTANCE ? 'b'
                                                                 : '.';
        }
        // The median column is element 20 of the sorted distances, the upper of the two middle
        // values for 40 pieces. It has to be moved if the number of pieces changes.
        std::printf("%6zu  %11d  %7.1f  %7.1f  %7.1f  %s  %5d  %5d  %5d  %6d  %s\n", i + 1,
                    m.lookalikes, double(m.clarity), double(nearest), double(s[20]), map.c_str(),
                    broad.lookalikes, seams.twins, e.found, e.placed,
                    motif_name(int(i + 1)).c_str());
    }
}

bool write_preview(const GameData& data, const std::string& dir) {
    // Results are joined with &=, which does not short-circuit, so each save still runs after an
    // earlier one has failed.
    bool ok = true;
    // Contact sheet: every picture at half size, eight to a row, named.
    const int cols = 8, cw = 160, ch = 100 + 12;
    const int count = int(data.screens.size() + data.puzzles.size());
    // Rows are rounded up so a part-filled last row still gets space: 17 pictures give (17 + 7) /
    // 8 = 3 rows. Each cell adds a gap of 4, and the final 4 closes the far margin.
    Sheet sheet(cols * (cw + 4) + 4, ((count + cols - 1) / cols) * (ch + 4) + 4);
    int n = 0;
    // Fills the next free cell and advances n, so the puzzles carry on straight after the screens.
    // With n = 9 the cell is column 1, row 1, at x = 168 and y = 120.
    auto place = [&](const Picture& pic, const Palette& pal, const std::string& name) {
        const int x = 4 + (n % cols) * (cw + 4), y = 4 + (n / cols) * (ch + 4);
        sheet.picture(pic, pal, x, y, -2);
        sheet.label(x, y + 102, name);
        ++n;
    };
    for (const Screen& s : data.screens) place(s.pic, shown_palette(data, s), s.file);
    for (size_t i = 0; i < data.puzzles.size(); ++i) {
        place(data.puzzles[i], data.puzzles[i].pal,
              std::to_string(i + 1) + " " + motif_name(int(i + 1)));
    }
    ok &= sheet.save(dir + "/contact_sheet.png");

    // The forty puzzles alone, in their order, five to a row: the sheet docs/ keeps.
    const int pcols = 5;
    // This division does not round up, so the number of puzzles must be a multiple of five; a
    // part-filled last row would fall below the sheet and be clipped.
    Sheet puzzles(pcols * (cw + 4) + 4, (PUZZLE_COUNT / pcols) * (ch + 4) + 4);
    for (size_t i = 0; i < data.puzzles.size(); ++i) {
        const int x = 4 + int(i % pcols) * (cw + 4), y = 4 + int(i / pcols) * (ch + 4);
        puzzles.picture(data.puzzles[i], data.puzzles[i].pal, x, y, -2);
        puzzles.label(x, y + 102, std::to_string(i + 1) + " " + motif_name(int(i + 1)));
    }
    ok &= puzzles.save(dir + "/puzzles.png");

    // Every puzzle picture at its own size, as the game shows it.
    for (size_t i = 0; i < data.puzzles.size(); ++i) {
        Sheet full(W, H);
        full.picture(data.puzzles[i], data.puzzles[i].pal, 0, 0, 1);
        char name[40];
        // Two digits with a leading zero keep the files in puzzle order when sorted by name.
        std::snprintf(name, sizeof name, "/puzzle_%02zu.png", i + 1);
        ok &= full.save(dir + name);
    }

    // Each screen at 2x with its click fields in magenta.
    for (const Screen& s : data.screens) {
        Sheet big(W * 2, H * 2);
        if (s.file == "PUZK000.MCP") {
            // The sprite sheet's boxes where the game shows them, over puzzle 1's board.
            big.picture(data.puzzles[0], data.puzzles[0].pal, 0, 0, 2);
            Picture composed = data.puzzles[0];
            // Copies palette indices and not colours, so the boxes appear in the colours of puzzle
            // 1's palette, as the rest of the composed picture does.
            auto blit = [&](int sx, int sy, int w, int h, int dx, int dy) {
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x)
                        composed.at(dx + x, dy + y) = s.pic.at(sx + x, sy + y);
                }
            };
            // The first box is 148 wide from x = 30 and ends at 177, so the second, placed at 178,
            // joins it without a gap.
            blit(0, 0, 148, 116, 30, 30);
            blit(149, 0, 126, 116, 178, 30);
            Sheet box(W * 2, H * 2);
            big.picture(composed, data.puzzles[0].pal, 0, 0, 2);
            // The hint box sits over the same place as the menu: draw it on its own sheet.
            Picture hint = data.puzzles[0];
            for (int y = 0; y < 84; ++y) {
                for (int x = 0; x < 219; ++x) hint.at(30 + x, 32 + y) = s.pic.at(10 + x, 116 + y);
            }
            box.picture(hint, data.puzzles[0].pal, 0, 0, 2);
            for (const Field& f : s.fields) {
                // The two answer fields belong to the hint box and are marked on its sheet; the
                // other fields go on the menu sheet.
                Sheet& target = (f.name == "yes" || f.name == "no") ? box : big;
                // Field corners are inclusive, so at double size the far edge needs the extra 1 to
                // take in the whole last pixel: 10 to 19 becomes 20 to 39.
                target.box(f.r.x0 * 2, f.r.y0 * 2, f.r.x1 * 2 + 1, f.r.y1 * 2 + 1, 255, 0, 255);
            }
            ok &= box.save(dir + "/screen_hint_question.png");
            ok &= big.save(dir + "/screen_game_menu.png");
            Sheet raw(W * 2, H * 2);
            raw.picture(s.pic, shown_palette(data, s), 0, 0, 2);
            ok &= raw.save(dir + "/screen_" + s.file.substr(0, s.file.size() - 4) + ".png");
            // The sprite sheet has its own three outputs by now; going on would write its plain
            // picture again with the fields laid over it.
            continue;
        }
        big.picture(s.pic, shown_palette(data, s), 0, 0, 2);
        for (const Field& f : s.fields)
            big.box(f.r.x0 * 2, f.r.y0 * 2, f.r.x1 * 2 + 1, f.r.y1 * 2 + 1, 255, 0, 255);
        // Cuts off the last four characters, so each screen name needs a three-letter extension
        // with its dot.
        const std::string stem = dir + "/screen_" + s.file.substr(0, s.file.size() - 4);
        ok &= big.save(stem + ".png");
        Sheet texts(W * 2, H * 2);
        texts.picture(with_game_texts(s), shown_palette(data, s), 0, 0, 2);
        ok &= texts.save(stem + "_texts.png");
    }

    // The font: every glyph at 4x, sixteen to a row, and a line of German at 1x and 2x.
    {
        Sheet font(16 * 28 + 8, 16 * 40 + 60);
        for (int code = 0; code < 256; ++code) {
            const int gx = 8 + (code % 16) * 28, gy = 8 + (code / 16) * 40;
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 5; ++c) {
                    const bool on = pc::BIOS_FONT[code][r] & (1u << c);
                    // One counter walks the 4 by 4 block of a font pixel, k % 4 across and k / 4
                    // down. Unlit pixels are lighter than the sheet, so the outline of an empty
                    // glyph can still be seen.
                    for (int k = 0; k < 16; ++k)
                        font.put(gx + c * 4 + k % 4, gy + r * 4 + k / 4, on ? 255 : 48,
                                 on ? 255 : 48, on ? 255 : 64);
                }
            }
        }
        // label draws one glyph per byte, so the umlauts must first become single bytes that index
        // the font; in UTF-8 each would come out as two wrong glyphs. The line starts at y = 656,
        // below the last glyph row, which ends at 640.
        font.label(8, 16 * 40 + 16,
                   cp437("Größe ÄÖÜ äöü ß: Die Galerie zeigt jedes gelöste Puzzle."));
        ok &= font.save(dir + "/font.png");
    }

    // Songs: the CMF files beside their WAV renderings by the game's own player, once through.
    for (size_t i = 0; i < data.songs.size(); ++i) {
        const std::string cmf = dir + "/" + data.songs[i].file;
        // Songs and CMF data are parallel lists, with entry i of one belonging to entry i of the
        // other. The rendering below uses the same bytes from memory, so it does not depend on
        // this write having worked.
        ok &= write_file(cmf, data.cmf[i].bytes);
        std::printf("song %zu %-12s %-28s %6.1f s  %s  %d ticks/s  %zu bytes\n", i,
                    data.songs[i].file.c_str(), data.songs[i].title.c_str(), data.cmf[i].seconds,
                    data.songs[i].rhythm ? "rhythm " : "melodic", data.songs[i].ticks_per_second,
                    data.cmf[i].bytes.size());
        const std::string wav = cmf.substr(0, cmf.size() - 4) + ".wav";
        // A song that fails is reported and makes the result false, but the songs after it are
        // still written and rendered.
        if (!render_with_player(data.cmf[i].bytes, wav, nullptr)) {
            std::fprintf(stderr, "the player did not play %s to its end\n", cmf.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace datagen
