/*
 * Checks and matches 8.3 names purely on strings, with no file access and no shared state.
 * Normalising makes one pass that validates and upper-cases together. Matching cuts mask and name
 * at their last full stop, then compares the two halves independently, and both must match.
 */
#include "platform/machine/dos_names.h"

#include <cctype>
#include <cstring>

namespace pc {
namespace {

bool allowed(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) return true;
    // strchr also finds the terminating zero, so a zero character has to be excluded separately.
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Matches one part (name or extension) against its mask part.
bool part_match(const char* mask, int mask_len, const char* part, int part_len) {
    int p = 0;
    for (int m = 0; m < mask_len; ++m) {
        if (mask[m] == '*') return true;
        if (mask[m] == '?') {
            if (p < part_len) ++p;
            continue;
        }
        if (p >= part_len || upper(mask[m]) != upper(part[p])) return false;
        ++p;
    }
    // Leftover characters fail the match: "AB" against "ABC" stops with p at 2 of 3.
    return p == part_len;
}

void split(const char* s, int& name_len, const char*& ext, int& ext_len) {
    const char* dot = std::strrchr(s, '.');
    if (dot) {
        name_len = static_cast<int>(dot - s);
        ext = dot + 1;
        ext_len = static_cast<int>(std::strlen(ext));
    } else {
        name_len = static_cast<int>(std::strlen(s));
        // Without a full stop the extension is empty, so "*" misses "A.TXT" while "*.*" matches
        // "README".
        ext = s + name_len;
        ext_len = 0;
    }
}

} // namespace

bool dos_name_normalise(const char* name, char out[13]) {
    if (!name) return false;
    int name_len = 0, ext_len = 0;
    bool in_ext = false;
    int n = 0;
    for (const char* p = name; *p; ++p) {
        // Eight characters, the full stop and three more make 12, which leaves out[12] for the
        // terminator.
        if (n >= 12) return false;
        const char c = *p;
        if (c == '.') {
            if (in_ext || name_len == 0) return false;
            in_ext = true;
        } else {
            if (!allowed(c)) return false;
            if (in_ext) {
                if (++ext_len > 3) return false;
            } else if (++name_len > 8) {
                return false;
            }
        }
        out[n++] = upper(c);
    }
    // Refuses an empty name and a trailing full stop such as "SAVE."; after a refusal, out may be
    // partly filled and unterminated.
    if (name_len == 0 || (in_ext && ext_len == 0)) return false;
    out[n] = 0;
    return true;
}

bool dos_mask_match(const char* mask, const char* name) {
    int mn = 0, me = 0, nn = 0, ne = 0;
    const char* mext = nullptr;
    const char* next = nullptr;
    split(mask, mn, mext, me);
    split(name, nn, next, ne);
    return part_match(mask, mn, name, nn) && part_match(mext, me, next, ne);
}

} // namespace pc
