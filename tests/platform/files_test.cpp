#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/dos_names.h"
#include "platform/headless.h"
#include "platform/player_folder.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
  protected:
    fs::path old_dir;
    fs::path dir;
    void SetUp() override {
        old_dir = fs::current_path();
        char templ[] = "/tmp/quadrello-files-XXXXXX";
        dir = mkdtemp(templ);
        fs::current_path(dir);
        pc::headless_start(0);
    }
    void TearDown() override {
        pc::files_close_all();
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
    static void put(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string get(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    static std::string read_all(const char* name) {
        const pc::FileHandle h = pc::file_open_read(name);
        if (h == pc::NO_FILE) return "<none>";
        std::string s(static_cast<size_t>(pc::file_length(h)), '\0');
        pc::file_read(h, s.data(), static_cast<uint32_t>(s.size()));
        pc::file_close(h);
        return s;
    }
};

TEST_F(Files, OpenMatchesNamesWithoutRegardToCase) {
    put("PUZ.001", "upper");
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
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(pc::file_read(h, buf, 7), 3u);
    EXPECT_EQ(std::string(buf, 7), "789xxxx");
    EXPECT_TRUE(pc::file_seek(h, 100));
    EXPECT_EQ(pc::file_read(h, buf, 4), 0u);
    pc::file_close(h);
}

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
    for (bool more = pc::find_first("*.PGS", name); more; more = pc::find_next(name))
        names.emplace_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.PGS", "B.PGS"}));
    EXPECT_FALSE(pc::find_first("*.XYZ", name));
}

// The names the writes use for their temporary files, and nothing else, count as stale ones.
TEST_F(Files, TemporaryNamesAreRecognisedExactly) {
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
    for (const char* name :
         {"PUZHIGH.DAT.1.tmp", ".puzhigh.dat.1.tmp", ".PUZHIGH.DAT..tmp", ".PUZHIGH.DAT.1x.tmp",
          ".PUZHIGH.DAT.1.tmp~", ".PUZHIGH.DAT.1.TMP", "..1.tmp", ".1.tmp", ".tmp",
          ".NINECHARS.PGS.1.tmp", ".A.PGS.12345678901.tmp", ".A/B.1.tmp", ""})
        EXPECT_FALSE(pc::is_stale_temp_name(name)) << name;
}

// The folder lock is held per process: another process cannot take it until this one lets go.
TEST_F(Files, TheFolderLockRefusesASecondProcess) {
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
    EXPECT_TRUE(pc::folder_lock()); // this process already holds it
    EXPECT_FALSE(other_process_gets_it());
    pc::folder_unlock();
    EXPECT_TRUE(other_process_gets_it());
}

} // namespace
