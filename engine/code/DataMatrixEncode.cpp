#include "engine/code/DataMatrixEncode.h"

#include <algorithm>
#include <cstring>

#include "engine/code/CodeRsGenerator.h"
#include "engine/code/DataMatrixTables.h"
#include "engine/util/Ari.h"

namespace {

enum Scheme { kAscii, kC40, kText, kX12, kEdifact, kBase256 };

constexpr std::uint8_t kLatchC40 = 230;
constexpr std::uint8_t kLatchBase256 = 231;
constexpr std::uint8_t kUpperShift = 235;
constexpr std::uint8_t kLatchX12 = 238;
constexpr std::uint8_t kLatchText = 239;
constexpr std::uint8_t kLatchEdifact = 240;
constexpr std::uint8_t kUnlatch = 254;
constexpr std::uint8_t kPad = 129;
constexpr std::uint8_t kEdifactUnlatch = 31;
constexpr int kBase256MaxField = 1555;

constexpr bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(std::uint8_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsX12Term(std::uint8_t c) { return c == '\r' || c == '*' || c == '>'; }
constexpr bool IsX12(std::uint8_t c) { return IsX12Term(c) || c == ' ' || IsDigit(c) || IsUpper(c); }
constexpr bool IsEdifact(std::uint8_t c) { return c >= 32 && c <= 94; }

constexpr int Ceil12(int v) { return (v + 11) / 12 * 12; }

// What one byte adds to the look-ahead's counts of C40, Text, X12 and EDIFACT, in twelfths
// of a codeword, read from a table rather than worked out for every byte looked at.
struct LookAheadCosts {
  std::uint8_t c40[256], text[256], x12[256], edifact[256];
};

constexpr LookAheadCosts MakeLookAheadCosts() {
  LookAheadCosts k{};
  for (int i = 0; i < 256; ++i) {
    const auto ch = static_cast<std::uint8_t>(i);
    const bool high = ch >= 128;
    k.c40[i] = (ch == ' ' || IsDigit(ch) || IsUpper(ch)) ? 8 : high ? 32 : 16;
    k.text[i] = (ch == ' ' || IsDigit(ch) || IsLower(ch)) ? 8 : high ? 32 : 16;
    k.x12[i] = IsX12(ch) ? 8 : high ? 52 : 40;
    k.edifact[i] = IsEdifact(ch) ? 9 : high ? 51 : 39;
  }
  return k;
}
constexpr LookAheadCosts kLookAheadCosts = MakeLookAheadCosts();

// Values of one byte in C40 or Text; bytes from 128 go through the upper shift, so that
// every byte keeps its meaning whichever scheme carries it.
int TripletValues(std::uint8_t c, bool text, std::uint8_t* v) {
  int n = 0;
  if (c >= 128) {
    v[n++] = 1;
    v[n++] = 30;
    c = static_cast<std::uint8_t>(c - 128);
  }
  const bool basicLetter = text ? IsLower(c) : IsUpper(c);
  if (c == ' ') {
    v[n++] = 3;
  } else if (IsDigit(c)) {
    v[n++] = static_cast<std::uint8_t>(c - '0' + 4);
  } else if (basicLetter) {
    v[n++] = static_cast<std::uint8_t>(c - (text ? 'a' : 'A') + 14);
  } else if (c < 32) {
    v[n++] = 0;
    v[n++] = c;
  } else if (c <= 47) {
    v[n++] = 1;
    v[n++] = static_cast<std::uint8_t>(c - 33);
  } else if (c >= 58 && c <= 64) {
    v[n++] = 1;
    v[n++] = static_cast<std::uint8_t>(c - 58 + 15);
  } else if (c >= 91 && c <= 95) {
    v[n++] = 1;
    v[n++] = static_cast<std::uint8_t>(c - 91 + 22);
  } else if (!text) {
    v[n++] = 2;
    v[n++] = static_cast<std::uint8_t>(c - 96);
  } else if (c == 96) {
    v[n++] = 2;
    v[n++] = 0;
  } else if (IsUpper(c)) {
    v[n++] = 2;
    v[n++] = static_cast<std::uint8_t>(c - 'A' + 1);
  } else {
    v[n++] = 2;
    v[n++] = static_cast<std::uint8_t>(c - 123 + 27);
  }
  return n;
}

std::uint8_t X12Value(std::uint8_t c) {
  if (c == '\r') return 0;
  if (c == '*') return 1;
  if (c == '>') return 2;
  if (c == ' ') return 3;
  if (IsDigit(c)) return static_cast<std::uint8_t>(c - '0' + 4);
  return static_cast<std::uint8_t>(c - 'A' + 14);
}

class Encoder {
 public:
  Encoder(const std::uint8_t* data, int length, std::uint8_t* out, int size, bool fixed)
      : d_(data), n_(length), out_(out), size_(size), fixed_(fixed),
        remaining_(DataMatrixSizeAt(size).dataCodewords) {}

  GofError Run();
  int Size() const { return size_; }
  int Used() const { return count_; }

 private:
  struct Snapshot {
    int pos, count, size, remaining, nvals;
    std::uint8_t vals[2];
  };

  bool Put(std::uint8_t cw);
  bool Grow();
  bool PutAscii(std::uint8_t c) {
    if (c < 128) return Put(static_cast<std::uint8_t>(c + 1));
    return Put(kUpperShift) && Put(static_cast<std::uint8_t>(c - 127));
  }
  bool Latch(Scheme s);
  bool LeaveToAscii();
  Scheme LookAhead(int pos) const;
  bool FlushTriples();
  bool PutTriple(std::uint8_t p, std::uint8_t q, std::uint8_t r);
  bool EdifactUnlatch();
  bool OpenField();
  bool FieldByte(std::uint8_t b);
  bool CloseField();
  bool AsciiStep();
  bool TripletStep();
  bool X12Step();
  bool EdifactStep();
  bool Base256Step();
  bool EndTriplets();
  bool EndOfData();

  const std::uint8_t* d_;
  int n_;
  std::uint8_t* out_;
  int size_;
  bool fixed_;
  int remaining_;
  int count_ = 0;
  int pos_ = 0;
  GofError err_ = kGofOk;
  Scheme mode_ = kAscii;
  bool fresh_ = false;   // just latched: the look-ahead waits for the first unit
  int asciiUntil_ = 0;   // positions before this are written in ASCII without look-ahead
  std::uint8_t vals_[8] = {};
  int nvals_ = 0;
  std::vector<Snapshot> snaps_;  // before each character of a C40 or Text segment
  int fieldStart_ = 0;
  int fieldLength_ = 0;
};

bool Encoder::Grow() {
  while (remaining_ < 0) {
    const int last = size_ <= kDataMatrixLastSquare ? kDataMatrixLastSquare : kDataMatrixLastRect;
    if (fixed_ || size_ == last) {
      err_ = kCodeBadLength;
      return false;
    }
    remaining_ += DataMatrixSizeAt(size_ + 1).dataCodewords - DataMatrixSizeAt(size_).dataCodewords;
    ++size_;
  }
  return true;
}

bool Encoder::Put(std::uint8_t cw) {
  if (err_) return false;
  if (count_ >= DataMatrixSizeAt(kDataMatrixLastSquare).dataCodewords) {
    err_ = kCodeBadLength;
    return false;
  }
  out_[count_++] = cw;
  --remaining_;
  return Grow();
}

bool Encoder::Latch(Scheme s) {
  static constexpr std::uint8_t kLatch[] = {0, kLatchC40, kLatchText, kLatchX12, kLatchEdifact,
                                            kLatchBase256};
  if (s == kAscii) return true;
  if (!Put(kLatch[s])) return false;
  mode_ = s;
  fresh_ = true;
  nvals_ = 0;
  snaps_.clear();
  return s != kBase256 || OpenField();
}

bool Encoder::LeaveToAscii() {
  bool ok = true;
  if (mode_ == kC40 || mode_ == kText || mode_ == kX12) ok = Put(kUnlatch);
  else if (mode_ == kEdifact) ok = EdifactUnlatch();
  else if (mode_ == kBase256) ok = CloseField();
  mode_ = kAscii;
  nvals_ = 0;
  return ok;
}

// Counts in twelfths of a codeword which scheme carries the data from pos most cheaply.
Scheme Encoder::LookAhead(int pos) const {
  int a, c, t, x, e, b;
  if (mode_ == kAscii) {
    a = 0;
    c = t = x = e = 12;
    b = 15;
  } else {
    a = 12;
    c = t = x = e = 24;
    b = 27;
  }
  int* current[] = {&a, &c, &t, &x, &e, &b};
  *current[mode_] = 0;
  for (int k = 0;; ++k) {
    if (pos + k >= n_) {
      a = Ceil12(a), b = Ceil12(b), c = Ceil12(c), t = Ceil12(t), x = Ceil12(x), e = Ceil12(e);
      // ASCII on any tie it takes part in; another scheme only where it alone is cheapest;
      // C40 otherwise (Annex P).
      const int least = std::min({a, b, c, t, x, e});
      if (a == least) return kAscii;
      Scheme alone = kC40;
      int cheapest = 0;
      for (Scheme s : {kBase256, kEdifact, kText, kX12, kC40})
        if (*current[s] == least) alone = s, ++cheapest;
      return cheapest == 1 ? alone : kC40;
    }
    const std::uint8_t ch = d_[pos + k];
    const bool high = ch >= 128;
    if (IsDigit(ch)) a += 6;
    else a = Ceil12(a) + (high ? 24 : 12);
    c += kLookAheadCosts.c40[ch];
    t += kLookAheadCosts.text[ch];
    x += kLookAheadCosts.x12[ch];
    e += kLookAheadCosts.edifact[ch];
    b += 12;
    if (k < 3) continue;
    if (a + 12 <= b && a + 12 <= c && a + 12 <= t && a + 12 <= x && a + 12 <= e) return kAscii;
    if (b + 12 <= a && b + 12 <= c && b + 12 <= t && b + 12 <= x && b + 12 <= e) return kBase256;
    if (e + 12 < a && e + 12 < b && e + 12 < c && e + 12 < t && e + 12 < x) return kEdifact;
    if (t + 12 < a && t + 12 < b && t + 12 < c && t + 12 < e && t + 12 < x) return kText;
    if (x + 12 < a && x + 12 < b && x + 12 < c && x + 12 < e && x + 12 < t) return kX12;
    // Annex P wants C40 a whole codeword ahead of these as well; without it a C40 run
    // that saves nothing is latched (and some readers stumble on its ending).
    if (c + 12 < a && c + 12 < b && c + 12 < e && c + 12 < t) {
      if (c < x) return kC40;
      if (c == x) {
        for (int p = pos + k + 1; p < n_; ++p) {
          if (IsX12Term(d_[p])) return kX12;
          if (!IsX12(d_[p])) break;
        }
        return kC40;
      }
    }
  }
}

bool Encoder::PutTriple(std::uint8_t p, std::uint8_t q, std::uint8_t r) {
  const int v = 1600 * p + 40 * q + r + 1;
  return Put(static_cast<std::uint8_t>(v >> 8)) && Put(static_cast<std::uint8_t>(v & 0xFF));
}

bool Encoder::FlushTriples() {
  while (nvals_ >= 3) {
    if (!PutTriple(vals_[0], vals_[1], vals_[2])) return false;
    nvals_ -= 3;
    std::memmove(vals_, vals_ + 3, static_cast<std::size_t>(nvals_));
  }
  return true;
}

bool Encoder::EdifactUnlatch() {
  std::uint32_t bits = 0;
  int nbits = 0;
  for (int i = 0; i < nvals_; ++i) bits = (bits << 6) | vals_[i], nbits += 6;
  bits = (bits << 6) | kEdifactUnlatch, nbits += 6;
  const int bytes = (nbits + 7) / 8;
  bits <<= bytes * 8 - nbits;
  for (int i = bytes - 1; i >= 0; --i)
    if (!Put(static_cast<std::uint8_t>(bits >> (8 * i)))) return false;
  nvals_ = 0;
  return true;
}

bool Encoder::OpenField() {
  fieldStart_ = count_;
  fieldLength_ = 0;
  return Put(0);  // the length, written when the field closes
}

bool Encoder::FieldByte(std::uint8_t b) {
  if (++fieldLength_ > kBase256MaxField) {
    err_ = kCodeBadData;
    return false;
  }
  if (fieldLength_ == 250 && !Put(0)) return false;  // room for the second length byte
  return Put(b);
}

bool Encoder::CloseField() {
  std::uint8_t* field = out_ + fieldStart_;
  int lengthBytes = 1;
  if (fieldLength_ <= 249) {
    field[0] = static_cast<std::uint8_t>(fieldLength_);
  } else {
    // Bytes from the 250th on already sit behind the reserved slot; move the first 249 up.
    std::memmove(field + 2, field + 1, 249);
    field[0] = static_cast<std::uint8_t>(fieldLength_ / 250 + 249);
    field[1] = static_cast<std::uint8_t>(fieldLength_ % 250);
    lengthBytes = 2;
  }
  for (int i = 0; i < lengthBytes + fieldLength_; ++i) {
    const int position = fieldStart_ + i + 1;
    const int r = (149 * position) % 255 + 1;
    field[i] = static_cast<std::uint8_t>((field[i] + r) & 0xFF);
  }
  return true;
}

bool Encoder::AsciiStep() {
  const std::uint8_t c = d_[pos_];
  if (pos_ + 1 < n_ && IsDigit(c) && IsDigit(d_[pos_ + 1])) {
    pos_ += 2;
    return Put(static_cast<std::uint8_t>(130 + (c - '0') * 10 + (d_[pos_ - 1] - '0')));
  }
  const Scheme next = pos_ < asciiUntil_ ? kAscii : LookAhead(pos_);
  if (next != kAscii) return Latch(next);
  ++pos_;
  return PutAscii(c);
}

bool Encoder::TripletStep() {
  if (nvals_ == 0 && !fresh_) {
    const Scheme next = LookAhead(pos_);
    if (next != mode_) return LeaveToAscii() && Latch(next);
  }
  fresh_ = false;
  Snapshot s{pos_, count_, size_, remaining_, nvals_, {vals_[0], vals_[1]}};
  snaps_.push_back(s);
  nvals_ += TripletValues(d_[pos_++], mode_ == kText, vals_ + nvals_);
  return FlushTriples();
}

bool Encoder::X12Step() {
  if (nvals_ == 0 && !fresh_) {
    const Scheme next = LookAhead(pos_);
    if (next != kX12) return LeaveToAscii() && Latch(next);
  }
  fresh_ = false;
  if (!IsX12(d_[pos_])) {
    // The open triple goes again in ASCII, the odd character with it.
    asciiUntil_ = pos_ + 1;
    pos_ -= nvals_;
    nvals_ = 0;
    return LeaveToAscii();
  }
  vals_[nvals_++] = X12Value(d_[pos_++]);
  return FlushTriples();
}

bool Encoder::EdifactStep() {
  if (nvals_ == 0 && !fresh_) {
    const Scheme next = LookAhead(pos_);
    if (next != kEdifact) return LeaveToAscii() && Latch(next);
  }
  fresh_ = false;
  if (!IsEdifact(d_[pos_])) {
    asciiUntil_ = pos_ + 1;
    return LeaveToAscii();
  }
  vals_[nvals_++] = d_[pos_++] & 0x3F;
  if (nvals_ < 4) return true;
  const std::uint32_t v = (std::uint32_t{vals_[0]} << 18) | (std::uint32_t{vals_[1]} << 12) |
                          (std::uint32_t{vals_[2]} << 6) | vals_[3];
  nvals_ = 0;
  return Put(static_cast<std::uint8_t>(v >> 16)) && Put(static_cast<std::uint8_t>(v >> 8)) &&
         Put(static_cast<std::uint8_t>(v));
}

bool Encoder::Base256Step() {
  if (!fresh_) {
    const Scheme next = LookAhead(pos_);
    if (next != kBase256) return LeaveToAscii() && Latch(next);
  }
  fresh_ = false;
  return FieldByte(d_[pos_++]);
}

// C40, Text and X12 at the end of the data: finish or give back the open values.
bool Encoder::EndTriplets() {
  if (mode_ == kX12) {
    pos_ -= nvals_;
    nvals_ = 0;
  } else {
    // A single open value may be the tail of a character: go back to a clean point.
    while (nvals_ == 1 && !snaps_.empty()) {
      const Snapshot s = snaps_.back();
      snaps_.pop_back();
      pos_ = s.pos, count_ = s.count, size_ = s.size, remaining_ = s.remaining, nvals_ = s.nvals;
      vals_[0] = s.vals[0], vals_[1] = s.vals[1];
    }
    if (nvals_ == 2 && !PutTriple(vals_[0], vals_[1], 0)) return false;
    nvals_ = 0;
  }
  const int left = n_ - pos_;
  if (left == 0) {
    mode_ = kAscii;
    if (remaining_ >= 2) return Put(kUnlatch) && Put(kPad);
    return remaining_ == 1 ? Put(kPad) : true;
  }
  if (left == 1 && remaining_ == 1 && d_[pos_] < 128) {
    // A last codeword after a full triple is read as ASCII without an unlatch.
    mode_ = kAscii;
    return PutAscii(d_[pos_++]);
  }
  asciiUntil_ = n_;
  return LeaveToAscii();
}

bool Encoder::EndOfData() {
  switch (mode_) {
    case kAscii:
      return remaining_ > 0 ? Put(kPad) : true;
    case kC40:
    case kText:
    case kX12:
      return EndTriplets();
    case kEdifact:
      if (remaining_ <= 2 && nvals_ <= remaining_) {
        // Readers return to ASCII with fewer than three codewords left.
        for (int i = nvals_; i > 0; --i)
          if (!PutAscii(d_[n_ - i])) return false;
        mode_ = kAscii;
        nvals_ = 0;
        return remaining_ > 0 ? Put(kPad) : true;
      }
      return LeaveToAscii() && (remaining_ > 0 ? Put(kPad) : true);
    case kBase256:
      return LeaveToAscii() && (remaining_ > 0 ? Put(kPad) : true);
  }
  return true;
}

GofError Encoder::Run() {
  for (;;) {
    bool ok;
    if (pos_ >= n_) {
      const bool triplets = mode_ == kC40 || mode_ == kText || mode_ == kX12;
      ok = EndOfData();
      if (!ok) break;
      if (triplets && mode_ == kAscii && pos_ < n_) continue;  // characters given back
      break;
    }
    switch (mode_) {
      case kAscii: ok = AsciiStep(); break;
      case kC40:
      case kText: ok = TripletStep(); break;
      case kX12: ok = X12Step(); break;
      case kEdifact: ok = EdifactStep(); break;
      default: ok = Base256Step(); break;
    }
    if (!ok) break;
  }
  return err_;
}

// The placement of the codeword bits into the mapping matrix (ISO/IEC 16022 Annex F).
// Which codeword bit each module of the data area takes, by the standard's placement.
class Placement {
 public:
  static constexpr std::int32_t kUnset = -1, kDark = -2;
  Placement(int nrow, int ncol) : nrow_(nrow), ncol_(ncol), owner_(static_cast<std::size_t>(nrow * ncol), kUnset) {}

  void Run();
  // Codeword x 8 + bit (0 the most significant), kDark for a module always dark, or kUnset.
  std::int32_t Owner(int r, int c) const { return owner_[static_cast<std::size_t>(r * ncol_ + c)]; }

 private:
  void Module(int row, int col, int chr, int bit) {
    if (row < 0) row += nrow_, col += 4 - ((nrow_ + 4) % 8);
    if (col < 0) col += ncol_, row += 4 - ((ncol_ + 4) % 8);
    owner_[static_cast<std::size_t>(row * ncol_ + col)] = chr * 8 + bit - 1;
  }
  bool IsSet(int r, int c) const { return owner_[static_cast<std::size_t>(r * ncol_ + c)] != kUnset; }
  void Utah(int r, int c, int chr) {
    Module(r - 2, c - 2, chr, 1), Module(r - 2, c - 1, chr, 2), Module(r - 1, c - 2, chr, 3);
    Module(r - 1, c - 1, chr, 4), Module(r - 1, c, chr, 5), Module(r, c - 2, chr, 6);
    Module(r, c - 1, chr, 7), Module(r, c, chr, 8);
  }
  // The four corner shapes as (row, column) pairs; negative values count from the end.
  void Corner(const int (*cells)[2], int chr) {
    for (int b = 0; b < 8; ++b) {
      const int r = cells[b][0] < 0 ? nrow_ + cells[b][0] : cells[b][0];
      const int c = cells[b][1] < 0 ? ncol_ + cells[b][1] : cells[b][1];
      Module(r, c, chr, b + 1);
    }
  }

  int nrow_, ncol_;
  std::vector<std::int32_t> owner_;
};

void Placement::Run() {
  static constexpr int kCorner1[8][2] = {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2},
                                         {0, -1}, {1, -1}, {2, -1}, {3, -1}};
  static constexpr int kCorner2[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4},
                                         {0, -3}, {0, -2}, {0, -1}, {1, -1}};
  static constexpr int kCorner3[8][2] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2},
                                         {0, -1}, {1, -1}, {2, -1}, {3, -1}};
  static constexpr int kCorner4[8][2] = {{-1, 0}, {-1, -1}, {0, -3}, {0, -2},
                                         {0, -1}, {1, -3}, {1, -2}, {1, -1}};
  int chr = 0, row = 4, col = 0;
  do {
    if (row == nrow_ && col == 0) Corner(kCorner1, chr++);
    if (row == nrow_ - 2 && col == 0 && ncol_ % 4) Corner(kCorner2, chr++);
    if (row == nrow_ - 2 && col == 0 && ncol_ % 8 == 4) Corner(kCorner3, chr++);
    if (row == nrow_ + 4 && col == 2 && !(ncol_ % 8)) Corner(kCorner4, chr++);
    do {
      if (row < nrow_ && col >= 0 && !IsSet(row, col)) Utah(row, col, chr++);
      row -= 2, col += 2;
    } while (row >= 0 && col < ncol_);
    row += 1, col += 3;
    do {
      if (row >= 0 && col < ncol_ && !IsSet(row, col)) Utah(row, col, chr++);
      row += 2, col -= 2;
    } while (row < nrow_ && col >= 0);
    row += 3, col += 1;
  } while (row < nrow_ || col < ncol_);
  if (!IsSet(nrow_ - 1, ncol_ - 1)) {
    const std::size_t last = static_cast<std::size_t>(nrow_ * ncol_ - 1);
    owner_[last] = kDark;
    owner_[last - static_cast<std::size_t>(ncol_) - 1] = kDark;
  }
}

// A size's modules as they are the same for every symbol: the finder patterns, and for each
// data module its place in the grid with the codeword bit it shows. Made once per size.
struct SizeLayout {
  std::vector<std::uint8_t> finder;  // the grid with the finder patterns alone
  std::vector<std::int32_t> cells;   // grid index and owner, in pairs
};

const SizeLayout& LayoutOf(int sizeIndex) {
  static SizeLayout layouts[kDataMatrixSizeCount];
  SizeLayout& l = layouts[sizeIndex];
  if (!l.finder.empty()) return l;
  const DataMatrixSize& s = DataMatrixSizeAt(sizeIndex);
  const int nrow = s.rows - 2 * s.regionsDown, ncol = s.columns - 2 * s.regionsAcross;
  const int rh = nrow / s.regionsDown, rw = ncol / s.regionsAcross;
  l.finder.assign(static_cast<std::size_t>(s.rows * s.columns), 0);
  auto set = [&](int r, int c) { l.finder[static_cast<std::size_t>(r * s.columns + c)] = 1; };
  for (int ry = 0; ry < s.regionsDown; ++ry)
    for (int rx = 0; rx < s.regionsAcross; ++rx) {
      const int top = ry * (rh + 2), left = rx * (rw + 2);
      for (int y = 0; y < rh + 2; ++y) {
        set(top + y, left);                       // solid left edge
        if (y % 2) set(top + y, left + rw + 1);   // dotted right edge
      }
      for (int x = 0; x < rw + 2; ++x) {
        set(top + rh + 1, left + x);              // solid bottom edge
        if (x % 2 == 0) set(top, left + x);       // dotted top edge
      }
    }
  Placement place(nrow, ncol);
  place.Run();
  // Each data row and column where it lies between the finder patterns of its region.
  for (int r = 0; r < nrow; ++r)
    for (int c = 0; c < ncol; ++c) {
      const std::int32_t owner = place.Owner(r, c);
      if (owner == Placement::kUnset) continue;
      l.cells.push_back((r + 2 * (r / rh) + 1) * s.columns + c + 2 * (c / rw) + 1);
      l.cells.push_back(owner);
    }
  return l;
}

}  // namespace

GofError DataMatrixEncodeData(const std::uint8_t* data, int length, int rows, int columns,
                              std::uint8_t* buffer, int* sizeIndex, int* used) {
  if (!data || !buffer || length < 1) return kCodeBadData;
  int start;
  bool fixed = rows != 0;
  if (fixed) {
    if (rows % 2 || columns % 2) return kCodeBadData;
    start = DataMatrixFindSize(rows, columns);
    if (start < 0) return kCodeBadData;
  } else {
    start = columns == 0 ? 0 : kDataMatrixFirstRect;
  }
  Encoder enc(data, length, buffer, start, fixed);
  GofError err = enc.Run();
  if (err) return err;
  if (sizeIndex) *sizeIndex = enc.Size();
  if (used) *used = enc.Used();
  return kGofOk;
}

namespace {

// The generator of each check count, built once: the field is always GF(256) over 0x12D,
// which the caller has set up. Null beyond 70 check codewords per block.
const std::uint8_t* Generator(int check) {
  constexpr int kMost = 70;
  static std::uint8_t table[kMost + 1][kMost];
  static bool built[kMost + 1];
  if (check < 1 || check > kMost) return nullptr;
  if (!built[check]) {
    CodeRsGenerator(check, 255, table[check]);
    built[check] = true;
  }
  return table[check];
}

}  // namespace

GofError DataMatrixFinish(std::uint8_t* buffer, int sizeIndex, int used) {
  if (!buffer || sizeIndex < 0 || sizeIndex >= kDataMatrixSizeCount) return kGofBadArgument;
  const DataMatrixSize& s = DataMatrixSizeAt(sizeIndex);
  if (used < 0 || used > s.dataCodewords) return kGofBadArgument;
  // The first pad is written plain by the encoder; the rest are randomised.
  for (int i = used; i < s.dataCodewords; ++i) {
    const int r = (149 * (i + 1)) % 253 + 1;
    int v = kPad + r;
    if (v > 254) v -= 254;
    buffer[i] = static_cast<std::uint8_t>(v);
  }
  AriGfInit(256, 0x12D);
  const int blocks = DataMatrixBlocks(s.dataCodewords + s.checkCodewords);
  const int check = s.checkCodewords / blocks;
  const std::uint8_t* gen = Generator(check);
  if (!gen) return kGofBadArgument;
  // Codeword j of block i sits at i + j x blocks over data and check codewords alike; in
  // 144 x 144 the last two blocks hold one data codeword fewer.
  const int perBlock = (s.dataCodewords + blocks - 1) / blocks;
  return AriRsEncode(buffer, gen, perBlock, check, blocks, 255);
  return kGofOk;
}

GofError DataMatrixPlace(const std::uint8_t* codewords, int sizeIndex, DataMatrixGrid* grid) {
  if (!codewords || !grid || sizeIndex < 0 || sizeIndex >= kDataMatrixSizeCount)
    return kGofBadArgument;
  const DataMatrixSize& s = DataMatrixSizeAt(sizeIndex);
  const SizeLayout& l = LayoutOf(sizeIndex);
  grid->rows = s.rows;
  grid->columns = s.columns;
  grid->modules = l.finder;
  std::uint8_t* m = grid->modules.data();
  for (std::size_t i = 0; i < l.cells.size(); i += 2) {
    const std::int32_t owner = l.cells[i + 1];
    if (owner == Placement::kDark || ((codewords[owner >> 3] >> (7 - (owner & 7))) & 1)) m[l.cells[i]] = 1;
  }
  return kGofOk;
}

GofError DataMatrixEncode(const std::uint8_t* data, int length, int rows, int columns,
                          DataMatrixGrid* grid, int* sizeIndex) {
  std::vector<std::uint8_t> buffer(kDataMatrixBufferSize, 0);
  int size = 0, used = 0;
  GofError err = DataMatrixEncodeData(data, length, rows, columns, buffer.data(), &size, &used);
  if (!err) err = DataMatrixFinish(buffer.data(), size, used);
  if (!err) err = DataMatrixPlace(buffer.data(), size, grid);
  if (!err && sizeIndex) *sizeIndex = size;
  return err;
}
