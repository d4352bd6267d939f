#include "engine/code/MaxiCodeEncode.h"

#include <cstring>
#include <vector>

#include "engine/code/CodeRsGenerator.h"
#include "engine/code/MaxiCodeTables.h"
#include "engine/util/Ari.h"

namespace {

constexpr std::uint8_t kGs = 29;
constexpr std::uint8_t kRs = 30;
constexpr int kSetA = 0, kSetB = 1, kSetC = 2, kSetE = 4;
constexpr std::uint8_t kNumericShift = 31;
constexpr std::uint8_t kPad = 33;
constexpr std::uint8_t kPadE = 29;
constexpr std::uint8_t kShiftBFromA = 59, kLatchBFromA = 63;
constexpr std::uint8_t kShiftAFromB[] = {59, 56, 57};  // one, two, three characters
constexpr std::uint8_t kLatchAFromB = 63;
constexpr std::uint8_t kLatchA = 58, kLatchB = 63;  // from sets C, D and E
constexpr std::uint8_t kShiftC = 60;                // C, D, E: 60, 61, 62
constexpr int kPrimaryData = 10;
constexpr int kSecondaryStart = 20;
constexpr int kMode4Data = 93;  // codewords behind the mode codeword
constexpr int kMode5Data = 77;  // the same for enhanced correction: 462 bits
constexpr int kStructuredData = 84;
const std::uint8_t kHeader[] = {'[', ')', '>', kRs, '0', '1', kGs};
const std::uint8_t kHeaderCodewords[] = {59, 42, 41, 59, 40, 30, 48, 49, 29};

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool In(int set, std::uint8_t c) { return MaxiValue(set, c) >= 0; }

// A character of an alphanumeric postal code.
bool IsPostal(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 34 && c <= 58) || c == 28 || c == kRs || c == 13 || c == ' ';
}

class Secondary {
 public:
  Secondary(const std::uint8_t* d, int n, int limit, bool afterPrimary)
      : d_(d), n_(n), limit_(limit), afterPrimary_(afterPrimary) {}

  bool Put(std::uint8_t v) {
    if (static_cast<int>(cw_.size()) >= limit_) {
      err_ = kCodeBadLength;
      return false;
    }
    cw_.push_back(v);
    return true;
  }
  bool PutNumber(std::uint32_t value) {  // a numeric shift of nine digits
    if (!Put(kNumericShift)) return false;
    for (int shift = 24; shift >= 0; shift -= 6)
      if (!Put(static_cast<std::uint8_t>((value >> shift) & 0x3F))) return false;
    return true;
  }
  GofError Encode(int from);
  void PadTo(int count);
  const std::vector<std::uint8_t>& Codewords() const { return cw_; }
  GofError Error() const { return err_; }

 private:
  int Run(int set, int i, int max) const {
    int r = 0;
    while (i + r < n_ && r < max && In(set, d_[i + r])) ++r;
    return r;
  }
  bool NineDigits(int i) const {
    if (i + 9 > n_) return false;
    for (int k = 0; k < 9; ++k)
      if (!IsDigit(d_[i + k])) return false;
    // In the unstructured modes a shift may not begin in codewords 6-10 of the primary.
    const int k = static_cast<int>(cw_.size());
    return afterPrimary_ || k < 4 || k >= 9;
  }
  bool Other(int* i);

  const std::uint8_t* d_;
  int n_;
  int limit_;
  bool afterPrimary_;
  int set_ = kSetA;
  GofError err_ = kGofOk;
  std::vector<std::uint8_t> cw_;
};

// A character of sets C, D or E: shifted alone, latched for three or more.
bool Secondary::Other(int* i) {
  const std::uint8_t c = d_[*i];
  int target = -1;
  for (int s = kSetC; s <= kSetE && target < 0; ++s)
    if (In(s, c)) target = s;
  if (target < 0) {
    err_ = kCodeBadData;
    return false;
  }
  const std::uint8_t code = static_cast<std::uint8_t>(kShiftC + target - kSetC);
  if (Run(target, *i, 3) >= 3) {
    set_ = target;
    return Put(code) && Put(code);
  }
  ++*i;
  return Put(code) && Put(static_cast<std::uint8_t>(MaxiValue(target, c)));
}

GofError Secondary::Encode(int i) {
  while (i < n_ && !err_) {
    if (NineDigits(i)) {
      std::uint32_t v = 0;
      for (int k = 0; k < 9; ++k) v = v * 10 + static_cast<std::uint32_t>(d_[i + k] - '0');
      PutNumber(v);
      i += 9;
      continue;
    }
    const std::uint8_t c = d_[i];
    if (In(set_, c)) {
      Put(static_cast<std::uint8_t>(MaxiValue(set_, c)));
      ++i;
      continue;
    }
    if (set_ == kSetA) {
      if (!In(kSetB, c)) {
        Other(&i);
      } else if (Run(kSetB, i, 2) == 1) {
        Put(kShiftBFromA) && Put(static_cast<std::uint8_t>(MaxiValue(kSetB, c)));
        ++i;
      } else {
        Put(kLatchBFromA);
        set_ = kSetB;
      }
    } else if (set_ == kSetB) {
      if (!In(kSetA, c)) {
        Other(&i);
        continue;
      }
      const int r = Run(kSetA, i, 4);
      if (r <= 3 && i + r < n_ && In(kSetB, d_[i + r])) {
        Put(kShiftAFromB[r - 1]);
        for (int k = 0; k < r; ++k) Put(static_cast<std::uint8_t>(MaxiValue(kSetA, d_[i + k])));
        i += r;
      } else {
        Put(kLatchAFromB);
        set_ = kSetA;
      }
    } else {
      const int ra = Run(kSetA, i, n_), rb = Run(kSetB, i, n_);
      if (ra == 0 && rb == 0) {
        Other(&i);
      } else if (rb >= ra) {
        Put(kLatchB);
        set_ = kSetB;
      } else {
        Put(kLatchA);
        set_ = kSetA;
      }
    }
  }
  return err_;
}

void Secondary::PadTo(int count) {
  bool first = true;
  while (static_cast<int>(cw_.size()) < count) {
    if (set_ == kSetE) cw_.push_back(kPadE);
    else if (set_ >= kSetC && first) cw_.push_back(kLatchA);
    else cw_.push_back(kPad);
    first = false;
  }
}

struct Structured {
  int mode = 4;
  int postalLength = 0;  // characters of the postal code
  int next = 0;          // index of the first byte behind the service class's GS
  int country = 0, service = 0;
};

// Reads three digits and a GS at p.
bool Triple(const std::uint8_t* d, int n, int p, int* value) {
  if (p + 4 > n || !IsDigit(d[p]) || !IsDigit(d[p + 1]) || !IsDigit(d[p + 2]) || d[p + 3] != kGs)
    return false;
  *value = (d[p] - '0') * 100 + (d[p + 1] - '0') * 10 + (d[p + 2] - '0');
  return true;
}

// The postal-code analysis on the data from start: mode 2, 3 or 4.
Structured Analyse(const std::uint8_t* d, int n, int start) {
  Structured s;
  int a = 0, digits = 0;
  while (start + a < n && a < 6 && IsPostal(d[start + a])) ++a;
  while (start + digits < n && digits < 9 && IsDigit(d[start + digits])) ++digits;
  if (a == 0 && digits == 0) return s;
  int p;
  if (a >= digits) {
    s.mode = 3;
    s.postalLength = a;
    p = start + a;
    while (p < n && d[p] != kGs && IsPostal(d[p])) ++p;  // characters beyond six are dropped
  } else {
    s.mode = 2;
    s.postalLength = digits;
    p = start + digits;
  }
  if (p >= n || d[p] != kGs || !Triple(d, n, p + 1, &s.country) || !Triple(d, n, p + 5, &s.service)) {
    s.mode = 4;
    return s;
  }
  s.next = p + 9;
  return s;
}

// The 60 bits of modes 2 and 3 in the standard's order over codewords 1-10.
void PutPrimary(const Structured& s, const std::uint8_t* postal, std::uint8_t* cw) {
  std::uint64_t p = 0;
  if (s.mode == 2) {
    std::uint64_t num = 0;
    for (int i = 0; i < s.postalLength; ++i) num = num * 10 + static_cast<std::uint64_t>(postal[i] - '0');
    p = num | (static_cast<std::uint64_t>(s.postalLength) << 30);
  } else {
    for (int i = 0; i < 6; ++i) {
      const int v = i < s.postalLength ? MaxiValue(kSetA, postal[i]) : MaxiValue(kSetA, ' ');
      p = (p << 6) | static_cast<std::uint64_t>(v);
    }
  }
  const std::uint32_t country = static_cast<std::uint32_t>(s.country);
  const std::uint32_t service = static_cast<std::uint32_t>(s.service);
  cw[0] = static_cast<std::uint8_t>(((p & 3) << 4) | static_cast<std::uint64_t>(s.mode));
  for (int i = 1; i <= 5; ++i) cw[i] = static_cast<std::uint8_t>((p >> (2 + 6 * (i - 1))) & 0x3F);
  cw[6] = static_cast<std::uint8_t>(((p >> 32) & 0xF) | ((country & 3) << 4));
  cw[7] = static_cast<std::uint8_t>((country >> 2) & 0x3F);
  cw[8] = static_cast<std::uint8_t>(((country >> 8) & 3) | ((service & 0xF) << 2));
  cw[9] = static_cast<std::uint8_t>((service >> 4) & 0x3F);
}

void PutChecks(MaxiSymbol* sym) {
  AriGfInit(64, 0x43);
  std::uint8_t gen[28];
  CodeRsGenerator(10, 63, gen);
  AriRsEncode(sym->codewords, gen, kPrimaryData, 10, 1, 63);
  const bool enhanced = sym->mode == 5;
  const int half = enhanced ? 34 : 42, check = enhanced ? 28 : 20;
  CodeRsGenerator(check, 63, gen);
  AriRsEncode(sym->codewords + kSecondaryStart, gen, half, check, 2, 63);
}

}  // namespace

bool MaxiSymbol::Dark(int column, int row) const {
  for (const auto& f : kMaxiFixed)
    if (f[0] == column && f[1] == row) return true;
  for (int m = 1; m <= kMaxiModules; ++m) {
    int c, r;
    MaxiModulePosition(m, &c, &r);
    if (c == column && r == row) return (codewords[(m - 1) / 6] >> (5 - (m - 1) % 6)) & 1;
  }
  return false;
}

GofError MaxiCodeEncode(const std::uint8_t* d, int n, MaxiSymbol* sym) {
  if (!d || !sym || n < 1) return kCodeBadData;
  *sym = MaxiSymbol{};
  const bool header = n >= 9 && std::memcmp(d, kHeader, sizeof kHeader) == 0;
  Structured s = Analyse(d, n, header ? 9 : 0);
  if (header && !(IsDigit(d[7]) && IsDigit(d[8]))) s.mode = 4;
  if (s.mode == 4) {
    Secondary sec(d, n, kMode4Data, false);
    if (GofError err = sec.Encode(0)) return err;
    const bool enhanced = static_cast<int>(sec.Codewords().size()) <= kMode5Data;
    sym->mode = enhanced ? 5 : 4;
    sec.PadTo(enhanced ? kMode5Data : kMode4Data);
    const auto& cw = sec.Codewords();
    sym->codewords[0] = static_cast<std::uint8_t>(sym->mode);
    for (int i = 0; i < 9; ++i) sym->codewords[1 + i] = cw[static_cast<std::size_t>(i)];
    for (std::size_t i = 9; i < cw.size(); ++i) sym->codewords[kSecondaryStart + i - 9] = cw[i];
  } else {
    sym->mode = s.mode;
    sym->header = header;
    PutPrimary(s, d + (header ? 9 : 0), sym->codewords);
    Secondary sec(d, n, kStructuredData, true);
    int from = s.next;
    if (header) {
      for (std::uint8_t v : kHeaderCodewords) sec.Put(v);
      int seven = 0;
      while (seven < 7 && from + seven < n && IsDigit(d[from + seven])) ++seven;
      if (seven == 7) {
        std::uint32_t v = static_cast<std::uint32_t>((d[7] - '0') * 10 + (d[8] - '0'));
        for (int k = 0; k < 7; ++k) v = v * 10 + static_cast<std::uint32_t>(d[from + k] - '0');
        sec.PutNumber(v);
        from += 7;
      } else {
        sec.Put(static_cast<std::uint8_t>(MaxiValue(kSetA, d[7])));
        sec.Put(static_cast<std::uint8_t>(MaxiValue(kSetA, d[8])));
      }
    }
    if (GofError err = sec.Encode(from)) return err;
    sec.PadTo(kStructuredData);
    const auto& cw = sec.Codewords();
    for (std::size_t i = 0; i < cw.size(); ++i) sym->codewords[kSecondaryStart + i] = cw[i];
  }
  PutChecks(sym);
  return kGofOk;
}
