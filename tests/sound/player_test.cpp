// The song player on the timer interrupt: when events sound, what they write, voices, rhythm
// mode, transposition, the status byte, and songs that break the format.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "sound_support.h"

using namespace sound_test;

namespace {

// The upper limit matters: BDh has a bit 20h too, but there it means rhythm mode. B0h = 31h counts
// as a key-on, B0h = 11h does not.
bool is_key_on(const Write& w) { return w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20) != 0; }

std::vector<Write> key_ons(const std::vector<Write>& writes) {
    std::vector<Write> out;
    for (const Write& w : writes)
        if (is_key_on(w)) out.push_back(w);
    return out;
}

// Instrument 0: carrier level 21 with key scale level 2 (byte 3 = 95h), so row 1 of the table.
FmInstrument test_instrument() {
    // Byte 3 is 80h, the key scale bits that come back in the level writes below, plus 15h = 21.
    return instrument({0x01, 0x02, 0x03, 0x95, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B});
}

// Plays songs on a fake chip with interrupts delivered by hand. No clock is involved, so a test
// can name the exact interrupt at which a write must come.
class PlayerTest : public ::testing::Test {
  protected:
    FakeChip chip;
    // The song in a buffer of exactly its size, so that any read past it is caught.
    std::unique_ptr<uint8_t[]> buffer;
    size_t length = 0;

    void SetUp() override {
        fresh_machine();
        install_fake(chip);
    }
    // The handler has to be gone before the chip and the song buffer are destroyed with the
    // fixture.
    void TearDown() override { player_stop(); }

    // Takes a whole file, header included, so that broken ones can be played as they are. The old
    // buffer is freed here: an earlier song must have ended or been stopped before the next call.
    uint16_t start_bytes(const std::vector<uint8_t>& bytes) {
        length = bytes.size();
        buffer.reset(new uint8_t[length]);
        std::copy(bytes.begin(), bytes.end(), buffer.get());
        const uint16_t r = player_start(buffer.get(), static_cast<uint32_t>(length));
        // Drops what the start itself wrote, so tests see only the writes of the interrupts.
        chip.clear();
        return r;
    }
    // Wraps event data in a valid file; by default 96 ticks a second and one instrument.
    uint16_t start(const std::vector<uint8_t>& data, uint16_t tps = 96,
                   const std::vector<FmInstrument>& instruments = {test_instrument()}) {
        return start_bytes(make_song(data, tps, instruments));
    }
    // One timer interrupt; the register writes it made.
    std::vector<Write> tick() {
        // Without this the result would also hold the writes of earlier interrupts.
        chip.clear();
        pc::deliver_timer_interrupt();
        return chip.writes;
    }
};

// ---- Timing and status ------------------------------------------------------------------------

struct TimingCase {
    const char* name;
    std::vector<uint8_t> data;
    int interrupts;   // how many to deliver
    int first_key_on; // the interrupt with the first key-on write, 0 for none
    // 10h is playing, 20h a marker, 80h the end of the song. 90h shows for the one interrupt
    // between the end event and the removal of the handler.
    uint8_t status;   // player_status after them
};

class PlayerTiming : public PlayerTest, public ::testing::WithParamInterface<TimingCase> {};

// Interrupts count from 1, and an event with delta n comes n + 1 interrupts after the one before
// it. So a first delta of 3 counts down on interrupts 1 to 3 and sounds on the 4th.
TEST_P(PlayerTiming, EventsComeAtTheirInterrupt) {
    const TimingCase& c = GetParam();
    ASSERT_EQ(start(c.data), FM_OK);
    int first = 0;
    for (int i = 1; i <= c.interrupts; ++i)
        if (!key_ons(tick()).empty() && first == 0) first = i;
    EXPECT_EQ(first, c.first_key_on);
    EXPECT_EQ(player_status(), c.status);
}

// The note starts on interrupt 1, its 96 ticks run down on 2 to 97, the 98th handles the note-off
// and the end event, and the 99th removes the handler.
const std::vector<uint8_t> EXAMPLE = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80,
                                      0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

// The marker cases play the same song for one and for two interrupts: controller 66h sets bit 20h,
// and the next interrupt clears it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerTiming,
    ::testing::Values(
        TimingCase{"first_delta_0", {0x00, 0x90, 0x3C, 0x40, 0x10, 0xFF, 0x2F, 0x00}, 5, 1, 0x10},
        TimingCase{"first_delta_3", {0x03, 0x90, 0x3C, 0x40, 0x10, 0xFF, 0x2F, 0x00}, 5, 4, 0x10},
        TimingCase{"example_97", EXAMPLE, 97, 1, 0x10},
        TimingCase{"example_98", EXAMPLE, 98, 1, 0x90},
        TimingCase{"example_99", EXAMPLE, 99, 1, 0x80},
        // A long delta in two bytes: 81h 00h is 128 ticks.
        TimingCase{"two_byte_delta",
                   {0x81, 0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00},
                   130,
                   129,
                   0x80},
        TimingCase{"marker", {0x00, 0xB0, 0x66, 0x01, 0x05, 0xFF, 0x2F, 0x00}, 1, 0, 0x30},
        TimingCase{"marker_cleared", {0x00, 0xB0, 0x66, 0x01, 0x05, 0xFF, 0x2F, 0x00}, 2, 0, 0x10},
        // Only type 2Fh ends a song; other meta events skip two bytes.
        TimingCase{"other_meta",
                   {0x00, 0xFF, 0x01, 0x00, 0x00, 0x90, 0x3C, 0x40, 0x05, 0xFF, 0x2F, 0x00},
                   1,
                   1,
                   0x10}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerTest, ExampleSongWritesExactlyWhatItsEventsSay) {
    ASSERT_EQ(start(EXAMPLE), FM_OK);
    EXPECT_EQ(player_status(), FLAG_PLAYING);
    EXPECT_EQ(player_active(), 1);
    EXPECT_EQ(pc::get_interrupt_vector(8), &player_tick);

    // Voice 0 loads instrument 0, key off, carrier level VELOCITY_LEVEL[1][4] = 34 under KSL 2.
    const std::vector<Write> first = {{0x20, 0x01},      {0x23, 0x02}, {0x40, 0x03}, {0x43, 0x95},
                                      {0x60, 0x05},      {0x63, 0x06}, {0x80, 0x07}, {0x83, 0x08},
                                      {0xE0, 0x09},      {0xE3, 0x0A}, {0xC0, 0x0B}, {0xB0, 0x00},
                                      {0x43, 0x80 + 34}, {0xA0, 0x57}, {0xB0, 0x31}};
    EXPECT_EQ(tick(), first);
    for (int i = 2; i <= 97; ++i) ASSERT_TRUE(tick().empty()) << "interrupt " << i;
    // A note-off writes the same pitch again with only the key bit gone: 31h - 20h = 11h, so the
    // note can die away at its own pitch.
    EXPECT_EQ(tick(), (std::vector<Write>{{0xA0, 0x57}, {0xB0, 0x11}}));
    EXPECT_EQ(player_status(), FLAG_PLAYING | FLAG_SONG_END);
    EXPECT_EQ(player_active(), 1);

    // The 99th removes the handler, puts the BIOS rate back and silences the chip.
    const std::vector<Write> last = tick();
    EXPECT_EQ(last.size(), 27u);
    EXPECT_EQ(player_status(), FLAG_SONG_END);
    EXPECT_EQ(player_active(), 0);
    EXPECT_EQ(pc::get_interrupt_vector(8), &pc::system_timer_handler);
    // 65536 is the BIOS reload, about 18.2 interrupts a second.
    EXPECT_EQ(pc::timer_interrupt_state().reload, 65536u);
}

TEST_F(PlayerTest, StopRequestsAndTheStatusByte) {
    ASSERT_EQ(start(EXAMPLE), FM_OK);
    tick();
    player_request_stop();
    // Only the request bit is added, 10h + 02h. The work is left to the next interrupt.
    EXPECT_EQ(player_status(), 0x12);
    EXPECT_EQ(tick().size(), 27u); // removed and silenced
    EXPECT_EQ(player_status(), 0x42);
    EXPECT_EQ(player_active(), 0);
    // With the handler already gone, a second request must change nothing.
    player_request_stop();
    EXPECT_EQ(player_status(), 0x42);

    // After an end of song the request only sets its bit.
    ASSERT_EQ(start(EXAMPLE), FM_OK);
    // A new start clears the 42h left by the stopped song.
    EXPECT_EQ(player_status(), 0x10);
    for (int i = 0; i < 99; ++i) tick();
    ASSERT_EQ(player_status(), 0x80);
    chip.clear();
    player_request_stop();
    // 80h + 02h. No handler is left to act on the bit, and the chip is already silent, so nothing
    // may be written.
    EXPECT_EQ(player_status(), 0x82);
    EXPECT_TRUE(chip.writes.empty());
}

TEST_F(PlayerTest, BusyWhileRunningAndNothingInstalledWithoutAChip) {
    ASSERT_EQ(start(EXAMPLE), FM_OK);
    tick();
    chip.clear();
    const uint32_t pos = player.song_pos;
    // The refusal has to come before anything is touched: the running song keeps its position and
    // the chip gets no write.
    EXPECT_EQ(player_start(buffer.get(), static_cast<uint32_t>(length)), PLAYER_BUSY);
    EXPECT_EQ(player.song_pos, pos);
    EXPECT_TRUE(chip.writes.empty());

    // player_stop removes at once without silencing.
    EXPECT_EQ(player_stop(), 0);
    EXPECT_TRUE(chip.writes.empty());
    EXPECT_EQ(pc::get_interrupt_vector(8), &pc::system_timer_handler);

    fresh_machine(); // no chip on the bus
    const std::vector<uint8_t> song = make_song(EXAMPLE);
    EXPECT_EQ(player_start(song.data(), static_cast<uint32_t>(song.size())), FM_NO_CHIP);
    EXPECT_EQ(player_active(), 0);
    // A start that fails must leave the vector and the timer rate as they were.
    EXPECT_EQ(pc::get_interrupt_vector(8), &pc::system_timer_handler);
    EXPECT_EQ(pc::timer_interrupt_state().reload, 65536u);
}

struct RateCase {
    uint16_t ticks_per_second;
    uint32_t reload;
};

class PlayerRate : public PlayerTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(PlayerRate, ReprogramsTheTimerAbove18TicksASecond) {
    ASSERT_EQ(start(EXAMPLE, GetParam().ticks_per_second), FM_OK);
    EXPECT_EQ(pc::timer_interrupt_state().reload, GetParam().reload);
}

// 0 and 18 keep the BIOS rate. The other reloads all fit one dividend of about 1,093,180, rounded
// down: / 19 = 57535, / 96 = 11387, / 100 = 10931. At 11387 the timer gives about 104.8 interrupts
// a second.
INSTANTIATE_TEST_SUITE_P(Rates, PlayerRate,
                         ::testing::Values(RateCase{0, 65536}, RateCase{18, 65536},
                                           RateCase{19, 57535}, RateCase{96, 11387},
                                           RateCase{100, 10931}));

// ---- Voices -----------------------------------------------------------------------------------

TEST_F(PlayerTest, RunningStatusRepeatsTheLastStatus) {
    ASSERT_EQ(
        start({0x00, 0x90, 0x3C, 0x40, 0x00, 0x3E, 0x40, 0x00, 0x40, 0x40, 0x05, 0xFF, 0x2F, 0x00}),
        FM_OK);
    // The second and third notes have no status byte of their own and reuse 90h. Their deltas are
    // 0, so all three start in one interrupt, on voices 0 to 2.
    EXPECT_EQ(key_ons(tick()), (std::vector<Write>{{0xB0, 0x31}, {0xB1, 0x31}, {0xB2, 0x31}}));
    EXPECT_EQ(player.voice_note[1], 62);
    EXPECT_EQ(player.voice_note[2], 64);
}

TEST_F(PlayerTest, VelocityZeroIsANoteOff) {
    const std::vector<uint8_t> with_off = {0x00, 0x90, 0x3C, 0x40, 0x02, 0x80,
                                           0x3C, 0x40, 0x05, 0xFF, 0x2F, 0x00};
    const std::vector<uint8_t> with_zero = {0x00, 0x90, 0x3C, 0x40, 0x02, 0x90,
                                            0x3C, 0x00, 0x05, 0xFF, 0x2F, 0x00};
    std::vector<Write> off_writes;
    // Both songs must give the same writes: the one releases the note with 80h, the other with 90h
    // and velocity 0.
    for (const auto* data : {&with_off, &with_zero}) {
        fresh_machine();
        install_fake(chip);
        ASSERT_EQ(start(*data), FM_OK);
        // The note-on, then the two ticks of the delta; the release comes on the fourth interrupt.
        tick();
        tick();
        tick();
        const std::vector<Write> w = tick();
        EXPECT_EQ(w, (std::vector<Write>{{0xA0, 0x57}, {0xB0, 0x11}}));
        // Age 0 means that the voice is sounding, and 1 that it has just been freed.
        EXPECT_EQ(player.voice_age[0], 1);
    }
}

TEST_F(PlayerTest, TenthNoteOnNineVoicesIsDroppedAndItsNoteOffDoesNothing) {
    std::vector<uint8_t> data;
    for (uint8_t n = 60; n < 70; ++n) data.insert(data.end(), {0x00, 0x90, n, 0x40});
    // Releases note 69, the tenth and so the dropped one. No voice holds it, so the release must
    // not silence another note.
    data.insert(data.end(), {0x01, 0x80, 69, 0x00, 0x05, 0xFF, 0x2F, 0x00});
    ASSERT_EQ(start(data), FM_OK);
    const std::vector<Write> ons = key_ons(tick());
    ASSERT_EQ(ons.size(), 9u);
    for (uint8_t v = 0; v < 9; ++v) EXPECT_EQ(ons[v].reg, 0xB0 + v);
    tick();
    EXPECT_TRUE(tick().empty());
}

TEST_F(PlayerTest, TheLongestFreeVoiceIsTakenNext) {
    // On 60 (voice 0), on 61 (voice 1), off 60 (voice 0 freed just now), on 62: voice 2.
    ASSERT_EQ(start({0x00, 0x90, 60, 0x40, 0x00, 61, 0x40, 0x00, 0x80, 60, 0x00, 0x00, 0x90, 62,
                     0x40, 0x05, 0xFF, 0x2F, 0x00}),
              FM_OK);
    tick();
    EXPECT_EQ(player.voice_note[2], 62);
    // Freeing voice 0 made its age 1 and the note-on of 62 raised it to 2. Voice 2 was free for
    // longer, so it was taken although voice 0 has the lower number.
    EXPECT_EQ(player.voice_age[0], 2);
    EXPECT_EQ(player.voice_age[2], 0);
}

// The program change comes while note 60 still sounds on voice 0. Playing the note again lifts the
// key first, then writes level and pitch.
TEST_F(PlayerTest, SameNoteAgainRestartsOnItsVoiceWithoutReloading) {
    FmInstrument loud = test_instrument();
    loud.bytes[3] = 0x35; // level 53: row 3
    ASSERT_EQ(start({0x00, 0x90, 60, 0x40, 0x02, 0xC0, 0x01, 0x00, 0x90, 60, 0x70, 0x05, 0xFF, 0x2F,
                     0x00},
                    96, {test_instrument(), loud}),
              FM_OK);
    tick();
    tick();
    tick();
    // No instrument load; the level row comes from the channel's new instrument 1.
    EXPECT_EQ(tick(),
              (std::vector<Write>{
                  {0xB0, 0x00}, {0x43, 0x80 + VELOCITY_LEVEL[3][7]}, {0xA0, 0x57}, {0xB0, 0x31}}));
    // The voice still holds the registers of instrument 0. That is also why the level write keeps
    // 80h, although byte 3 of instrument 1 is 35h, without key scale bits.
    EXPECT_EQ(player.voice_program[0], 0);
}

TEST_F(PlayerTest, FadeLevelSoftensNewNotesUpToTheLargestAttenuation) {
    ASSERT_EQ(start({0x00, 0x90, 60, 0x40, 0x00, 0x90, 62, 0x40, 0x05, 0xFF, 0x2F, 0x00}), FM_OK);
    // Only the low six bits count: 45h is 40h + 05h.
    player_set_fade(0x45); // kept as 05h
    EXPECT_EQ(player.fade_level, 0x05);
    player_set_fade(63);
    tick();
    // Level 34 and fade 63 would make 97, which does not fit the six level bits. It stops at 63
    // and the key scale bits 80h stay intact.
    EXPECT_EQ(chip.values_of(0x43).back(), 0x80 + 63);
    EXPECT_EQ(chip.values_of(0x44).back(), 0x80 + 63);
}

// ---- Rhythm mode and controllers --------------------------------------------------------------

TEST_F(PlayerTest, RhythmModeDrumsUseTheirOperatorsAndBits) {
    // Eleven different bytes, so each write below shows which byte of the instrument it came from.
    FmInstrument drum =
        instrument({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B});
    ASSERT_EQ(start({0x00, 0xB0, 0x67, 0x01, // rhythm mode on
                     0x00, 0x9B, 0x24, 0x7F, // bass drum, note 36
                     0x01, 0x9F, 0x2A, 0x7F, // hi-hat, note 42
                     0x01, 0x8B, 0x24, 0x00, // bass drum off
                     0x01, 0x90, 60,   0x40, 0x00, 61, 0x40, 0x00, 62, 0x40, 0x00, 63,
                     0x40, 0x00, 64,   0x40, 0x00, 65, 0x40, 0x00, 66, 0x40, // seven melodic notes
                     0x05, 0xFF, 0x2F, 0x00},
                    96, {drum}),
              FM_OK);
    // Bass drum: both operators of voice 6 (10h, 13h), level on 13h, pitch with the key bit clear.
    const std::vector<Write> bass = {{0xBD, 0x20}, {0x30, 0x11},
                                     {0x33, 0x12}, {0x50, 0x13},
                                     {0x53, 0x14}, {0x70, 0x15},
                                     {0x73, 0x16}, {0x90, 0x17},
                                     {0x93, 0x18}, {0xF0, 0x19},
                                     {0xF3, 0x1A}, {0xC6, 0x1B},
                                     {0xB6, 0x00}, {0x53, 0x00 + VELOCITY_LEVEL[1][7]},
                                     {0xA6, 0x57}, {0xB6, 0x09},
                                     {0xBD, 0x30}};
    // Note 36 lies two octaves under note 60: 3157h - 0800h = 2957h, and without the key bit
    // 0957h. The drum is struck through BDh instead, 20h for rhythm mode + 10h for the bass drum.
    EXPECT_EQ(tick(), bass);
    EXPECT_EQ(player.melodic_voices, 6);
    // A delta of 1 leaves one interrupt without events, so each of the groups comes on the second
    // interrupt after the one before.
    tick();
    // Hi-hat: one operator, 11h.
    const std::vector<Write> hihat = {{0x31, 0x11},
                                      {0x51, 0x13},
                                      {0x71, 0x15},
                                      {0x91, 0x17},
                                      {0xF1, 0x19},
                                      {0xB7, 0x00},
                                      {0x51, 0x00 + VELOCITY_LEVEL[1][7]},
                                      {0xA7, 0xE5},
                                      {0xB7, 0x09},
                                      {0xBD, 0x31}};
    // A drum with one operator takes every other byte of the instrument, 11h, 13h and so on, and
    // has no C7h write. BDh keeps the bass drum's bit and adds 01h.
    EXPECT_EQ(tick(), hihat);
    tick();
    // Only the bass drum's bit is cleared: 31h - 10h = 21h. The hi-hat and rhythm mode stay on.
    EXPECT_EQ(tick(), (std::vector<Write>{{0xBD, 0x21}}));
    for (uint8_t v = 0; v < 9; ++v) EXPECT_NE(player.voice_age[v], 0) << "no drum took a voice";
    tick();
    // Seven melodic notes on six voices: the seventh is dropped.
    EXPECT_EQ(key_ons(tick()).size(), 6u);
}

TEST_F(PlayerTest, RhythmModeOffClearsTheDrumBitsAndGivesBackNineVoices) {
    ASSERT_EQ(start({0x00, 0xB0, 0x67, 0x01, 0x00, 0x9C, 0x26, 0x7F, 0x01, 0xB0, 0x67, 0x00, 0x05,
                     0xFF, 0x2F, 0x00}),
              FM_OK);
    tick();
    // Rhythm mode 20h + 08h for the drum on channel 12.
    EXPECT_EQ(fm_shadow_read(0xBD), 0x28);
    tick();
    // The drum never got a note-off, so leaving rhythm mode has to clear its bit together with the
    // mode bit, in one write.
    EXPECT_EQ(tick(), (std::vector<Write>{{0xBD, 0x00}}));
    EXPECT_EQ(player.melodic_voices, 9);
}

TEST_F(PlayerTest, TransposeControllersRetuneSoundingNotesOfTheirChannel) {
    ASSERT_EQ(start({0x00, 0x90, 60,   0x40, 0x00, 0x91, 60, 0x40, // channel 0 and 1
                     0x01, 0xB0, 0x68, 0x40,                       // up 64/128 on channel 0
                     0x01, 0xB0, 0x69, 0x00,                       // down by 0: no transpose
                     0x01, 0xB0, 0x69, 0x01,                       // down by 1: amount FFh
                     0x01, 0xB0, 0x07, 0x64,                       // another controller: ignored
                     0x05, 0xFF, 0x2F, 0x00}),
              FM_OK);
    tick();
    tick();
    // 40h is 64 of 128, half the step to the next note: 57h + 0Ah = 61h. Voice 1 plays the same
    // note on channel 1 and gets no write.
    EXPECT_EQ(tick(), (std::vector<Write>{{0xA0, 0x61}, {0xB0, 0x31}}));
    EXPECT_EQ(player.channel_bend[0], 0x40);
    tick();
    EXPECT_EQ(tick(), (std::vector<Write>{{0xA0, 0x57}, {0xB0, 0x31}}));
    EXPECT_EQ(player.channel_bend[0], 0x00);
    tick();
    // 3157h - (3157h - 2E87h) x 1 / 128 = 3152h.
    EXPECT_EQ(tick(), (std::vector<Write>{{0xA0, 0x52}, {0xB0, 0x31}}));
    EXPECT_EQ(player.channel_bend[0], 0xFF);
    tick();
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(player.channel_bend[1], 0x00);
}

// ---- Songs that break the format --------------------------------------------------------------

struct HostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint8_t status_after; // after 300 interrupts
};

// Changes a 16-bit header field, low byte first. The song comes by value, so the caller's copy
// stays whole. It must reach at least to offset + 1: the write is not checked.
std::vector<uint8_t> with_header(std::vector<uint8_t> song, int offset, uint16_t value) {
    song[static_cast<size_t>(offset)] = static_cast<uint8_t>(value);
    song[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>(value >> 8);
    return song;
}

class PlayerHostile : public PlayerTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(PlayerHostile, StaysInsideTheFileAndWritesOnlyChipRegisters) {
    const HostileCase& c = GetParam();
    ASSERT_EQ(start_bytes(c.bytes), FM_OK);
    std::vector<Write> all;
    // The limit is needed for files that never end; the others leave the loop once their handler
    // is removed.
    for (int i = 0; i < 300 && player_active(); ++i) {
        const std::vector<Write> w = tick();
        all.insert(all.end(), w.begin(), w.end());
    }
    EXPECT_EQ(player_status(), c.status_after);
    for (const Write& w : all) EXPECT_TRUE(is_opl2_register(w.reg)) << std::hex << int(w.reg);
}

// One note and an end event 5 ticks later, over after 8 interrupts, so the cases built on it have
// ample time within 300.
const std::vector<uint8_t> NOTE = {0x00, 0x90, 0x3C, 0x40, 0x05, 0xFF, 0x2F, 0x00};

// Status 10h means still running in silence after 300 interrupts, 80h that the song ended and the
// handler is gone. In program_beyond_block the song asks for instruments 127 and 2 while the file
// holds one.
INSTANTIATE_TEST_SUITE_P(
    Files, PlayerHostile,
    ::testing::Values(
        // No music data in the file: silence that never ends (no restart storm).
        HostileCase{"empty_file", {}, 0x10},
        HostileCase{"header_only", std::vector<uint8_t>(7, 0xFF), 0x80},
        HostileCase{"data_offset_outside", with_header(make_song(NOTE), 8, 0xFFF0), 0x10},
        // Instruments outside the file read as zeros.
        HostileCase{"instrument_offset_outside", with_header(make_song(NOTE), 6, 0xFFF0), 0x80},
        HostileCase{"program_beyond_block",
                    make_song({0x00, 0xC0, 0x7F, 0x00, 0x90, 0x3C, 0x40, 0x00, 0xC0, 0x02, 0x00,
                               0x90, 0x3E, 0x40, 0x05, 0xFF, 0x2F, 0x00}),
                    0x80},
        // Data that runs out ends the song where it stops.
        HostileCase{"no_end_event", make_song({0x00, 0x90, 0x3C, 0x40}), 0x80},
        HostileCase{"delta_cut_off", make_song({0x00, 0x90, 0x3C, 0x40, 0x81}), 0x80},
        HostileCase{"event_cut_off", make_song({0x00, 0x90, 0x3C}), 0x80},
        HostileCase{"meta_cut_off", make_song({0x00, 0xFF}), 0x80},
        HostileCase{"notes_above_127", make_song({0x00, 0x90, 0x80, 0x40, 0x00, 0x90, 0xFF, 0xFF,
                                                  0x00, 0x80, 0xC0, 0x00, 0x00, 0xB0, 0x67, 0x01,
                                                  0x00, 0x9B, 0xFF, 0x40, 0x05, 0xFF, 0x2F, 0x00}),
                    0x80},
        HostileCase{"data_bytes_first", make_song({0x3C, 0x40, 0x00, 0x05, 0xFF, 0x2F, 0x00}),
                    0x80}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerTest, VelocityAbove127CountsAs127AndNote128IsIgnored) {
    ASSERT_EQ(start({0x00, 0x90, 60, 0xFF, 0x00, 0x90, 0x80, 0x40, 0x05, 0xFF, 0x2F, 0x00}), FM_OK);
    const std::vector<Write> w = tick();
    // Velocity 127 uses column 7, the same as 70h above. FFh must land there too and not past the
    // end of the row.
    EXPECT_EQ(chip.values_of(0x43).back(), 0x80 + VELOCITY_LEVEL[1][7]);
    EXPECT_EQ(key_ons(w).size(), 1u);
}

TEST_F(PlayerTest, RandomBytesNeverLeaveTheFile) {
    // The fixed seed gives the same songs on every run, so the song number in a failure is enough
    // to find it again.
    std::mt19937 random(12345);
    for (int song = 0; song < 200; ++song) {
        std::vector<uint8_t> data(random() % 300);
        for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        std::vector<uint8_t> bytes = make_song(data, static_cast<uint16_t>(random() % 200));
        // Has to come before the cut below: a shortened file may no longer have bytes 6 and 7 to
        // write to.
        if (song % 3 == 0) bytes = with_header(bytes, 6, static_cast<uint16_t>(random()));
        // Cuts to any length from 0 to the full size. The + 1 lets the full size come up.
        if (song % 5 == 0) bytes.resize(random() % (bytes.size() + 1));
        fresh_machine();
        install_fake(chip);
        ASSERT_EQ(start_bytes(bytes), FM_OK);
        for (int i = 0; i < 400 && player_active(); ++i) {
            for (const Write& w : tick()) ASSERT_TRUE(is_opl2_register(w.reg)) << "song " << song;
        }
        // After 400 interrupts a song may still be running, and its handler must be out before the
        // next round replaces the buffer.
        player_stop();
    }
}

} // namespace
