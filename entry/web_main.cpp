// The game in a browser page (platform/web).
#include "entry/entry.h"
#include "platform/machine/machine.h"
#include "platform/settings/folders.h"
#include "platform/settings/settings.h"
#include "platform/web/web_backend.h"
#include "storage/bundle.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Where the page puts the game's own data files, and where a pack's are made from them.
constexpr const char* GAME_DATA = "/data";
constexpr const char* PACK_DATA = "/pack-data";
constexpr const char* PLAYER = "/player";

// The page could not make the chosen pack playable: it says so and offers the game's own.
EM_JS(void, page_pack_failed, (const char* reason),
      { quadrelloPacks.failed(UTF8ToString(reason)); });

// A pack chosen in the page comes as a file in QUADRELLO_DATA: its data folder is made from the
// game's own, as the desktop does with a pack file. False when the pack cannot be played.
bool use_chosen_pack() {
    const char* file = std::getenv("QUADRELLO_DATA");
    struct stat st {};
    if (!file || !file[0] || stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    std::vector<bundle::Entry> entries;
    std::string error;
    if (!bundle::read(file, entries, error) ||
        !bundle::unpack(entries, GAME_DATA, PACK_DATA, error)) {
        page_pack_failed(error.c_str());
        return false;
    }
    pc::files_use_folders(PACK_DATA, PLAYER);
    return true;
}

} // namespace

namespace {

constexpr const char* CHECKED_FILE = "/tmp/check.qpack"; // packs.js writes it
constexpr const char* SHEET_FILE = "/tmp/sheet.rgba";    // and reads this

bool write_sheet(const std::vector<bundle::Entry>& entries) {
    std::vector<uint8_t> rgba;
    bundle::contact_sheet(entries, rgba);
    std::FILE* f = std::fopen(SHEET_FILE, "wb");
    const bool written = f && std::fwrite(rgba.data(), 1, rgba.size(), f) == rgba.size();
    if (f) std::fclose(f);
    return written;
}

} // namespace

extern "C" {

// The page checks a pack file with the game's own reader before it keeps it: the file the page
// wrote to CHECKED_FILE, and with sheet its contact sheet into SHEET_FILE (RGBA,
// bundle::SHEET_WIDTH x bundle::SHEET_HEIGHT). "" when the file is taken, else the reason.
// No arguments but a number: the page calls it while the game sleeps, when no call through the
// stack may be made.
EMSCRIPTEN_KEEPALIVE const char* web_bundle_check(int sheet) {
    static std::string error;
    error.clear();
    std::vector<bundle::Entry> entries;
    if (!bundle::read(CHECKED_FILE, entries, error)) return error.c_str();
    if (sheet && !write_sheet(entries)) error = "its contact sheet could not be made";
    return error.c_str();
}
// The contact sheet of the game's own pictures into SHEET_FILE; 0 when it could not be made.
EMSCRIPTEN_KEEPALIVE int web_game_sheet() {
    std::vector<bundle::Entry> entries;
    for (const char* name : {"PUZ.001", "PUZ.002", "PUZ.003"}) {
        std::FILE* f = std::fopen((std::string(GAME_DATA) + "/" + name).c_str(), "rb");
        if (!f) return 0;
        struct stat st {};
        const bool sized = fstat(fileno(f), &st) == 0 && size_t(st.st_size) <= bundle::MAX_SIZE;
        bundle::Entry e{name, std::vector<uint8_t>(sized ? size_t(st.st_size) : 0)};
        const bool read =
            sized && std::fread(e.bytes.data(), 1, e.bytes.size(), f) == e.bytes.size();
        std::fclose(f);
        if (!read) return 0;
        entries.push_back(std::move(e));
    }
    return write_sheet(entries) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int web_bundle_max_size() { return static_cast<int>(bundle::MAX_SIZE); }
EMSCRIPTEN_KEEPALIVE int web_sheet_width() { return bundle::SHEET_WIDTH; }
EMSCRIPTEN_KEEPALIVE int web_sheet_height() { return bundle::SHEET_HEIGHT; }

} // extern "C"

int main(int argc, char** argv) {
    // The page keeps the settings file in the browser and puts it where the desktop's is
    // looked for ($XDG_CONFIG_HOME/quadrello/settings.conf) before the game starts.
    pc::settings_start(argc, argv);
    pc::web_backend_start();
    if (!use_chosen_pack()) return 0;
    run_game();
    pc::machine_exit();
}
