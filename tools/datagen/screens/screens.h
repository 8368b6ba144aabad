// The screen pictures: what each one shows and where its click fields are. The field tables
// are the places the game tests the mouse against; the preview outlines them.
#pragma once

#include "tools/datagen/art/canvas.h"
#include "tools/datagen/formats/picture.h"
#include "tools/datagen/screens/labels.h"

#include <functional>
#include <string>
#include <vector>

namespace datagen {

struct Field {
    std::string name;
    Rect r; // screen coordinates
};

struct Screen {
    std::string file;
    Picture pic;
    std::vector<Field> fields;
};

// Each in the game's German or in English (the English file named by picture_file).
Screen make_sprite_sheet(Lang lang);
Screen make_menu(Lang lang);
Screen make_new_game_question(Lang lang);
Screen make_empty_gallery(Lang lang);
Screen make_completion(Lang lang);
Screen make_score_exhausted(Lang lang);
Screen make_result_table(Lang lang);
Screen make_highscores(Lang lang);
Screen make_file_dialog(Lang lang);
// Every one of them, for the generator and the tests: a new screen is a maker here and a file
// in core/data_files.h.
inline constexpr Screen (*const SCREEN_MAKERS[])(Lang) = {
    make_sprite_sheet,  make_menu,       make_new_game_question,
    make_empty_gallery, make_completion, make_score_exhausted,
    make_result_table,  make_highscores, make_file_dialog,
};

// The intro pictures (NRS0, NRS1, NRS2, PUZT000 to PUZT006) and the archive record that the
// intro reveals in PUZT006's colours, quantised together with the intro frames. The quantiser
// that gives the intro frames and the revealed picture their shared palette can be another
// (the picture-pack tool brings its own for photographs).
struct Intro {
    std::vector<Screen> screens;
    Picture reveal_record;
};
using SharedQuantizer =
    std::function<void(const std::vector<const RgbImage*>&, const std::vector<uint8_t>&, Palette&,
                       const std::vector<Picture*>&)>;
Intro make_intro(const RgbImage& reveal_motif, const SharedQuantizer& shared_quantize = {});
// The English intro pictures with labels (NRS1E, PUZT000E to PUZT006E), in the colours of the
// German ones; the band, the landscape and the revealed record have no words and serve both.
std::vector<Screen> make_intro_english(const RgbImage& reveal_motif);

// ---- shared by the screen files ----
// A quiet background: a vertical gradient with a faint noise grain.
RgbImage backdrop(uint32_t seed, Rgb top, Rgb bottom, float grain = 0.03f);
// Text in the game font into a true-colour picture, coloured by a gradient from top to bottom
// of the glyphs, with an optional drop shadow.
void title_text(RgbImage& img, int x, int y, const std::string& s, int scale, Rgb top, Rgb bottom,
                bool shadow = true);
int title_x(const std::string& s, int scale); // x that centres it on the screen
// Quantises a background into the picture's own indices 1..223 and adds the UI colours.
Picture finish(const RgbImage& img, const std::vector<uint8_t>& free_indices);
// The same with the colours chosen for another picture (a label's other language).
Picture finish(const RgbImage& img, const std::vector<uint8_t>& free_indices,
               const RgbImage& palette_from);
// Draws a picture's words (words(image, language)) over the background and quantises it into
// 1..223 in the colours chosen for its German picture, so that both languages share one palette.
Picture finish_with_words(RgbImage img, Lang lang,
                          const std::function<void(RgbImage&, Lang)>& words);
// The colours first to last (the ones the game rotates) set along a loop of stops, so that
// rotating them runs round the loop without a jump.
void paint_cycle(Palette& pal, int first, int last, const std::vector<Rgb>& loop);
// The SpriteSheet's mouse pointer, drawn with 0 as its transparent colour.
void draw_pointer_image(Canvas& c, int x, int y);

} // namespace datagen
