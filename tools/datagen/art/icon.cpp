/*
 * Renders the icon afresh for each listed size and writes it as a PNG, making the directories on
 * the way.
 */
#include "tools/datagen/art/icon.h"

#include <cstdio>
#include <sys/stat.h>

#include "platform/icon/icon.h"
#include "platform/png/png.h"

namespace datagen {

bool write_icons(const char* dir) {
    bool ok = true;
    for (int size : ICON_SIZES) {
        char path[4096];
        // mkdir makes one level at a time, so parents come first.
        mkdir(dir, 0755);
        std::snprintf(path, sizeof path, "%s/%dx%d", dir, size, size);
        mkdir(path, 0755);
        std::snprintf(path, sizeof path, "%s/%dx%d/apps", dir, size, size);
        mkdir(path, 0755);
        std::snprintf(path, sizeof path, "%s/%dx%d/apps/quadrello.png", dir, size, size);
        const std::vector<uint8_t> rgba = pc::render_icon(size);
        // The write stands before && so that one failure does not skip later sizes.
        ok = pc::write_png_rgba(path, size, size, rgba.data()) && ok;
    }
    return ok;
}

} // namespace datagen
