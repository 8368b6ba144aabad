/*
 * Checks the settings at three levels: the text of the file, the command-line options laid over a
 * Settings value, and the file's whole life on disk from settings_start to settings_finish. The
 * text and option tests work on local values and share nothing. The file tests go through two
 * globals, pc::settings for what is in force in this run and pc::stored_settings for what belongs
 * in the file, so settings_start has to run before either is read. Their fixture points
 * XDG_CONFIG_HOME at a new temporary folder, which keeps the player's real settings out of reach.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/settings/settings.h"

namespace fs = std::filesystem;

namespace {

// Values away from the defaults. A key that the formatter dropped or the parser ignored would come
// back as its default, and a round trip of pc::Settings{} alone could not show that.
pc::Settings odd_settings() {
    pc::Settings s;
    s.window_width = 1000;
    s.window_height = 777;
    s.window_placed = true;
    // A window on a monitor to the left of the main one has a negative position, so the sign must
    // survive the file.
    s.window_x = -40;
    s.window_y = 1200;
    s.fullscreen = true;
    s.scale = 3;
    s.pause_when_unfocused = false;
    s.autosave = false;
    s.language = pc::Language::English;
    // Two of the three play comforts off, so that a mix-up of their keys shows.
    s.hold_finished_picture = false;
    s.offer_last_name = false;
    return s;
}

TEST(Settings, RoundTripThroughTheFileText) {
    // The defaults take the trip too, since some have a spelling of their own: scale 0 stands in
    // the file as "auto".
    for (const pc::Settings& s : {pc::Settings{}, odd_settings()}) {
        std::vector<std::string> warnings;
        EXPECT_EQ(pc::settings_parse(pc::settings_format(s), warnings), s);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

TEST(Settings, AnEmptyFileAndCommentsGiveTheDefaults) {
    std::vector<std::string> warnings;
    EXPECT_EQ(pc::settings_parse("", warnings), pc::Settings{});
    // The last line would turn fullscreen on if the # were overlooked, and the result would then
    // differ from the defaults.
    EXPECT_EQ(pc::settings_parse("# nothing\n\n   \t\n# fullscreen = on\n", warnings),
              pc::Settings{});
    EXPECT_TRUE(warnings.empty());
}

TEST(Settings, HandWrittenSpellingsAreAccepted) {
    std::vector<std::string> warnings;
    // Covers letter case in keys and values, blanks around the = and inside a pair, a comment
    // behind a value and the carriage return of a Windows line end. YES and false stand beside the
    // usual on and off.
    const pc::Settings s = pc::settings_parse("  FullScreen=YES  # big\r\n"
                                              "window_size = 800 x 600\n"
                                              "window_position = 10 , 20\n"
                                              "language=EN\n"
                                              "autosave = false\n",
                                              warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.window_width, 800);
    EXPECT_EQ(s.window_height, 600);
    // No key of its own sets this: a readable window_position is what marks the window as placed.
    EXPECT_TRUE(s.window_placed);
    EXPECT_EQ(s.window_x, 10);
    EXPECT_EQ(s.window_y, 20);
    EXPECT_EQ(s.language, pc::Language::English);
    EXPECT_FALSE(s.autosave);
}

// Each damaged file warns once for the bad line, which names its line, and keeps every
// other setting it holds; the bad one gets its default.
TEST(Settings, DamagedFilesWarnAndFallBackToTheDefaults) {
    // warning_part is the key name for a bad value, or a piece of the message when the line has no
    // known key. The autosave expectation below also depends on it, so its spelling matters.
    struct Case {
        const char* text;
        const char* warning_part;
    };
    // The scales sit on both sides of the range 1 to 8, and the twenty-digit one does not even fit
    // 64 bits. Pairs must be two plain whole numbers: no exponent, no third part, no negative
    // size. A line with an = but a strange or empty key counts as unknown, and only a line without
    // any = gets the "key = value" message.
    const Case cases[] = {
        {"scale = 9\n", "scale"},
        {"scale = 0\n", "scale"},
        {"scale = -2\n", "scale"},
        {"scale = three\n", "scale"},
        {"scale = 99999999999999999999\n", "scale"},
        {"fullscreen = maybe\n", "fullscreen"},
        {"fullscreen =\n", "fullscreen"},
        {"window_size = 10x10\n", "window_size"},
        {"window_size = 800\n", "window_size"},
        {"window_size = 800x-600\n", "window_size"},
        {"window_size = 1e3x600\n", "window_size"},
        {"window_size = 99999x600\n", "window_size"},
        {"window_position = here\n", "window_position"},
        {"window_position = 1,2,3\n", "window_position"},
        {"window_position = 70000,0\n", "window_position"},
        {"pause_when_unfocused = 2\n", "pause_when_unfocused"},
        {"autosave = ja\n", "autosave"},
        {"language = fr\n", "language"},
        {"colour = blue\n", "unknown"},
        {"just some words\n", "key = value"},
        {"\x01\x02\xff\xfe = \x80\n", "unknown"},
        {"= on\n", "unknown"},
    };
    for (const Case& c : cases) {
        // A good setting before and after the bad line survives it.
        const std::string text = std::string("autosave = off\n") + c.text + "language = en\n";
        std::vector<std::string> warnings;
        const pc::Settings s = pc::settings_parse(text, warnings);
        SCOPED_TRACE(c.text);
        // An ASSERT, because the checks below index warnings[0].
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("line 2"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.warning_part), std::string::npos) << warnings[0];
        pc::Settings expected;
        // A bad value of a setting the file gave before gives that setting its default.
        expected.autosave = std::string(c.warning_part) == "autosave";
        expected.language = pc::Language::English;
        // Comparing the whole struct also catches a half-accepted value: "800x-600" must not leave
        // a width of 800 behind.
        EXPECT_EQ(s, expected);
    }
}

TEST(Settings, BinaryGarbageNeverBreaksTheParser) {
    std::string junk;
    // A fixed start value gives the same junk on every run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition.
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        junk += static_cast<char>(x >> 24);
        // Pure noise would rarely get past the search for an =. This ends the current junk as the
        // key of an "= on" line and opens a scale line whose value is the next stretch of noise,
        // 207 times in all.
        if (i % 97 == 0) junk += "= on\nscale=";
    }
    std::vector<std::string> warnings;
    const pc::Settings s = pc::settings_parse(junk, warnings);
    EXPECT_FALSE(warnings.empty());
    // Some noise might happen to read as a valid scale, so only the range is checked, where 0
    // means auto.
    EXPECT_GE(s.scale, 0);
    EXPECT_LE(s.scale, pc::SETTINGS_MAX_SCALE);
}

// The program started with args after its name.
pc::CommandLine apply_args(const std::vector<const char*>& args, pc::Settings& s) {
    // The first entry is the program's name, which is not an option; with no args the count is 1.
    std::vector<const char*> argv{"quadrello"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Unlike the argv of main, this array has no null pointer at its end, so the count is the only
    // limit the parser may rely on.
    return pc::settings_apply_command_line(static_cast<int>(argv.size()), argv.data(), s);
}

TEST(Settings, CommandLineOverrides) {
    struct Case {
        std::vector<const char*> args;
        pc::CommandAction action;
        bool fullscreen;
        int scale;
        bool pause;
        bool autosave;
        pc::Language language;
    };
    using A = pc::CommandAction;
    using L = pc::Language;
    // Options apply from left to right: the later of --fullscreen and --window wins, and what came
    // before --help stays applied. A value may follow as its own word or after an =. Scale 0 is
    // refused here although it is the default's inner value, and a refused value leaves the
    // setting as it was. A bare word such as a file name is an error too.
    const Case cases[] = {
        {{}, A::Run, false, 0, true, true, L::German},
        {{"--fullscreen"}, A::Run, true, 0, true, true, L::German},
        {{"--fullscreen", "--window"}, A::Run, false, 0, true, true, L::German},
        {{"--scale", "2"}, A::Run, false, 2, true, true, L::German},
        {{"--scale=8"}, A::Run, false, 8, true, true, L::German},
        {{"--lang", "en", "--no-pause", "--no-autosave"},
         A::Run,
         false,
         0,
         false,
         false,
         L::English},
        {{"--lang=de"}, A::Run, false, 0, true, true, L::German},
        {{"--scale", "0"}, A::Error, false, 0, true, true, L::German},
        {{"--scale", "9"}, A::Error, false, 0, true, true, L::German},
        {{"--scale"}, A::Error, false, 0, true, true, L::German},
        {{"--lang", "fr"}, A::Error, false, 0, true, true, L::German},
        {{"--frobnicate"}, A::Error, false, 0, true, true, L::German},
        {{"PUZ.001"}, A::Error, false, 0, true, true, L::German},
        {{"--fullscreen", "--help"}, A::Help, true, 0, true, true, L::German},
        {{"--version"}, A::Version, false, 0, true, true, L::German},
    };
    for (const Case& c : cases) {
        pc::Settings s;
        const pc::CommandLine cl = apply_args(c.args, s);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(cl.action, c.action);
        // A message comes with an error and with nothing else; help and version leave it empty.
        EXPECT_EQ(cl.action == A::Error, !cl.message.empty());
        EXPECT_EQ(s.fullscreen, c.fullscreen);
        EXPECT_EQ(s.scale, c.scale);
        EXPECT_EQ(s.pause_when_unfocused, c.pause);
        EXPECT_EQ(s.autosave, c.autosave);
        EXPECT_EQ(s.language, c.language);
    }
}

TEST(Settings, PicturesTakeAFolderOrAFile) {
    struct Case {
        std::vector<const char*> args;
        pc::CommandAction action;
        std::string pictures;
    };
    // The path is returned in the CommandLine and is no part of Settings. Everything after the =
    // belongs to it, blanks included. A missing path and an empty one are both errors, so an empty
    // string after Run can only mean that the option was not given.
    const std::vector<Case> cases = {
        {{"--pictures", "Holiday"}, pc::CommandAction::Run, "Holiday"},
        {{"--pictures=a b.qpack", "--window"}, pc::CommandAction::Run, "a b.qpack"},
        {{"--pictures"}, pc::CommandAction::Error, ""},
        {{"--pictures="}, pc::CommandAction::Error, ""},
    };
    for (const Case& c : cases) {
        pc::Settings s;
        const pc::CommandLine cl = apply_args(c.args, s);
        EXPECT_EQ(cl.action, c.action) << c.args[0];
        EXPECT_EQ(cl.pictures, c.pictures) << c.args[0];
    }
}

TEST(Settings, HelpListsEveryOption) {
    const std::string help = pc::settings_help_text();
    // The options are searched together with their placeholders, so a help text that names --scale
    // without its N fails.
    for (const char* option :
         {"--fullscreen", "--window", "--scale N", "--lang de|en", "--no-pause", "--no-autosave",
          "--pictures PATH", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Gives each test an empty configuration folder of its own and puts XDG_CONFIG_HOME back
// afterwards.
class SettingsFile : public ::testing::Test {
  protected:
    fs::path dir;
    std::string old_config;
    // Tells a variable that was unset from one that was set but empty; old_config is empty in both
    // cases.
    bool had_config = false;
    void SetUp() override {
        // mkdtemp writes the final name over the six X, so this must be a writable array and not a
        // pointer to a literal.
        char templ[] = "/tmp/quadrello-settings-XXXXXX";
        dir = mkdtemp(templ);
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) {
            had_config = true;
            old_config = c;
        }
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        // This variable overrides the language. One left by the shell, or by an earlier test in
        // this process, would spoil the checks against the defaults.
        unsetenv("QUADRELLO_LANG");
    }
    void TearDown() override {
        if (had_config) setenv("XDG_CONFIG_HOME", old_config.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir);
    }
    // Where the game looks under XDG_CONFIG_HOME. SetUp does not make the quadrello folder: a save
    // has to create it, and tests that plant a file make it first.
    fs::path file() const { return dir / "quadrello" / "settings.conf"; }
    std::string text() const {
        std::ifstream f(file());
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(SettingsFile, NoFileNoOptionsIsTheDefaultAndTheEndWritesTheWindow) {
    const char* argv[] = {"quadrello"};
    EXPECT_EQ(pc::settings_start(1, argv).action, pc::CommandAction::Run);
    EXPECT_EQ(pc::settings, pc::Settings{});
    EXPECT_EQ(pc::settings_file_path(), file().string());
    // Only remembers the window; the file is written by settings_finish. The last argument is the
    // fullscreen state.
    pc::settings_remember_window(960, 720, 50, 60, false);
    pc::settings_finish();
    ASSERT_TRUE(fs::exists(file()));
    std::vector<std::string> warnings;
    const pc::Settings back = pc::settings_parse(text(), warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(back.window_width, 960);
    EXPECT_EQ(back.window_height, 720);
    EXPECT_TRUE(back.window_placed);
    EXPECT_EQ(back.window_x, 50);
    // No temporary file stays behind.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir / "quadrello")) entries += !e.is_directory();
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFile, OneRunOptionsAreNotWrittenBackAndTheEnvironmentSetsTheLanguage) {
    pc::Settings s;
    s.scale = 2;
    // The folder does not exist yet, so this also shows that a save creates it.
    ASSERT_TRUE(pc::settings_save(file().string(), s));
    setenv("QUADRELLO_LANG", "en", 1);
    const char* argv[] = {"quadrello", "--scale", "4", "--no-autosave"};
    EXPECT_EQ(pc::settings_start(4, argv).action, pc::CommandAction::Run);
    EXPECT_EQ(pc::settings.scale, 4);
    EXPECT_FALSE(pc::settings.autosave);
    EXPECT_EQ(pc::settings.language, pc::Language::English);
    // The two globals part here: scale 4 is in force for this run while the stored value stays 2.
    EXPECT_EQ(pc::stored_settings, s);
    // Nothing changed in what the file holds: it is left alone.
    const auto before = fs::last_write_time(file());
    const std::string old_text = text();
    pc::settings_finish();
    EXPECT_EQ(text(), old_text);
    // A rewrite with the same text would pass the comparison above; the write time gives it away.
    EXPECT_EQ(fs::last_write_time(file()), before);

    // The command line wins over the environment.
    const char* argv2[] = {"quadrello", "--lang", "de"};
    // QUADRELLO_LANG still says en, so German shows that the option is applied after the
    // environment.
    pc::settings_start(3, argv2);
    EXPECT_EQ(pc::settings.language, pc::Language::German);
}

// A bad value is mended to the one in force; a line the game does not know stays.
TEST_F(SettingsFile, ADamagedFileIsMendedAtTheEnd) {
    fs::create_directories(dir / "quadrello");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the start reads it. The \x02 escape ends only because g is no hex digit; a letter
    // from a to f there would be drawn into it.
    std::ofstream(file()) << "scale = 12\nfullscreen = on\n\x01\x02garbage\n";
    const char* argv[] = {"quadrello"};
    pc::settings_start(1, argv);
    EXPECT_EQ(pc::settings.scale, 0);
    EXPECT_TRUE(pc::settings.fullscreen);
    pc::settings_finish();
    std::vector<std::string> warnings;
    const pc::Settings back = pc::settings_parse(text(), warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("line 3: not 'key = value'"), std::string::npos) << warnings[0];
    // rfind with position 0 tests for a prefix. The rest is left open because settings the file
    // lacked are added below.
    EXPECT_EQ(text().rfind("scale = auto\nfullscreen = on\n\x01\x02garbage\n", 0), 0u) << text();
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.scale, 0);
}

TEST_F(SettingsFile, ARewriteKeepsThePlayersLinesAndChangesOnlyWhatChanged) {
    fs::create_directories(dir / "quadrello");
    const std::string mine = "# my settings, by hand\n"
                             "autosave = off   # the kids share the folder\n"
                             "window_size = 640x480\n"
                             "colour_theme = dark\n"
                             "\n"
                             "language = en\n";
    std::ofstream(file()) << mine;
    const char* argv[] = {"quadrello", "--lang", "de"}; // one run's option stays out of the file
    pc::settings_start(3, argv);
    EXPECT_FALSE(pc::settings.autosave);
    pc::settings_remember_window(960, 720, 10, 20, false);
    pc::settings_finish();
    const std::string after = text();
    // Of the six lines only window_size may differ, and the remark behind autosave stays in place.
    // The language stays en although this run used de.
    EXPECT_EQ(after.rfind("# my settings, by hand\n"
                          "autosave = off   # the kids share the folder\n"
                          "window_size = 960x720\n"
                          "colour_theme = dark\n"
                          "\n"
                          "language = en\n",
                          0),
              0u)
        << after;
    // What the file lacked joins it with its explanation.
    EXPECT_NE(after.find("\n# Where the window opens on the desktop, X,Y, or centred.\n"
                         "window_position = 10,20\n"),
              std::string::npos)
        << after;
    std::vector<std::string> warnings;
    const pc::Settings back = pc::settings_parse(after, warnings);
    EXPECT_EQ(warnings.size(), 1u); // colour_theme, as at the start
    EXPECT_EQ(back, pc::stored_settings);
}

// A file the game cannot read, or that is no regular file, is left as it is at the end, and a
// FIFO never blocks the start. A link is followed: the file it points to is the one updated.
TEST_F(SettingsFile, WhatCannotBeReadIsLeftAloneAndALinkStaysALink) {
    fs::create_directories(dir / "quadrello");
    const fs::path elsewhere = dir / "elsewhere.conf";
    // plant puts one kind of obstacle at the settings path, which must be free when it is called.
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file().c_str(), 0644), 0); }},
        {"a folder", [&] { fs::create_directory(file()); }},
        {"a link to nothing", [&] { fs::create_symlink(dir / "nothing.conf", file()); }},
        {"a file no one may read",
         [&] {
             std::ofstream(file()) << "autosave = off\n";
             fs::permissions(file(), fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        // Root can read a file whatever its permissions say, so this case cannot be set up there.
        if (std::string(c.what) == "a file no one may read" && geteuid() == 0) continue;
        c.plant();
        // symlink_status looks at the link itself; status would follow it and report on the
        // target.
        const auto type = fs::symlink_status(file()).type();
        // Opening a FIFO for reading waits for a writer, and none ever comes. The alarm signal
        // ends the process by default, and alarm(0) below cancels it.
        alarm(10); // a start that blocks ends the test here
        const char* argv[] = {"quadrello"};
        pc::settings_start(1, argv);
        alarm(0);
        // Gives settings_finish a change to write. Without one it would leave the file alone
        // anyway and the case would prove nothing.
        pc::settings_remember_window(960, 720, 10, 20, true);
        pc::settings_finish();
        EXPECT_EQ(fs::symlink_status(file()).type(), type) << c.what;
        // Writing through the dangling link would create its target.
        EXPECT_FALSE(fs::exists(dir / "nothing.conf")) << c.what;
        // Removes a file, a folder or the link alone, and frees the path for the next case.
        fs::remove_all(file());
    }

    std::ofstream(elsewhere) << "# kept elsewhere\nautosave = off\n";
    fs::create_symlink(elsewhere, file());
    const char* argv[] = {"quadrello"};
    pc::settings_start(1, argv);
    EXPECT_FALSE(pc::settings.autosave);
    pc::settings_remember_window(960, 720, 10, 20, true);
    pc::settings_finish();
    // A save that moved a new file over this path would have replaced the link with a regular
    // file.
    EXPECT_TRUE(fs::is_symlink(file()));
    std::ifstream f(elsewhere);
    std::ostringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str().rfind("# kept elsewhere\nautosave = off\n", 0), 0u) << s.str();
    EXPECT_NE(s.str().find("fullscreen = on"), std::string::npos) << s.str();
}

TEST_F(SettingsFile, AnUnwritableFolderKeepsNothingAndBreaksNothing) {
    // A file where the folder should be: the save fails, the old file stays.
    std::ofstream(dir / "quadrello") << "not a folder";
    EXPECT_FALSE(pc::settings_save(file().string(), pc::Settings{}));
    // The length of "not a folder": the failed save has neither replaced nor cut the file.
    EXPECT_EQ(fs::file_size(dir / "quadrello"), 12u);
    const char* argv[] = {"quadrello"};
    EXPECT_EQ(pc::settings_start(1, argv).action, pc::CommandAction::Run);
    EXPECT_EQ(pc::settings, pc::Settings{});
    pc::settings_finish(); // warns, nothing more
}

} // namespace
