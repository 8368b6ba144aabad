#include "text/file_selector.h"

#include <cstring>

#include "core/click_fields.h"
#include "core/font.h"
#include "core/frame.h"
#include "core/page_roles.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/ui_colours.h"
#include "graphics/blit.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"
#include "sound/music.h"
#include "text/line_input.h"

FileSelectorState file_selector;

namespace {

constexpr char EMPTY_SLOT[] = ">";
constexpr uint8_t MODE_LOAD = 0;
constexpr int16_t CANCELLED = -1;
constexpr int16_t CHOSEN = 1;
constexpr int16_t OVERWRITE = 2;
constexpr int16_t STILL_OPEN = 0;

// The dialog's pointer image inside FILE.MCP.
// Kept on purpose: the pointer image is part of FILE.MCP (docs/quirks.md).
constexpr int16_t DIALOG_POINTER_X = 300, DIALOG_POINTER_Y = 42, DIALOG_POINTER_SIZE = 9;
// The dialog's own pointer may go one row lower than the screens' (draw_pointer).
constexpr int16_t DIALOG_POINTER_MAX_X = 310, DIALOG_POINTER_MAX_Y = 191;
// The list counts its rows of 11 pixels from y = 30 (the click fields' rows lie inside them);
// each row's number ends at x 50 and its name starts at 70, two lines below the row's top.
constexpr int16_t LIST_ROWS_Y = 30, LIST_ROW_HEIGHT = 11, LIST_TEXT_DY = 2;
constexpr int16_t LIST_NUMBER_RIGHT = 50, LIST_NAME_X = 70;
constexpr ScreenPoint CHOSEN_NAME{32, 115}; // the selected name, in the well below the list
constexpr ScreenPoint MODE_TITLE{236, 44};  // LADEN or SPEICHERN, top right
constexpr int16_t COUNT_LINE_Y = 185;       // centred at the bottom
// The name entry: its prompt, and the editor's line, which ends at x 220.
constexpr ScreenPoint NAME_PROMPT{50, 148};
constexpr int16_t NAME_ENTRY_RIGHT = 220;
constexpr uint8_t NAME_ENTRY_Y = 164;
constexpr uint8_t DOS_BASE_NAME_MAX = 8;

using namespace file_fields;

char* buffer() { return game.text_buffer.data(); }

const char* slot_name(int16_t slot) {
    return file_selector.file_list[static_cast<size_t>(slot)].data();
}

// "." and the mask's characters 2 to 4: ".PGS" for "*.PGS". A mask shorter than that gives
// what it has.
void mask_extension(const char* mask, char out[5]) {
    out[0] = '.';
    int n = 1;
    if (mask[0] != 0 && mask[1] != 0)
        for (int i = 2; i <= 4 && mask[i] != 0; ++i) out[n++] = mask[i];
    out[n] = 0;
}

void draw_count_line(const char* mask) {
    char digits[DECIMAL_TEXT_SIZE];
    format_decimal(file_selector.file_count, digits);
    copy_string(buffer(), TEXT_BUFFER_SIZE, digits);
    auto append = [](const char* text) {
        const auto used = static_cast<int>(std::strlen(buffer()));
        copy_string(buffer() + used, TEXT_BUFFER_SIZE - used, text);
    };
    append("   ");
    append(mask);
    append(tr(" Files gefunden"));
    draw_text(BACKGROUND_PAGE, buffer(), -1, COUNT_LINE_Y, ui::BLACK, -1);
}

// The file saved or loaded last opens selected when it is among the first six slots.
void select_last_file() {
    if (file_selector.last_file_name[0] == 0) return;
    // Kept on purpose: only slots 0 to 5 are selected (docs/quirks.md).
    for (int16_t slot = 0; slot < FILE_LIST_ROWS; ++slot) {
        if (std::strncmp(slot_name(slot), file_selector.last_file_name.data(),
                         file_selector.last_file_name.size()) != 0)
            continue;
        file_selector.selected = slot;
        file_selector.top = slot > 0 ? static_cast<int16_t>(slot - 1) : 0;
        return;
    }
}

// The picture opens from the middle outwards, two columns a step.
void reveal() {
    constexpr int16_t MIDDLE = PAGE_WIDTH / 2;
    for (int16_t k = 0; k < MIDDLE; ++k) {
        const auto left = static_cast<int16_t>(MIDDLE - 1 - k);
        const auto right = static_cast<int16_t>(MIDDLE + k);
        blit_rect(BACKGROUND_PAGE, left, 0, 1, PAGE_HEIGHT, SCREEN_PAGE, left, 0);
        blit_rect(BACKGROUND_PAGE, right, 0, 1, PAGE_HEIGHT, SCREEN_PAGE, right, 0);
        timed_delay(1);
    }
}

void draw_frame() {
    copy_page(BACKGROUND_PAGE, FRAME_PAGE);
    for (int16_t i = file_selector.top; i < file_selector.top + FILE_LIST_ROWS; ++i) {
        const auto y = static_cast<int16_t>(LIST_ROWS_Y + LIST_TEXT_DY +
                                            LIST_ROW_HEIGHT * (i - file_selector.top));
        const bool selected = i == file_selector.selected;
        draw_number(FRAME_PAGE, i + 1, LIST_NUMBER_RIGHT, y, ui::INK, -1);
        if (selected) draw_number(FRAME_PAGE, i + 1, LIST_NUMBER_RIGHT, y, ui::YELLOW, -1);
        draw_text(FRAME_PAGE, slot_name(i), LIST_NAME_X, y, selected ? ui::WHITE : ui::BLACK, -1);
    }
    copy_string(buffer(), TEXT_BUFFER_SIZE, slot_name(file_selector.selected));
    draw_text(FRAME_PAGE, buffer(), CHOSEN_NAME.x, CHOSEN_NAME.y, ui::WHITE, -1);

    mouse_poll();
    if (mouse.mouse_x > DIALOG_POINTER_MAX_X) mouse.mouse_x = DIALOG_POINTER_MAX_X;
    if (mouse.mouse_y > DIALOG_POINTER_MAX_Y) mouse.mouse_y = DIALOG_POINTER_MAX_Y;
    blit_rect_transparent(BACKGROUND_PAGE, DIALOG_POINTER_X, DIALOG_POINTER_Y, DIALOG_POINTER_SIZE,
                          DIALOG_POINTER_SIZE, FRAME_PAGE, mouse.mouse_x, mouse.mouse_y);
    copy_page(FRAME_PAGE, SCREEN_PAGE);
}

// The new name, typed over the dialog; text_buffer holds the starting text. Returns true when
// a name was typed, false after Escape or an empty line.
bool enter_name() {
    blit_rect(BACKGROUND_PAGE, mouse.mouse_x, mouse.mouse_y, DIALOG_POINTER_SIZE,
              DIALOG_POINTER_SIZE, SCREEN_PAGE, mouse.mouse_x, mouse.mouse_y);
    draw_text(SCREEN_PAGE, tr("Filename max. 8 Zeichen Abbruch mit ESC"), NAME_PROMPT.x,
              NAME_PROMPT.y, ui::YELLOW, -1);
    input_line(NAME_ENTRY_RIGHT, NAME_ENTRY_Y, DOS_BASE_NAME_MAX);
    return buffer()[0] != 0;
}

// The selected file's name up to its full stop, as the starting text of the name entry.
void name_without_extension() {
    copy_string(buffer(), TEXT_BUFFER_SIZE, slot_name(file_selector.selected));
    if (char* dot = std::strchr(buffer(), '.')) *dot = 0;
}

int16_t handle_click(uint8_t mode, int16_t x, int16_t y) {
    const bool loading = mode == MODE_LOAD;
    int16_t& top = file_selector.top;
    if (LIST.contains(x, y)) {
        auto row = static_cast<int16_t>((y - LIST_ROWS_Y) / LIST_ROW_HEIGHT);
        if (row < 0) row = 0;
        if (row > FILE_LIST_ROWS - 1) row = FILE_LIST_ROWS - 1;
        const auto slot = static_cast<int16_t>(top + row);
        if (slot != file_selector.selected || std::strcmp(slot_name(slot), EMPTY_SLOT) == 0) {
            file_selector.selected = slot;
            return STILL_OPEN;
        }
        if (loading) return CHOSEN;
        name_without_extension();
        return enter_name() ? CHOSEN : STILL_OPEN;
    }
    if (ONE_UP.contains(x, y)) {
        if (top > 0) --top;
    } else if (PAGE_UP.contains(x, y)) {
        top = top <= 4 ? 0 : static_cast<int16_t>(top - 5);
    } else if (TO_START.contains(x, y)) {
        top = 0;
    } else if (TO_END.contains(x, y)) {
        top = FILE_LIST_LAST_TOP;
    } else if (PAGE_DOWN.contains(x, y)) {
        top = static_cast<int16_t>(top + 6);
        if (top > FILE_LIST_LAST_TOP) top = FILE_LIST_LAST_TOP;
    } else if (ONE_DOWN.contains(x, y)) {
        if (top < FILE_LIST_LAST_TOP) ++top;
    } else if (CANCEL.contains(x, y)) {
        // Kept on purpose: a cancel leaves the selected name in text_buffer (docs/quirks.md).
        return CANCELLED;
    } else if (LOAD_SAVE.contains(x, y)) {
        const size_t n = std::strlen(buffer());
        if (loading) return n >= 2 ? CHOSEN : STILL_OPEN;
        if (n > 1) return OVERWRITE;
        if (std::strcmp(buffer(), EMPTY_SLOT) == 0) {
            buffer()[0] = 0;
            return enter_name() ? CHOSEN : STILL_OPEN;
        }
    } else if (NEW_NAME.contains(x, y)) {
        if (!loading) {
            buffer()[0] = 0;
            return enter_name() ? CHOSEN : STILL_OPEN;
        }
    }
    // The fourth button does nothing in either mode.
    return STILL_OPEN;
}

} // namespace

void list_files(const char* mask) {
    for (auto& slot : file_selector.file_list) copy_string(slot.data(), FILE_NAME_SIZE, EMPTY_SLOT);
    file_selector.file_count = 0;
    char name[pc::DOS_NAME_BYTES] = {};
    for (bool found = pc::find_first(mask, name);
         found && file_selector.file_count < FILE_LIST_NAMES; found = pc::find_next(name)) {
        name[pc::DOS_NAME_BYTES - 1] = 0;
        copy_string(file_selector.file_list[static_cast<size_t>(file_selector.file_count)].data(),
                    FILE_NAME_SIZE, name);
        ++file_selector.file_count;
    }
}

int16_t run_file_selector(uint8_t mode, const char* mask) {
    const FocusScope focus(
        focus_order::order(focus_order::FILE_DIALOG, focus_order::FILE_DIALOG_CANCEL));
    // The press that opened the dialog is not a click in it.
    file_selector.press_latch = 1;
    char extension[5];
    mask_extension(mask, extension);
    file_selector.selected = 0;
    file_selector.top = 0;

    mouse_hide();
    load_mcp(FRAME_PAGE, BACKGROUND_PAGE, "FILE.MCP", 0);
    draw_text(BACKGROUND_PAGE, mode == MODE_LOAD ? tr("LADEN") : tr("SPEICHERN"), MODE_TITLE.x,
              MODE_TITLE.y, ui::WHITE, -1);
    list_files(mask);
    draw_count_line(mask);
    copy_string(buffer(), TEXT_BUFFER_SIZE, EMPTY_SLOT);
    select_last_file();
    reveal();

    int16_t result = STILL_OPEN;
    // Kept on purpose: the dialog does not call music_tick (docs/quirks.md).
    while (result == STILL_OPEN) {
        draw_frame();
        mouse.mouse_button_state = mouse_buttons();
        if (mouse.mouse_button_state == 0) {
            file_selector.press_latch = 0;
            continue;
        }
        if (file_selector.press_latch == 1) continue;
        file_selector.press_latch = 1;
        result = handle_click(mode, mouse.mouse_x, mouse.mouse_y);
    }

    // Remember the file so that the next opening selects it; a cancel forgets nothing.
    auto& last = file_selector.last_file_name;
    if ((result == CHOSEN && mode == MODE_LOAD) || result == OVERWRITE) {
        copy_string(last.data(), static_cast<int>(last.size()), slot_name(file_selector.selected));
    } else if (result == CHOSEN) {
        copy_string(last.data(), static_cast<int>(last.size()), buffer());
        const auto used = static_cast<int>(std::strlen(last.data()));
        copy_string(last.data() + used, static_cast<int>(last.size()) - used, extension);
    }
    wipe_to_colour(ui::BLACK, 3);
    return result;
}
