#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/dos_names.h"
#include "platform/headless.h"
#include "tests/support/fresh_state.h"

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
        testsupport::reset_program_state();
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

} // namespace
