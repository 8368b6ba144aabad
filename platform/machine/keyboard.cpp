// The BIOS keyboard buffer: sixteen keys, extended keys as a zero and their scan code.
#include "platform/comforts/comforts.h"
#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

void key_push(uint8_t character, uint8_t scan) {
    // When sixteen keys are waiting, the new one is dropped and the older ones stay.
    if (machine.key_count >= KEY_BUFFER_SIZE) return;
    // The ring wraps here: with key_head 14 and three keys waiting, the new one goes to slot 17 %
    // 16 = 1.
    const int tail = (machine.key_head + machine.key_count) % KEY_BUFFER_SIZE;
    machine.keys[static_cast<size_t>(tail)] = KeyEntry{character, scan};
    ++machine.key_count;
}

bool key_waiting() {
    if (machine.backend) machine.backend->input_call(InputCall::KeyTest);
    help_poll();
    // An extended key whose zero was already read still owes its scan code, even with the buffer
    // empty.
    return machine.pending_scan >= 0 || machine.key_count > 0;
}

uint8_t key_read() {
    if (machine.pending_scan >= 0) {
        const auto scan = static_cast<uint8_t>(machine.pending_scan);
        machine.pending_scan = -1;
        return scan;
    }
    while (machine.key_count == 0) {
        if (!machine.backend) return 0;
        machine.backend->input_call(InputCall::KeyRead);
        // A key that arrived during the call is taken without the millisecond's wait.
        if (machine.key_count > 0) break;
        machine.backend->wait_until_ns(machine.backend->clock_ns() + NS_PER_MS);
    }
    const KeyEntry key = machine.keys[static_cast<size_t>(machine.key_head)];
    machine.key_head = (machine.key_head + 1) % KEY_BUFFER_SIZE;
    --machine.key_count;
    // An entry {0, 72} gives 0 now and 72 on the next call, ahead of the buffered keys.
    if (key.character == 0) machine.pending_scan = key.scan;
    return key.character;
}

void text_entry(bool active) {
    if (machine.backend) machine.backend->text_entry(active);
}

} // namespace pc
