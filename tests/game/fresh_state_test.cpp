// One reset of the whole program state between tests: a field of every state object is
// changed, and reset_program_state must give each back as a fresh one.
#include <gtest/gtest.h>

#include "tests/support/fresh_state.h"

namespace {

TEST(FreshState, EveryStateObjectComesBackFresh) {
    // Gives the changes below a known start, whatever an earlier test in the same process left
    // behind.
    testsupport::reset_program_state();
    // Each value differs from the fresh one expected below, so an object the reset leaves out
    // shows up: game.moves would still be 7. A new state object needs a line in both lists.
    graphics.current_palette[5] = 9;
    mouse.cursor_shown = 1;
    mcp.english = true;
    fm.blaster_irq = 5;
    player.fade_level = 2;
    music.music_track = 4;
    font.font_bitmap[8] = 0xFF;
    game.moves = 7;
    notice.frames_left = 30;
    screen_focus.depth = 1;
    texts.english = true;
    highscores.highscores_changed = 1;
    returning_player.intro_seen = true;
    line_input.length = 2;
    file_selector.file_count = 5;
    screens.gallery_shown_any = 1;
    autosave_state.armed = true;
    // The fresh language is German, so only a change to English can show that the settings are
    // reset too.
    pc::settings.language = pc::Language::English;

    testsupport::reset_program_state();
    // EXPECT rather than ASSERT lets one run name each object that was not reset.
    EXPECT_EQ(graphics.current_palette[5], 0);
    EXPECT_EQ(mouse.cursor_shown, 0);
    EXPECT_FALSE(mcp.english);
    EXPECT_EQ(fm.blaster_irq, 0);
    EXPECT_EQ(player.fade_level, 0);
    EXPECT_EQ(music.music_track, 0);
    EXPECT_EQ(font.font_bitmap[8], 0);
    EXPECT_EQ(game.moves, 0);
    EXPECT_EQ(notice.frames_left, 0);
    EXPECT_EQ(screen_focus.depth, 0);
    EXPECT_FALSE(texts.english);
    EXPECT_EQ(highscores.highscores_changed, 0);
    EXPECT_FALSE(returning_player.intro_seen);
    EXPECT_EQ(line_input.length, 0);
    EXPECT_EQ(file_selector.file_count, 0);
    EXPECT_EQ(screens.gallery_shown_any, 0);
    EXPECT_FALSE(autosave_state.armed);
    EXPECT_EQ(pc::settings.language, pc::Language::German);
}

} // namespace
