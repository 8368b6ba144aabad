/*
 * Shows the game's finished frames in its window from a thread of its own, so the game does not
 * wait for the display. submit() copies a frame into pending_ under mutex_; run() rotates the
 * three frame buffers and draws current_ outside the lock, either through an SDL renderer or
 * straight into the window's framebuffer. start() picks the path and waits for the thread's
 * verdict, and stop() ends and joins it. The one condition variable wake_ serves both directions:
 * work for the thread, and news of its start and its drawn frames.
 */
#include "platform/sdl/present.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace pc {

// The largest 4:3 rectangle that fits, centred. A 1920x1080 window first tries 1920x1440, which is
// too tall, so it becomes 1440x1080 at x = 240, y = 0.
SDL_Rect picture_area(int w, int h) {
    int dw = w, dh = w * 3 / 4;
    if (dh > h) {
        dh = h;
        dw = h * 4 / 3;
    }
    return SDL_Rect{(w - dw) / 2, (h - dh) / 2, dw, dh};
}

namespace {

// Whether the renderer draws with the processor (Mesa's software rasterisers, SDL's own).
bool software_rasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // The six-letter prefix takes in SDL's "opengles2" driver as well as "opengl". Other drivers
    // cannot be asked for a GL name and count as hardware.
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    // glGetString answers for the GL context current on the calling thread, here the one belonging
    // to the renderer just created, so this must run before that renderer is destroyed.
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get) return false;
    const auto* name = reinterpret_cast<const char*>(get(0x1F01)); // GL_RENDERER
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// 6-bit DAC value to 8 bits, as the window shows it.
inline uint8_t dac8(uint8_t v) {
    // The top two bits are dropped, and the value's own high bits fill the low end so that the
    // range is complete: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
    v &= 63;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

} // namespace

bool Presenter::start(SDL_Window* window) {
    window_ = window;
    // The environment variable forces a path; unset or with another value, the probe below
    // decides.
    const char* forced = std::getenv("QUADRELLO_PRESENT");
    if (forced && std::strcmp(forced, "framebuffer") == 0) {
        path_ = Path::Framebuffer;
    } else if (forced && std::strcmp(forced, "renderer") == 0) {
        path_ = Path::Renderer;
    } else {
        // A look at what would draw, made here on the window's own thread; the thread makes
        // its own renderer afterwards (the window is a GL window by then, so it is not
        // re-made under the game's feet).
        SDL_Renderer* probe = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        // With no accelerated renderer at all, or one that draws with the processor, the
        // framebuffer is chosen: it can repaint just the changed pixels.
        path_ = !probe || software_rasteriser(probe) ? Path::Framebuffer : Path::Renderer;
        if (probe) SDL_DestroyRenderer(probe);
    }
    // The window's framebuffer straight to the display, not through a renderer of SDL's.
    if (path_ == Path::Framebuffer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (path_ == Path::Framebuffer) {
        // Made here once to see that it works; the thread fetches it again each frame.
        SDL_Surface* s = SDL_GetWindowSurface(window);
        // draw_framebuffer writes whole 32-bit pixels, so any other depth goes to the renderer
        // instead.
        if (!s || s->format->BytesPerPixel != 4) path_ = Path::Renderer;
    }
    // Held while the thread is created: run() cannot report until the wait below releases the
    // mutex, so its notification cannot be missed.
    std::unique_lock<std::mutex> lock(mutex_);
    started_ = false;
    thread_ = std::thread([this] { run(); });
    wake_.wait(lock, [this] { return started_; });
    // On failure run() has already returned. Joining it here leaves thread_ not joinable, which
    // makes a later stop() or wait_drawn() return at once.
    if (!start_ok_) {
        lock.unlock();
        thread_.join();
    }
    return start_ok_;
}

void Presenter::stop() {
    // Does nothing when the thread did not start or has been joined already.
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the thread cannot check its condition, miss the flag and
        // then go to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Presenter::submit(const uint8_t* screen, const uint8_t* dac, bool text_mode,
                       const ConsoleText& text, ScreenRect changed) {
    {
        // Everything is copied, so the caller may reuse its buffers on return. The changed
        // rectangle must also cover pixels whose palette entry alone changed: both paths leave the
        // pixels outside it as they were.
        std::lock_guard<std::mutex> lock(mutex_);
        std::memcpy(pending_->screen.data(), screen, SCREEN_BYTES);
        std::memcpy(pending_->dac.data(), dac, pending_->dac.size());
        pending_->text_mode = text_mode;
        if (text_mode) pending_->text = text;
        // A frame the thread has not taken yet is replaced: its changes stay to be drawn.
        pending_changed_ = has_pending_ ? rect_union(pending_changed_, changed) : changed;
        has_pending_ = true;
        ++submitted_;
    }
    wake_.notify_one();
}

void Presenter::redraw_all() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        redraw_ = true;
    }
    wake_.notify_one();
}

void Presenter::wait_drawn() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits for the newest frame submitted, or returns at once when there is no thread that could
    // draw it.
    wake_.wait(lock, [this] { return drawn_ == submitted_ || !thread_.joinable(); });
}

void Presenter::output_size(int& w, int& h) {
    // The two sizes can differ on a high-density display, where a window unit covers several
    // pixels.
    if (path_ == Path::Framebuffer) SDL_GetWindowSize(window_, &w, &h);
    else SDL_GetWindowSizeInPixels(window_, &w, &h);
}

void Presenter::run() {
    pthread_setname_np(pthread_self(), "present");
    // The renderer is made on this thread because SDL wants it used by the thread that created it.
    bool ok = path_ == Path::Framebuffer || open_renderer();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set on failure too, since start() waits for this flag and reads the result from
        // start_ok_.
        started_ = true;
        start_ok_ = ok;
    }
    wake_.notify_all();
    if (!ok) return;
    for (;;) {
        ScreenRect changed;
        bool everything = false;
        uint64_t taking = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return has_pending_ || redraw_ || stopping_; });
            // Checked before a frame is taken: one still pending when stop() is called is not
            // drawn.
            if (stopping_) break;
            everything = redraw_;
            redraw_ = false;
            if (has_pending_) {
                // Always the newest finished frame; the one shown so far stays as previous_.
                std::swap(pending_, previous_);
                // After the two swaps current_ is the new frame, previous_ the one shown until
                // now, and pending_ the oldest buffer, free for submit() to overwrite. That is why
                // draw() can read the other two without the lock.
                std::swap(previous_, current_);
                changed = pending_changed_;
                has_pending_ = false;
                // The count includes frames that were replaced before being taken: after three
                // submits in a row drawn_ goes straight to 3, and wait_drawn() is satisfied. Zero
                // means a redraw without a new frame.
                taking = submitted_;
            }
        }
        draw(changed, everything);
        if (taking) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                drawn_ = taking;
            }
            wake_.notify_all();
        }
    }
    close_renderer();
}

void Presenter::draw(const ScreenRect& changed, bool everything) {
    // The window still shows a picture of the other mode, so no rectangle of changes applies.
    if (current_->text_mode != was_text_mode_) everything = true;
    was_text_mode_ = current_->text_mode;
    if (current_->text_mode && (everything || !changed.empty())) render_text_rgb();
    if (path_ == Path::Renderer) {
        draw_renderer(everything ? whole_screen() : changed);
    } else {
        draw_framebuffer(changed, everything);
    }
}

void Presenter::render_text_rgb() { console_to_pixels(current_->text, text_rgb_.data(), 3); }

// ---- The renderer: vsync'd, the whole window each time, the textures only where changed --

bool Presenter::open_renderer() {
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                       SDL_RENDERER_PRESENTVSYNC);
    // The fallback has no vsync and may lack render targets; draw_renderer copes without the
    // prescaled texture.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    // SDL reads this hint when a texture is created, so it must come before the two textures
    // below.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 SCREEN_WIDTH, SCREEN_HEIGHT);
    text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                              TEXT_WIDTH, TEXT_HEIGHT);
    return picture_ && text_;
}

void Presenter::close_renderer() {
    if (renderer_) SDL_DestroyRenderer(renderer_); // and its textures
    renderer_ = nullptr;
    picture_ = text_ = prescaled_ = nullptr;
}

void Presenter::draw_renderer(const ScreenRect& changed_in) {
    ScreenRect changed = changed_in;
    int w = 0, h = 0;
    // Asked for on every draw, so a resized window gets its new layout with the next frame.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect dst = picture_area(w, h);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The whole window is composed afresh because the back buffer's contents are not to be relied
    // on after a present.
    SDL_RenderClear(renderer_);
    if (current_->text_mode) {
        SDL_UpdateTexture(text_, nullptr, text_rgb_.data(), TEXT_WIDTH * 3);
        SDL_RenderCopy(renderer_, text_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
        return;
    }
    // Integer prescale with nearest neighbour, then a linear fit: crisp pixels at any size.
    int k = std::clamp((dst.h + SCREEN_HEIGHT - 1) / SCREEN_HEIGHT, 1, 8);
    if (k != prescale_ || !prescaled_) {
        if (prescaled_) SDL_DestroyTexture(prescaled_);
        prescale_ = k;
        // Linear filtering is for this texture alone; the hint goes back to nearest neighbour
        // straight after its creation.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                       SCREEN_WIDTH * k, SCREEN_HEIGHT * k);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        // A new target texture holds nothing yet, so it has to be filled from the whole screen.
        changed = whole_screen();
    }
    if (!changed.empty()) {
        const uint8_t* dac = current_->dac.data();
        for (int y = changed.y0; y < changed.y1; ++y) {
            const uint8_t* src = current_->screen.data() + y * SCREEN_WIDTH;
            uint8_t* out = rgb_.data() + static_cast<size_t>(y * SCREEN_WIDTH) * 3;
            for (int x = changed.x0; x < changed.x1; ++x) {
                const uint8_t* c = dac + src[x] * 3;
                out[x * 3] = dac8(c[0]);
                out[x * 3 + 1] = dac8(c[1]);
                out[x * 3 + 2] = dac8(c[2]);
            }
        }
        const SDL_Rect r{changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0};
        SDL_UpdateTexture(picture_, &r,
                          rgb_.data() + static_cast<size_t>(r.y * SCREEN_WIDTH + r.x) * 3,
                          SCREEN_WIDTH * 3);
        if (prescaled_) {
            // The same rectangle in the prescaled texture: with k = 3, {10, 20, 30, 5} becomes
            // {30, 60, 90, 15}.
            const SDL_Rect rk{r.x * k, r.y * k, r.w * k, r.h * k};
            SDL_SetRenderTarget(renderer_, prescaled_);
            SDL_RenderCopy(renderer_, picture_, &r, &rk);
            SDL_SetRenderTarget(renderer_, nullptr);
        }
    }
    SDL_RenderCopy(renderer_, prescaled_ ? prescaled_ : picture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

// ---- The framebuffer: the changed pixels only, scaled by nearest neighbour ----------------

int Presenter::repaint_runs(int sy, const ScreenRect& changed, int window_w,
                            const std::array<bool, 256>& entry_changed) {
    // Fills runs_ with the window columns to repaint for source row sy and returns their number. A
    // pixel looks new when its index differs from the previous frame's or its palette entry
    // changed colour.
    const uint8_t* now = current_->screen.data() + sy * SCREEN_WIDTH;
    const uint8_t* before = previous_->screen.data() + sy * SCREEN_WIDTH;
    auto looks_new = [&](int x) { return now[x] != before[x] || entry_changed[now[x]]; };
    // The first window column showing source pixel v or a later one, rounded up to agree with
    // column_source_. Scaling 4 pixels to 10 columns, pixel 1 starts at (10 + 3) / 4 = 3, and 3 *
    // 4 / 10 is indeed 1.
    auto first = [&](int v) { return (v * window_w + SCREEN_WIDTH - 1) / SCREEN_WIDTH; };
    int n = 0;
    for (int x = changed.x0; x < changed.x1;) {
        if (!looks_new(x)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < changed.x1 && looks_new(x)) ++x;
        // The end is exclusive. In a window narrower than the screen a run may be empty, and then
        // writes nothing.
        runs_[static_cast<size_t>(n++)] = {first(start), first(x)};
    }
    return n;
}

void Presenter::draw_framebuffer(ScreenRect changed, bool everything) {
    // Fetched for each frame, since SDL replaces the surface when the window is resized.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    // A frame not drawn leaves the window behind the frames: the next one is drawn whole.
    const bool was_whole = shown_whole_;
    shown_whole_ = false;
    if (!s || s->format->BytesPerPixel != 4) return;
    const SDL_Rect dst = picture_area(s->w, s->h);
    if (s != surface_ || dst.w > static_cast<int>(column_source_.size()) || !was_whole)
        everything = true;
    surface_ = s;
    const int sw = current_->text_mode ? TEXT_WIDTH : SCREEN_WIDTH;
    const int sh = current_->text_mode ? TEXT_HEIGHT : SCREEN_HEIGHT;
    if (everything) {
        // The bars around the picture are painted here alone; the pixel loop stays inside dst.
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        for (int x = 0; x < std::min<int>(dst.w, static_cast<int>(column_source_.size())); ++x)
            column_source_[static_cast<size_t>(x)] = x * sw / dst.w;
        changed = {0, 0, sw, sh};
    } else if (current_->text_mode) {
        // Text is repainted whole, whatever rectangle came with the frame.
        changed = {0, 0, sw, sh};
    }
    // Leaves shown_whole_ false, so the first frame after the window has a size again is drawn
    // whole. It also keeps the divisions below from dividing by zero.
    if (dst.w <= 0 || dst.h <= 0) return;
    shown_whole_ = true;
    if (changed.empty()) return;
    // The window pixels whose source pixel lies in the changed rectangle.
    auto first = [](int v, int size, int src) { return (v * size + src - 1) / src; };
    const int wx0 = first(changed.x0, dst.w, sw), wx1 = first(changed.x1, dst.w, sw);
    const int wy0 = first(changed.y0, dst.h, sh), wy1 = first(changed.y1, dst.h, sh);
    // When the picture is scaled down, a small change can fall between the window's pixels.
    if (wx1 <= wx0 || wy1 <= wy0) return;

    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = current_->dac.data() + i * 3;
        palette[i] = SDL_MapRGB(s->format, dac8(c[0]), dac8(c[1]), dac8(c[2]));
    }
    const uint32_t grey = SDL_MapRGB(s->format, 0xAA, 0xAA, 0xAA);
    const uint32_t black = SDL_MapRGB(s->format, 0, 0, 0);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    // The window columns to write in each row, as runs: the whole width, or (a frame that
    // changed only some pixels, such as a colour cycle) the runs of pixels that look new.
    const bool sparse = !everything && !current_->text_mode && !previous_->text_mode;
    std::array<bool, 256> entry_changed{};
    if (sparse) {
        const uint8_t* a = previous_->dac.data();
        const uint8_t* b = current_->dac.data();
        // Masked to six bits as in dac8(): entries that differ only in their top two bits look the
        // same and need no repaint.
        for (size_t i = 0; i < entry_changed.size(); ++i)
            entry_changed[i] = ((a[i * 3] ^ b[i * 3]) | (a[i * 3 + 1] ^ b[i * 3 + 1]) |
                                (a[i * 3 + 2] ^ b[i * 3 + 2])) &
                               63;
    }
    int run_count = 1;
    runs_[0] = {wx0, wx1};
    int last_source_row = -1;
    uint32_t* last_row = nullptr;
    for (int wy = wy0; wy < wy1; ++wy) {
        // The pitch counts bytes and may exceed the row's width, so the row is found in bytes
        // before the cast; out[0] is the picture's first column.
        auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(dst.y + wy) *
                                                             static_cast<size_t>(s->pitch)) +
                    dst.x;
        const int sy = wy * sh / dst.h;
        if (sy == last_source_row) {
            // Rows that repeat a source row are copies of the one above.
            for (int k = 0; k < run_count; ++k) {
                // runs_ still describes this source row, since it is refilled only when sy
                // changes.
                const auto [a, b] = runs_[static_cast<size_t>(k)];
                std::memcpy(out + a, last_row + a, static_cast<size_t>(b - a) * 4);
            }
            continue;
        }
        if (sparse) run_count = repaint_runs(sy, changed, dst.w, entry_changed);
        if (current_->text_mode) {
            const uint8_t* src = text_rgb_.data() + static_cast<size_t>(sy * TEXT_WIDTH) * 3;
            for (int wx = wx0; wx < wx1; ++wx)
                out[wx] = src[column_source_[static_cast<size_t>(wx)] * 3] ? grey : black;
        } else {
            const uint8_t* src = current_->screen.data() + sy * SCREEN_WIDTH;
            for (int k = 0; k < run_count; ++k) {
                const auto [a, b] = runs_[static_cast<size_t>(k)];
                for (int wx = a; wx < b; ++wx)
                    out[wx] = palette[src[column_source_[static_cast<size_t>(wx)]]];
            }
        }
        last_source_row = sy;
        last_row = out;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (everything) {
        SDL_UpdateWindowSurface(window_);
    } else {
        // One rectangle goes to the display even for a sparse frame; the pixels between its runs
        // already hold the right colours.
        const SDL_Rect r{dst.x + wx0, dst.y + wy0, wx1 - wx0, wy1 - wy0};
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
}

} // namespace pc
