#include "engine/fmt/FmtCompact.h"

#include <cstdint>
#include <cstring>

#include "engine/util/TextOut.h"

namespace {

struct Conversion {
  bool left = false, zero = false, plus = false, blank = false, alt = false;
  int width = 0;
  int precision = -1;
};

// Writes prefix, then zeros up to the precision, then the digits, padded to the width.
void PutNumber(GofTextOut& out, const Conversion& sp, const char* prefix, const char* digits) {
  int nd = static_cast<int>(std::strlen(digits));
  int np = static_cast<int>(std::strlen(prefix));
  int zeros = sp.precision > nd ? sp.precision - nd : 0;
  int len = np + zeros + nd;
  int pad = sp.width > len ? sp.width - len : 0;
  if (!sp.left && !sp.zero)
    for (int i = 0; i < pad; ++i) out.Put(' ');
  out.Put(prefix);
  if (!sp.left && sp.zero) zeros += pad;
  for (int i = 0; i < zeros; ++i) out.Put('0');
  out.Put(digits);
  if (sp.left)
    for (int i = 0; i < pad; ++i) out.Put(' ');
}

void PutText(GofTextOut& out, const Conversion& sp, const char* s, std::size_t n) {
  int pad = sp.width > static_cast<int>(n) ? sp.width - static_cast<int>(n) : 0;
  if (!sp.left)
    for (int i = 0; i < pad; ++i) out.Put(sp.zero ? '0' : ' ');
  out.Put(s, n);
  if (sp.left)
    for (int i = 0; i < pad; ++i) out.Put(' ');
}

// Digits of v in the given base, upper case, no leading zeros.
void Digits(char* buf, std::uint32_t v, unsigned base) {
  char tmp[16];
  int n = 0;
  do {
    tmp[n++] = "0123456789ABCDEF"[v % base];
    v /= base;
  } while (v);
  for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  buf[n] = '\0';
}

}  // namespace

char* FmtCompactV(char* output, std::size_t capacity, const char* format, va_list args) {
  GofTextOut out(output, capacity);
  for (const char* f = format; f && *f; ++f) {
    if (*f != '%') {
      out.Put(*f);
      continue;
    }
    ++f;
    Conversion sp;
    for (;; ++f) {
      if (*f == '-') sp.left = true;
      else if (*f == '0') sp.zero = true;
      else if (*f == '+') sp.plus = true;
      else if (*f == ' ') sp.blank = true;
      else if (*f == '#') sp.alt = true;
      else break;
    }
    while (*f >= '0' && *f <= '9') sp.width = sp.width * 10 + (*f++ - '0');
    if (*f == '.') {
      sp.precision = 0;
      ++f;
      while (*f >= '0' && *f <= '9') sp.precision = sp.precision * 10 + (*f++ - '0');
    }
    char digits[16];
    switch (*f) {
      case '\0':
        --f;  // a lone '%' at the end
        break;
      case '%':
        out.Put('%');
        break;
      case 'c': {
        char c = static_cast<char>(va_arg(args, int) & 0xFF);
        PutText(out, sp, &c, 1);
        break;
      }
      case 'd': {
        std::int32_t v = va_arg(args, std::int32_t);
        std::uint32_t mag = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
        Digits(digits, mag, 10);
        const char* sign = v < 0 ? "-" : sp.plus ? "+" : sp.blank ? " " : "";
        PutNumber(out, sp, sign, digits);
        break;
      }
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "";
        std::size_t n = std::strlen(s);
        if (sp.precision >= 0 && n > static_cast<std::size_t>(sp.precision))
          n = static_cast<std::size_t>(sp.precision);
        PutText(out, sp, s, n);
        break;
      }
      case 'x':
      case 'X':
        Digits(digits, va_arg(args, std::uint32_t), 16);
        PutNumber(out, sp, sp.alt ? "0X" : "", digits);
        break;
      default:
        break;  // consumed, writes nothing
    }
  }
  return out.Finish();
}

char* FmtCompact(char* output, std::size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* end = FmtCompactV(output, capacity, format, args);
  va_end(args);
  return end;
}
