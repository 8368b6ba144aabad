// quadrello-datagen OUTDIR        writes the game's data files
// quadrello-datagen --preview DIR writes contact sheets, screens with their click fields and
//                                 the songs as WAV files, for looking at and listening to
// quadrello-datagen --measure     prints how well each puzzle's pieces can be told apart
// quadrello-datagen --icons DIR   writes the desktop icon at its sizes (DIR/NxN/apps/)
// quadrello-datagen --levels DIR [SONG]
//                                 plays every song through the game's player, part by part,
//                                 and prints the parts' levels (SONG: only that one)
#include "tools/datagen/art/icon.h"
#include "tools/datagen/generate.h"
#include "tools/datagen/preview.h"
#include "tools/datagen/songs/song_render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--measure") == 0) {
        datagen::print_measures(datagen::build_game_data());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0)
        return datagen::write_icons(argv[2]) ? 0 : 1;
    const bool preview = argc == 3 && std::strcmp(argv[1], "--preview") == 0;
    const bool levels = (argc == 3 || argc == 4) && std::strcmp(argv[1], "--levels") == 0;
    if (!(argc == 2 && argv[1][0] != '-') && !preview && !levels) {
        std::fprintf(stderr, "usage: quadrello-datagen OUTDIR | --preview DIR | --measure | "
                             "--icons DIR | --levels DIR [SONG]\n");
        return 2;
    }
    if (levels) {
        mkdir(argv[2], 0755);
        std::vector<datagen::Song> songs = datagen::all_songs();
        if (argc == 4) songs = {songs.at(size_t(std::atoi(argv[3])))};
        return datagen::print_song_levels(songs, argv[2]) ? 0 : 1;
    }
    const char* dir = argv[argc - 1];
    mkdir(dir, 0755);
    // A folder that cannot take the files is refused before the seconds of drawing.
    struct stat st {};
    if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || access(dir, W_OK) != 0) {
        std::fprintf(stderr, "quadrello-datagen: cannot write into %s\n", dir);
        return 1;
    }
    const datagen::GameData data = datagen::build_game_data();
    const bool ok =
        preview ? datagen::write_preview(data, dir) : datagen::write_game_data(data, dir);
    return ok ? 0 : 1;
}
