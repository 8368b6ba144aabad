// The game in a real window with sound.
#include "game/entry.h"
#include "platform/machine.h"
#include "platform/sdl_backend.h"

int main() {
    if (!pc::sdl_backend_start()) return 1;
    run_game();
    pc::machine_exit();
}
