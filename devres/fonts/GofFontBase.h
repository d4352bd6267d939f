#pragma once
// A part of a device font file (header, table, directory, glyph table). The font classes
// write a file by asking their parts in file order.
#include <cstdint>

#include "foundation/BasicIO.h"

class CGofFontBase {
 public:
  virtual ~CGofFontBase() = default;
  // The part as C-array text; the writer produces nothing without a buffer.
  virtual void Dump(qel::CBasicIO& io) const = 0;
  // The part's bytes, most significant first; without a buffer the writer only counts them,
  // so a first pass measures the file.
  virtual void Write(qel::CBasicIO& io) const = 0;
  // The part's binary size in bytes.
  virtual std::uint32_t GetSize() const = 0;
};
