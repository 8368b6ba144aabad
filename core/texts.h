// The texts the game draws, in German as it always did, or in English on request. A text is
// named by its German form, so the screens read as before: tr("ZUG ") is "ZUG " in German and
// "MOVE " in English.
#pragma once

#include <cstdint>

struct TextState {
    bool english = false;
};
extern TextState texts;

// The text in the current language; a text without an English form stays as it is.
const char* tr(const char* german);
