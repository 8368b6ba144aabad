// libFuzzer target for the reader of picture packs as one file (a bundle), the one file that
// comes from another machine: no input may read outside its buffer, and one that is taken
// must be exactly what the writer makes of what was read (the layout has one spelling).
//   build/fuzz/bin/fuzz_bundle -max_total_time=60 -max_len=3000000 [CORPUS_DIR]
#include "storage/bundle.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<bundle::Entry> entries;
    std::string error;
    if (!bundle::decode(data, size, entries, error)) {
        if (error.empty() || !entries.empty()) std::abort();
        return 0;
    }
    const std::vector<uint8_t> again = bundle::encode(entries);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
    return 0;
}
