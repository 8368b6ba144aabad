// libFuzzer target for every reader of a file from outside: the first byte picks the reader,
// the rest is the file. The sanitizers catch any read or write outside a buffer. Clang only
// (the fuzz preset; ./test.sh runs it briefly when clang-14 is there):
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/bin/fuzz_readers -max_total_time=60 -max_len=70000 [CORPUS_DIR]
// The game's files go to a folder of its own under $TMPDIR (else /dev/shm, else /tmp), which
// is removed at the end; the fuzzer's own working directory is left alone, so corpus and
// artifact paths work as given.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/font.h"
#include "core/state.h"
#include "graphics/mcp.h"
#include "graphics/pages.h"
#include "platform/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/settings/folders.h"
#include "storage/archive.h"
#include "storage/highscores.h"
#include "storage/saved_game.h"
#include "text/file_selector.h"

namespace {

std::string folder; // where the game's files go; one per worker process

void remove_folder() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

// A folder in memory where there is one: every write of the game syncs its file.
std::string temp_base() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0]) return tmp;
    if (access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return "/tmp";
}

void write_file(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string templ = temp_base() + "/quadrello-fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) std::abort();
    folder = templ;
    std::atexit(remove_folder);
    // Everything the game reads and writes lives in that folder; the working directory stays.
    if (!pc::files_use_folders("", folder.c_str())) std::abort();
    pc::headless_start(0);
    graphics.screen_memory = pc::vga_memory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t which = data[0] % 5;
    ++data;
    --size;
    switch (which) {
    case 0:
        write_file("FUZZ.MCP", data, size);
        load_mcp(5, 1, "FUZZ.MCP", 1);
        load_mcp(5, 0, "FUZZ.MCP", 0);
        break;
    case 1: {
        write_file("PUZ.001", data, size);
        for (int r : {0, 6, 18, 255}) {
            const auto record = static_cast<uint8_t>(r);
            load_archive_picture(record, static_cast<uint8_t>(record % 7), "PUZ.001",
                                 static_cast<uint8_t>(record & 1));
        }
        break;
    }
    case 2:
        write_file("PUZHIGH.DAT", data, size);
        write_file("PUZH.1", data, size);
        game.current_puzzle = 1;
        refresh_total_highscores();
        refresh_puzzle_highscores();
        for (const auto& e : highscores.total_highscores) (void)e.name[HIGHSCORE_NAME_SIZE - 1];
        break;
    case 3:
        write_file("FUZZ.PGS", data, size);
        load_game("FUZZ.PGS");
        game.archive_number = select_puzzle_archive(game.current_puzzle);
        list_files("*.PGS");
        break;
    default:
        write_file("C_Z88.FNT", data, size);
        load_font("C_Z88.FNT");
        draw_text(5, "ZUG 12 RICHTIG", 10, 10, 255, 0);
        break;
    }
    return 0;
}
