// The page stores a player's file in the browser when the machine tells it that the file has
// replaced its old version (Backend::file_written): once per finished write, after the rename,
// with the name the game's directory now holds, and never for a read or a write that failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/machine/dos_names.h"
#include "platform/machine/machine.h"
#include "platform/settings/folders.h"

namespace fs = std::filesystem;

namespace {

class TellingBackend final : public pc::Backend {
  public:
    std::vector<std::string> written;
    std::vector<std::string> contents_then; // what the named file held when we were told
    uint64_t clock_ns() override { return 0; }
    void spend_ns(uint64_t) override {}
    void wait_until_ns(uint64_t) override {}
    void input_call(pc::InputCall) override {}
    uint32_t calendar_time() override { return 0; }
    bool has_audio() override { return false; }
    void shut_down() override {}
    void file_written(const char* name) override {
        written.emplace_back(name);
        std::ifstream f(name, std::ios::binary);
        contents_then.emplace_back(std::istreambuf_iterator<char>(f),
                                   std::istreambuf_iterator<char>());
    }
};

class WebFiles : public ::testing::Test {
  protected:
    fs::path old_dir;
    fs::path dir;
    TellingBackend backend;
    void SetUp() override {
        old_dir = fs::current_path();
        char templ[] = "/tmp/quadrello-webfiles-XXXXXX";
        dir = mkdtemp(templ);
        fs::current_path(dir);
        pc::set_backend(&backend);
        pc::machine_reset();
        pc::files_use_folders(nullptr, "");
    }
    void TearDown() override {
        pc::files_close_all();
        pc::set_backend(nullptr);
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
};

TEST_F(WebFiles, TheBackendHearsOfEachFinishedWriteWithTheNewContentsInPlace) {
    std::ofstream("PUZHIGH.DAT", std::ios::binary) << "old";
    const pc::FileHandle h = pc::file_create("puzhigh.dat");
    ASSERT_NE(h, pc::NO_FILE);
    ASSERT_EQ(pc::file_write(h, "table", 5), 5u);
    EXPECT_TRUE(backend.written.empty()) << "nothing is told before the file is whole";
    pc::file_close(h);
    ASSERT_EQ(backend.written, std::vector<std::string>{"PUZHIGH.DAT"});
    EXPECT_EQ(backend.contents_then[0], "table") << "told after the rename, not before";

    // Reading tells nothing; a second write tells again.
    const pc::FileHandle r = pc::file_open_read("PUZHIGH.DAT");
    ASSERT_NE(r, pc::NO_FILE);
    pc::file_close(r);
    EXPECT_EQ(backend.written.size(), 1u);
    const pc::FileHandle again = pc::file_create("GAME.PGS");
    pc::file_write(again, "x", 1);
    pc::file_close(again);
    EXPECT_EQ(backend.written, (std::vector<std::string>{"PUZHIGH.DAT", "GAME.PGS"}));
}

TEST_F(WebFiles, AWriteThatCannotReplaceItsFileTellsNothing) {
    // A directory stands where the file would go: the rename fails, the old entry stays.
    fs::create_directory("GAME.PGS");
    const pc::FileHandle h = pc::file_create("GAME.PGS");
    if (h != pc::NO_FILE) {
        pc::file_write(h, "data", 4);
        pc::file_close(h);
    }
    EXPECT_TRUE(backend.written.empty());
    EXPECT_TRUE(fs::is_directory("GAME.PGS"));
}

} // namespace
