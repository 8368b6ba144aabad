// The text-mode console: the cursor and the 80 x 25 cells, echoed on standard output.
#include <cstdio>

#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

void console_set_cursor(int column, int row) {
    machine.cursor_column = column < 1 ? 0 : (column > 80 ? 79 : column - 1);
    machine.cursor_row = row < 1 ? 0 : (row > 25 ? 24 : row - 1);
}

void console_print(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (machine.cursor_column >= 80) {
            machine.cursor_column = 0;
            if (machine.cursor_row < 24) ++machine.cursor_row;
        }
        machine.console.cells[machine.cursor_row][machine.cursor_column++] = *p;
    }
    // Also on standard output, where a terminal user sees it.
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    bump_video();
}

void console_clear() {
    machine.console = ConsoleText{};
    machine.cursor_column = 0;
    machine.cursor_row = 0;
    bump_video();
}

} // namespace pc
