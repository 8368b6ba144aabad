// DOS 8.3 file names: validation, upper-casing and mask matching, kept pure so they can be
// tested without a directory.
#pragma once

namespace pc {

// Checks that name is a valid 8.3 name (1 to 8 name characters, an optional extension of 1 to
// 3 after one full stop, only characters DOS allows, no path) and writes it in upper case.
bool dos_name_normalise(const char* name, char out[13]);
// DOS-style mask match of an upper-case 8.3 name: '*' matches the rest of its part, '?' one
// character; name part and extension are matched separately, case-insensitively.
bool dos_mask_match(const char* mask, const char* name);

void files_close_all();
// Tests: from now on every read fails as on a bad disk, until called with false.
void files_fail_reads(bool fail);
// Tests: every write fails as on a full disk.
void files_fail_writes(bool fail);

} // namespace pc
