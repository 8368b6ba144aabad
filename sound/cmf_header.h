// Where the fields of a CMF song file's header stand, all little-endian words but the
// signature and the channel table. The player reads the three it needs; the data generator
// writes them all.
#pragma once

#include <cstdint>

inline constexpr uint32_t CMF_SIGNATURE = 0; // "CTMF"
inline constexpr uint32_t CMF_VERSION = 4;
inline constexpr uint32_t CMF_INSTRUMENTS_OFFSET = 6; // where the instrument records start
inline constexpr uint32_t CMF_MUSIC_OFFSET = 8;       // where the events start
inline constexpr uint32_t CMF_TICKS_PER_QUARTER = 10;
inline constexpr uint32_t CMF_TICKS_PER_SECOND = 12;
inline constexpr uint32_t CMF_TITLE_OFFSET = 14;
inline constexpr uint32_t CMF_COMPOSER_OFFSET = 16;
inline constexpr uint32_t CMF_REMARKS_OFFSET = 18;
inline constexpr uint32_t CMF_CHANNELS_IN_USE = 20; // 16 bytes, one a channel
inline constexpr uint32_t CMF_INSTRUMENT_COUNT = 36;
inline constexpr uint32_t CMF_BASIC_TEMPO = 38;
inline constexpr uint32_t CMF_HEADER_BYTES = 40;

// An instrument record: bytes 0 to 10 are register values, 11 to 15 reserved.
inline constexpr uint32_t CMF_INSTRUMENT_BYTES = 16;
