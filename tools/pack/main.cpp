// quadrello-pack --out DIR [options] IMAGE|FOLDER...
#include "tools/pack/image_load.h"
#include "tools/pack/pack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The default limit is the text's one conversion, so a literal percent sign added here must be
// doubled. The cast gives %llu the type it expects, whatever uint64_t is on the platform.
void usage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: quadrello-pack --out DIR [options] IMAGE|FOLDER...\n"
        "       quadrello-pack --bundle FILE [--out DIR] [options] IMAGE|FOLDER...\n"
        "       quadrello-pack --out DIR --bundle FILE   (the pack in DIR as one file)\n"
        "Makes a complete game folder DIR whose 40 puzzles are the given pictures, in the\n"
        "order given (a folder stands for its pictures in name order). Fewer than 40 leave\n"
        "the game's own pictures in the remaining puzzles; more than 40 use the first 40.\n"
        "  --order given|difficulty  puzzle order: as given (default), or clearest first\n"
        "  --align centre|top|bottom which part of a tall picture to keep (default centre)\n"
        "  --preview FILE.png        also write a contact sheet of the 40 puzzles\n"
        "  --max-pixels N            refuse larger images (default %llu)\n"
        "  --if-changed              leave DIR alone when it was made from the same files\n"
        "  --strict                  write nothing when any picture cannot be read\n"
        "  --leave-out-hard          leave out the pictures it warns of (pieces alike)\n"
        "  --bundle FILE             also (or only) write the pack as one file to give away;\n"
        "                            it plays with QUADRELLO_DATA=FILE or ./play.sh --pictures\n"
        "  --home DIR                the player's folder of a game that plays DIR: the pack\n"
        "                            is not replaced while that game runs\n",
        static_cast<unsigned long long>(pack::DEFAULT_MAX_PIXELS));
}

} // namespace

// Returns 2 for a command line it cannot use, 1 when the image library cannot start, and otherwise
// the status of the packing or bundling call. A single-valued option given twice keeps its last
// value, while --home and the inputs add up in the order given.
int main(int argc, char** argv) {
    pack::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop's own ++i
        // then passes it by. The argument is taken as it stands, even with a leading dash. A
        // missing one ends the program here, since the string result has no room for a failure.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quadrello-pack: %s needs %s\n", a.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--out") {
            o.out_dir = value("a folder");
        } else if (a == "--order") {
            const std::string v = value("given or difficulty");
            if (v != "given" && v != "difficulty") {
                std::fprintf(stderr, "quadrello-pack: --order takes given or difficulty, not %s\n",
                             v.c_str());
                return 2;
            }
            o.order_by_difficulty = v == "difficulty";
        } else if (a == "--align") {
            const std::string v = value("centre, top or bottom");
            if (v == "centre" || v == "center") {
                o.align = pack::Align::Centre;
            } else if (v == "top") {
                o.align = pack::Align::Top;
            } else if (v == "bottom") {
                o.align = pack::Align::Bottom;
            } else {
                std::fprintf(stderr,
                             "quadrello-pack: --align takes centre, top or bottom, not %s\n",
                             v.c_str());
                return 2;
            }
        } else if (a == "--preview") {
            o.preview = value("a PNG file name");
        } else if (a == "--max-pixels") {
            const std::string v = value("a number");
            char* end = nullptr;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // strtoull stops at the first character it cannot use, so 12k leaves end at the k and
            // is refused. Zero is refused too, as a picture of even one pixel would exceed that
            // limit.
            if (v.empty() || *end || n == 0) {
                std::fprintf(stderr,
                             "quadrello-pack: --max-pixels takes a positive number, not %s\n",
                             v.c_str());
                return 2;
            }
            o.max_pixels = n;
        } else if (a == "--if-changed") {
            o.if_changed = true;
        } else if (a == "--bundle") {
            o.bundle = value("a file name");
        } else if (a == "--home") {
            o.homes.push_back(value("a folder"));
        } else if (a == "--leave-out-hard") {
            o.leave_out_hard = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--") {
            // Everything after -- is an input, so a picture whose name begins with a dash can be
            // given. This leaves i at argc, which ends the outer loop too.
            for (++i; i < argc; ++i) o.inputs.emplace_back(argv[i]);
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "quadrello-pack: unknown option %s\n", a.c_str());
            usage(stderr);
            return 2;
        } else {
            o.inputs.push_back(a);
        }
    }
    // Must come before the check below, which refuses an empty input list. No picture is named
    // here, so it returns without starting the image library.
    if (!o.out_dir.empty() && !o.bundle.empty() && o.inputs.empty())
        return pack::bundle_pack(o.out_dir, o.bundle);
    if ((o.out_dir.empty() && o.bundle.empty()) || o.inputs.empty()) {
        usage(stderr);
        return 2;
    }
    if (!pack::start_image_library(argv[0])) return 1;
    // The status is held while the library shuts down; a return added between start and stop would
    // skip the shutdown.
    const int status = pack::run_pack(o);
    pack::stop_image_library();
    return status;
}
