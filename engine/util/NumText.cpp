#include "engine/util/NumText.h"

#include <cstring>

#include "engine/util/TextOut.h"

namespace {

// Decimal digits of a magnitude, most significant first.
std::size_t UDigits(char* buf, std::uint64_t v) {
  char tmp[24];
  std::size_t n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  for (std::size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  buf[n] = '\0';
  return n;
}

void PutPad(GofTextOut& out, char pad, char sign, int count) {
  if (pad == '0') {
    if (sign) out.Put(sign);
    for (int i = 0; i < count; ++i) out.Put('0');
    return;
  }
  if (pad)
    for (int i = 0; i < count; ++i) out.Put(pad);
  if (sign) out.Put(sign);
}

GofError Done(GofTextOut& out) {
  return out.Finish() ? kGofOk : kGofBadArgument;
}

}  // namespace

char PadCharOfCode(unsigned code) {
  static const char kPad[4] = {0, ' ', '0', '_'};
  return kPad[code & 3];
}

GofError IntToDec(std::int32_t value, char* buffer, std::size_t capacity) {
  GofTextOut out(buffer, capacity);
  std::uint32_t mag = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (value < 0) out.Put('-');
  char d[24];
  out.Put(d, UDigits(d, mag));
  return Done(out);
}

GofError DecToInt16(const char* text, std::int16_t* value) {
  if (!text) return kGofNullText;
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::int32_t v = 0;
  GofError err = kGofOk;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > 32768 || (v == 32768 && !negative)) {
      err = kGofDecOverflow;
      break;
    }
  }
  if (value) *value = static_cast<std::int16_t>(negative ? -v : v);
  return err;
}

char SignChar(std::uint32_t flags, std::int32_t value) {
  if (value < 0) return '-';
  if (flags & 0x4000000) return ' ';
  if (flags & 0x1000000) return '+';
  return 0;
}

char* PadOut(char* buffer, std::size_t capacity, char pad, char sign, int count) {
  GofTextOut out(buffer, capacity);
  PutPad(out, pad, sign, count);
  return out.Finish();
}

GofError HexToText(std::uint32_t flags, std::uint32_t value, char* buffer, std::size_t capacity) {
  unsigned most = flags & 0xFF;
  if (most == 0 || most > 8) most = 8;
  int width = static_cast<int>((flags >> 8) & 0xFF);
  const char* hex = (flags & 0x10000) ? "0123456789abcdef" : "0123456789ABCDEF";
  if (most < 8) value &= (1u << (4 * most)) - 1;
  char digits[9];
  int nd = 0;
  char tmp[9];
  do {
    tmp[nd++] = hex[value & 15];
    value >>= 4;
  } while (value);
  for (int i = 0; i < nd; ++i) digits[i] = tmp[nd - 1 - i];
  const char* dollar = (flags & 0x20000) ? "$" : "";
  const char* prefix = (flags & 0x8000000) ? ((flags & 0x10000) ? "0x" : "0X") : "";
  const char* suffix = (flags & 0x40000) ? ((flags & 0x10000) ? "h" : "H") : "";
  int len = static_cast<int>(std::strlen(dollar) + std::strlen(prefix) + std::strlen(suffix)) + nd;
  int pad = width > len ? width - len : 0;
  char padChar = PadCharOfCode(flags >> 28);
  GofTextOut out(buffer, capacity);
  if (padChar && padChar != '0') PutPad(out, padChar, 0, pad);
  out.Put(dollar);
  out.Put(prefix);
  if (padChar == '0') PutPad(out, '0', 0, pad);
  out.Put(digits, static_cast<std::size_t>(nd));
  out.Put(suffix);
  return Done(out);
}

GofError WeightToText(int letter, std::uint32_t flags, std::int32_t value, char* buffer,
                      std::size_t capacity) {
  static const char* const kFraction[8] = {" / ", "1/8", "1/4", "3/8", "1/2", "5/8", "3/4", "7/8"};
  static const unsigned char kFontEighths[8] = {0xB8, 0xB1, 0xB9, 0xB3, 0xBA, 0xB5, 0xBB, 0xB7};
  std::uint32_t v = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::uint32_t pounds = v / 128, ounces = (v / 8) % 16, eighths = v % 8;
  char body[48];
  GofTextOut b(body, sizeof body);
  char d[24];
  b.Put(d, UDigits(d, pounds));
  if (flags & 0x200000) b.Put(letter == 17 ? " LB" : " lb");
  b.Put(' ');
  if (ounces < 10) {
    char first = PadCharOfCode(flags >> 22);
    if (first) b.Put(first);
  }
  b.Put(d, UDigits(d, ounces));
  if (flags & 0x10000) b.Put(kFraction[eighths]);
  else if (flags & 0x20000) b.Put(static_cast<char>('0' + eighths));
  else if (flags & 0x40000) b.Put(static_cast<char>(kFontEighths[eighths]));
  else b.Put(eighths ? static_cast<char>(0xB0 + eighths) : ' ');
  if (flags & 0x100000) b.Put(letter == 17 ? " OZ" : " oz");
  b.Finish();
  char sign = SignChar(flags, value);
  int width = static_cast<int>((flags >> 8) & 0xFF);
  int len = static_cast<int>(b.Length()) + (sign ? 1 : 0);
  GofTextOut out(buffer, capacity);
  PutPad(out, PadCharOfCode(flags >> 28), sign, width > len ? width - len : 0);
  out.Put(body, b.Length());
  return Done(out);
}

GofError GroupDigits(char* buffer, std::size_t capacity, std::uint32_t flags, char decimalChar,
                     char groupChar, int decimals, const char* digitText) {
  if (!digitText) return kGofNullText;
  if (decimals < 0) decimals = 0;
  GofTextOut out(buffer, capacity);
  bool negative = digitText[0] == '-';
  const char* digits = negative ? digitText + 1 : digitText;
  if (negative) out.Put('-');
  else if (flags & 1) out.Put('+');
  int nd = static_cast<int>(std::strlen(digits));
  int zeros = nd < decimals + 1 ? decimals + 1 - nd : 0;  // 5 with 2 decimals is 0,05
  int total = nd + zeros;
  int intDigits = total - decimals;
  auto digitAt = [&](int i) { return i < zeros ? '0' : digits[i - zeros]; };
  for (int i = 0; i < intDigits; ++i) {
    if (groupChar && i > 0 && (intDigits - i) % 3 == 0) out.Put(groupChar);
    out.Put(digitAt(i));
  }
  if (decimals > 0) {
    out.Put(decimalChar ? decimalChar : ',');
    for (int i = intDigits; i < total; ++i) out.Put(digitAt(i));
  }
  return Done(out);
}

GofError IntToGrouped(char* buffer, std::size_t capacity, std::uint32_t flags, char decimalChar,
                      char groupChar, int decimals, std::int32_t value) {
  char text[16];
  IntToDec(value, text, sizeof text);
  return GroupDigits(buffer, capacity, flags, decimalChar, groupChar, decimals, text);
}

GofError Int64ToGrouped(char* buffer, std::size_t capacity, std::uint32_t flags,
                        char decimalChar, char groupChar, int decimals, Int64Pair value) {
  char text[24];
  Int64ToDec(value, text, sizeof text);
  return GroupDigits(buffer, capacity, flags, decimalChar, groupChar, decimals, text);
}

GofError Int64ToDec(Int64Pair value, char* buffer, std::size_t capacity) {
  GofTextOut out(buffer, capacity);
  if (value.hi == static_cast<std::int32_t>(0x80000000u) && value.lo == 0) {
    out.Put("-9223372036854775808");
    return Done(out);
  }
  Int64Pair mag = value;
  if (value.hi < 0) {
    AriNeg64(value, &mag);
    out.Put('-');
  }
  char tmp[20];
  int n = 0;
  const Int64Pair ten = Int64Make(10);
  do {
    Int64Pair q, r;
    AriDivMod64(mag, ten, &q, &r);
    tmp[n++] = static_cast<char>('0' + r.lo);
    mag = q;
  } while (mag.hi != 0 || mag.lo != 0);
  while (n > 0) out.Put(tmp[--n]);
  return Done(out);
}
