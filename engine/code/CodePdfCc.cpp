#include "engine/code/CodePdfCc.h"

#include <algorithm>
#include <cstring>

#include "engine/code/CodePdf417.h"
#include "engine/code/CodeRss.h"
#include "engine/code/Pdf417Tables.h"
#include "engine/gr/GrBlit.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/mem/Mem.h"

namespace {

constexpr std::uint16_t kCapacity = 929;
constexpr std::uint8_t kFnc1 = 0x80;
constexpr std::uint16_t kCcOpen = 920;
constexpr std::uint16_t kLatchByte = 901;
constexpr std::uint16_t kLatchByte6 = 924;
constexpr int kStreamBytes = 1200;
constexpr int kLinearEan13 = 0, kLinearEan8 = 1, kLinearEan128 = 2, kLinearRss14 = 9, kLinearRssx = 10;

CodeModuleDesc g_desc;

bool Digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
int Num(const std::uint8_t* d, int k) {
  int v = 0;
  for (int i = 0; i < k; ++i) v = v * 10 + (d[i] - '0');
  return v;
}
bool Digits(const std::uint8_t* d, int n, int pos, int k) {
  if (pos + k > n) return false;
  for (int i = 0; i < k; ++i)
    if (!Digit(d[pos + i])) return false;
  return true;
}

std::uint16_t Put(RssxBits* out, std::uint32_t value, int n) {
  while (n > 8) {
    n -= 8;
    if (std::uint16_t e = RssxBitPut(out, value >> n, 8)) return e;
  }
  return RssxBitPut(out, value, n);
}

// Method "10": AI 11 or 17 with a date of month 01-12 and day 00-30, or AI 10 whose lot
// holds only the characters of the alphanumeric set within 21 characters.
bool DateAt(const std::uint8_t* d, int n) {
  if (n < 8 || d[0] != '1' || (d[1] != '1' && d[1] != '7') || !Digits(d, n, 2, 6)) return false;
  const int month = Num(d + 4, 2), day = Num(d + 6, 2);
  return month >= 1 && month <= 12 && day <= 30;
}

bool LotMethod(const std::uint8_t* d, int n) {
  if (n < 2 || d[0] != '1' || d[1] != '0') return false;
  for (int i = 2; i < n && i < 2 + 21 && d[i] != kFnc1; ++i)
    if (!(Digit(d[i]) || (d[i] >= 'A' && d[i] <= 'Z') || std::strchr("*,-./", d[i]))) return false;
  return true;
}

// Method "11": AI 90 of up to three digits and a letter, perhaps followed by AI 21 or 8004.
constexpr char kAi90Letters[] = "BDHIJKLNPQRSTVWZ";  // written in 4 bits
constexpr int kAi90Field = 31;                       // the field after "90" is shorter

bool Upper(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool Ai90Char(std::uint8_t c) {
  return Digit(c) || Upper(c) || (c >= 'a' && c <= 'z') || (c && std::strchr(" \"!%&'()*+,-./:;<=>?_", c));
}
int FieldEnd(const std::uint8_t* d, int n, int pos) {
  while (pos < n && d[pos] != kFnc1) ++pos;
  return pos;
}

struct Ai90 {
  int number = 0, letter = 0;
  int content = 0, contentEnd = 0;  // the field after number and letter
  int contentClass = 0, following = 0;
  int rest = 0;                     // data behind the following AI's digits (or the FNC1)
};

bool Ai90At(const std::uint8_t* d, int n, Ai90* a) {
  if (n < 3 || n > kCapacity || d[0] != '9' || d[1] != '0' || d[2] == '0') return false;
  int pos = 2;
  while (pos < n && pos < 5 && Digit(d[pos])) a->number = a->number * 10 + (d[pos++] - '0');
  if (pos >= n || !Upper(d[pos])) return false;
  a->letter = d[pos];
  a->content = pos + 1;
  const int end = a->contentEnd = FieldEnd(d, n, a->content);
  if (end - 2 + (end < n ? 1 : 0) >= kAi90Field) return false;
  int digits = 0, letters = 0, digitsBeforeLetter = -1;
  bool other = false;
  for (int i = a->content; i < end; ++i) {
    if (!Ai90Char(d[i])) return false;
    if (Digit(d[i])) ++digits;
    else if (Upper(d[i])) {
      if (digitsBeforeLetter < 0) digitsBeforeLetter = digits;
      ++letters;
    } else {
      other = true;
    }
  }
  if (digitsBeforeLetter < 0) digitsBeforeLetter = digits;
  if (other) a->contentClass = digitsBeforeLetter < 4 ? 0 : 2;
  else a->contentClass = digits < letters ? 3 : 2;
  a->rest = end;
  if (end < n) {
    const int ai = end + 1;
    int len = 0, limit = 0;
    if (n - ai >= 2 && d[ai] == '2' && d[ai + 1] == '1') len = 2, limit = 20, a->following = 2;
    else if (n - ai >= 4 && std::memcmp(d + ai, "8004", 4) == 0) len = 4, limit = 30, a->following = 3;
    if (a->following) {
      const int fieldEnd = FieldEnd(d, n, ai + len);
      for (int i = ai + len; i < fieldEnd; ++i)
        if (!Ai90Char(d[i])) return false;
      if (fieldEnd - ai - len > limit) a->following = 0;
      else a->rest = ai + len;
    }
  }
  return true;
}

// Class and following AI: 0 as "0", 2 and 3 as "10" and "11".
std::uint16_t PutClass(RssxBits* out, int v) { return v == 0 ? Put(out, 0, 1) : Put(out, static_cast<std::uint32_t>(v), 2); }

std::uint16_t Ai90Stream(const std::uint8_t* d, int n, const Ai90& a, int minBits, RssxBits* out) {
  std::uint16_t e = Put(out, 3, 2);
  if (!e) e = PutClass(out, a.contentClass);
  if (!e) e = PutClass(out, a.following);
  const char* small = std::strchr(kAi90Letters, a.letter);
  if (!e && a.number < 31 && small) {
    e = Put(out, static_cast<std::uint32_t>(a.number), 5);
    if (!e) e = Put(out, static_cast<std::uint32_t>(small - kAi90Letters), 4);
  } else if (!e) {
    e = Put(out, 31, 5);
    if (!e) e = Put(out, static_cast<std::uint32_t>(a.number), 10);
    if (!e) e = Put(out, static_cast<std::uint32_t>(a.letter - 'A'), 5);
  }
  // The content, then the FNC1 and whatever follows, with the digits of AI 21 or 8004 left
  // out when the following-AI bits name it.
  std::uint8_t rest[kCapacity + 1];
  int k = 0;
  for (int i = a.content; i < a.contentEnd; ++i) rest[k++] = d[i];
  if (a.contentEnd < n) rest[k++] = kFnc1;
  for (int i = a.rest == a.contentEnd ? a.contentEnd + 1 : a.rest; i < n; ++i) rest[k++] = d[i];
  RssxMode mode = a.contentClass == 2 ? RssxMode::kNumeric : RssxMode::kAlpha;
  int pos = 0;
  if (a.contentClass == 3) {
    // Letters in 5 bits, digits in 6; FNC1 or the end as 31, then numeric.
    for (; pos < a.contentEnd - a.content && !e; ++pos)
      e = Upper(rest[pos]) ? Put(out, static_cast<std::uint32_t>(rest[pos] - 'A'), 5)
                           : Put(out, static_cast<std::uint32_t>(rest[pos] - '0' + 52), 6);
    if (!e) e = Put(out, 31, 5);
    if (pos < k) ++pos;  // the FNC1 the 31 stood for
    mode = RssxMode::kNumeric;
  }
  if (e) return e;
  return RssxGpCompact(rest, k, pos, out, minBits, &mode);
}

// The whole bit stream, padded by the general-purpose compaction to at least minBits.
std::uint16_t Stream(const std::uint8_t* d, int n, int minBits, RssxBits* out) {
  out->bit = 0;  // the writer masks what it writes: what stands in the buffer does not matter
  RssxMode mode = RssxMode::kNumeric;
  int pos = 0;
  std::uint16_t e = 0;
  const bool date = (n >= 2 && d[0] == '1' && (d[1] == '1' || d[1] == '7') && DateAt(d, n));
  if (date || LotMethod(d, n)) {
    e = Put(out, 2, 2);
    if (date) {
      const int value = Num(d + 2, 2) * 384 + (Num(d + 4, 2) - 1) * 32 + Num(d + 6, 2);
      if (!e) e = Put(out, static_cast<std::uint32_t>(value), 16);
      if (!e) e = Put(out, d[1] == '7' ? 1 : 0, 1);
      pos = 8;
      if (n - pos >= 2 && d[pos] == '1' && d[pos + 1] == '0') {
        pos += 2;
      } else if (pos < n && Digit(d[pos])) {
        if (!e) e = Put(out, static_cast<std::uint32_t>(118 + (d[pos] - '0')), 7);
        ++pos;
      } else {
        if (!e) e = Put(out, 0, 4);
        if (!e) e = Put(out, 0x0F, 5);
      }
    } else {
      if (!e) e = Put(out, 3, 2);
      pos = 2;
    }
  } else if (Ai90 a; Ai90At(d, n, &a)) {
    return Ai90Stream(d, n, a, minBits, out);
  } else {
    e = Put(out, 0, 1);
  }
  if (e) return e;
  return RssxGpCompact(d, n, pos, out, minBits, &mode);
}

int CcACodewords(int bits) { return bits / 69 * 7 + (bits % 69 ? bits % 69 / 10 + 1 : 0); }
int CcABits(int codewords) { return codewords / 7 * 69 + (codewords % 7 ? 10 * (codewords % 7) - 1 : 0); }
int CcBCodewords(int bits) {
  const int bytes = (bits + 7) / 8;
  return bytes / 6 * 5 + bytes % 6;
}
int CcBBytes(int capacity) { return capacity / 5 * 6 + capacity % 5; }

int DataCapacity(const PdfCcSize& s, PdfCcKind kind) {
  return s.columns * s.rows - s.checkCodewords - (kind == PdfCcKind::kB ? 2 : 0);
}

// The bit stream's bits before padding: the shortest over the twelve alignments of its
// start against the symbol characters. Only a closing single digit changes its width with
// the alignment, so one stream serves them all.
std::uint16_t UnpaddedBits(const std::uint8_t* d, int n, RssxBits* out, int* bits) {
  if (std::uint16_t e = Stream(d, n, 0, out)) return e;
  int best = 1 << 30;
  for (int s = 0; s < 12; ++s) {
    int data = out->unpadded;
    if (out->lastDigit >= 0) data = out->lastDigit + (RssxShortLastDigit(out->lastDigit + s, 0) ? 4 : 7);
    const int padded = RssxPadded(s + data, 0);
    if (padded > out->capacity * 8) return kCodeBadLength;
    best = std::min(best, padded - s);
  }
  *bits = best;
  return 0;
}

std::uint16_t Read(const RssxBits& in, int from, int count) {
  std::uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    const int b = from + i;
    v = (v << 1) | ((in.bytes[b / 8] >> (7 - b % 8)) & 1);
  }
  return static_cast<std::uint16_t>(v);
}

// CC-A: groups of 69 bits to seven base-928 digits, a last group of n bits to n / 10 + 1.
void ToBase928(const RssxBits& in, int bits, std::vector<std::uint16_t>* out) {
  for (int start = 0; start < bits; start += 69) {
    const int n = std::min(69, bits - start);
    unsigned __int128 v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | Read(in, start + i, 1);
    const int digits = n == 69 ? 7 : n / 10 + 1;
    std::uint16_t tmp[7];
    for (int k = digits - 1; k >= 0; --k) {
      tmp[k] = static_cast<std::uint16_t>(v % 928);
      v /= 928;
    }
    out->insert(out->end(), tmp, tmp + digits);
  }
}

}  // namespace

int PdfCcColumns(int linearType, std::uint32_t flags) {
  switch (linearType) {
    case kLinearEan13:
    case kLinearEan128:
    case kLinearRssx:
    case 111:
      return 4;
    case kLinearEan8:
      return 3;
    case kLinearRss14:
      return (flags & kCodeFlagStacked) ? 2 : 4;
    case 222:
      return 2;
    default:
      return 0;
  }
}

std::uint16_t PdfCcEncode(const std::uint8_t* d, int n, int linearType, std::uint32_t flags,
                          PdfCcSymbol* out) {
  if (!d || n < 1 || !out) return kCodeBadData;
  const int columns = PdfCcColumns(linearType, flags);
  if (columns == 0) return kCodeBadData;
  void* buffer = nullptr;
  if (GofError err = MemCalloc(0, kStreamBytes, &buffer)) return err;
  RssxBits bits{static_cast<std::uint8_t*>(buffer), kStreamBytes, 0};
  int used = 0;
  std::uint16_t e = UnpaddedBits(d, n, &bits, &used);
  *out = PdfCcSymbol{};
  const PdfCcSize* chosen = nullptr;
  int count = 0;
  if (!e) {
    const PdfCcSize* a = PdfCcASizes(columns, &count);
    for (int i = 0; i < count && !chosen; ++i)
      if (DataCapacity(a[i], PdfCcKind::kA) >= CcACodewords(used)) chosen = &a[i], out->kind = PdfCcKind::kA;
    const PdfCcSize* b = PdfCcBSizes(columns, &count);
    for (int i = 0; i < count && !chosen; ++i)
      if (DataCapacity(b[i], PdfCcKind::kB) >= CcBCodewords(used)) chosen = &b[i], out->kind = PdfCcKind::kB;
    if (!chosen) {
      if (linearType == kLinearEan128) out->kind = PdfCcKind::kC;
      else e = kCodeBadLength;
    }
  }
  if (!e && chosen) {
    out->size = *chosen;
    const int capacity = DataCapacity(*chosen, out->kind);
    const int fill = out->kind == PdfCcKind::kA ? CcABits(capacity) : CcBBytes(capacity) * 8;
    // Padded to at least the capacity; what runs over it is padding and is cut away.
    e = Stream(d, n, fill, &bits);
    if (!e && out->kind == PdfCcKind::kA) {
      ToBase928(bits, fill, &out->codewords);
    } else if (!e) {
      const int bytes = CcBBytes(capacity);
      out->codewords.push_back(kCcOpen);
      out->codewords.push_back(bytes % 6 == 0 ? kLatchByte6 : kLatchByte);
      std::uint8_t group[6];
      for (int i = 0; i < bytes && !e;) {
        const int k = bytes - i >= 6 ? 6 : 1;
        for (int j = 0; j < k; ++j) group[j] = static_cast<std::uint8_t>(Read(bits, 8 * (i + j), 8));
        std::uint16_t cw[5];
        int written = 0;
        e = Pdf417BytesToCodewords(k, group, cw, &written);
        out->codewords.insert(out->codewords.end(), cw, cw + written);
        i += k;
      }
    }
    if (!e) {
      const int data = static_cast<int>(out->codewords.size());
      out->codewords.resize(static_cast<std::size_t>(data + chosen->checkCodewords));
      e = Pdf417ErrorCorrection(data, chosen->checkCodewords, out->codewords.data());
    }
  }
  MemFree(0, buffer);
  return e;
}

// Row layout: CC-A 2 columns L d d R, 3 columns d C d d R, 4 columns L d d C d d R; CC-B
// 2 columns L d d R, 3 columns L d C d d R, 4 columns as CC-A; then the stop bar.
std::vector<std::uint8_t> PdfCcRowModules(const PdfCcSymbol& s, int row) {
  std::vector<std::uint8_t> m;
  const PdfCcSize& z = s.size;
  auto rap = [&](int start) { return (start - 1 + row) % 52 + 1; };
  const int cluster = (z.cluster + row) % 3;
  auto put = [&](std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) m.push_back(static_cast<std::uint8_t>((v >> i) & 1));
  };
  auto word = [&](int col) {
    put(static_cast<std::uint32_t>(kPdf417Patterns[cluster][s.codewords[static_cast<std::size_t>(row * z.columns + col)]]) << 1, 17);
  };
  const bool a = s.kind == PdfCcKind::kA;
  if (!(a && z.columns == 3)) put(PdfCcSideRap(rap(z.leftRap)), 10);
  word(0);
  if (z.columns == 3) put(PdfCcCentreRap(rap(z.centreRap)), 10);
  word(1);
  if (z.columns == 4) put(PdfCcCentreRap(rap(z.centreRap)), 10);
  if (z.columns >= 3) word(2);
  if (z.columns == 4) word(3);
  put(PdfCcSideRap(rap(z.rightRap)), 10);
  put(1, 1);
  return m;
}

namespace {

int DataLength(const CodeRequest* r) {
  if (!r->data) return 0;
  return r->dataLength >= 1 ? r->dataLength : static_cast<int>(std::strlen(r->data));
}

// CC-C: the PDF417 module on the request, changed for the call.
std::uint16_t CcC(CodeRequest* r, bool draw) {
  CodeModuleDesc* pdf = MgrListFind(CodeModuleList(), kCodePdf417);
  if (!pdf) return kCodeNoModule;
  const std::uint32_t flags = r->flags;
  const std::int16_t columns = r->columns, level = r->eccLevel;
  r->flags = (flags & ~(kCodeFlagFixedColumns | kCodeFlagQuietTop | kCodeFlagQuietBottom)) | kCodeFlagThreeModuleRows;
  r->columns = 0;
  r->eccLevel = 0;
  const std::uint16_t e = draw ? Pdf417Draw(pdf, r) : Pdf417Measure(pdf, r);
  r->flags = flags;
  r->columns = columns;
  if (!draw) r->eccLevel = level;
  return e;
}

// The last encoding, kept for the commands that follow on the same data: a symbol is
// measured, then drawn, and the composite measures its component twice on the way. One
// per thread, as the engine runs on its caller's.
struct LastEncoding {
  std::vector<std::uint8_t> data;
  int linearType = -1, columns = 0;
  PdfCcSymbol symbol;
};
thread_local LastEncoding t_last;

std::uint16_t Encoded(const CodeRequest* r, int n, const PdfCcSymbol** out) {
  LastEncoding& last = t_last;
  const auto* d = reinterpret_cast<const std::uint8_t*>(r->data);
  const int columns = PdfCcColumns(r->linearType, r->flags);
  const bool same = last.linearType == r->linearType && last.columns == columns &&
                    last.data.size() == static_cast<std::size_t>(n) && std::memcmp(last.data.data(), d, static_cast<std::size_t>(n)) == 0;
  if (!same) {
    last.linearType = -1;
    if (std::uint16_t e = PdfCcEncode(d, n, r->linearType, r->flags, &last.symbol)) return e;
    last.data.assign(d, d + n);
    last.linearType = r->linearType;
    last.columns = columns;
  }
  *out = &last.symbol;
  return 0;
}

struct Measured {
  const PdfCcSymbol* symbol = nullptr;
  int width = 0, height = 0;
};

std::uint16_t MeasureInto(CodeModuleDesc* desc, CodeRequest* r, Measured* m) {
  const int n = DataLength(r);
  if (n == 0) return kCodeBadData;
  std::uint16_t e = Encoded(r, n, &m->symbol);
  if (e) return e;
  const PdfCcSymbol& symbol = *m->symbol;
  if (desc) desc->reserved = symbol.kind == PdfCcKind::kC ? 1 : 0;
  if (symbol.kind == PdfCcKind::kC) return CcC(r, false);
  const int x = r->moduleWidth, c = symbol.size.columns;
  const bool wide = c == 4 || (c == 3 && symbol.kind == PdfCcKind::kB);
  m->height = 2 * x * symbol.size.rows;
  m->width = x * (17 * c + (wide ? 33 : 23));
  const int rw = r->rect.x1 - r->rect.x0, rh = r->rect.y1 - r->rect.y0;
  const bool turned = r->orientation & 1;
  if ((turned ? rh : rw) < m->width || (turned ? rw : rh) < m->height) return kCodeTooSmall;
  r->width = static_cast<std::int16_t>(m->width);
  r->height = static_cast<std::int16_t>(m->height);
  return 0;
}

}  // namespace

std::uint16_t PdfCcMeasure(CodeModuleDesc* desc, CodeRequest* r) {
  Measured m;
  return MeasureInto(desc, r, &m);
}

std::uint16_t PdfCcDraw(CodeModuleDesc* desc, CodeRequest* r) {
  if (!r->gc) return kCodeBadData;
  GrSetTextDirection(r->gc, 0);
  Measured m;
  const std::uint16_t e = MeasureInto(desc, r, &m);
  if (e) return e;
  const PdfCcSymbol& symbol = *m.symbol;
  if (symbol.kind == PdfCcKind::kC) return CcC(r, true);
  const int x = r->moduleWidth;
  const int rw = r->rect.x1 - r->rect.x0, rh = r->rect.y1 - r->rect.y0;
  const bool turned = r->orientation & 1;
  const int slack = turned ? 0 : 1;
  if ((turned ? rh : rw) + slack < m.width || (turned ? rw : rh) + slack < m.height) return kCodeTooSmall;
  // Each row as one bar row through the manager's orientation primitives.
  const std::uint16_t barHeight = r->barHeight;
  std::uint8_t* work = r->work;
  r->barHeight = static_cast<std::uint16_t>(2 * x);
  std::uint16_t result = 0;
  for (int row = 0; row < symbol.size.rows && !result; ++row) {
    const std::vector<std::uint8_t> modules = PdfCcRowModules(symbol, row);
    const int bytes = (static_cast<int>(modules.size()) + 7) / 8;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(2 * bytes + 2), 0);
    for (std::size_t i = 0; i < modules.size(); ++i)
      if (modules[i]) buffer[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    r->work = buffer.data();
    result = CodeDrawBarRow(r, static_cast<int>(modules.size()), x, 2 * x * row, 0);
  }
  r->work = work;
  r->barHeight = barHeight;
  return result;
}

std::uint16_t CodePdfCcRegister(CodeModuleDesc*) {
  g_desc = CodeModuleDesc{};
  t_last.linearType = -1;
  g_desc.id = kCodePdfCc;
  g_desc.mark = kCodeManager + 1;
  g_desc.dataLength = kCapacity;
  g_desc.quietLeft = 1;
  g_desc.quietRight = 0;
  g_desc.entry = CodePdfCc;
  return CodeRegisterDesc(&g_desc);
}

CodeError CodePdfCc(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  if (command == kCodeRegister) return CodePdfCcRegister(desc);
  if (command == kCodeCmdPriceCheck) return kCodeUnsupported;
  if (command != kCodeCmdMeasure && command != kCodeCmdDraw) return 0;
  if (!r) return kCodeBadData;
  void* saved = r->scratch;
  r->scratch = nullptr;
  const std::uint16_t e = command == kCodeCmdDraw ? PdfCcDraw(desc, r) : PdfCcMeasure(desc, r);
  r->scratch = saved;
  return e;
}
