#include "core/texts.h"

#include <cstring>

TextState texts;

namespace {

struct Translation {
    const char* german;
    const char* english;
};

// Each English form fits where its German one is drawn (same length or shorter where the next
// text follows on the line; the highscore column header keeps its columns).
constexpr Translation TRANSLATIONS[] = {
    {"ZUG ", "MOVE "},
    {"HILFEN ", "HINTS "},
    {"RICHTIG ", "CORRECT "},
    {"ZEIT ", "TIME "},
    {"NEUER H-I-G-H-SCORE --->  ", "NEW H-I-G-H-SCORE --->  "},
    {"ERREICHTER SCORE --->  ", "SCORE REACHED --->  "},
    {"AKTUELL > ", "CURRENT > "},
    {"SPIEL OHNE WERTUNG", "GAME WITHOUT SCORE"},
    {"KLICK", "CLICK"},
    {"Filename max. 8 Zeichen Abbruch mit ESC", "File name max. 8 letters, cancel with ESC"},
    {"LADEN", "LOAD"},
    {"SPEICHERN", "SAVE"},
    {" Files gefunden", " files found"},
    {"NAME................SCORE......ZUG..........ZEIT",
     "NAME................SCORE......MOVES........TIME"},
    {" SCORES PUZZLE NR. ", " SCORES PUZZLE NO. "},
    {"HIGHSCORES ALLER PUZZLE", "HIGHSCORES OF ALL PUZZLES"},
    {"FORTSCHRITT NICHT GESPEICHERT!", "PROGRESS NOT SAVED!"},
    {"SPEICHERN FEHLGESCHLAGEN!", "SAVING FAILED!"},
};

} // namespace

const char* tr(const char* german) {
    if (!texts.english) return german;
    for (const Translation& t : TRANSLATIONS)
        if (std::strcmp(t.german, german) == 0) return t.english;
    return german;
}
