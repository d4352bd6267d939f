#include "engine/logo/LogoStream.h"

namespace logostream {

namespace {

enum class ByteClass { kZero, kOnes, kLiteral };

ByteClass ClassOf(std::uint8_t b) {
  return b == 0x00 ? ByteClass::kZero : b == 0xFF ? ByteClass::kOnes : ByteClass::kLiteral;
}

bool PutZeros(StreamWriter& w, std::size_t n, std::size_t rowBytes) {
  if (rowBytes != 0 && n >= 64 && n > rowBytes)
    return w.PutFill(kCtlBlankRows, n / rowBytes) && w.PutFill(kCtlZeros, n % rowBytes);
  return w.PutFill(kCtlZeros, n);
}

}  // namespace

bool PutRuns(StreamWriter& w, const std::uint8_t* p, std::size_t n, std::size_t rowBytes) {
  std::size_t i = 0;
  while (i < n) {
    const ByteClass cls = ClassOf(p[i]);
    std::size_t end = i + 1;
    while (end < n && ClassOf(p[end]) == cls) ++end;
    const std::size_t run = end - i;
    const bool ok = cls == ByteClass::kLiteral ? w.PutLiterals(p + i, run)
                    : cls == ByteClass::kOnes  ? w.PutFill(kCtlOnes, run)
                                               : PutZeros(w, run, rowBytes);
    if (!ok) return false;
    i = end;
  }
  return true;
}

bool PutRow(StreamWriter& w, const std::uint8_t* row, std::size_t rowBytes, bool* blankOpen) {
  const bool blank = std::all_of(row, row + rowBytes, [](std::uint8_t b) { return b == 0; });
  if (blank) {
    if (!w.PutBlankRow(*blankOpen)) return false;
    *blankOpen = true;
    return true;
  }
  *blankOpen = false;
  return PutRuns(w, row, rowBytes, 0);
}

}  // namespace logostream
