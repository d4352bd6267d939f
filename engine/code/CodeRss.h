#pragma once
// GS1 DataBar: RSS-14 (one row, stacked, stacked omnidirectional) and RSS Expanded (one
// row or stacked rows).
#include <cstdint>

#include "engine/code/CodeMgr.h"

CodeError CodeRss14(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
// Divides the bar height into top row, bottom row and separator for the request's form.
std::uint16_t CodeRss14Rows(const CodeRequest* request, int barHeight, int* top, int* bottom,
                            int* separator);
// The 46 element widths of a symbol value (space first).
void Rss14Elements(std::uint64_t value, std::uint8_t widths[46]);

CodeError CodeRssX(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);

// The bit writer and the general-purpose compaction, shared with the composite component.
struct RssxBits {
  std::uint8_t* bytes;  // zeroed buffer
  int capacity;         // bytes
  int bit = 0;          // bits written
  // Left by RssxGpCompact: the bits before its padding, and where a closing single digit
  // began (-1: none), the one symbol whose width depends on where the stream stands.
  int unpadded = 0;
  int lastDigit = -1;
};
// The n (1-8) low bits of value, most significant first; 4709 when the buffer is full.
std::uint16_t RssxBitPut(RssxBits* out, std::uint32_t value, int n);
// Compaction modes of the general-purpose stream.
enum class RssxMode { kNumeric, kAlpha, kIso };
// Whether a closing single digit at bit `at` takes four bits rather than seven.
bool RssxShortLastDigit(int at, int minBits);
// The bits of a stream of `bits` padded to whole symbol characters, at least minBits.
int RssxPadded(int bits, int minBits);
// Encodes data[pos..n) from the current mode (FNC1 is 0x80) and pads the stream to whole
// symbol characters, at least minBits; 4703 for a byte it cannot encode, 4709 when full.
std::uint16_t RssxGpCompact(const std::uint8_t* data, int n, int pos, RssxBits* out,
                            int minBits, RssxMode* mode);
// The whole bit stream of element strings; *bits the bits used before padding.
// The data bits of a request, padded to whole symbol characters and to at least minBits.
inline constexpr int kRssxMinBits = 36;  // three data characters and the check character at least
std::uint16_t RssxEncode(const CodeRequest* request, RssxBits* out, int* bits, int minBits = kRssxMinBits);
