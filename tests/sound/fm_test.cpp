// The FM layer: the exact register writes of detection, silencing, instruments and notes, the
// "BLASTER" parsing and the note tables.
#include <gtest/gtest.h>

#include "sound_support.h"

using namespace sound_test;

namespace {

class FmTest : public ::testing::Test {
  protected:
    FakeChip chip;
    // The order matters: fresh_machine leaves no chip on the bus, so the fake has to be installed
    // after it.
    void SetUp() override {
        fresh_machine();
        install_fake(chip);
    }
};

// The two bytes form one word: key-on is bit 5 of the high byte, the block takes the three bits
// below it and the F-number the low ten. Note 60 gives 0x3157, which is block 4 and F-number 343.
TEST(NoteTables, FollowTheRuleFromTwelveBaseNumbers) {
    EXPECT_EQ(NOTE_FREQ_LOW[60], 0x57);
    EXPECT_EQ(NOTE_FREQ_HIGH[60], 0x31);
    EXPECT_EQ(NOTE_FREQ_LOW[69], 0x41);
    EXPECT_EQ(NOTE_FREQ_HIGH[69], 0x32);
    EXPECT_EQ(NOTE_FREQ_LOW[127], 0xFF);
    EXPECT_EQ(NOTE_FREQ_HIGH[127], 0x3F);
    // Block and F-number of each range.
    struct Case {
        int note, block, fnum;
    };
    // Notes 12 to 23 hold the base numbers in block 0. Below them the number is halved, 343 to
    // 171. From 24 on each octave raises the block and keeps the number. At 108 the block is
    // already 7, so the number doubles to 686, and from 115 it stays at 1023, the most ten bits
    // hold.
    for (const Case c :
         {Case{0, 0, 171}, Case{11, 0, 323}, Case{12, 0, 343}, Case{23, 0, 647}, Case{24, 1, 343},
          Case{107, 7, 647}, Case{108, 7, 686}, Case{114, 7, 970}, Case{115, 7, 1023}}) {
        const int value = NOTE_FREQ_HIGH[c.note] << 8 | NOTE_FREQ_LOW[c.note];
        EXPECT_EQ((value >> 10) & 7, c.block) << "note " << c.note;
        EXPECT_EQ(value & 0x3FF, c.fnum) << "note " << c.note;
    }
    for (int n = 0; n < 128; ++n) {
        // Every entry carries the key-on bit 0x20, so a note-on can send it as it is and a
        // note-off has to clear it.
        EXPECT_GE(NOTE_FREQ_HIGH[n], 0x20);
        EXPECT_LE(NOTE_FREQ_HIGH[n], 0x3F);
    }
}

TEST_F(FmTest, WriteSendsIndexThenDataAndKeepsShadow) {
    fm_write(0xA3, 0x5A);
    EXPECT_EQ(chip.index_writes, std::vector<uint16_t>{0xA3});
    EXPECT_EQ(chip.writes, (std::vector<Write>{{0xA3, 0x5A}}));
    // The chip's registers cannot be read back, so the shadow is the only record of what they
    // hold.
    EXPECT_EQ(fm_shadow_read(0xA3), 0x5A);
}

TEST_F(FmTest, DetectRunsEightPassesAndCalibratesFromThePollCount) {
    chip.polls_per_pass = {7000, 7200, 6800, 7100, 6900, 7000, 7400, 6600};
    // Each pass after the first is averaged with the result so far, so late passes weigh more:
    // 7000, 7100, 6950, 7025, 6962, 6981, 7190, 6895. That gives delays of 98 and 686. A plain
    // mean would be 7000 and give 100, so the uneven counts tell the two methods apart.
    uint32_t counter = 0;
    for (size_t r = 0; r < 8; ++r) {
        counter += chip.polls_per_pass[r];
        if (r >= 1) counter >>= 1;
    }
    ASSERT_EQ(fm_detect(), FM_OK);
    EXPECT_EQ(fm.fm_index_delay, counter / 70);
    EXPECT_EQ(fm.fm_data_delay, 7 * (counter / 70));
    EXPECT_EQ(fm.blaster_irq, 5);
    EXPECT_EQ(fm.blaster_port, 0x220);

    // Each pass resets the timer flags, loads timer 2 and starts it. Only after all eight are the
    // registers cleared, and register 01h comes last because the clearing starts at 02h.
    std::vector<Write> expected;
    for (int r = 0; r < 8; ++r) {
        expected.push_back({0x04, 0x80});
        expected.push_back({0x03, 0xC0});
        expected.push_back({0x04, 0x02});
    }
    // The counter is an int because a uint8_t would wrap from FFh to 0 and the loop would never
    // end.
    for (int reg = 0x02; reg <= 0xFF; ++reg) expected.push_back({static_cast<uint8_t>(reg), 0});
    expected.push_back({0x01, 0x20});
    EXPECT_EQ(chip.writes, expected);
    // All polling ran with the interrupt lines masked and interrupts off; both are back after.
    EXPECT_TRUE(chip.masked_while_polling);
    EXPECT_TRUE(chip.interrupts_off_while_polling);
    EXPECT_FALSE(pc::timer_interrupt_state().line0_masked);
    EXPECT_TRUE(pc::interrupts_enabled());
}

TEST_F(FmTest, DetectFailsWhenTheTimerFlagIsSetAtOnceOrNeverComes) {
    // No chip on the bus: the status port reads FFh, flag already set.
    fresh_machine();
    EXPECT_EQ(fm_detect(), FM_NO_CHIP);
    EXPECT_EQ(fm.fm_index_delay, 1000);
    EXPECT_EQ(fm.fm_data_delay, 0);
    EXPECT_FALSE(pc::timer_interrupt_state().line0_masked);
    EXPECT_TRUE(pc::interrupts_enabled());

    // A timer that never runs out: 65535 polls, then no chip, and no register cleared.
    fresh_machine();
    install_fake(chip);
    chip.clear();
    chip.polls_per_pass = {FakeChip::NEVER};
    EXPECT_EQ(fm_detect(), FM_NO_CHIP);
    // The 65535 polls of the first pass and one read besides.
    EXPECT_EQ(chip.status_reads, 1u + 0xFFFF);
    // The three timer writes of a single pass: the first failure ends the detection.
    EXPECT_EQ(chip.writes.size(), 3u);
    EXPECT_TRUE(pc::interrupts_enabled());
}

struct BlasterCase {
    const char* text;
    uint16_t result;
    uint8_t irq;
    uint16_t port;
};

// Takes the fake chip from FmTest, so a case that is configured also passes the timer test.
class BlasterTest : public FmTest, public ::testing::WithParamInterface<BlasterCase> {};

TEST_P(BlasterTest, ParsesTheFields) {
    const BlasterCase c = GetParam();
    pc::environment_set("BLASTER", c.text);
    EXPECT_EQ(fm_detect(), c.result);
    // Checked for failures too: "I5 D1" is refused for want of a port but still leaves irq 5
    // behind.
    EXPECT_EQ(fm.blaster_irq, c.irq);
    EXPECT_EQ(fm.blaster_port, c.port);
    if (c.result == FM_NOT_CONFIGURED) {
        EXPECT_TRUE(chip.writes.empty()) << "no port touched";
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, BlasterTest,
                         ::testing::Values(BlasterCase{"A220 I5 D1 T3", FM_OK, 5, 0x220},
                                           BlasterCase{"a220 i7", FM_OK, 7, 0x220},
                                           // The first upper-case letter wins, wherever it stands.
                                           BlasterCase{"i3 a300 T6 I9 A240", FM_OK, 9, 0x240},
                                           BlasterCase{"A22G I5", FM_OK, 5, 0x22},
                                           BlasterCase{"I A220", FM_OK, 0, 0x220},
                                           BlasterCase{"I300 A1", FM_OK, 300 % 256, 0x1},
                                           BlasterCase{"A220 D1", FM_NOT_CONFIGURED, 0, 0},
                                           BlasterCase{"I5 D1", FM_NOT_CONFIGURED, 5, 0},
                                           BlasterCase{"", FM_NOT_CONFIGURED, 0, 0}));

// A nonzero irq is the mark that BLASTER has been read; while it is 0, each detection parses the
// variable again.
TEST_F(FmTest, BlasterIsReadUntilItsIrqFieldGaveANumber) {
    pc::environment_set("BLASTER", nullptr);
    EXPECT_EQ(fm_detect(), FM_NOT_CONFIGURED);
    EXPECT_TRUE(chip.writes.empty());

    // An I without digits leaves the irq at 0: the variable is read again next time.
    pc::environment_set("BLASTER", "I A220");
    EXPECT_EQ(fm_detect(), FM_OK);
    pc::environment_set("BLASTER", "I7 A240");
    EXPECT_EQ(fm_detect(), FM_OK);
    EXPECT_EQ(fm.blaster_irq, 7);
    EXPECT_EQ(fm.blaster_port, 0x240);

    // From now on the variable is not looked at, whatever it says.
    pc::environment_set("BLASTER", nullptr);
    // With the variable gone, a new look at it would give FM_NOT_CONFIGURED, as in the first call.
    EXPECT_EQ(fm_detect(), FM_OK);
}

TEST_F(FmTest, IrqWithoutPortFailsOnceThenGoesStraightToTheTimerTest) {
    pc::environment_set("BLASTER", "I5");
    EXPECT_EQ(fm_detect(), FM_NOT_CONFIGURED);
    EXPECT_EQ(fm.blaster_irq, 5);
    EXPECT_TRUE(chip.writes.empty());
    // The irq is already 5, so the parsing is skipped and nobody asks for the port again. It stays
    // 0, and the timer test passes without it.
    EXPECT_EQ(fm_detect(), FM_OK);
    EXPECT_EQ(fm.blaster_port, 0);
}

TEST_F(FmTest, SilenceAllKeysOffEveryVoiceAndAttenuatesEveryOperator) {
    fm_write(0xB3, 0x31);
    fm_write(0xB8, 0x1F);
    // Empties the fake's record only; the values just written stay in the shadow, where
    // fm_silence_all finds them.
    chip.clear();
    fm_silence_all();
    std::vector<Write> expected;
    for (uint8_t v = 0; v < 9; ++v) {
        // Only the key-on bit goes and the pitch bits stay: 31h becomes 11h, while 1Fh had no
        // key-on and is sent again unchanged.
        const uint8_t before = v == 3 ? 0x31 : (v == 8 ? 0x1F : 0x00);
        expected.push_back({static_cast<uint8_t>(0xB0 + v), static_cast<uint8_t>(before & ~0x20)});
    }
    // The low six bits of these registers are the attenuation, and all ones is the quietest
    // setting.
    for (uint8_t op : OPERATOR_OFFSET) expected.push_back({static_cast<uint8_t>(0x40 + op), 0xFF});
    EXPECT_EQ(chip.writes, expected);
}

TEST_F(FmTest, LoadInstrumentWritesElevenRegistersOfTheVoice) {
    FmInstrument ins;
    // Sixteen different bytes, so a swapped pair of registers shows. Only the first eleven are
    // sent, and the C0h register of the voice comes last, after the E0h pair.
    for (int i = 0; i < 16; ++i) ins.bytes[i] = static_cast<uint8_t>(0x10 + i);
    fm_load_instrument(4, &ins); // modulator 09h, carrier 0Ch
    const std::vector<Write> expected = {{0x29, 0x10}, {0x2C, 0x11}, {0x49, 0x12}, {0x4C, 0x13},
                                         {0x69, 0x14}, {0x6C, 0x15}, {0x89, 0x16}, {0x8C, 0x17},
                                         {0xE9, 0x18}, {0xEC, 0x19}, {0xC4, 0x1A}};
    EXPECT_EQ(chip.writes, expected);
}

struct NoteCase {
    uint8_t note;
    uint8_t bend;
    // The word expected at note-on, high byte first, with key-on included.
    uint16_t value;
};

class NoteTest : public FmTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(NoteTest, OnAndOffWriteTheBentFrequency) {
    const NoteCase c = GetParam();
    fm_note_on(2, c.note, c.bend);
    fm_note_off(2, c.note, c.bend);
    const auto low = static_cast<uint8_t>(c.value & 0xFF);
    const auto high = static_cast<uint8_t>(c.value >> 8);
    // The note-off sends the same bent pitch again and drops only key-on, so the fading tone does
    // not jump.
    const std::vector<Write> expected = {
        {0xA2, low}, {0xB2, high}, {0xA2, low}, {0xB2, static_cast<uint8_t>(high & ~0x20)}};
    EXPECT_EQ(chip.writes, expected);
}

// Bends 0 to 127 go up and 128 to 255 go down, in 128ths of the step to the neighbouring note.
// Note 60 bent by 64 lands 10 above 343, where note 61 bent by 192 also lands. The step is taken
// on whole words, block included: from note 23 at 0x2287 to note 24 at 0x2557 is 720, half of it
// is 360, and the result is 0x23EF.
INSTANTIATE_TEST_SUITE_P(
    Bends, NoteTest,
    ::testing::Values(NoteCase{60, 0, 0x3157}, NoteCase{60, 64, 0x3161}, NoteCase{61, 192, 0x3161},
                      NoteCase{60, 127, 0x316A}, NoteCase{61, 128, 0x3157},
                      // Across a block change the value keeps the lower block: F-number 1007.
                      NoteCase{23, 64, 0x23EF},
                      // Notes 115 to 127 share one value; the table's ends bend nowhere.
                      NoteCase{120, 100, 0x3FFF}, NoteCase{127, 127, 0x3FFF},
                      NoteCase{0, 128, 0x20AB}, NoteCase{0, 255, 0x20AB}));

TEST_F(FmTest, NotesOutsideTheTablesWriteNothing) {
    // 128 is the first note past the tables and 255 the last a byte can hold.
    fm_note_on(0, 128, 0);
    fm_note_off(0, 255, 64);
    EXPECT_TRUE(chip.writes.empty());
}

} // namespace
