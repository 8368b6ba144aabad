// Building blocks shared by the motif files.
#pragma once

#include "tools/datagen/art/render.h"
#include "tools/datagen/formats/picture.h"

#include <vector>

namespace datagen::motifs {

void sky(RgbImage& img, int horizon, const std::vector<Rgb>& stops);
void clouds(RgbImage& img, int y0, int y1, uint32_t seed, Rgb c, float amount);
void sea(RgbImage& img, int horizon, Rgb near, Rgb far, uint32_t seed, float sparkle_x,
         Rgb sparkle);
void hills(RgbImage& img, float base, float height, float width, uint32_t seed, Rgb top,
           Rgb bottom);
void tree(RgbImage& img, float x, float ground, float size, Rgb leaf, uint32_t seed);
void pine(RgbImage& img, float x, float ground, float height, Rgb c);
void house(RgbImage& img, float x, float ground, float w, float h, Rgb wall, Rgb roof, Rgb window);
// Broad soft changes of light and hue over rows y0..y1 (amount: relative change of
// brightness), so that no two stretches of sky, sea or field look the same.
void mottle(RgbImage& img, int y0, int y1, uint32_t seed, float amount, float size = 60.f);
// A light that warms and brightens towards (x, y), falling off over radius.
void light_from(RgbImage& img, float x, float y, float radius, Rgb tint, float strength);
// Small flying birds as shallow V shapes inside the box.
void birds(RgbImage& img, uint32_t seed, int count, float x0, float y0, float x1, float y1, Rgb c);
// Brightness capped softly at limit (0..1), so the game's white and yellow texts stay readable.
void soft_cap(RgbImage& img, float limit);

// The pictures themselves, one function each (motifs.cpp puts them in the puzzles' order).
// Scenes with a clear layout (scenes.cpp):
RgbImage sunset_sea();
RgbImage balloons();
RgbImage lighthouse();
RgbImage tulips();
RgbImage island();
RgbImage barn();
RgbImage mountain_lake();
RgbImage night_skyline();
RgbImage rocket();
RgbImage fairground();
RgbImage autumn_path();
RgbImage harbour();
RgbImage dunes();
RgbImage snowy_village();
RgbImage koi_pond();
RgbImage viaduct();
RgbImage castle();
RgbImage coral_reef();
RgbImage aurora();
RgbImage fruit_market();
// Fractals, patterns and textures of nature (patterns.cpp):
RgbImage mandelbrot();
RgbImage julia();
RgbImage stained_glass();
RgbImage truchet();
RgbImage mosaic();
RgbImage lavender();
RgbImage galaxy();
RgbImage ocean_waves();
RgbImage bookshelf();
RgbImage chess_board();
RgbImage kaleidoscope();
RgbImage soap_bubbles();
RgbImage night_sky();
RgbImage cloudscape();
RgbImage pebbles();
RgbImage misty_mountains();
RgbImage tiled_roof();
RgbImage rain_window();
RgbImage marble();
RgbImage forest_canopy();

} // namespace datagen::motifs
