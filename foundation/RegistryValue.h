#pragma once
// CRegistryValue: the byte buffer of one registry value, laid out as Windows
// lays it out: a text as UTF-16 with its terminating zero ((characters + 1) x 2 bytes), a
// DWORD as 4 bytes in the machine's order. The value owns its block and is never copied.
// (A private heap per value is ordinary allocation here: nothing relies on it.)
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/RegistryHive.h"

namespace qel {

// Registry type codes under their Windows names (the numbers live in platform/RegistryHive.h).
inline constexpr std::uint32_t REG_NONE = plat::kRegNone;
inline constexpr std::uint32_t REG_SZ = plat::kRegSz;
inline constexpr std::uint32_t REG_EXPAND_SZ = plat::kRegExpandSz;
inline constexpr std::uint32_t REG_BINARY = plat::kRegBinary;
inline constexpr std::uint32_t REG_DWORD = plat::kRegDword;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = plat::kRegDwordBigEndian;
inline constexpr std::uint32_t REG_LINK = plat::kRegLink;
inline constexpr std::uint32_t REG_MULTI_SZ = plat::kRegMultiSz;

class CRegistryValue {
 public:
  CRegistryValue() = default;                      // no data, size 0, type 0
  explicit CRegistryValue(std::u16string_view text);  // REG_SZ
  explicit CRegistryValue(std::uint32_t value);       // REG_DWORD
  ~CRegistryValue() = default;
  CRegistryValue(const CRegistryValue&) = delete;
  CRegistryValue& operator=(const CRegistryValue&) = delete;

  // Frees the old block and takes a new uninitialised one of size bytes; nullptr (and size
  // 0) when there is no memory for it.
  std::uint8_t* Allocate(std::uint32_t size);
  void Free();
  void SetType(std::uint32_t type) { type_ = type; }
  // The text with its terminating zero; REG_EXPAND_SZ when expandable, else REG_SZ. An empty
  // view (no text) stores an empty string, two zero bytes.
  void SetString(std::u16string_view text, bool expandable);
  void SetDword(std::uint32_t value);

  // REG_SZ, REG_EXPAND_SZ and REG_LINK (not REG_MULTI_SZ): the data read as a zero-terminated
  // UTF-16 text, as stored (no expansion of environment references). Otherwise false and
  // text untouched.
  bool GetString(std::u16string& text) const;
  // REG_DWORD and REG_DWORD_BIG_ENDIAN: the first four bytes, unchanged (a big-endian value
  // is not swapped). False for other types and for fewer than four bytes.
  bool GetDword(std::uint32_t& value) const;

  const std::uint8_t* Data() const { return data_.get(); }
  std::uint8_t* Data() { return data_.get(); }
  std::uint32_t Size() const { return size_; }
  std::uint32_t Type() const { return type_; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::uint32_t size_ = 0;
  std::uint32_t type_ = REG_NONE;
};

}  // namespace qel
