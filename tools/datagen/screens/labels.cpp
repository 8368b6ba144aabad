#include "tools/datagen/screens/labels.h"

#include <cstdio>

namespace datagen {

namespace {

struct Label {
    const char* german;
    const char* english;
};

// Each English label fits the place of its German one: the menu's switch labels end before
// the button column (8 letters), its button labels inside the panel (9).
constexpr Label LABELS[] = {
    // The same in both
    {"SCORE", "SCORE"},
    {"HIGHSCORE", "HIGHSCORE"},
    {"QUADRELLO", "QUADRELLO"},
    {"GYMNOPEDIE", "GYMNOPEDIE"},
    {"ENTERTAINER", "ENTERTAINER"},
    {"ALLA TURCA", "ALLA TURCA"},
    // Main menu
    {"DAS BILDERPUZZLE", "THE PICTURE PUZZLE"},
    {"SPIELEN", "PLAY"},
    {"SPEICHERN", "SAVE"},
    {"ZÄHLER", "COUNTERS"},
    {"LADEN", "LOAD"},
    {"MUSIK", "MUSIC"},
    {"GALERIE", "GALLERY"},
    {"ENDE", "QUIT"},
    {"NEUSTART", "NEW GAME"},
    {"PUZZLE WÄHLEN", "CHOOSE A PUZZLE"},
    // In-game menu, songs, hint question
    {"SPIELMENÜ", "GAME MENU"},
    {"AUFGEBEN", "GIVE UP"},
    {"BILD ZEIGEN", "SHOW PICTURE"},
    {"GITTERLINIEN", "GRID LINES"},
    {"WEITERSPIELEN", "PLAY ON"},
    {"MUSIKSTÜCK", "SONG"},
    {"MENUETT", "MINUET"},
    {"BERGKÖNIG", "MOUNTAIN KING"},
    {"KANON", "CANON"},
    {"FERTIGES BILD ANSEHEN?", "SEE THE FINISHED PICTURE?"},
    {"DAS KOSTET EIN VIERTEL", "IT COSTS A QUARTER"},
    {"DEINES SCORES.", "OF YOUR SCORE."},
    {"JA", "YES"},
    {"NEIN", "NO"},
    // New game question
    {"NEUES SPIEL?", "NEW GAME?"},
    {"ALLE GELÖSTEN PUZZLES UND", "ALL SOLVED PUZZLES AND"},
    {"DER GESAMTSCORE GEHEN VERLOREN.", "THE TOTAL SCORE WILL BE LOST."},
    {"WIRKLICH VON VORN BEGINNEN?", "REALLY START AGAIN?"},
    // Gallery, completion, score run out, tables
    {"NOCH LEER", "STILL EMPTY"},
    {"DIE GALERIE ZEIGT JEDES GELÖSTE PUZZLE.", "THE GALLERY SHOWS EVERY SOLVED PUZZLE."},
    {"KLICKEN, UM ZURÜCKZUKEHREN.", "CLICK TO GO BACK."},
    {"GESCHAFFT!", "WELL DONE!"},
    {"PUZZLE GELÖST", "PUZZLE SOLVED"},
    {"DIE PUNKTE", "THE POINTS"},
    {"SIND AUFGEBRAUCHT", "HAVE RUN OUT"},
    {"DIE BESTEN SIEBEN", "THE BEST SEVEN"},
    {"LÖSCHEN", "RESET"},
    {"ERGEBNIS", "RESULT"},
    // File dialog
    {"SPIELSTÄNDE", "SAVED GAMES"},
    {"NR.", "NO."},
    {"MODUS", "MODE"},
    {"GEWÄHLT", "CHOSEN"},
    {"NEU", "NEW"},
    {"ABBRUCH", "CANCEL"},
    {"NEUER NAME", "NEW NAME"},
    // Intro
    {"PRÄSENTIERT", "PRESENTS"},
    {"WIE HEISST DU?", "YOUR NAME?"},
    {"(BIS 12 ZEICHEN)", "(UP TO 12 LETTERS)"},
};

} // namespace

std::string label(Lang lang, const std::string& german) {
    if (lang == Lang::German) return german;
    for (const Label& l : LABELS)
        if (german == l.german) return l.english;
    // A label the table misses would show German in the English set: say so at once.
    std::fprintf(stderr, "quadrello-datagen: no English label for \"%s\"\n", german.c_str());
    return german;
}

std::string picture_file(const std::string& german_file, Lang lang) {
    if (lang == Lang::German) return german_file;
    const auto dot = german_file.find('.');
    return german_file.substr(0, dot) + "E" + german_file.substr(dot);
}

} // namespace datagen
