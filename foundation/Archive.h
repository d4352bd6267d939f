#pragma once
// The binary archive in which labels, label fields and project resources travel to files and
// the clipboard: integers least significant byte first, texts as a length prefix and UTF-16LE
// code units. One object either stores (into its own growing buffer) or loads (over bytes that
// the caller keeps alive while it reads).
//
// Loading never reads past the end of its bytes. The first read that fails (short or damaged
// input) puts the archive into a failed state: that read and every later one return false and
// leave their output untouched, so a caller can read a whole record into locals and take it
// only when GetError() is still kNone.
//
// Text form: byte 0xFF and the word 0xFFFE mark UTF-16; then the length in code units, as one
// byte when below 0xFF, else 0xFF and a word when below 0xFFFE, else 0xFF, 0xFFFF and a dword
// (else 0xFF, 0xFFFF, 0xFFFFFFFF and a 64-bit length); then the units, without terminator.
// Without the marker the same length prefix counts 8-bit characters of code page 1252.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qel {

enum class ArchiveError {
  kNone,
  kEndOfFile,       // the bytes ended inside a value
  kBadFormat,       // a value that no writer produces (a second UTF-16 marker, an impossible length)
  kWrongDirection,  // a read on a storing archive or a write on a loading one
};

class CArchive {
 public:
  // A storing archive with an empty buffer.
  CArchive();
  // A loading archive over bytes; they must outlive the archive.
  explicit CArchive(std::span<const uint8_t> bytes);
  // A temporary would be gone before the first read.
  explicit CArchive(std::vector<uint8_t>&&) = delete;

  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsStoring() const { return m_storing; }
  bool IsLoading() const { return !m_storing; }

  ArchiveError GetError() const { return m_error; }
  bool IsOk() const { return m_error == ArchiveError::kNone; }

  // Storing: bytes written so far. Loading: bytes consumed so far.
  size_t GetPosition() const { return m_storing ? m_buffer.size() : m_position; }
  // Loading: bytes not yet read (0 when storing).
  size_t GetRemaining() const { return m_storing ? 0 : m_bytes.size() - m_position; }
  bool IsAtEnd() const { return GetRemaining() == 0; }

  // What a storing archive has written.
  const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }
  std::vector<uint8_t> TakeBuffer();

  // Storing. A write on a loading archive only sets kWrongDirection.
  void WriteInt8(int8_t v) { WriteUInt8(static_cast<uint8_t>(v)); }
  void WriteUInt8(uint8_t v);
  void WriteInt16(int16_t v) { WriteUInt16(static_cast<uint16_t>(v)); }
  void WriteUInt16(uint16_t v);
  void WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
  void WriteUInt32(uint32_t v);
  void WriteInt64(int64_t v) { WriteUInt64(static_cast<uint64_t>(v)); }
  void WriteUInt64(uint64_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  // The UTF-16 form, the one the system writes.
  void WriteString(std::u16string_view text);
  // The 8-bit form in code page 1252 (characters without a code become '?').
  void WriteAnsiString(std::u16string_view text);
  void WriteBytes(std::span<const uint8_t> bytes);
  // An element count of a list: a word below 0xFFFF, else 0xFFFF and a dword below
  // 0xFFFFFFFF, else 0xFFFFFFFF and a 64-bit count.
  void WriteCount(uint64_t count);

  // Loading. False, output unchanged, when the archive has failed or fails now.
  bool ReadInt8(int8_t& v);
  bool ReadUInt8(uint8_t& v);
  bool ReadInt16(int16_t& v);
  bool ReadUInt16(uint16_t& v);
  bool ReadInt32(int32_t& v);
  bool ReadUInt32(uint32_t& v);
  bool ReadInt64(int64_t& v);
  bool ReadUInt64(uint64_t& v);
  bool ReadFloat(float& v);
  bool ReadDouble(double& v);
  // Either form; the 8-bit one is converted from code page 1252.
  bool ReadString(std::u16string& text);
  // Exactly count bytes into out.
  bool ReadBytes(std::span<uint8_t> out);
  // count bytes into a new vector; refused (kEndOfFile) before allocating when fewer remain.
  bool ReadBytes(std::vector<uint8_t>& out, size_t count);
  bool ReadCount(uint64_t& count);

  // One call for both directions, so that a record's Serialize lists its fields once:
  // storing writes the value, loading reads into it. Returns IsOk() afterwards.
  template <typename T>
  bool Io(T& value) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                  "Io takes fixed-width integers, float and double");
    if (m_storing) {
      if constexpr (std::is_same_v<T, float>) WriteFloat(value);
      else if constexpr (std::is_same_v<T, double>) WriteDouble(value);
      else if constexpr (sizeof(T) == 1) WriteUInt8(static_cast<uint8_t>(value));
      else if constexpr (sizeof(T) == 2) WriteUInt16(static_cast<uint16_t>(value));
      else if constexpr (sizeof(T) == 4) WriteUInt32(static_cast<uint32_t>(value));
      else WriteUInt64(static_cast<uint64_t>(value));
      return IsOk();
    }
    if constexpr (std::is_same_v<T, float>) return ReadFloat(value);
    else if constexpr (std::is_same_v<T, double>) return ReadDouble(value);
    else return ReadValue(value);
  }
  bool Io(std::u16string& text);

 private:
  // An integer of sizeof(T) bytes, taken by its bit pattern.
  template <typename T>
  bool ReadValue(T& v) {
    uint64_t r;
    if (!ReadLittle(r, sizeof(T))) return false;
    v = static_cast<T>(r);
    return true;
  }
  // Little-endian value of n bytes at the read position.
  bool ReadLittle(uint64_t& v, size_t n);
  void WriteLittle(uint64_t v, size_t n);
  // A word below wordLimit, else 0xFFFF and a dword below 0xFFFFFFFF, else that and 64 bits.
  void WriteWidening(uint64_t v, uint16_t wordLimit);
  // The part after a 0xFFFF word: a dword, or 0xFFFFFFFF and 64 bits.
  bool ReadWideTail(uint64_t& v);
  void WriteStringLength(uint64_t length);
  // The length prefix of a text, and whether it carried the UTF-16 marker.
  bool ReadStringLength(uint64_t& length, bool& utf16);
  bool CanWrite();
  bool CanRead(size_t n);
  void Fail(ArchiveError error);

  bool m_storing;
  ArchiveError m_error = ArchiveError::kNone;
  std::vector<uint8_t> m_buffer;
  std::span<const uint8_t> m_bytes;
  size_t m_position = 0;
};

// Serialises a whole record through fields(archive, record), the one list of its fields in
// archive order. Loading reads into a copy and takes it only when every read succeeded, so a
// short or damaged archive leaves the record as it was. Returns the archive's state.
template <typename Record, typename Fields>
bool SerializeRecord(CArchive& ar, Record& record, Fields fields) {
  if (ar.IsStoring()) {
    fields(ar, record);
    return ar.IsOk();
  }
  Record copy = record;
  fields(ar, copy);
  if (!ar.IsOk()) return false;
  record = std::move(copy);
  return true;
}

}  // namespace qel
