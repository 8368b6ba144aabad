// The game in a browser page (platform/web).
#include "entry/entry.h"
#include "platform/machine/machine.h"
#include "platform/web/web_backend.h"

int main() {
    pc::web_backend_start();
    run_game();
    pc::machine_exit();
}
