#pragma once
// The engine's built-in character-size lists (ZGRA 99 for the printer, 1 and 4 for the
// device families), taken by a label that brings no table of its own.
#include <cstddef>
#include <cstdint>

// The list's records (28 bytes each, words little-endian) ended by a record whose first
// word is -1; null for an id without a built-in list. `records` receives the record count
// when given.
const std::uint8_t* ZgraBuiltinList(std::uint16_t id, std::size_t* records = nullptr);

// The ids in the order the start-up table registers them.
inline constexpr std::uint16_t kZgraBuiltinIds[] = {99, 1, 4};
