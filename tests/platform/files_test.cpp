/*
 * Runs the DOS file layer on real folders made for each test under /tmp. The tests plant and
 * inspect files directly on the host with put and get, and compare that with what the layer opens,
 * writes, lists or refuses. One fixture moves the process into its folder and uses relative names;
 * the other hands the layer a data folder and a player's folder. Both the working directory and
 * the layer's choice of folders belong to the whole process, so each fixture puts its own back.
 * The rest covers the lock between processes and the search for the data folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/dos_names.h"
#include "platform/machine/player_folder.h"
#include "platform/settings/folders.h"
#include "tests/support/fresh_state.h"

namespace fs = std::filesystem;

namespace {

// A host file written and read directly, and a DOS file read whole through the file layer.
void put(const fs::path& path, const std::string& content) {
    // The unnamed stream is destroyed at the end of the statement, so the content is on the host
    // before the layer looks for it.
    std::ofstream(path, std::ios::binary) << content;
}
std::string get(const fs::path& path) {
    // A missing file gives an empty string just as an empty one does, so absence has to be tested
    // with fs::exists.
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
std::string read_all(const char* name) {
    const pc::FileHandle h = pc::file_open_read(name);
    if (h == pc::NO_FILE) return "<none>";
    std::string s(static_cast<size_t>(pc::file_length(h)), '\0');
    pc::file_read(h, s.data(), static_cast<uint32_t>(s.size()));
    pc::file_close(h);
    return s;
}

class Files : public ::testing::Test {
  protected:
    fs::path old_dir;
    fs::path dir;
    void SetUp() override {
        old_dir = fs::current_path();
        // mkdtemp writes the final name over the X's, so the template must be a writable array and
        // not a literal.
        char templ[] = "/tmp/quadrello-files-XXXXXX";
        dir = mkdtemp(templ);
        fs::current_path(dir);
        testsupport::reset_program_state();
    }
    void TearDown() override {
        // Closes what a failed ASSERT left open, then steps out of the folder before it is
        // deleted.
        pc::files_close_all();
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
};

TEST_F(Files, OpenMatchesNamesWithoutRegardToCase) {
    put("PUZ.001", "upper");
    // Stored in lower case, so on a host that tells case apart the exact name SAVE1.PGS would not
    // be found.
    put("save1.pgs", "lower");
    EXPECT_EQ(read_all("puz.001"), "upper");
    EXPECT_EQ(read_all("PUZ.001"), "upper");
    EXPECT_EQ(read_all("SAVE1.PGS"), "lower");
    EXPECT_TRUE(pc::file_exists("Save1.Pgs"));
    EXPECT_FALSE(pc::file_exists("MISSING.PGS"));
    EXPECT_EQ(read_all("MISSING.PGS"), "<none>");
}

TEST_F(Files, NamesThatAreNotPlainDosNamesOpenNothing) {
    fs::create_directory("SUB");
    // This file and the next do exist, so their refusal below comes from the name: one holds a
    // slash, the other has 11 characters before the dot where 8 are allowed.
    put("SUB/X.PGS", "inside");
    put("TOOLONGNAME.PGS", "long");
    EXPECT_EQ(pc::file_open_read("SUB/X.PGS"), pc::NO_FILE);
    EXPECT_EQ(pc::file_open_read("../X.PGS"), pc::NO_FILE);
    EXPECT_EQ(pc::file_open_read("TOOLONGNAME.PGS"), pc::NO_FILE);
    EXPECT_EQ(pc::file_open_read("SUB"), pc::NO_FILE); // a directory is not a file
    EXPECT_EQ(pc::file_create("SUB/Y.PGS"), pc::NO_FILE);
}

TEST_F(Files, WritesCreateUpperCaseNamesAndReplaceOnlyOnClose) {
    put("GAME.PGS", "old contents");
    const pc::FileHandle h = pc::file_create("game.pgs");
    ASSERT_NE(h, pc::NO_FILE);
    EXPECT_EQ(pc::file_write(h, "new", 3), 3u);
    // Until the close the old file stands whole: a crash here loses nothing.
    EXPECT_EQ(get("GAME.PGS"), "old contents");
    pc::file_close(h);
    EXPECT_EQ(get("GAME.PGS"), "new");
    // No temporary file is left behind, and the new file has the upper-case name.
    int entries = 0;
    // The iterator leaves out . and .. but does report names with a leading dot, so a forgotten
    // temporary file would be counted.
    for (const auto& e : fs::directory_iterator(".")) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "GAME.PGS");
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(Files, SeekLengthAndShortReads) {
    put("A.BIN", "0123456789");
    const pc::FileHandle h = pc::file_open_read("A.BIN");
    ASSERT_NE(h, pc::NO_FILE);
    EXPECT_EQ(pc::file_length(h), 10);
    EXPECT_TRUE(pc::file_seek(h, 7));
    // From offset 7 of 10 only three bytes are left. The x's show that a short read leaves the
    // rest of the buffer as it was.
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(pc::file_read(h, buf, 7), 3u);
    EXPECT_EQ(std::string(buf, 7), "789xxxx");
    // Seeking past the end succeeds; it is the read there that reports the end, with 0 bytes.
    EXPECT_TRUE(pc::file_seek(h, 100));
    EXPECT_EQ(pc::file_read(h, buf, 4), 0u);
    pc::file_close(h);
}

// Only two entries qualify: b.pgs, reported in upper case, and A.PGS. The others fail by
// extension, by a name of 10 characters, by a leading dot, by being a folder, and by being a link,
// even one to a regular file.
TEST_F(Files, DirectorySearchListsSortedRegularDosFilesOnly) {
    put("b.pgs", "");
    put("A.PGS", "");
    put("C.TXT", "");
    put("LONGERNAME.PGS", "");
    put(".D.PGS", "");
    fs::create_directory("E.PGS");
    fs::create_symlink("A.PGS", "F.PGS");
    std::vector<std::string> names;
    char name[13];
    // find_next gets only the buffer, so the mask and the position are kept inside the layer
    // between calls.
    for (bool more = pc::find_first("*.PGS", name); more; more = pc::find_next(name))
        names.emplace_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.PGS", "B.PGS"}));
    EXPECT_FALSE(pc::find_first("*.XYZ", name));
}

// The names the writes use for their temporary files, and nothing else, count as stale ones.
TEST_F(Files, TemporaryNamesAreRecognisedExactly) {
    // While this file is open for writing its temporary file is the folder's sole entry, which
    // lets the test check a name the layer really made.
    const pc::FileHandle h = pc::file_create("k2.pgs");
    ASSERT_NE(h, pc::NO_FILE);
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator("."))
        hidden.push_back(e.path().filename().string());
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(pc::is_stale_temp_name(hidden[0].c_str())) << hidden[0];
    pc::file_close(h);
    for (const char* name : {".PUZHIGH.DAT.1.tmp", ".PUZH.40.4294967295.tmp", ".A.7.tmp"})
        EXPECT_TRUE(pc::is_stale_temp_name(name)) << name;
    // Each breaks the pattern of a dot, an upper-case 8.3 name, a dot, a decimal number and .tmp:
    // for instance no leading dot, no digits, a letter among the digits, nine characters in the
    // name, or eleven digits where ten pass above.
    for (const char* name :
         {"PUZHIGH.DAT.1.tmp", ".puzhigh.dat.1.tmp", ".PUZHIGH.DAT..tmp", ".PUZHIGH.DAT.1x.tmp",
          ".PUZHIGH.DAT.1.tmp~", ".PUZHIGH.DAT.1.TMP", "..1.tmp", ".1.tmp", ".tmp",
          ".NINECHARS.PGS.1.tmp", ".A.PGS.12345678901.tmp", ".A/B.1.tmp", ""})
        EXPECT_FALSE(pc::is_stale_temp_name(name)) << name;
}

// The folder lock is held per process: another process cannot take it until this one lets go.
TEST_F(Files, TheFolderLockRefusesASecondProcess) {
    // True only if a forked child could take the lock. The child leaves by _exit, so it neither
    // carries on with the tests nor flushes output buffers copied from the parent. A child that
    // dies by a signal counts as refused.
    auto other_process_gets_it = [] {
        const pid_t child = fork();
        if (child == 0) {
            pc::folder_unlock(); // the parent's lock, inherited: forget it and ask afresh
            _exit(pc::folder_lock() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_TRUE(pc::folder_lock());
    // Taking the lock again is not counted: after these two calls the single folder_unlock below
    // is enough for the child to get it.
    EXPECT_TRUE(pc::folder_lock()); // this process already holds it
    EXPECT_FALSE(other_process_gets_it());
    pc::folder_unlock();
    EXPECT_TRUE(other_process_gets_it());

    // Whatever takes the lock file's name, the folder stays locked.
    struct Planted {
        const char* what;
        std::function<void()> plant;
    };
    const Planted planted[] = {
        {"a folder", [] { fs::create_directory(pc::FOLDER_LOCK_NAME); }},
        {"a dangling link", [] { fs::create_symlink("/nonexistent/lock", pc::FOLDER_LOCK_NAME); }},
        {"a link to a folder", [] { fs::create_directory_symlink("/", pc::FOLDER_LOCK_NAME); }},
    };
    for (const Planted& p : planted) {
        // Clears the lock file left by the round before, since create_symlink throws if the name
        // is taken. fs::remove accepts a missing name and deletes a link itself, not its target.
        fs::remove(pc::FOLDER_LOCK_NAME);
        p.plant();
        ASSERT_TRUE(pc::folder_lock()) << p.what;
        EXPECT_FALSE(other_process_gets_it()) << p.what;
        pc::folder_unlock();
        EXPECT_TRUE(other_process_gets_it()) << p.what;
        fs::remove(pc::FOLDER_LOCK_NAME);
    }
}

} // namespace

namespace {

// The installed arrangement: data read in place, the player's files in a folder of their own.
class TwoFolders : public ::testing::Test {
  protected:
    fs::path data, player;
    void SetUp() override {
        char d[] = "/tmp/quadrello-data-XXXXXX";
        char p[] = "/tmp/quadrello-player-XXXXXX";
        data = mkdtemp(d);
        player = mkdtemp(p);
        pc::headless_start(0);
        // A fatal failure in SetUp skips the test body, so no test runs on folders the layer
        // refused; TearDown still runs.
        ASSERT_TRUE(pc::files_use_folders(data.c_str(), player.c_str()));
    }
    void TearDown() override {
        pc::files_close_all();
        // The layer keeps its folders beyond this fixture, so they are reset before the two are
        // deleted; otherwise a later test could be looking in folders that are gone.
        pc::files_use_folders(nullptr, "");
        fs::remove_all(data);
        fs::remove_all(player);
    }
    // Reports only whether file_create accepted the name. The file is closed before returning
    // because the content takes its final name at the close.
    static bool write(const char* name, const std::string& content) {
        const pc::FileHandle h = pc::file_create(name);
        if (h == pc::NO_FILE) return false;
        pc::file_write(h, content.data(), static_cast<uint32_t>(content.size()));
        pc::file_close(h);
        return true;
    }
    static std::vector<std::string> listing(const char* mask) {
        std::vector<std::string> names;
        char name[13];
        for (bool more = pc::find_first(mask, name); more; more = pc::find_next(name))
            names.emplace_back(name);
        return names;
    }
};

TEST_F(TwoFolders, DataNamesComeFromTheDataFolderEvenWhenAnOldCopyLies) {
    put(data / "PUZ.001", "new data");
    // Stored in lower case and read as C_Z88.FNT below: the data folder is searched without regard
    // to case too.
    put(data / "c_z88.fnt", "font");
    // What an older play.sh left in the player's folder: copies of the data, and the
    // player's own files.
    put(player / "PUZ.001", "stale copy");
    put(player / "PUZHIGH.DAT", "scores");
    put(player / "SIEG.PGS", "saved");
    EXPECT_EQ(read_all("puz.001"), "new data");
    EXPECT_EQ(read_all("C_Z88.FNT"), "font");
    EXPECT_EQ(read_all("PUZHIGH.DAT"), "scores");
    EXPECT_EQ(read_all("sieg.pgs"), "saved");
    EXPECT_TRUE(pc::file_exists("PUZ.001"));
    EXPECT_TRUE(pc::file_exists("SIEG.PGS"));
    EXPECT_FALSE(pc::file_exists("PUZ.002"));
    EXPECT_EQ(listing("*.PGS"), std::vector<std::string>{"SIEG.PGS"});
}

TEST_F(TwoFolders, WritesGoToThePlayersFolderOnlyAndNeverOverADataName) {
    put(data / "PUZ.001", "data");
    put(data / "OLD.PGS", "a saved game shipped with the data is read-only too");
    EXPECT_TRUE(write("PUZH.3", "table"));
    EXPECT_EQ(get(player / "PUZH.3"), "table");
    EXPECT_FALSE(fs::exists(data / "PUZH.3"));
    EXPECT_EQ(read_all("PUZH.3"), "table");
    // The lower-case spelling is refused as well, so the check against data names ignores case.
    EXPECT_FALSE(write("puz.001", "overwrite"));
    EXPECT_FALSE(write("OLD.PGS", "overwrite"));
    EXPECT_EQ(get(data / "PUZ.001"), "data");
    EXPECT_FALSE(fs::exists(player / "PUZ.001"));
    // The search lists the player's folder, not the data.
    EXPECT_TRUE(write("NEU.PGS", "x"));
    EXPECT_EQ(listing("*.PGS"), std::vector<std::string>{"NEU.PGS"});
    // Nothing but the two files: no temporary file is left behind.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(player)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2);
}

TEST_F(TwoFolders, WithoutAPlayersFolderNothingIsWrittenAndDataStillReads) {
    put(data / "PUZ.001", "data");
    // A second call replaces the folders chosen in SetUp. A null player's folder is accepted:
    // creating then fails and a search finds nothing, while reads go on from the data.
    ASSERT_TRUE(pc::files_use_folders(data.c_str(), nullptr));
    EXPECT_EQ(read_all("PUZ.001"), "data");
    EXPECT_FALSE(write("PUZH.1", "table"));
    EXPECT_TRUE(listing("*").empty());
}

TEST_F(TwoFolders, OneFolderForBothIsTheOldArrangement) {
    put(player / "PUZ.001", "data and player in one");
    ASSERT_TRUE(pc::files_use_folders(player.c_str(), player.c_str()));
    EXPECT_EQ(read_all("PUZ.001"), "data and player in one");
    // Writing a name that folder holds is allowed again: it is the player's folder too.
    EXPECT_TRUE(write("PUZ.001", "rewritten"));
    EXPECT_EQ(get(player / "PUZ.001"), "rewritten");
    // A call that fails changes nothing: the read after it still finds the file in the folder
    // chosen before.
    EXPECT_FALSE(pc::files_use_folders((data / "missing").c_str(), player.c_str()));
    EXPECT_EQ(read_all("PUZ.001"), "rewritten");
}

TEST(DataFolder, FoundBesideTheProgramAsBuiltOrAsInstalled) {
    // The game tells the layer which file marks a data folder and which files it needs.
    const char* const marker = "C_Z88.FNT";
    const std::array<const char*, 3> needed = {"C_Z88.FNT", "NRS0.MCP", "PUZ.001"};
    char t[] = "/tmp/quadrello-prefix-XXXXXX";
    const fs::path root = mkdtemp(t);
    fs::create_directories(root / "build/bin");
    fs::create_directories(root / "build/data");
    fs::create_directories(root / "usr/games");
    fs::create_directories(root / "usr/share/games/quadrello");
    // Only the marker is put in each folder, the second time in lower case, so a folder is
    // recognised by that one file whatever its case. The program files themselves are never
    // created; their paths are enough.
    std::ofstream(root / "build/data/C_Z88.FNT") << "f";
    std::ofstream(root / "usr/share/games/quadrello/c_z88.fnt") << "f";
    // canonical resolves any .. steps, so the comparison does not depend on how the found path is
    // spelled.
    EXPECT_EQ(
        fs::canonical(pc::find_data_folder((root / "build/bin/quadrello").string(), "", marker)),
        root / "build/data");
    EXPECT_EQ(
        fs::canonical(pc::find_data_folder((root / "usr/games/quadrello").string(), "", marker)),
        root / "usr/share/games/quadrello");
    // Elsewhere, the folder the build was made to install into.
    EXPECT_EQ(pc::find_data_folder("/nowhere/quadrello", (root / "build/data").string(), marker),
              (root / "build/data").string());
    // A folder that lacks files names the first missing one.
    EXPECT_STREQ(pc::missing_data_file((root / "build/data").string(), needed), "NRS0.MCP");
    for (const char* name : needed) std::ofstream(root / "build/data" / name) << "x";
    EXPECT_EQ(pc::missing_data_file((root / "build/data").string(), needed), nullptr);
    fs::remove_all(root);
}

} // namespace
