#include "platform/RegistryHive.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Next code point of UTF-8 text; a byte that does not start a valid sequence comes back as
// 0x110000 + byte, so that it compares equal only to itself.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0x110000 + b;
  }
  char32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0x110000 + b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += len;
  return cp;
}

char32_t FoldUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x137) return c & ~char32_t{1};
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & ~char32_t{1};
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

std::size_t CountCodePoints(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    NextCodePoint(s, i);
    ++n;
  }
  return n;
}

}  // namespace

RegValue RegValue::Text(std::string name, std::uint32_t type, std::string utf8) {
  return RegValue{std::move(name), type, std::move(utf8)};
}

RegValue RegValue::Dword(std::string name, std::uint32_t value) {
  std::string data(4, '\0');
  std::memcpy(data.data(), &value, 4);
  return RegValue{std::move(name), kRegDword, std::move(data)};
}

RegValue RegValue::MultiText(std::string name, const std::vector<std::string>& texts) {
  std::string data;
  for (const auto& t : texts) {
    data += t;
    data += '\0';
  }
  return RegValue{std::move(name), kRegMultiSz, std::move(data)};
}

RegValue RegValue::Binary(std::string name, std::string bytes) {
  return RegValue{std::move(name), kRegBinary, std::move(bytes)};
}

bool IsTextType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegLink;
}

bool RegDwordOf(const RegValue& value, std::uint32_t& out) {
  if (value.data.size() != 4) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(value.data.data());
  if (value.type == kRegDword) {
    std::memcpy(&out, p, 4);
    return true;
  }
  if (value.type == kRegDwordBigEndian) {
    out = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
          p[3];
    return true;
  }
  return false;
}

bool RegMultiTextsOf(const RegValue& value, std::vector<std::string>& out) {
  if (value.type != kRegMultiSz) return false;
  if (!value.data.empty() && value.data.back() != '\0') return false;
  out.clear();
  std::size_t start = 0;
  while (start < value.data.size()) {
    std::size_t end = value.data.find('\0', start);
    out.emplace_back(value.data.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

int RegCompareNames(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = FoldUpper(NextCodePoint(a, i));
    char32_t cb = FoldUpper(NextCodePoint(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool RegNamesEqual(std::string_view a, std::string_view b) { return RegCompareNames(a, b) == 0; }

bool IsValidKeyName(std::string_view name) {
  if (name.empty() || CountCodePoints(name) > kRegMaxKeyNameChars) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
}

bool SplitKeyPath(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  if (path.empty()) return true;
  if (path.back() == '\\') path.remove_suffix(1);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find('\\', start);
    std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (!IsValidKeyName(name)) return false;
    names.emplace_back(name);
    if (names.size() > kRegMaxDepth) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

const RegValue* RegKey::FindValue(std::string_view name) const {
  for (const auto& v : values_) {
    if (RegNamesEqual(v.name, name)) return &v;
  }
  return nullptr;
}

void RegKey::SetValue(RegValue value) {
  for (auto& v : values_) {
    if (RegNamesEqual(v.name, value.name)) {
      v.type = value.type;
      v.data = std::move(value.data);
      return;
    }
  }
  values_.push_back(std::move(value));
}

bool RegKey::DeleteValue(std::string_view name) {
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const RegValue& v) { return RegNamesEqual(v.name, name); });
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

namespace {
template <class Vec>
auto LowerBoundKey(Vec& keys, std::string_view name) {
  return std::lower_bound(keys.begin(), keys.end(), name, [](const auto& k, std::string_view n) {
    return RegCompareNames(k->Name(), n) < 0;
  });
}
}  // namespace

const RegKey* RegKey::FindSubKey(std::string_view name) const {
  auto it = LowerBoundKey(subkeys_, name);
  return it != subkeys_.end() && RegNamesEqual((*it)->Name(), name) ? it->get() : nullptr;
}

RegKey* RegKey::FindSubKey(std::string_view name) {
  auto it = LowerBoundKey(subkeys_, name);
  return it != subkeys_.end() && RegNamesEqual((*it)->Name(), name) ? it->get() : nullptr;
}

RegKey& RegKey::CreateSubKey(std::string_view name) {
  auto it = LowerBoundKey(subkeys_, name);
  if (it != subkeys_.end() && RegNamesEqual((*it)->Name(), name)) return **it;
  return **subkeys_.insert(it, std::make_unique<RegKey>(std::string(name)));
}

bool RegKey::DeleteSubKey(std::string_view name) {
  auto it = LowerBoundKey(subkeys_, name);
  if (it == subkeys_.end() || !RegNamesEqual((*it)->Name(), name)) return false;
  subkeys_.erase(it);
  return true;
}

const RegKey* RegHive::Find(std::string_view path) const {
  std::vector<std::string> names;
  if (!SplitKeyPath(path, names)) return nullptr;
  const RegKey* key = &root_;
  for (const auto& n : names) {
    key = key->FindSubKey(n);
    if (!key) return nullptr;
  }
  return key;
}

RegKey* RegHive::Find(std::string_view path) {
  return const_cast<RegKey*>(static_cast<const RegHive*>(this)->Find(path));
}

RegStatus RegHive::Create(std::string_view path, RegKey*& out) {
  std::vector<std::string> names;
  if (!SplitKeyPath(path, names)) return RegStatus::kInvalidName;
  RegKey* key = &root_;
  for (const auto& n : names) key = &key->CreateSubKey(n);
  out = key;
  return RegStatus::kOk;
}

RegStatus RegHive::DeleteKey(std::string_view path) {
  std::vector<std::string> names;
  if (!SplitKeyPath(path, names)) return RegStatus::kInvalidName;
  if (names.empty()) return RegStatus::kInvalidName;
  RegKey* parent = &root_;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    parent = parent->FindSubKey(names[i]);
    if (!parent) return RegStatus::kNotFound;
  }
  return parent->DeleteSubKey(names.back()) ? RegStatus::kOk : RegStatus::kNotFound;
}

}  // namespace plat
