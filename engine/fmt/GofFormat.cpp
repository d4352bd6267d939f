#include "engine/fmt/GofFormat.h"

#include <cstdio>
#include <cstring>

#include "engine/init/Rsc.h"
#include "engine/util/Ari.h"
#include "engine/util/NatNames.h"
#include "engine/util/NumText.h"
#include "engine/util/TextOut.h"
#include "engine/util/Utf8.h"

namespace {

// Where the arguments come from: the caller's list, or one time value for every date
// directive of a stored date or time pattern.
struct Args {
  va_list* list;
  bool fixedTime;
  std::uint32_t time;
};

struct Directive {
  bool hash = false;
  char flag = 0;
  char fill = ' ';
  int width = 0;
  char sep = 0;
  int precision = 0;
};

struct DateRec {
  int year, month, day, hour, minute, second, weekday;
};

DateRec ToDate(std::uint32_t t) {
  std::int64_t days = t / 86400;
  std::int64_t secs = t % 86400;
  DateRec d{};
  d.hour = static_cast<int>(secs / 3600);
  d.minute = static_cast<int>(secs / 60 % 60);
  d.second = static_cast<int>(secs % 60);
  d.weekday = static_cast<int>((days + 4) % 7);  // 1970-01-01 was a Thursday
  // Civil date from a day count.
  std::int64_t z = days + 719468;
  std::int64_t era = z / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

bool IsTimeLetter(char c) { return std::strchr("DTtmYyHMSwABab", c) != nullptr; }

std::size_t CharsIn(const char* s, std::size_t bytes) {
  std::size_t n = 0;
  for (const char* p = s; p < s + bytes && *p; p = Utf8Next(p)) ++n;
  return n;
}

// Bytes of the first max characters of s (max 0: all of it).
std::size_t BytesOfChars(const char* s, std::size_t max) {
  const char* p = s;
  for (std::size_t n = 0; *p && (max == 0 || n < max); ++n) p = Utf8Next(p);
  return static_cast<std::size_t>(p - s);
}

// The digit text of U and V: last digit e, up to two before it o, up to four before those p.
void SplitDigits(const char* text, int* p, int* o, int* e) {
  std::size_t n = std::strlen(text);
  auto num = [&](std::size_t from, std::size_t to) {
    int v = 0;
    for (std::size_t i = from; i < to; ++i)
      if (text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i] - '0');
    return v;
  };
  std::size_t eAt = n > 0 ? n - 1 : 0;
  std::size_t oAt = eAt >= 2 ? eAt - 2 : 0;
  std::size_t pAt = oAt >= 4 ? oAt - 4 : 0;
  *e = num(eAt, n);
  *o = num(oAt, eAt);
  *p = num(pAt, oAt);
}

GofError Core(GofTextOut& out, const char* format, Args& args);

// Formats one directive's text into piece (or points piece at the argument text).
GofError Convert(char letter, const Directive& d, Args& a, char* scratch, std::size_t cap,
                 const char** piece, std::size_t* bytes) {
  *piece = scratch;
  scratch[0] = '\0';
  GofError err = kGofOk;
  auto i32 = [&] { return va_arg(*a.list, std::int32_t); };
  auto u32 = [&] { return va_arg(*a.list, std::uint32_t); };
  auto text = [&] { return va_arg(*a.list, const char*); };
  if (IsTimeLetter(letter)) {
    std::uint32_t t = a.fixedTime ? a.time : va_arg(*a.list, std::uint32_t);
    DateRec dr = ToDate(t);
    auto name = [&](GofResourceTag tag, int index) {
      const char* nm = NameText(tag, static_cast<std::uint16_t>(index));
      std::size_t n = BytesOfChars(nm ? nm : "", static_cast<std::size_t>(d.precision));
      std::memcpy(scratch, nm ? nm : "", n);
      scratch[n] = '\0';
    };
    switch (letter) {
      case 'D':
      case 'T': {
        GofTextOut sub(scratch, cap);
        Args fixed{nullptr, true, t};
        err = Core(sub, NameText(GofTag("mona"), letter == 'D' ? 12 : 13), fixed);
        sub.Finish();
        break;
      }
      case 't': std::snprintf(scratch, cap, "%d", dr.day); break;
      case 'm': std::snprintf(scratch, cap, "%02d", dr.month); break;
      case 'Y': std::snprintf(scratch, cap, "%d", dr.year); break;
      case 'y': {
        char y[16];
        std::snprintf(y, sizeof y, "%d", dr.year);
        std::snprintf(scratch, cap, "%s", std::strlen(y) > 2 ? y + 2 : y);
        break;
      }
      case 'H': std::snprintf(scratch, cap, "%d", dr.hour); break;
      case 'M': std::snprintf(scratch, cap, "%d", dr.minute); break;
      case 'S': std::snprintf(scratch, cap, "%d", dr.second); break;
      case 'w': std::snprintf(scratch, cap, "%d", dr.weekday); break;
      case 'A': name(GofTag("WONA"), dr.weekday); break;
      case 'a': name(GofTag("wona"), dr.weekday); break;
      case 'B': name(GofTag("MONA"), dr.month - 1); break;
      case 'b': name(GofTag("mona"), dr.month - 1); break;
    }
    *bytes = std::strlen(scratch);
    return err;
  }
  if (a.fixedTime) return kGofBadDirective;  // a stored pattern holds date directives only
  switch (letter) {
    case 'd': {
      std::int32_t v = i32();
      char* p = scratch;
      if (d.flag == '+' && v >= 0) *p++ = '+';
      err = IntToDec(v, p, cap - static_cast<std::size_t>(p - scratch));
      break;
    }
    case 's': {
      const char* s = text();
      if (!s) {
        *bytes = 0;
        return kGofNullText;
      }
      *piece = s;
      *bytes = BytesOfChars(s, static_cast<std::size_t>(d.precision));
      return kGofOk;
    }
    case 'c':
      scratch[Utf8Encode(scratch, i32())] = '\0';
      break;
    case 'x':
    case 'X': {
      std::uint32_t flags = static_cast<std::uint32_t>(d.precision) & 0xFF;
      if (letter == 'x') flags |= 0x10000;
      if (d.hash) flags |= 0x8000000;
      if (d.flag == '$') flags |= 0x20000;
      err = HexToText(flags, u32(), scratch, cap);
      break;
    }
    case 'f':
    case 'F': {
      bool group = d.hash || d.flag == '#';
      char decimal = d.sep == '.' ? ',' : d.sep;
      std::uint32_t flags = d.flag == '+' ? 1 : 0;
      if (letter == 'f') {
        err = IntToGrouped(scratch, cap, flags, decimal, group ? '.' : 0, d.precision, i32());
      } else {
        const Int64Pair* v = va_arg(*a.list, const Int64Pair*);
        if (!v) return kGofNullText;
        bool group64 = group && (d.sep == '.' || d.sep == ',');
        err = Int64ToGrouped(scratch, cap, flags, decimal, group64 ? '.' : 0, d.precision, *v);
      }
      break;
    }
    case 'O': err = WeightToText(0, 0x14810900, i32(), scratch, cap); break;
    case 'o': err = WeightToText(0, 0x820400, i32(), scratch, cap); break;
    case 'Z': {
      std::uint32_t flags = 0x800000 | (static_cast<std::uint32_t>(d.width & 0xFF) << 8);
      if (d.fill == '0') flags |= 0x20000000;
      err = WeightToText(0, flags, i32(), scratch, cap);
      break;
    }
    case 'U':
    case 'V': {
      const char* s = text();
      if (!s) return kGofNullText;
      int p, o, e;
      SplitDigits(s, &p, &o, &e);
      if (letter == 'U') std::snprintf(scratch, cap, "%2d %02d%d", p, o, e);
      else err = WeightToText(0, 0x840700, p * 128 + o * 8 + e, scratch, cap);
      break;
    }
    case 'q': {  // qS, checked by the caller
      std::uint32_t v = u32();
      std::size_t n = 0;
      for (int i = 0; i < 4 && ((v >> (8 * i)) & 0xFF); ++i) scratch[n++] = static_cast<char>(v >> (8 * i));
      scratch[n] = '\0';
      break;
    }
    default:
      return kGofBadDirective;
  }
  *bytes = std::strlen(scratch);
  return err;
}

int Number(const char*& f) {
  int v = 0;
  while (*f >= '0' && *f <= '9') {
    if (v < 100000) v = v * 10 + (*f - '0');
    ++f;
  }
  return v;
}

GofError Core(GofTextOut& out, const char* format, Args& args) {
  GofError first = kGofOk;
  if (!format) return kGofNullText;
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      out.Put(*f);
      continue;
    }
    ++f;
    if (*f == '%') {
      out.Put('%');
      continue;
    }
    Directive d;
    if (*f == '#') {
      d.hash = true;
      ++f;
    }
    if (*f && std::strchr(" #$+-", *f)) d.flag = *f++;
    if (*f == '*') {
      d.width = args.list ? va_arg(*args.list, int) : 0;
      ++f;
    } else {
      if (*f == '0' || *f == '_') d.fill = *f++;
      d.width = Number(f);
    }
    if (*f && std::strchr(",./:;", *f)) {
      d.sep = *f++;
      if (*f == '*') {
        d.precision = args.list ? va_arg(*args.list, int) : 0;
        ++f;
      } else {
        d.precision = Number(f);
      }
    }
    if (d.width < 0) d.width = 0;
    if (d.precision < 0) d.precision = 0;
    char letter = *f;
    if (letter == 'q' && f[1] == 'S') ++f;
    else if (letter == 'q' || letter == '\0') return kGofBadDirective;
    char scratch[256];
    const char* piece = scratch;
    std::size_t bytes = 0;
    GofError err = Convert(letter, d, args, scratch, sizeof scratch, &piece, &bytes);
    if (err == kGofBadDirective) return err;
    if (err && !first) first = err;
    std::size_t chars = CharsIn(piece, bytes);
    std::size_t pad = static_cast<std::size_t>(d.width) > chars ? d.width - chars : 0;
    if (d.flag != '-')
      for (std::size_t i = 0; i < pad; ++i) out.Put(d.fill);
    out.Put(piece, bytes);
    if (d.flag == '-')
      for (std::size_t i = 0; i < pad; ++i) out.Put(d.fill);
  }
  return first;
}

}  // namespace

GofError GofFormatV(char* output, std::size_t capacity, const char* format, va_list args) {
  GofTextOut out(output, capacity);
  va_list copy;
  va_copy(copy, args);
  Args a{&copy, false, 0};
  GofError err = Core(out, format, a);
  va_end(copy);
  out.Finish();
  return err;
}

GofError GofFormat(char* output, std::size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  GofError err = GofFormatV(output, capacity, format, args);
  va_end(args);
  return err;
}

GofError GofTextCopy(char* destination, std::size_t capacity, const char* source) {
  if (!destination || !source) return kGofNullText;
  GofTextOut out(destination, capacity);
  out.Put(source);
  out.Finish();
  return kGofOk;
}
