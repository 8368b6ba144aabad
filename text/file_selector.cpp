// Placeholder until the file dialog lands.
#include "text/file_selector.h"

FileSelectorState file_selector;

void list_files(const char*) {}
int16_t run_file_selector(uint8_t, const char*) { return -1; }
