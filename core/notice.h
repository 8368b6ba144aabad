// A line that says something went wrong (a save that did not land), drawn over whatever screen
// is showing for a few seconds, so that the player sees it where the game is played.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int NOTICE_FRAMES = 350; // about five seconds of frames
inline constexpr int16_t NOTICE_Y = 96;

struct NoticeState {
    std::array<char, 54> text{};
    int frames_left = 0;
};
extern NoticeState notice;

void notice_show(const char* text);
// On FRAME_PAGE, under the pointer: a dark band with the text while the notice lasts.
void notice_draw();
