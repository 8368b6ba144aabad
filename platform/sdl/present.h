// The sdl backend's presentation: finished frames go to a thread of their own, which shows the
// newest one. With a graphics card that is a vsync'd renderer (no tearing), and a wait for the
// monitor never holds up the game's own 70 Hz clock. Where only a software rasteriser draws
// (no card, a virtual X server) presenting a whole window costs most of a core, so there the
// thread writes the changed part straight into the window's framebuffer and presents just
// that rectangle.
#pragma once

#include <SDL.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/machine/screen_change.h"

namespace pc {

inline constexpr int TEXT_WIDTH = CONSOLE_WIDTH;
inline constexpr int TEXT_HEIGHT = CONSOLE_HEIGHT;

// One finished frame as the game left it at a refresh boundary.
struct PresentFrame {
    std::array<uint8_t, SCREEN_BYTES> screen{};
    std::array<uint8_t, 768> dac{};
    bool text_mode = false;
    ConsoleText text{};
};

// The 4:3 area of an output of w x h pixels that the 320 x 200 picture fills, as on a CRT.
SDL_Rect picture_area(int w, int h);

class Presenter {
  public:
    enum class Path : uint8_t { Renderer, Framebuffer };

    // Chooses the path for the window (QUADRELLO_PRESENT=renderer or framebuffer overrides)
    // and starts the thread. Must be called from the thread that made the window.
    bool start(SDL_Window* window);
    void stop();
    // Hands over a frame (copied at once); changed is the part that differs from the last
    // one handed over. Never waits for a presentation.
    void submit(const uint8_t* screen, const uint8_t* dac, bool text_mode, const ConsoleText& text,
                ScreenRect changed);
    // The whole window again (exposed, resized).
    void redraw_all();
    // Waits until every frame handed over so far has been drawn (tests read the window then).
    void wait_drawn();
    Path path() const { return path_; }
    // The output's size in the units the picture is laid out in.
    void output_size(int& w, int& h);

  private:
    void run();
    void draw(const ScreenRect& changed, bool everything);
    bool open_renderer();
    void close_renderer();
    void draw_renderer(const ScreenRect& changed);
    void draw_framebuffer(ScreenRect changed, bool everything);
    // Framebuffer path: the runs of window columns of source row sy whose pixels look new
    // (another index than the frame shown before, or an index whose colour changed);
    // returns how many.
    int repaint_runs(int sy, const ScreenRect& changed, int window_w,
                     const std::array<bool, 256>& entry_changed);
    void render_text_rgb();

    SDL_Window* window_ = nullptr;
    Path path_ = Path::Renderer;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Shared with the game's thread, under mutex_.
    // Three frames, handed round by their pointers: the game's thread writes into pending_;
    // the presentation thread's current_ is being shown and previous_ was shown before.
    std::array<PresentFrame, 3> frames_{};
    PresentFrame* pending_ = &frames_[0];
    ScreenRect pending_changed_{};
    bool has_pending_ = false;
    uint64_t submitted_ = 0, drawn_ = 0;
    bool redraw_ = false;
    bool stopping_ = false;
    bool started_ = false;
    bool start_ok_ = false;

    // The presentation thread's own.
    PresentFrame* current_ = &frames_[1];
    PresentFrame* previous_ = &frames_[2];
    bool shown_whole_ = false; // the window shows previous_ everywhere (framebuffer path)
    std::array<std::pair<int, int>, SCREEN_WIDTH / 2 + 1> runs_{};
    std::array<uint8_t, SCREEN_BYTES * 3> rgb_{};
    std::array<uint8_t, TEXT_WIDTH * TEXT_HEIGHT * 3> text_rgb_{};
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* text_ = nullptr;
    SDL_Texture* prescaled_ = nullptr;
    int prescale_ = 0;
    SDL_Surface* surface_ = nullptr; // the framebuffer last drawn into
    bool was_text_mode_ = false;
    std::array<int, 4096> column_source_{}; // framebuffer path: window column to picture column
};

} // namespace pc
