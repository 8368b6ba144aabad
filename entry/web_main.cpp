// The game in a browser page (platform/web).
#include "entry/entry.h"
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"
#include "platform/web/web_backend.h"

int main(int argc, char** argv) {
    // The page keeps the settings file in the browser and puts it where the desktop's is
    // looked for ($XDG_CONFIG_HOME/quadrello/settings.conf) before the game starts.
    pc::settings_start(argc, argv);
    pc::web_backend_start();
    run_game();
    pc::machine_exit();
}
