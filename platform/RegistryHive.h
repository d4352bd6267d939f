#pragma once
// The registry stand-in in memory: one hive is a tree of keys, each key holding typed
// values. Names are UTF-8, kept with the case they were created with and compared ignoring
// case, as Windows compares key and value names. Sub-keys are enumerated in the order
// Windows gives them (names sorted ignoring case), values in the order they were created
// (a value that is written again keeps its place).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Registry type codes, as the Windows registry numbers them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegDwordBigEndian = 5;
inline constexpr std::uint32_t kRegLink = 6;
inline constexpr std::uint32_t kRegMultiSz = 7;

// Limits that Windows sets and we keep: a key name of at most 255 characters, key paths of
// at most 512 levels.
inline constexpr std::size_t kRegMaxKeyNameChars = 255;
inline constexpr std::size_t kRegMaxDepth = 512;

enum class RegStatus {
  kOk,
  kNotFound,     // key or value missing
  kNoMoreItems,  // enumeration index past the end
  kInvalidName,  // empty path component, control character, name too long, too deep
  kDamaged,      // the hive file does not parse; see the store's LastError
  kIoError,      // the hive file or its folder cannot be read or written
};

// One value. data is the payload in the store's own form:
// - text types (kRegSz, kRegExpandSz, kRegLink): the UTF-8 text, without a terminating zero;
// - kRegMultiSz: the UTF-8 texts, each followed by one zero byte;
// - kRegDword: the 4 bytes in the machine's order; kRegDwordBigEndian: 4 bytes, most
//   significant first;
// - everything else: the bytes as they are.
struct RegValue {
  std::string name;
  std::uint32_t type = kRegNone;
  std::string data;

  static RegValue Text(std::string name, std::uint32_t type, std::string utf8);
  static RegValue Dword(std::string name, std::uint32_t value);
  static RegValue MultiText(std::string name, const std::vector<std::string>& texts);
  static RegValue Binary(std::string name, std::string bytes);
};

bool IsTextType(std::uint32_t type);  // kRegSz, kRegExpandSz, kRegLink

// The number of a kRegDword (machine order) or kRegDwordBigEndian value; false for other
// types or a payload that is not 4 bytes.
bool RegDwordOf(const RegValue& value, std::uint32_t& out);
// The texts of a kRegMultiSz payload; false when the payload does not end with a zero byte.
bool RegMultiTextsOf(const RegValue& value, std::vector<std::string>& out);

// Compares two UTF-8 names ignoring case the way the registry does (upper-case folding of
// ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other characters compare as they are).
bool RegNamesEqual(std::string_view a, std::string_view b);
// <0, 0, >0 in the order in which the registry enumerates sub-keys.
int RegCompareNames(std::string_view a, std::string_view b);

// Splits "A\B\C" into its names. An empty path is the hive's root; one trailing backslash
// is allowed. False for an empty name inside the path or an invalid key name.
bool SplitKeyPath(std::string_view path, std::vector<std::string>& names);
bool IsValidKeyName(std::string_view name);

class RegKey {
 public:
  explicit RegKey(std::string name = {}) : name_(std::move(name)) {}
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  RegKey(RegKey&&) = default;
  RegKey& operator=(RegKey&&) = default;

  const std::string& Name() const { return name_; }

  std::size_t ValueCount() const { return values_.size(); }
  const RegValue& ValueAt(std::size_t index) const { return values_[index]; }
  const RegValue* FindValue(std::string_view name) const;
  // Replaces the value of that name (keeping its place and its stored name) or appends it.
  void SetValue(RegValue value);
  bool DeleteValue(std::string_view name);

  std::size_t SubKeyCount() const { return subkeys_.size(); }
  const RegKey& SubKeyAt(std::size_t index) const { return *subkeys_[index]; }
  RegKey& SubKeyAt(std::size_t index) { return *subkeys_[index]; }
  const RegKey* FindSubKey(std::string_view name) const;
  RegKey* FindSubKey(std::string_view name);
  // Opens or creates the sub-key; the name must be valid (IsValidKeyName).
  RegKey& CreateSubKey(std::string_view name);
  // Removes the sub-key and everything below it.
  bool DeleteSubKey(std::string_view name);

 private:
  std::string name_;
  std::vector<RegValue> values_;
  std::vector<std::unique_ptr<RegKey>> subkeys_;  // sorted by RegCompareNames
};

class RegHive {
 public:
  RegKey& Root() { return root_; }
  const RegKey& Root() const { return root_; }

  // The key at that path, nullptr when it (or the path) does not exist or is invalid.
  const RegKey* Find(std::string_view path) const;
  RegKey* Find(std::string_view path);
  // Opens or creates every key along the path; out is set on kOk.
  RegStatus Create(std::string_view path, RegKey*& out);
  // Deletes the key at path with everything below it; the root itself cannot be deleted.
  RegStatus DeleteKey(std::string_view path);

 private:
  RegKey root_;
};

}  // namespace plat
