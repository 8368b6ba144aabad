// The game in a real window with sound.
#include "entry/entry.h"
#include "platform/machine.h"
#include "platform/sdl_backend.h"

int main() {
    // sdl_backend_start has printed why it could not open the window.
    if (!pc::sdl_backend_start()) return 1;
    run_game();
    pc::machine_exit();
}
