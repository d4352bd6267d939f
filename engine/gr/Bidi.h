#pragma once
// Bidirectional reordering of one line of 8-bit device codes (the device's Arabic code
// page) from logical into visual order, after the classic form of the Unicode
// Bidirectional Algorithm: explicit embeddings and overrides, weak and neutral types by
// state tables, implicit levels, whitespace levels, mirroring and reordering by levels.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

enum BidiClass : std::uint8_t {
  kBidiON = 0,
  kBidiL = 1,
  kBidiR = 2,
  kBidiAN = 3,
  kBidiEN = 4,
  kBidiAL = 5,
  kBidiNSM = 6,
  kBidiCS = 7,
  kBidiES = 8,
  kBidiET = 9,
  kBidiBN = 10,
  kBidiS = 11,
  kBidiWS = 12,
  kBidiB = 13,
  kBidiRLO = 14,
  kBidiRLE = 15,
  kBidiLRO = 16,
  kBidiLRE = 17,
  kBidiPDF = 18,
};

inline constexpr std::uint32_t kBidiStyleRtlBase = 0x10;  // style flag: paragraph level 1
inline constexpr int kBidiMaxLevel = 61;

// Class of a device code by the engine's own table of the 256 byte values.
BidiClass BidiClassOf(std::uint8_t code);

// The length of the text's paragraph: up to and including its first paragraph separator.
std::size_t BidiParagraphEnd(const std::uint8_t* text, std::size_t length);

// Reorders text[0..length) in place into visual order and sets positions[v] to the
// logical index of the byte now at visual position v. The text is one paragraph that ends
// after its first paragraph separator; bytes after it keep their places. The caller's
// buffers need `length` entries each; afterwards `levels` holds every byte's resolved level
// in logical order. A length above 65536 (positions are 16-bit), a missing buffer or a
// buffer too small gives kGofBadArgument and changes nothing.
GofError BidiReorder(std::uint32_t styleFlags, std::uint8_t* text, std::size_t length,
                          std::uint16_t* positions, std::size_t positionsCount,
                          std::uint8_t* classes, std::size_t classesSize, std::uint8_t* levels,
                          std::size_t levelsSize);
