#include "foundation/RegistryValue.h"

#include <cstring>
#include <new>

namespace qel {

CRegistryValue::CRegistryValue(std::u16string_view text) { SetString(text, false); }

CRegistryValue::CRegistryValue(std::uint32_t value) { SetDword(value); }

std::uint8_t* CRegistryValue::Allocate(std::uint32_t size) {
  Free();
  data_.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
  size_ = data_ ? size : 0;
  return data_.get();
}

void CRegistryValue::Free() {
  data_.reset();
  size_ = 0;
}

void CRegistryValue::SetString(std::u16string_view text, bool expandable) {
  type_ = expandable ? REG_EXPAND_SZ : REG_SZ;
  std::uint64_t bytes = (std::uint64_t{text.size()} + 1) * 2;
  if (bytes > 0xFFFFFFFFu || !Allocate(static_cast<std::uint32_t>(bytes))) return;
  if (!text.empty()) std::memcpy(data_.get(), text.data(), text.size() * 2);
  std::memset(data_.get() + text.size() * 2, 0, 2);
}

void CRegistryValue::SetDword(std::uint32_t value) {
  type_ = REG_DWORD;
  if (Allocate(4)) std::memcpy(data_.get(), &value, 4);
}

bool CRegistryValue::GetString(std::u16string& text) const {
  if (type_ != REG_SZ && type_ != REG_EXPAND_SZ && type_ != REG_LINK) return false;
  std::u16string out;
  for (std::uint32_t i = 0; i + 1 < size_; i += 2) {
    char16_t unit;
    std::memcpy(&unit, data_.get() + i, 2);
    if (unit == 0) break;
    out += unit;
  }
  text.swap(out);
  return true;
}

bool CRegistryValue::GetDword(std::uint32_t& value) const {
  if ((type_ != REG_DWORD && type_ != REG_DWORD_BIG_ENDIAN) || size_ < 4) return false;
  std::memcpy(&value, data_.get(), 4);
  return true;
}

}  // namespace qel
