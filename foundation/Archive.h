#pragma once
// CArchive: the binary archive in which labels and their parts are stored. Everything is
// little-endian; a string is written in the Unicode form (0xFF, 0xFFFE, length, UTF-16LE
// without terminator) and read in that form or in the older 8-bit form (code page 1252).
// A store archive fills its own buffer; a load archive reads a buffer given to it. Nothing
// throws: a read past the end or a damaged length makes the archive fail for good, and
// every later read gives nothing, so a caller checks Failed() once after a run of reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class CArchive {
 public:
  // An archive that stores into its own, growing buffer.
  CArchive();
  // An archive that loads from bytes.
  explicit CArchive(std::vector<std::uint8_t> bytes);

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }

  void WriteByte(std::uint8_t value);
  void WriteUInt16(std::uint16_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
  void WriteString(std::u16string_view text);

  // Each returns false, leaving value untouched, once the archive has failed.
  bool ReadByte(std::uint8_t& value);
  bool ReadUInt16(std::uint16_t& value);
  bool ReadUInt32(std::uint32_t& value);
  bool ReadInt32(std::int32_t& value);
  bool ReadString(std::u16string& text);

  // A read ran past the end of the data (a short or damaged file).
  bool Failed() const { return failed_; }
  // Loading: every byte has been read.
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // What a store archive has written so far.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  bool Take(std::size_t count, const std::uint8_t*& at);
  bool ReadLength(std::uint32_t& length, bool& unicode);

  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool storing_;
  bool failed_ = false;
};

}  // namespace qel
