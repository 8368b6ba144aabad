// quadrello-datagen OUTDIR        writes the game's data files
// quadrello-datagen --preview DIR writes contact sheets, screens with their click fields and
//                                 the songs as WAV files, for looking at and listening to
// quadrello-datagen --measure     prints how well each puzzle's pieces can be told apart
// quadrello-datagen --icons DIR   writes the desktop icon at its sizes (DIR/NxN/apps/)
#include "tools/datagen/generate.h"
#include "tools/datagen/icon.h"
#include "tools/datagen/preview.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--measure") == 0) {
        datagen::print_measures(datagen::build_game_data());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0)
        return datagen::write_icons(argv[2]) ? 0 : 1;
    const bool preview = argc == 3 && std::strcmp(argv[1], "--preview") == 0;
    if (!(argc == 2 && argv[1][0] != '-') && !preview) {
        std::fprintf(stderr, "usage: quadrello-datagen OUTDIR | --preview DIR | --measure | --icons DIR\n");
        return 2;
    }
    const char* dir = argv[argc - 1];
    mkdir(dir, 0755);
    const datagen::GameData data = datagen::build_game_data();
    const bool ok = preview ? datagen::write_preview(data, dir) : datagen::write_game_data(data, dir);
    return ok ? 0 : 1;
}
