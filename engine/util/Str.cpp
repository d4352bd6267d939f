#include "engine/util/Str.h"

#include <array>
#include <cstring>

#include "engine/util/Utf8.h"

namespace {

struct CasePair {
  std::uint16_t upper, lower;
};

// The case table, searched from the start. U+0425/U+0445 is in it as well: without it
// Cyrillic Kha alone would not fold.
struct CaseTable {
  std::array<CasePair, 200> pairs{};
  std::size_t size = 0;

  void Add(unsigned up, unsigned low) {
    pairs[size++] = CasePair{static_cast<std::uint16_t>(up), static_cast<std::uint16_t>(low)};
  }
  void Range(unsigned first, unsigned last, unsigned delta, unsigned skip = 0) {
    for (unsigned c = first; c <= last; ++c)
      if (c != skip) Add(c, c + delta);
  }
  CaseTable() {
    Range('A', 'Z', 0x20);
    Range(0xC0, 0xDE, 0x20, 0xD7);
    static const std::uint16_t kNextIsLower[] = {
        0x100, 0x102, 0x104, 0x106, 0x10C, 0x10E, 0x110, 0x112, 0x116, 0x118, 0x11A,
        0x11E, 0x120, 0x122, 0x126, 0x12A, 0x12E, 0x136, 0x139, 0x13B, 0x13D, 0x141,
        0x143, 0x145, 0x147, 0x14C, 0x150, 0x154, 0x156, 0x158, 0x15A, 0x15E, 0x160,
        0x162, 0x164, 0x16A, 0x16E, 0x170, 0x172, 0x179, 0x17B, 0x17B, 0x17D};
    for (std::uint16_t c : kNextIsLower) Add(c, c + 1u);
    Add(0x130, 0x131);
    Add(0x178, 0xFF);
    Add(0x1A0, 0x1A1);
    Add(0x1AF, 0x1B0);
    Add(0x1CF, 0x1D0);
    Add(0x386, 0x3AC);
    Add(0x388, 0x3AD);
    Add(0x389, 0x3AE);
    Range(0x391, 0x3A9, 0x20, 0x3A2);
    Range(0x401, 0x404, 0x50);
    Add(0x407, 0x457);
    Range(0x409, 0x40C, 0x50);
    Add(0x40F, 0x45F);
    Range(0x410, 0x42F, 0x20);
    for (unsigned c : {0x490u, 0x49Au, 0x4A2u, 0x4B0u, 0x4B2u, 0x4D8u, 0x4E8u}) Add(c, c + 1);
  }
};

const CaseTable& Cases() {
  static const CaseTable table;
  return table;
}

std::int32_t Lower(std::int32_t c) {
  UtilCaseMap(&c, 0);
  return c;
}

// The character at p; a broken byte stands for itself.
std::int32_t CharAt(const char* p) {
  std::int32_t c = Utf8Decode(p);
  return c < 0 ? static_cast<unsigned char>(*p) : c;
}

struct ThaiRange {
  std::uint16_t first, last;
  std::uint32_t cls;
};
constexpr ThaiRange kThai[] = {
    {0xE00, 0xE00, 0x1},     {0xE2F, 0xE2F, 0x1},    {0xE3B, 0xE3F, 0x1},
    {0xE46, 0xE46, 0x1},     {0xE4F, 0xE5E, 0x1},    {0xE01, 0xE23, 0x2},
    {0xE25, 0xE25, 0x2},     {0xE27, 0xE2E, 0x2},    {0xE40, 0xE44, 0x4},
    {0xE30, 0xE30, 0x8},     {0xE32, 0xE33, 0x8},    {0xE45, 0xE45, 0x10},
    {0xE24, 0xE24, 0x20},    {0xE26, 0xE26, 0x20},   {0xE5F, 0xE5F, 0x40},
    {0xE38, 0xE38, 0x80},    {0xE39, 0xE39, 0x100},  {0xE3A, 0xE3A, 0x200},
    {0xE48, 0xE4B, 0x400},   {0xE4C, 0xE4D, 0x800},  {0xE47, 0xE47, 0x1000},
    {0xE4E, 0xE4E, 0x2000},  {0xE34, 0xE34, 0x4000}, {0xE31, 0xE31, 0x8000},
    {0xE36, 0xE36, 0x8000},  {0xE35, 0xE35, 0x10000}, {0xE37, 0xE37, 0x10000},
};

}  // namespace

GofError UtilCaseMap(std::int32_t* character, int toUpper) {
  if (!character) return kGofBadArgument;
  const CaseTable& t = Cases();
  for (std::size_t i = 0; i < t.size; ++i) {
    const CasePair& p = t.pairs[i];
    if (!toUpper && p.upper == *character) {
      *character = p.lower;
      return kGofOk;
    }
    if (toUpper && p.lower == *character) {
      *character = p.upper;
      return kGofOk;
    }
  }
  return kGofNoCasePartner;
}

std::size_t UtilCaseTableSize() { return Cases().size; }

GofError UtilCaseFold(char* text) {
  if (!text) return kGofNullText;
  std::int32_t c = Utf8Decode(text);
  if (c < 0) return kGofOk;
  std::int32_t low = c;
  GofError err = UtilCaseMap(&low, 0);
  // Every pair of the table has the same encoded length on both sides.
  if (err == kGofOk && Utf8Length(low) == Utf8Length(c)) Utf8Encode(text, low);
  return err;
}

GofError UtilStrCmp(const char* a, const char* b, std::size_t count, std::uint16_t flags) {
  if (!a || !b) return kGofNullText;
  for (std::size_t n = 0; count == 0 || n < count; ++n) {
    std::int32_t ca = CharAt(a), cb = CharAt(b);
    if (flags & 1) {
      ca = Lower(ca);
      cb = Lower(cb);
    }
    if (ca != cb) return ca > cb ? kGofStrGreater : kGofStrSmaller;
    if (ca == 0) break;
    a = Utf8Next(a);
    b = Utf8Next(b);
  }
  return kGofOk;
}

GofError UtilStrNCopy(char* destination, std::size_t capacity, const char* source,
                      std::size_t count) {
  if (!destination || !source) return kGofNullText;
  std::size_t used = 0;
  for (std::size_t n = 0; n < count; ++n) {
    if (*source == '\0') {
      if (used < capacity) destination[used] = '\0';
      break;
    }
    std::size_t len = static_cast<std::size_t>(Utf8CharSize(source));
    if (used + len > capacity) break;
    std::memcpy(destination + used, source, len);
    used += len;
    source += len;
  }
  return kGofOk;
}

GofError UtilStrReplaceChar(char* destination, const char* source, char from, char to,
                            std::size_t length, std::size_t* count) {
  if (!destination || !source) return kGofNullText;
  std::size_t w = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (source[i] != from) destination[w++] = source[i];
    else if (to != 0) destination[w++] = to;
  }
  if (count) *count = w;
  return kGofOk;
}

std::uint16_t UtilStrEqual(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : 0xFFFF;
  return std::strcmp(a, b) == 0 ? 0 : 0xFFFF;
}

const char* UtilParseTag(const char* text, std::uint32_t* name, std::int32_t* value) {
  std::uint32_t nm = 0;
  std::uint32_t v = 0;
  bool negative = false;
  int chars = 0;
  bool nameEnded = false;
  const char* p = text;
  auto digits = [&] {
    while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<std::uint32_t>(*p++ - '0');
    if (*p == ';') ++p;
  };
  while (p && *p) {
    char c = *p;
    if (c == ';') {
      ++p;
      break;
    }
    if (c == '=') {
      ++p;
      while (*p == ' ') ++p;
      if (*p == '+' || *p == '-') negative = *p++ == '-';
      digits();
      break;
    }
    if (c >= '0' && c <= '9') {
      digits();
      break;
    }
    if (nameEnded || chars == 4) break;  // a fifth name character begins the next tag
    nm = (nm << 8) | static_cast<unsigned char>(c);
    ++chars;
    ++p;
    if (c == '+' || c == '-') nameEnded = true;
  }
  if (name) *name = nm;
  if (value) *value = negative ? static_cast<std::int32_t>(0u - v) : static_cast<std::int32_t>(v);
  return p;
}

std::uint32_t UtilThaiClass(std::int32_t cp) {
  if (cp < 0xE00 || cp > 0xE5F) return 1;
  for (const ThaiRange& r : kThai)
    if (cp >= r.first && cp <= r.last) return r.cls;
  return 1;
}
