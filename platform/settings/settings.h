// The player's settings: the window as it was left, and the comforts a desktop player can
// switch. They live in a small `key = value` file in $XDG_CONFIG_HOME/quadrello/settings.conf;
// command-line options override them for one run. Without a file and without options every
// setting is its default, and the game behaves as it always did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

enum class Language : uint8_t { German, English };

inline constexpr int SETTINGS_MAX_SCALE = 8;
// A window edge may not be smaller than the picture itself nor absurdly large.
inline constexpr int SETTINGS_MIN_WINDOW = 160;
inline constexpr int SETTINGS_MAX_WINDOW = 16384;
inline constexpr int SETTINGS_MAX_POSITION = 65535;

struct Settings {
    // The window. Width 0 lets the game open at the largest integer scale that fits.
    int window_width = 0;
    int window_height = 0;
    bool window_placed = false; // false: centred on the desktop
    int window_x = 0;
    int window_y = 0;
    bool fullscreen = false;
    int scale = 0; // 1 to 8 opens at 320 x 240 times it, 0 is automatic

    bool pause_when_unfocused = true;
    bool autosave = true;
    Language language = Language::German;
    // The finished picture stays on screen after the winning move until a click or a key (or
    // 5 s), before the fade and the result screens.
    bool hold_finished_picture = true;
    // Once the intro was seen in the player's folder, a click or a key skips it to the name.
    bool skip_seen_intro = true;
    // The name entry offers the name typed last time in the player's folder.
    bool offer_last_name = true;

    bool operator==(const Settings&) const = default;
};

// The settings in force for this run (file, then environment, then command line).
extern Settings settings;
// The settings as the file holds them, so that a one-run option is not written back.
extern Settings stored_settings;

// Reads the text of a settings file. Lines that do not parse or carry a bad value add a
// warning (with the line number) and leave that setting at its default; unknown keys are
// warned about and ignored. Never fails.
Settings settings_parse(const std::string& text, std::vector<std::string>& warnings);
// The documented file for these settings; settings_parse gives them back unchanged.
std::string settings_format(const Settings& s);

// "de" or "en" (any case): the language, or false.
bool settings_parse_language(const std::string& value, Language& out);

// What the command line asks for.
enum class CommandAction : uint8_t { Run, Help, Version, Error };
struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::string message;      // the error, for CommandAction::Error
    std::string pictures;     // --pictures: a folder of the player's pictures or a pack file
    bool my_pictures = false; // --my-pictures: the desktop's pictures folder
};
// Applies the options to s. Stops at the first bad option.
CommandLine settings_apply_command_line(int argc, const char* const* argv, Settings& s);
// The --help text, listing every option.
const char* settings_help_text();

// $XDG_CONFIG_HOME/quadrello/settings.conf (or ~/.config/...); empty when neither variable
// is set.
std::string settings_file_path();
// Loads stored_settings from path (a missing file gives the defaults quietly) and prints
// each warning to standard error as one line. Only a regular file is read, without blocking;
// one that is there but cannot be read is never written over at the end.
void settings_load(const std::string& path);
// Writes s to path atomically (temporary file, fsync, rename), making its folder; a link is
// followed and the file it points to replaced. Returns false on failure, leaving any old file
// as it was.
bool settings_save(const std::string& path, const Settings& s);
// The file's text with the values of s: lines that already say them, comments and lines the
// game does not know stay as they are; a key the text lacks is added with its explanation.
std::string settings_update_text(const std::string& old_text, const Settings& s);

// The whole start of a run: file, QUADRELLO_LANG, command line. Fills settings and
// stored_settings. Returns what the command line asked for.
CommandLine settings_start(int argc, const char* const* argv);
// At the end of a run: the window as the player left it goes into the stored settings, and
// the file is written when that changed anything.
void settings_remember_window(int width, int height, int x, int y, bool fullscreen);
void settings_finish();

} // namespace pc
