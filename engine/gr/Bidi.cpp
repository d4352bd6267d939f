#include "engine/gr/Bidi.h"

#include <algorithm>
#include <utility>

namespace {

using Level = std::uint8_t;

// clang-format off
constexpr BidiClass kClassOfCode[256] = {
  // 0x00
  kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiL, kBidiR, kBidiBN, kBidiBN,
  kBidiBN, kBidiS, kBidiB, kBidiS, kBidiWS, kBidiB, kBidiBN, kBidiBN,
  // 0x10
  kBidiLRO, kBidiLRE, kBidiPDF, kBidiRLO, kBidiRLE, kBidiWS, kBidiL, kBidiR,
  kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiB, kBidiB, kBidiRLE, kBidiLRE,
  // 0x20
  kBidiWS, kBidiRLO, kBidiON, kBidiET, kBidiET, kBidiET, kBidiON, kBidiON,
  kBidiON, kBidiON, kBidiON, kBidiET, kBidiCS, kBidiEN, kBidiCS, kBidiES,
  // 0x30
  kBidiEN, kBidiEN, kBidiEN, kBidiEN, kBidiEN, kBidiEN, kBidiEN, kBidiEN,
  kBidiEN, kBidiEN, kBidiCS, kBidiON, kBidiON, kBidiON, kBidiON, kBidiON,
  // 0x40
  kBidiON, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL,
  kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL,
  // 0x50
  kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL,
  kBidiL, kBidiL, kBidiL, kBidiON, kBidiON, kBidiON, kBidiON, kBidiAN,
  // 0x60
  kBidiNSM, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL,
  kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL,
  // 0x70
  kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL, kBidiL,
  kBidiL, kBidiL, kBidiL, kBidiON, kBidiB, kBidiON, kBidiBN, kBidiON,
  // 0x80-0xAF
  kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN,
  kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN,
  kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN,
  kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN,
  kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN,
  kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN, kBidiBN,
  // 0xB0
  kBidiAN, kBidiAN, kBidiAN, kBidiAN, kBidiAN, kBidiAN, kBidiAN, kBidiAN,
  kBidiAN, kBidiAN, kBidiBN, kBidiBN, kBidiBN, kBidiAN, kBidiBN, kBidiBN,
  // 0xC0-0xFF
  kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL,
  kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL,
  kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL,
  kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL,
  kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL,
  kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL,
  kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL,
  kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL, kBidiAL,
};
// clang-format on

bool Odd(int level) { return (level & 1) != 0; }
std::uint8_t DirectionOf(int level) { return Odd(level) ? kBidiR : kBidiL; }

// Sets the `count` entries before `end` to `value`.
template <typename T>
void SetRunBefore(T* values, std::size_t end, std::size_t count, T value) {
  for (std::size_t i = end - count; i < end; ++i) values[i] = value;
}

// Step 1: the classes the resolution works on; segment separators and white space count
// as other neutrals there (step 7 looks at them again).
void ClassifyForResolution(const std::uint8_t* text, std::size_t n, std::uint8_t* cls) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t c = kClassOfCode[text[i]];
    cls[i] = (c == kBidiS || c == kBidiWS || c > kBidiPDF) ? std::uint8_t{kBidiON} : c;
  }
}

// Step 2 (P1): the paragraph ends after its first separator, which becomes BN.
std::size_t ParagraphLength(std::uint8_t* cls, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (cls[i] == kBidiB) {
      cls[i] = kBidiBN;
      return i + 1;
    }
  }
  return n;
}

// Step 3 (P2, P3).
int ParagraphLevel(std::uint32_t styleFlags, const std::uint8_t* cls, std::size_t n) {
  if (styleFlags & kBidiStyleRtlBase) return 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (cls[i] == kBidiL) return 0;
    if (cls[i] == kBidiR || cls[i] == kBidiAL) return 1;
  }
  return 0;
}

// Step 4 (X1-X9). Each embedding is a frame; a push that would pass the highest level is
// only counted in its frame, so that its PDF closes nothing. Explicit codes become BN.
void ResolveExplicit(int baseLevel, std::uint8_t* cls, Level* levels, std::size_t n) {
  struct Frame {
    int level;
    std::uint8_t override;  // kBidiON: none
    int overflow;           // pushes past the highest level still open in this frame
  };
  Frame frames[kBidiMaxLevel + 2];
  int top = 0;
  frames[0] = {baseLevel, kBidiON, 0};

  for (std::size_t i = 0; i < n; ++i) {
    Frame& f = frames[top];
    const std::uint8_t c = cls[i];
    if (c == kBidiRLE || c == kBidiRLO || c == kBidiLRE || c == kBidiLRO) {
      const bool rtl = (c == kBidiRLE || c == kBidiRLO);
      const int next = rtl ? (Odd(f.level) ? f.level + 2 : f.level + 1)
                           : (Odd(f.level) ? f.level + 1 : f.level + 2);
      cls[i] = kBidiBN;
      if (next <= kBidiMaxLevel) {
        levels[i] = static_cast<Level>(next);
        std::uint8_t ov = kBidiON;
        if (c == kBidiRLO) ov = kBidiR;
        if (c == kBidiLRO) ov = kBidiL;
        frames[++top] = {next, ov, 0};
      } else {
        ++f.overflow;
        levels[i] = static_cast<Level>(f.level);
      }
      continue;
    }
    levels[i] = static_cast<Level>(f.level);
    if (c == kBidiPDF) {
      cls[i] = kBidiBN;
      if (f.overflow > 0) {
        --f.overflow;
      } else if (top > 0) {
        --top;
      }
      continue;
    }
    if (f.override != kBidiON && c != kBidiBN) cls[i] = f.override;
  }
}

// Step 5, weak types (W1-W6; W7 goes with the neutral types).
enum WeakState : std::uint8_t {
  xa, xr, xl,      // after an Arabic, right or left letter
  ao, ro, lo,      // the same, followed by a neutral
  rt, lt,          // ET after R, after L
  cn,              // EN or AN after AL
  ra, re, la, le,  // AN or EN after R, after L
  ac, rc, rs, lc, ls,  // CS (or ES) after cn, ra, re, la, le
  ret, let,        // ET after re, after le
};

// An action names the class for the deferred run (high nibble) and for the current
// character (low nibble), 0xF for neither, and whether the current one joins the run.
constexpr std::uint16_t kNone = 0xF;
constexpr std::uint16_t kDefer = 0x100;
constexpr std::uint16_t Act(std::uint16_t run, std::uint16_t cur) { return (run << 4) | cur; }

constexpr std::uint16_t Kp = Act(kNone, kNone);  // keep
constexpr std::uint16_t Df = Kp | kDefer;        // defer: join the run
constexpr std::uint16_t cN = Act(kNone, kBidiON);
constexpr std::uint16_t cE = Act(kNone, kBidiEN);
constexpr std::uint16_t cA = Act(kNone, kBidiAN);
constexpr std::uint16_t cR = Act(kNone, kBidiR);
constexpr std::uint16_t cL = Act(kNone, kBidiL);
constexpr std::uint16_t rN = Act(kBidiON, kNone);
constexpr std::uint16_t rA = Act(kBidiAN, kNone);
constexpr std::uint16_t EE = Act(kBidiEN, kBidiEN);
constexpr std::uint16_t NDf = Act(kBidiON, kNone) | kDefer;
constexpr std::uint16_t NN = Act(kBidiON, kBidiON);
constexpr std::uint16_t NR = Act(kBidiON, kBidiR);
constexpr std::uint16_t NE = Act(kBidiON, kBidiEN);
constexpr std::uint16_t AA = Act(kBidiAN, kBidiAN);
constexpr std::uint16_t NL = Act(kBidiON, kBidiL);
constexpr std::uint16_t LL = Act(kBidiL, kBidiL);

// clang-format off
// Columns: ON, L, R, AN, EN, AL, NSM, CS, ES, ET.
constexpr WeakState kWeakNext[20][10] = {
  /*xa */ {ao, xl, xr, cn, cn, xa, xa,  ao, ao, ao},
  /*xr */ {ro, xl, xr, ra, re, xa, xr,  ro, ro, rt},
  /*xl */ {lo, xl, xr, la, le, xa, xl,  lo, lo, lt},
  /*ao */ {ao, xl, xr, cn, cn, xa, ao,  ao, ao, ao},
  /*ro */ {ro, xl, xr, ra, re, xa, ro,  ro, ro, rt},
  /*lo */ {lo, xl, xr, la, le, xa, lo,  lo, lo, lt},
  /*rt */ {ro, xl, xr, ra, re, xa, rt,  ro, ro, rt},
  /*lt */ {lo, xl, xr, la, le, xa, lt,  lo, lo, lt},
  /*cn */ {ao, xl, xr, cn, cn, xa, cn,  ac, ao, ao},
  /*ra */ {ro, xl, xr, ra, re, xa, ra,  rc, ro, rt},
  /*re */ {ro, xl, xr, ra, re, xa, re,  rs, rs, ret},
  /*la */ {lo, xl, xr, la, le, xa, la,  lc, lo, lt},
  /*le */ {lo, xl, xr, la, le, xa, le,  ls, ls, let},
  /*ac */ {ao, xl, xr, cn, cn, xa, ao,  ao, ao, ao},
  /*rc */ {ro, xl, xr, ra, re, xa, ro,  ro, ro, rt},
  /*rs */ {ro, xl, xr, ra, re, xa, ro,  ro, ro, rt},
  /*lc */ {lo, xl, xr, la, le, xa, lo,  lo, lo, lt},
  /*ls */ {lo, xl, xr, la, le, xa, lo,  lo, lo, lt},
  /*ret*/ {ro, xl, xr, ra, re, xa, ret, ro, ro, ret},
  /*let*/ {lo, xl, xr, la, le, xa, let, lo, lo, let},
};

constexpr std::uint16_t kWeakAction[20][10] = {
  /*xa */ {Kp, Kp, Kp, Kp, cA, cR, cR, cN, cN, cN},
  /*xr */ {Kp, Kp, Kp, Kp, cE, cR, cR, cN, cN, Df},
  /*xl */ {Kp, Kp, Kp, Kp, cL, cR, cL, cN, cN, Df},
  /*ao */ {Kp, Kp, Kp, Kp, cA, cR, cN, cN, cN, cN},
  /*ro */ {Kp, Kp, Kp, Kp, cE, cR, cN, cN, cN, Df},
  /*lo */ {Kp, Kp, Kp, Kp, cL, cR, cN, cN, cN, Df},
  /*rt */ {rN, rN, rN, rN, EE, NR, Df, NN, NN, Df},
  /*lt */ {rN, rN, rN, rN, LL, NR, Df, NN, NN, Df},
  /*cn */ {Kp, Kp, Kp, Kp, cA, cR, cA, Df, cN, cN},
  /*ra */ {Kp, Kp, Kp, Kp, cE, cR, cA, Df, cN, Df},
  /*re */ {Kp, Kp, Kp, Kp, cE, cR, cE, Df, Df, cE},
  /*la */ {Kp, Kp, Kp, Kp, cL, cR, cA, Df, cN, Df},
  /*le */ {Kp, Kp, Kp, Kp, cL, cR, cL, Df, Df, cL},
  /*ac */ {rN, rN, rN, rA, AA, NR, NN, NN, NN, NN},
  /*rc */ {rN, rN, rN, rA, NE, NR, NN, NN, NN, NDf},
  /*rs */ {rN, rN, rN, rN, EE, NR, NN, NN, NN, NDf},
  /*lc */ {rN, rN, rN, rA, NL, NR, NN, NN, NN, NDf},
  /*ls */ {rN, rN, rN, rN, LL, NR, NN, NN, NN, NDf},
  /*ret*/ {Kp, Kp, Kp, Kp, cE, cR, cE, cN, cN, cE},
  /*let*/ {Kp, Kp, Kp, Kp, cL, cR, cL, cN, cN, cL},
};
// clang-format on

std::uint16_t RunClass(std::uint16_t action) { return (action >> 4) & 0xF; }
std::uint16_t CurrentClass(std::uint16_t action) { return action & 0xF; }

void ResolveWeak(int baseLevel, std::uint8_t* cls, Level* levels, std::size_t n) {
  WeakState state = Odd(baseLevel) ? xr : xl;
  int level = baseLevel;
  std::size_t run = 0;
  std::size_t i = 0;
  for (; i < n; ++i) {
    if (cls[i] == kBidiBN) {
      levels[i] = static_cast<Level>(level);
      if (i + 1 == n && level != baseLevel) {
        // The last BN before the end of an embedding stands in for its end.
        cls[i] = DirectionOf(level);
      } else if (i + 1 < n && level != levels[i + 1] && cls[i + 1] != kBidiBN) {
        // The last BN before a level change stands in for the run's start or end.
        const int newLevel = std::max<int>(levels[i + 1], level);
        levels[i] = static_cast<Level>(newLevel);
        cls[i] = DirectionOf(newLevel);
        level = levels[i + 1];
      } else {
        if (run > 0) ++run;  // BN inside a deferred run goes with it
        continue;
      }
    }
    const std::uint8_t c = cls[i] < 10 ? cls[i] : std::uint8_t{kBidiON};
    const std::uint16_t action = kWeakAction[state][c];
    if (RunClass(action) != kNone) {
      SetRunBefore(cls, i, run, static_cast<std::uint8_t>(RunClass(action)));
      run = 0;
    }
    if (CurrentClass(action) != kNone) cls[i] = static_cast<std::uint8_t>(CurrentClass(action));
    if (action & kDefer) ++run;
    state = kWeakNext[state][c];
  }
  // The end of the text acts like a strong character of the current level's direction.
  const std::uint16_t action = kWeakAction[state][DirectionOf(level)];
  if (RunClass(action) != kNone) {
    SetRunBefore(cls, i, run, static_cast<std::uint8_t>(RunClass(action)));
  }
}

// Step 5, neutral types (W7, N1, N2).
enum NeutralState : std::uint8_t {
  nr,   // R, or resolved to R
  nl,   // L, or resolved to L
  nrn,  // neutral after R
  nln,  // neutral after L
  na,   // AN after L
  nna,  // neutral after na
};

// Deferred run resolution (high nibble): 1 L, 2 R, 3 the embedding direction, 0 none;
// current (low nibble): 1 L, 0 none; kDefer: the current joins the run.
constexpr int kRunEmbedding = 3;
constexpr std::uint16_t In = kDefer;
constexpr std::uint16_t En = kRunEmbedding << 4;
constexpr std::uint16_t Rn = kBidiR << 4;
constexpr std::uint16_t Ln = kBidiL << 4;
constexpr std::uint16_t nL = kBidiL;
constexpr std::uint16_t LnL = (kBidiL << 4) | kBidiL;

// clang-format off
// Columns: ON, L, R, AN, EN.
constexpr std::uint16_t kNeutralAction[6][5] = {
  /*nr */ {In, 0,  0,  0,  0},
  /*nl */ {In, 0,  0,  0,  nL},
  /*nrn*/ {In, En, Rn, Rn, Rn},
  /*nln*/ {In, Ln, En, En, LnL},
  /*na */ {In, 0,  0,  0,  nL},
  /*nna*/ {In, En, Rn, Rn, En},
};

constexpr NeutralState kNeutralNext[6][5] = {
  /*nr */ {nrn, nl, nr, nr, nr},
  /*nl */ {nln, nl, nr, na, nl},
  /*nrn*/ {nrn, nl, nr, nr, nr},
  /*nln*/ {nln, nl, nr, na, nl},
  /*na */ {nna, nl, nr, na, nl},
  /*nna*/ {nna, nl, nr, na, nl},
};
// clang-format on

std::uint8_t NeutralRunClass(std::uint16_t action, int level) {
  const int run = (action >> 4) & 0xF;
  return run == kRunEmbedding ? DirectionOf(level) : static_cast<std::uint8_t>(run);
}

void ResolveNeutrals(int baseLevel, std::uint8_t* cls, const Level* levels, std::size_t n) {
  NeutralState state = Odd(baseLevel) ? nr : nl;
  int level = baseLevel;
  std::size_t run = 0;
  std::size_t i = 0;
  for (; i < n; ++i) {
    if (cls[i] == kBidiBN) {
      if (run > 0) ++run;
      continue;
    }
    const std::uint8_t c = cls[i] < 5 ? cls[i] : std::uint8_t{kBidiON};
    const std::uint16_t action = kNeutralAction[state][c];
    const std::uint8_t runClass = NeutralRunClass(action, level);
    if (runClass != kBidiON) {
      SetRunBefore(cls, i, run, runClass);
      run = 0;
    }
    if ((action & 0xF) != kBidiON) cls[i] = static_cast<std::uint8_t>(action & 0xF);
    if (action & In) ++run;
    state = kNeutralNext[state][c];
    level = levels[i];
  }
  const std::uint8_t runClass = NeutralRunClass(kNeutralAction[state][DirectionOf(level)], level);
  if (runClass != kBidiON) SetRunBefore(cls, i, run, runClass);
}

// Step 6 (I1, I2).
void ResolveImplicit(const std::uint8_t* cls, Level* levels, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t c = cls[i];
    if (c < kBidiL || c > kBidiEN) continue;  // BN keeps its level until step 7
    const bool odd = Odd(levels[i]);
    int add = 0;
    if (c == kBidiL) add = odd ? 1 : 0;
    else if (c == kBidiR) add = odd ? 0 : 1;
    else add = odd ? 1 : 2;  // AN, EN
    levels[i] = static_cast<Level>(levels[i] + add);
  }
}

// Step 7 (L1) on the unchanged classes.
void ResolveWhitespace(int baseLevel, const std::uint8_t* text, Level* levels, std::size_t n) {
  std::size_t run = 0;
  int previous = baseLevel;
  for (std::size_t i = 0; i < n; ++i) {
    switch (kClassOfCode[text[i]]) {
      case kBidiWS:
        ++run;
        break;
      case kBidiRLE:
      case kBidiLRE:
      case kBidiRLO:
      case kBidiLRO:
      case kBidiPDF:
      case kBidiBN:
        levels[i] = static_cast<Level>(previous);
        ++run;
        break;
      case kBidiS:
      case kBidiB:
        SetRunBefore(levels, i, run, static_cast<Level>(baseLevel));
        run = 0;
        levels[i] = static_cast<Level>(baseLevel);
        break;
      default:
        run = 0;
        break;
    }
    previous = levels[i];
  }
  SetRunBefore(levels, n, run, static_cast<Level>(baseLevel));
}

// Step 8 (L4).
std::uint8_t Mirrored(std::uint8_t code) {
  switch (code) {
    case '(': return ')';
    case ')': return '(';
    case '<': return '>';
    case '>': return '<';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return code;
  }
}

// Step 9 (L2): from the highest level down to 1, reverse every run at or above it.
void Reorder(std::uint8_t* text, std::uint16_t* positions, const Level* levels, std::size_t n) {
  int highest = 0;
  for (std::size_t i = 0; i < n; ++i) highest = std::max<int>(highest, levels[i]);
  // levels stay in logical order; positions move with the text.
  for (int k = highest; k >= 1; --k) {
    std::size_t i = 0;
    while (i < n) {
      if (levels[positions[i]] < k) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < n && levels[positions[end]] >= k) ++end;
      std::reverse(text + i, text + end);
      std::reverse(positions + i, positions + end);
      i = end;
    }
  }
}

}  // namespace

BidiClass BidiClassOf(std::uint8_t code) { return kClassOfCode[code]; }

std::size_t BidiParagraphEnd(const std::uint8_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (kClassOfCode[text[i]] == kBidiB) return i + 1;
  return length;
}

GofError BidiReorder(std::uint32_t styleFlags, std::uint8_t* text, std::size_t length,
                          std::uint16_t* positions, std::size_t positionsCount,
                          std::uint8_t* classes, std::size_t classesSize, std::uint8_t* levels,
                          std::size_t levelsSize) {
  if (length == 0) return 0;
  if (length > 65536 || text == nullptr || positions == nullptr || classes == nullptr ||
      levels == nullptr || positionsCount < length || classesSize < length ||
      levelsSize < length) {
    return kGofBadArgument;
  }

  ClassifyForResolution(text, length, classes);
  const std::size_t n = ParagraphLength(classes, length);
  const int baseLevel = ParagraphLevel(styleFlags, classes, n);

  ResolveExplicit(baseLevel, classes, levels, n);
  ResolveWeak(baseLevel, classes, levels, n);
  ResolveNeutrals(baseLevel, classes, levels, n);
  ResolveImplicit(classes, levels, n);
  ResolveWhitespace(baseLevel, text, levels, n);

  for (std::size_t i = 0; i < length; ++i) {
    positions[i] = static_cast<std::uint16_t>(i);
    if (i >= n) {
      classes[i] = kClassOfCode[text[i]];
      levels[i] = static_cast<Level>(baseLevel);
    } else if (Odd(levels[i])) {
      text[i] = Mirrored(text[i]);
    }
  }
  Reorder(text, positions, levels, n);
  return 0;
}
