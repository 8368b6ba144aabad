/*
 * Reads the player's settings file, lays the environment and the command line over it for one run,
 * and writes the file back at the end. The table KEYS drives reading, writing and the warnings, so
 * the three agree on names and values. Two sets of values are kept: the ones in force and the ones
 * meant for the file. settings_start comes first, settings_remember_window may change the second
 * set, and settings_finish writes it while keeping the player's own lines and comments.
 */
#include "platform/settings/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

// The values in force for this run: the file's, with QUADRELLO_LANG and the command line's options
// laid over them.
Settings settings;
// The values meant for the file. Overrides do not reach them, so a run with --no-autosave does not
// turn autosave off in the file.
Settings stored_settings;

namespace {

// The file's text as it was read at start: the file is written at the end only when it would
// say something new (and the first run writes one).
bool file_was_read = false;
std::string file_text;
// A file that is there but could not be read, or is no regular file (a FIFO, a folder, a link
// to nothing), is never written over: it may hold what the player wrote. The reason, or empty.
std::string left_alone;

// Strips a carriage return too, so files with CRLF line ends read the same. Newlines stay, which
// settings_update_text counts on in its test for an empty file.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Changes ASCII letters only, whatever the locale. The length stays the same, so a position found
// in the result also fits the original string.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A whole decimal number, optionally negative, within [lo, hi].
bool parse_int(const std::string& s, int lo, int hi, int& out) {
    // Seven characters at most keep v far from overflowing. On failure out keeps its value, so a
    // caller may pass a field directly.
    if (s.empty() || s.size() > 7) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    // A minus sign alone is no number.
    if (i == s.size()) return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_bool(const std::string& s, bool& out) {
    const std::string v = lower(s);
    if (v == "on" || v == "yes" || v == "true" || v == "1") {
        out = true;
        return true;
    }
    if (v == "off" || v == "no" || v == "false" || v == "0") {
        out = false;
        return true;
    }
    return false;
}

// "W x H" or "WxH".
bool parse_pair(const std::string& s, char separator, int lo, int hi, int& a, int& b) {
    // Searching the lower-case copy lets 640X480 pass as well: the separator is found at 3, and
    // the halves are 640 and 480.
    const size_t at = lower(s).find(separator);
    if (at == std::string::npos) return false;
    // The first number may already be stored when the second one fails, so callers pass local
    // variables and copy them once both are good.
    return parse_int(trim(s.substr(0, at)), lo, hi, a) &&
           parse_int(trim(s.substr(at + 1)), lo, hi, b);
}

const char* on_off(bool v) { return v ? "on" : "off"; }

std::string xdg_folder(const char* variable, const char* fallback_under_home) {
    const char* v = std::getenv(variable);
    // Only an absolute path is taken from the variable; a relative or empty one falls back to the
    // folder under HOME.
    if (v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/" + fallback_under_home;
    return {};
}

void warn(const std::string& message) { std::fprintf(stderr, "QUADRELLO: %s\n", message.c_str()); }

} // namespace

bool settings_parse_language(const std::string& value, Language& out) {
    const std::string v = lower(trim(value));
    if (v == "de") out = Language::German;
    else if (v == "en") out = Language::English;
    else return false;
    return true;
}

namespace {

// ---- The keys of the file ------------------------------------------------------------------------
// Each key in one row: its name, the comment the written file puts above it, the values it
// takes (for the warning about a bad one, which ends with the default), how a value is read
// into Settings and written from it, and how its fields go back to their defaults after a bad
// value. A new setting is a field of Settings and a row here.
struct Key {
    const char* name;
    const char* comment;
    const char* accepted;
    bool (*parse)(const std::string& value, Settings& s); // false: a bad value
    // The text must read back through parse as the same value: same_value compares settings by
    // this text, and the file is rewritten with it.
    std::string (*format)(const Settings& s);
    // Needed because an earlier line with the same key may already have set the fields.
    void (*reset)(Settings& s);
};

// The field is a template argument, not a captured value, so each instance is a plain function
// that fits the pointers in Key.
template <bool Settings::*Field>
bool parse_flag(const std::string& value, Settings& s) {
    return parse_bool(value, s.*Field);
}
template <bool Settings::*Field>
std::string format_flag(const Settings& s) {
    return on_off(s.*Field);
}
template <bool Settings::*Field>
void reset_flag(Settings& s) {
    // The default comes from a fresh Settings, so it is stated in one place.
    s.*Field = Settings{}.*Field;
}
template <bool Settings::*Field>
constexpr Key flag_key(const char* name, const char* comment) {
    return {name, comment, "on or off", parse_flag<Field>, format_flag<Field>, reset_flag<Field>};
}

// The order here is the order of the keys in a newly written file. Names must be in lower case,
// because the readers lower a key before looking it up.
const Key KEYS[] = {
    {"window_size",
     "# The window's inner size in pixels, WIDTHxHEIGHT, or auto for the largest whole\n"
     "# multiple of 320x240 that fits the desktop.\n",
     "WIDTHxHEIGHT or auto",
     [](const std::string& value, Settings& s) {
         int w = 0, h = 0;
         // Zero stands for auto. The format function below tests the width alone, so both fields
         // are set together.
         if (lower(value) == "auto") w = h = 0;
         else if (!parse_pair(value, 'x', SETTINGS_MIN_WINDOW, SETTINGS_MAX_WINDOW, w, h))
             return false;
         s.window_width = w;
         s.window_height = h;
         return true;
     },
     [](const Settings& s) {
         return s.window_width > 0
                    ? std::to_string(s.window_width) + "x" + std::to_string(s.window_height)
                    : std::string("auto");
     },
     [](Settings& s) {
         s.window_width = Settings{}.window_width;
         s.window_height = Settings{}.window_height;
     }},
    {"window_position", "# Where the window opens on the desktop, X,Y, or centred.\n",
     "X,Y or centred",
     [](const std::string& value, Settings& s) {
         int x = 0, y = 0;
         // Both spellings are read, but only the first is written. The coordinates are left as
         // they are, since window_placed decides whether they count.
         if (lower(value) == "centred" || lower(value) == "centered") {
             s.window_placed = false;
             return true;
         }
         // The lower limit is negative, so positions left of or above the desktop's origin can be
         // kept.
         if (!parse_pair(value, ',', -SETTINGS_MAX_POSITION, SETTINGS_MAX_POSITION, x, y))
             return false;
         s.window_placed = true;
         s.window_x = x;
         s.window_y = y;
         return true;
     },
     [](const Settings& s) {
         return s.window_placed ? std::to_string(s.window_x) + "," + std::to_string(s.window_y)
                                : std::string("centred");
     },
     [](Settings& s) {
         s.window_placed = false;
         s.window_x = s.window_y = 0;
     }},
    flag_key<&Settings::fullscreen>(
        "fullscreen", "# Full screen (on) or a window (off). Alt+Enter switches while playing.\n"),
    {"scale", "# Open the window at 320x240 times this (1 to 8) instead of window_size, or auto.\n",
     "1 to 8 or auto",
     [](const std::string& value, Settings& s) {
         // Zero stands for auto and cannot be typed as a number, because the range starts at 1.
         if (lower(value) != "auto") return parse_int(value, 1, SETTINGS_MAX_SCALE, s.scale);
         s.scale = 0;
         return true;
     },
     [](const Settings& s) { return s.scale > 0 ? std::to_string(s.scale) : std::string("auto"); },
     [](Settings& s) { s.scale = Settings{}.scale; }},
    flag_key<&Settings::pause_when_unfocused>(
        "pause_when_unfocused", "# Pause the game while its window is not in front (on or off).\n"),
    flag_key<&Settings::autosave>(
        "autosave",
        "# Keep each player's progress under the name typed at the start, and go on from it at\n"
        "# the next start with that name (on or off).\n"),
    flag_key<&Settings::hold_finished_picture>(
        "hold_finished_picture",
        "# Keep the finished picture on screen until a click or a key, or 5 seconds (on or "
        "off).\n"),
    flag_key<&Settings::skip_seen_intro>(
        "skip_seen_intro", "# Once the intro was seen, a click or a key skips it (on or off).\n"),
    flag_key<&Settings::offer_last_name>(
        "offer_last_name", "# Offer the name typed last time; Enter keeps it (on or off).\n"),
    {"language", "# The language of the game's texts: de (German) or en (English).\n", "de or en",
     [](const std::string& value, Settings& s) {
         return settings_parse_language(value, s.language);
     },
     [](const Settings& s) { return std::string(s.language == Language::English ? "en" : "de"); },
     [](Settings& s) { s.language = Settings{}.language; }},
};

// The comparison is exact, so the caller lowers the name first. An unknown name gives nullptr.
const Key* find_key(const std::string& name) {
    for (const Key& k : KEYS)
        if (name == k.name) return &k;
    return nullptr;
}

} // namespace

Settings settings_parse(const std::string& text, std::vector<std::string>& warnings) {
    // Starts from the defaults, so a key the text lacks keeps its default. Lines apply in order,
    // and a later line for the same key wins.
    Settings s;
    size_t pos = 0;
    int line_number = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // On a last line without a newline this goes past the end of the text, which ends the
        // loop.
        pos = end + 1;
        ++line_number;
        const std::string where = "line " + std::to_string(line_number) + ": ";
        // A comment may start anywhere in a line, so a value cannot contain '#'.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = trim(line);
        if (line.empty()) continue;
        // The first '=' divides the line; further ones belong to the value.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            warnings.push_back(where + "not 'key = value', ignored");
            continue;
        }
        const std::string key = lower(trim(line.substr(0, eq)));
        const std::string value = trim(line.substr(eq + 1));
        const Key* k = find_key(key);
        if (!k) {
            // The cut to 40 characters keeps a long or broken line from flooding the message.
            warnings.push_back(where + "unknown setting '" + key.substr(0, 40) + "', ignored");
        } else if (!k->parse(value, s)) {
            warnings.push_back(where + key + " = '" + value.substr(0, 40) + "' is not " +
                               k->accepted + ", using " + k->format(Settings{}));
            // A bad line also undoes an earlier good one: after "scale = 3", the line "scale = x"
            // leaves the default scale, not 3.
            k->reset(s);
        }
    }
    return s;
}

std::string settings_format(const Settings& s) {
    std::string out =
        "# QUADRELLO settings. The game writes this file when it ends; edit it while the game\n"
        "# is not running. Lines are 'key = value', '#' starts a comment. A bad value is\n"
        "# reported when the game starts and its default is used instead.\n"
        "\n";
    for (const Key& k : KEYS) out += k.comment + std::string(k.name) + " = " + k.format(s) + "\n";
    return out;
}

const char* settings_help_text() {
    return "Usage: quadrello [OPTION]...\n"
           "A picture puzzle: restore each of the forty pictures by swapping its pieces.\n"
           "\n"
           "  --fullscreen    start in full screen\n"
           "  --window        start in a window\n"
           "  --scale N       open the window at 320x240 times N (1 to 8)\n"
           "  --lang de|en    the language of the game's texts (German or English)\n"
           "  --no-pause      keep running while the window is not in front\n"
           "  --no-autosave   do not keep the progress under the player's name\n"
           "  --pictures PATH play a folder of your own pictures (made into a pack by\n"
           "                  quadrello-pack) or a pack file (.qpack)\n"
           "  --my-pictures   play the pictures of your desktop's pictures folder\n"
           "  --help          show this help and end\n"
           "  --version       show the version and end\n"
           "\n"
           "Options override the settings file $XDG_CONFIG_HOME/quadrello/settings.conf\n"
           "(~/.config/quadrello/settings.conf) for one run; QUADRELLO_LANG=de|en sets the\n"
           "language too. Highscores and saved games are kept in $XDG_DATA_HOME/quadrello\n"
           "(~/.local/share/quadrello). Alt+Enter switches between window and full screen.\n";
}

CommandLine settings_apply_command_line(int argc, const char* const* argv, Settings& s) {
    CommandLine result;
    // Options apply from left to right, so of --fullscreen and --window the last one counts. Help,
    // version and an error return at once, and s keeps the changes made by the options before
    // them.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        // Fetches the value of the current option. The second form steps i forward, so the loop
        // does not take the value for an option of its own: in "--scale 3" it returns 3 and moves
        // past it. It returns false when nothing follows.
        auto value = [&](std::string& out) {
            // --scale N and --scale=N both work.
            if (const size_t eq = arg.find('='); eq != std::string::npos) {
                out = arg.substr(eq + 1);
                return true;
            }
            if (i + 1 >= argc || !argv[i + 1]) return false;
            out = argv[++i];
            return true;
        };
        // Without '=' this is the whole argument. Options that take no value are compared through
        // arg instead, so --window=1 is reported as unknown.
        const std::string name = arg.substr(0, arg.find('='));
        std::string v;
        if (arg == "--help" || arg == "-h") {
            result.action = CommandAction::Help;
            return result;
        } else if (arg == "--version") {
            result.action = CommandAction::Version;
            return result;
        } else if (arg == "--fullscreen") {
            s.fullscreen = true;
        } else if (arg == "--window") {
            s.fullscreen = false;
        } else if (arg == "--no-pause") {
            s.pause_when_unfocused = false;
        } else if (arg == "--no-autosave") {
            s.autosave = false;
        } else if (name == "--scale") {
            int n = 0;
            if (!value(v) || !parse_int(trim(v), 1, SETTINGS_MAX_SCALE, n)) {
                result.action = CommandAction::Error;
                result.message = "--scale needs a number from 1 to 8";
                return result;
            }
            s.scale = n;
        } else if (arg == "--my-pictures") {
            result.my_pictures = true;
        } else if (name == "--pictures") {
            // The second test catches "--pictures=", where a value is given but is empty.
            if (!value(v) || v.empty()) {
                result.action = CommandAction::Error;
                result.message = "--pictures needs a folder or a pack file";
                return result;
            }
            result.pictures = v;
        } else if (name == "--lang") {
            if (!value(v) || !settings_parse_language(v, s.language)) {
                result.action = CommandAction::Error;
                result.message = "--lang needs de or en";
                return result;
            }
        } else {
            result.action = CommandAction::Error;
            result.message = "unknown option '" + arg.substr(0, 60) + "'";
            return result;
        }
    }
    return result;
}

std::string settings_file_path() {
    const std::string folder = xdg_folder("XDG_CONFIG_HOME", ".config");
    if (folder.empty()) return {};
    return folder + "/quadrello/settings.conf";
}

void settings_load(const std::string& path) {
    // Clears what an earlier load left, so that each return below describes this path alone.
    stored_settings = Settings{};
    file_was_read = false;
    file_text.clear();
    left_alone.clear();
    if (path.empty()) return;
    // Without blocking: a FIFO in the file's place must not stop the game before its window.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, because later calls may change errno.
        const int error = errno;
        struct stat link {};
        // A missing file is the normal first run and leaves left_alone empty, so settings_finish
        // may create it. lstat does not follow links: if it finds something where open did not,
        // the path is a link whose target is missing.
        if (error != ENOENT) left_alone = std::strerror(error);
        else if (lstat(path.c_str(), &link) == 0) left_alone = "a link to nothing";
        if (!left_alone.empty()) warn("cannot read " + path + ": " + left_alone);
        return;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer is about the very file that is
    // read below.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        left_alone = "not a regular file";
        warn("cannot read " + path + ": " + left_alone + ", ignored");
        close(fd);
        return;
    }
    // A settings file is a few hundred bytes; anything past 64 KiB is not one.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it brought anything, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            left_alone = std::strerror(errno);
            warn("cannot read " + path + ": " + left_alone);
            close(fd);
            return;
        }
        if (n == 0 || text.size() >= 65536) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    // Set after reading ended without an error. The earlier returns leave it false, and
    // settings_finish then treats the file as new unless left_alone forbids writing.
    file_was_read = true;
    file_text = text;
    std::vector<std::string> warnings;
    stored_settings = settings_parse(text, warnings);
    for (const std::string& w : warnings) warn(path + " " + w);
}

namespace {

// Writes text to path atomically (temporary file, fsync, rename), making its folder. A link is
// followed, so that the file it points to is the one replaced and the link stays a link.
bool write_atomically(const std::string& path, const std::string& text) {
    if (path.empty()) return false;
    // Make the folders, one level at a time.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string dir = path.substr(0, at);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    std::string target = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) return false;
        target = resolved;
        std::free(resolved);
    }
    // The temporary file lies beside the target because rename replaces a file in one step only
    // within one file system. The process id keeps two running games from writing into the same
    // temporary file.
    const std::string temp = target + "." + std::to_string(getpid()) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < text.size()) {
        // write may take only part of the text, so done counts what has gone out and the loop goes
        // on from there.
        const ssize_t w = write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ok = false;
        else done += static_cast<size_t>(w);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the settings'
    // name on an empty or partial file.
    ok = ok && fsync(fd) == 0;
    // close stands first so that it runs even after a failure. An error it reports counts as a
    // failed write.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), target.c_str()) != 0) {
        // The old file is still untouched here, so only the temporary one has to go.
        unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a crash. The new file is already in
    // place, so a failure here is not reported.
    const std::string dir = target.substr(0, target.rfind('/'));
    const int dfd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// The documented file cut into one block a key: its comment lines and its own line.
struct KeyBlock {
    // line replaces a line the file already has, while block, with its explanation, is for keys
    // the file lacks.
    std::string key, block, line;
};
std::vector<KeyBlock> documented_blocks(const Settings& s) {
    std::vector<KeyBlock> blocks;
    for (const Key& k : KEYS) {
        const std::string line = std::string(k.name) + " = " + k.format(s);
        blocks.push_back({k.name, k.comment + line + "\n", line});
    }
    return blocks;
}

// Whether a and b say the same for this key: the file holds what format writes.
bool same_value(const std::string& key, const Settings& a, const Settings& b) {
    const Key* k = find_key(key);
    // Comparing the written form makes different spellings equal: yes and on both format as on. A
    // key outside the table counts as the same.
    return !k || k->format(a) == k->format(b);
}

} // namespace

std::string settings_update_text(const std::string& old_text, const Settings& s) {
    // A text of nothing but line breaks has no lines worth keeping, so it is replaced by the full
    // documented file.
    if (trim(old_text).find_first_not_of('\n') == std::string::npos) return settings_format(s);
    const std::vector<KeyBlock> blocks = documented_blocks(s);
    std::vector<bool> seen(blocks.size(), false);
    std::string out;
    size_t pos = 0;
    while (pos < old_text.size()) {
        size_t end = old_text.find('\n', pos);
        // Remembered so that a last line without a newline is copied without one.
        const bool has_newline = end != std::string::npos;
        if (!has_newline) end = old_text.size();
        const std::string line = old_text.substr(pos, end - pos);
        pos = end + 1;
        std::string replaced = line;
        const size_t hash = line.find('#');
        // Without '#', hash is npos and substr takes the whole line. A key that stands in a
        // comment is thus not taken for a setting.
        const std::string content = line.substr(0, hash);
        const size_t eq = content.find('=');
        if (eq != std::string::npos) {
            const std::string key = lower(trim(content.substr(0, eq)));
            // The loop has no early end for a repeated key's sake: every line that names the key
            // is checked by itself, so repeated lines end up with the same value.
            for (size_t i = 0; i < blocks.size(); ++i) {
                if (blocks[i].key != key) continue;
                seen[i] = true;
                // The line as it stands, alone: rewritten only when it says another value or
                // a bad one (whose default was in force).
                std::vector<std::string> bad;
                const Settings alone = settings_parse(content, bad);
                // A line that already says the right value keeps the player's spelling, so
                // "fullscreen = YES" stays while full screen is on.
                if (!bad.empty() || !same_value(key, alone, s)) {
                    replaced = blocks[i].line;
                    // The player's remark is kept behind the new value: with a scale of 3, "scale
                    // = 2 # big" becomes "scale = 3  # big".
                    if (hash != std::string::npos) replaced += "  " + line.substr(hash);
                }
            }
        }
        out += replaced;
        if (has_newline) out += "\n";
    }
    // Keys the file lacks join it at the end with their explanation.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (seen[i]) continue;
        // Ends an unfinished last line first, so that the new block does not run on from it.
        if (!out.empty() && out.back() != '\n') out += "\n";
        out += "\n" + blocks[i].block;
    }
    return out;
}

bool settings_save(const std::string& path, const Settings& s) {
    // Writes a fresh documented file; lines and remarks already in the file are not carried over,
    // unlike in settings_finish.
    return write_atomically(path, settings_format(s));
}

CommandLine settings_start(int argc, const char* const* argv) {
    settings_load(settings_file_path());
    // Copied before any override is applied, which keeps the overrides out of stored_settings.
    settings = stored_settings;
    if (const char* lang = std::getenv("QUADRELLO_LANG"); lang && lang[0]) {
        // A bad value leaves the file's language in force. The command line is read afterwards, so
        // --lang wins over this variable.
        if (!settings_parse_language(lang, settings.language))
            warn(std::string("QUADRELLO_LANG='") + lang + "' is not de or en, ignored");
    }
    return settings_apply_command_line(argc, argv, settings);
}

void settings_remember_window(int width, int height, int x, int y, bool fullscreen) {
    // Width and height are taken together or not at all, so a size outside the limits leaves the
    // earlier pair. The limits match those of the parser, so what is stored can be read back.
    if (width >= SETTINGS_MIN_WINDOW && height >= SETTINGS_MIN_WINDOW &&
        width <= SETTINGS_MAX_WINDOW && height <= SETTINGS_MAX_WINDOW) {
        stored_settings.window_width = width;
        stored_settings.window_height = height;
    }
    // Checked apart from the size: a window with an unusable size can still have its position
    // kept.
    if (x >= -SETTINGS_MAX_POSITION && x <= SETTINGS_MAX_POSITION && y >= -SETTINGS_MAX_POSITION &&
        y <= SETTINGS_MAX_POSITION) {
        stored_settings.window_placed = true;
        stored_settings.window_x = x;
        stored_settings.window_y = y;
    }
    stored_settings.fullscreen = fullscreen;
}

void settings_finish() {
    const std::string path = settings_file_path();
    if (path.empty()) return;
    // left_alone was set by settings_load and names the reason, which is repeated here because the
    // player's changes are lost for the next start.
    if (!left_alone.empty()) {
        warn("the settings are not written to " + path + " (" + left_alone +
             "): it is left as it is");
        return;
    }
    // The player's own lines stay: only the values that changed are rewritten.
    const std::string text = file_was_read ? settings_update_text(file_text, stored_settings)
                                           : settings_format(stored_settings);
    // Nothing new to say, so the file and its modification time stay as they are.
    if (file_was_read && text == file_text) return;
    if (!write_atomically(path, text)) {
        warn("cannot write the settings to " + path + " (they are not kept)");
        return;
    }
    // From now on the written text is what the file holds, so another call without changes writes
    // nothing.
    file_was_read = true;
    file_text = text;
}

} // namespace pc
