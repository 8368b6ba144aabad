// The least program that does the window's job, as a yardstick for the game's own cost: a
// 320 x 200 paletted picture converted through its palette and presented 70 times a second
// in a window of the game's size, with SDL's default renderer. Its palette turns every frame,
// so every frame is a new picture.
//   quadrello-least-window [SECONDS [WIDTH HEIGHT]]
// Prints the CPU time it used per second of wall time (1.0 is one whole core).
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

namespace {

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int width = argc > 3 ? std::atoi(argv[2]) : 960;
    const int height = argc > 3 ? std::atoi(argv[3]) : 720;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "least-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("least window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24,
                                                        SDL_TEXTUREACCESS_STREAMING, 320, 200)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "least-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);

    static std::array<uint8_t, 320 * 200> pixels{};
    for (int i = 0; i < 320 * 200; ++i) pixels[size_t(i)] = uint8_t((i % 320 + i / 320) & 255);
    static std::array<uint8_t, 768> palette{};
    static std::array<uint8_t, 320 * 200 * 3> rgb{};
    // The 4:3 area in the window, as the game shows the picture.
    int dw = width, dh = width * 3 / 4;
    if (dh > height) {
        dh = height;
        dw = height * 4 / 3;
    }
    const SDL_Rect dst{(width - dw) / 2, (height - dh) / 2, dw, dh};

    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(14'268'185); // 70.086 Hz
    const auto start = clock::now();
    const double cpu0 = cpu_seconds();
    auto next = start;
    int frames = 0;
    while (clock::now() - start < std::chrono::duration<double>(seconds)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) return 0;
        }
        for (int i = 0; i < 256; ++i) {
            const int k = (i + frames) & 255;
            palette[size_t(i * 3)] = uint8_t(k >> 2);
            palette[size_t(i * 3 + 1)] = uint8_t(63 - (k >> 2));
            palette[size_t(i * 3 + 2)] = uint8_t((k * 7) & 63);
        }
        for (size_t i = 0; i < pixels.size(); ++i) {
            const uint8_t* c = &palette[pixels[i] * 3u];
            for (int j = 0; j < 3; ++j) rgb[i * 3 + size_t(j)] = uint8_t((c[j] << 2) | (c[j] >> 4));
        }
        SDL_UpdateTexture(texture, nullptr, rgb.data(), 320 * 3);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        ++frames;
        next += period;
        std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(clock::now() - start).count();
    std::printf("least-window: renderer %s, %dx%d, %d frames in %.1f s (%.1f Hz), cpu %.3f cores\n",
                info.name, width, height, frames, wall, frames / wall,
                (cpu_seconds() - cpu0) / wall);
    SDL_Quit();
    return 0;
}
