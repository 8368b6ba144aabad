/*
 * Draws and encodes the puzzles, screens, songs and font in memory, then writes them out as the
 * files of one data folder. build_game_data fills a GameData, and write_game_data turns it into
 * bytes through encode_pcx, build_archive and build_font. Each name written is collected on the
 * way, and the collection is finally held against the table in core/data_files.h, so the table and
 * the generator must change together.
 */
#include "tools/datagen/generate.h"

#include "core/data_files.h"
#include "platform/machine/bios_font.h"
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/formats/bytes.h"
#include "tools/datagen/formats/pcx.h"
#include "tools/datagen/motifs/motifs.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace datagen {

// The intro reveals record 6 of the first archive, puzzle 7, in the intro's colours.
inline constexpr int INTRO_PUZZLE = 7;

GameData build_game_data() {
    GameData data;
    data.puzzles.resize(PUZZLE_COUNT);
    Intro intro;
    RgbImage intro_motif;
    for (int n = 1; n <= PUZZLE_COUNT; ++n) {
        const RgbImage img = render_motif(n);
        if (n == INTRO_PUZZLE) {
            intro = make_intro(img);
            intro_motif = img;
            // This record comes ready from make_intro and skips the quantising below; the
            // true-colour motif is kept because the English intro screens are built from it after
            // the loop.
            data.puzzles[n - 1] = intro.reveal_record;
            continue;
        }
        Picture& pic = data.puzzles[n - 1];
        ui::apply(pic.pal);
        quantize({&img}, index_range(1, 223), pic.pal, {&pic});
    }
    // The German set, then the English one under its own names.
    for (const Lang lang : {Lang::German, Lang::English}) {
        for (Screen (*make)(Lang) : SCREEN_MAKERS) data.screens.push_back(make(lang));
    }
    for (Screen& s : make_intro_english(intro_motif)) data.screens.push_back(std::move(s));
    // The screens are moved out, so intro.screens must not be read after this.
    for (Screen& s : intro.screens) data.screens.push_back(std::move(s));
    data.songs = all_songs();
    for (const Song& s : data.songs) data.cmf.push_back(build_cmf(s));
    return data;
}

// first counts from 0, and first + count must stay within puzzles. The leading byte holds the last
// record's index, so 19 records start with 18 and take 1 + 19 * 64768 bytes; count must be 1 to
// 256 to fit.
std::vector<uint8_t> build_archive(const std::vector<Picture>& puzzles, int first, int count) {
    ByteWriter out;
    out.u8(unsigned(count - 1));
    for (int i = 0; i < count; ++i) {
        const Picture& p = puzzles[first + i];
        out.append(p.pal.data(), p.pal.size());
        out.append(p.px);
    }
    return out.bytes();
}

std::vector<uint8_t> build_font() {
    ByteWriter out;
    for (int c = 0; c < 256; ++c) out.append(pc::BIOS_FONT[c], 8);
    return out.bytes();
}

// Takes its own copy because set_difference needs both lists sorted. Repeats count too: a name
// written twice but listed once is reported as unlisted.
bool matches_listed_files(std::vector<std::string> written) {
    std::sort(written.begin(), written.end());
    const std::vector<std::string> listed = listed_data_files();
    // A file the game would never look for, or one the program and the picture packs expect
    // but nothing makes: both are a table and a generator that went apart.
    std::vector<std::string> unlisted, unmade;
    std::set_difference(written.begin(), written.end(), listed.begin(), listed.end(),
                        std::back_inserter(unlisted));
    std::set_difference(listed.begin(), listed.end(), written.begin(), written.end(),
                        std::back_inserter(unmade));
    for (const std::string& f : unlisted)
        std::fprintf(stderr, "quadrello-datagen: %s is made but not listed in core/data_files.h\n",
                     f.c_str());
    for (const std::string& f : unmade)
        std::fprintf(stderr, "quadrello-datagen: %s is listed in core/data_files.h but not made\n",
                     f.c_str());
    return unlisted.empty() && unmade.empty();
}

std::vector<std::string> listed_data_files() {
    std::vector<std::string> names;
    for (const data_files::DataFile& f : data_files::DATA_FILES) {
        names.emplace_back(f.name);
        if (f.english_twin) names.push_back(picture_file(f.name, Lang::English));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool write_game_data(const GameData& data, const std::string& dir) {
    bool ok = true;
    std::vector<std::string> written;
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        // Recorded before the write is tried; a failure sets ok to false but the remaining files
        // are still attempted.
        written.push_back(name);
        if (!write_file(dir + "/" + name, bytes)) {
            std::fprintf(stderr, "quadrello-datagen: cannot write %s/%s\n", dir.c_str(),
                         name.c_str());
            ok = false;
        }
    };
    put("C_Z88.FNT", build_font());
    for (const Screen& s : data.screens) put(s.file, encode_pcx(s.pic));
    // Puzzles 1 to 19, 20 to 39 and 40: the three counts must add up to PUZZLE_COUNT.
    put("PUZ.001", build_archive(data.puzzles, 0, 19));
    put("PUZ.002", build_archive(data.puzzles, 19, 20));
    put("PUZ.003", build_archive(data.puzzles, 39, 1));
    for (size_t i = 0; i < data.songs.size(); ++i) put(data.songs[i].file, data.cmf[i].bytes);
    // After a failed write the name check is skipped.
    return ok && matches_listed_files(written);
}

} // namespace datagen
