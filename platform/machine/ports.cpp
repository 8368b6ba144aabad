// The port bus: the retrace status at 3DAh, the interrupt controller's mask and PIT channel 0,
// and the devices that registered their ports.
#include <atomic>

#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

static uint8_t vga_status_read() {
    const uint64_t now = refresh_count();
    if (now > machine.last_reported_refresh) {
        machine.last_reported_refresh = now;
        return 0x08;
    }
    // No refresh since the last report: nothing can change before the next boundary, so let
    // the time run up to it instead of spinning through millions of reads.
    if (machine.backend && !inside_interrupt)
        machine.backend->wait_until_ns((now + 1) * REFRESH_PERIOD_NS);
    return 0x00;
}

static uint8_t pit_read() {
    if (machine.pit_latch_bytes > 0) {
        const uint8_t v = machine.pit_latch_bytes == 2
                              ? static_cast<uint8_t>(machine.pit_latch)
                              : static_cast<uint8_t>(machine.pit_latch >> 8);
        --machine.pit_latch_bytes;
        return v;
    }
    return 0;
}

static void pit_latch_count() {
    // The count runs down from the reload to 0 once per period.
    const uint64_t period = pit_period_ns(machine.timer.reload);
    const uint64_t now = clock_ns();
    const uint64_t left = machine.next_tick_ns > now ? machine.next_tick_ns - now : 0;
    const uint64_t count = period ? left * machine.timer.reload / period : 0;
    machine.pit_latch = static_cast<uint16_t>(count);
    machine.pit_latch_bytes = 2;
}

uint8_t inp(uint16_t port) {
    spend(PORT_ACCESS_NS);
    switch (port) {
    case 0x3DA: return vga_status_read();
    case 0x21: return machine.timer.line0_masked ? 0x01 : 0x00;
    case 0x40: return pit_read();
    default: break;
    }
    if (port < machine.devices.size() && machine.devices[port])
        return machine.devices[port]->port_read(port);
    return 0xFF; // nothing on the bus
}

void outp(uint16_t port, uint8_t value) {
    spend(PORT_ACCESS_NS);
    switch (port) {
    case 0x20: // end of interrupt: nothing is kept in service in this model
        return;
    case 0x21: machine.timer.line0_masked = (value & 0x01) != 0; return;
    case 0x43:
        if ((value & 0xC0) == 0x00) {
            if ((value & 0x30) == 0x00) pit_latch_count();
            else machine.pit_write_high = false;
        }
        return;
    case 0x40:
        if (!machine.pit_write_high) {
            machine.pit_reload_low = value;
            machine.pit_write_high = true;
        } else {
            const uint32_t reload = static_cast<uint32_t>(machine.pit_reload_low) | (value << 8);
            std::atomic_ref<uint32_t>(machine.timer.reload).store(reload == 0 ? 65536 : reload);
            machine.pit_write_high = false;
        }
        return;
    default: break;
    }
    if (port < machine.devices.size() && machine.devices[port])
        machine.devices[port]->port_write(port, value);
}

void register_port_device(uint16_t port, PortDevice* device) {
    if (port < machine.devices.size()) machine.devices[port] = device;
}

} // namespace pc
