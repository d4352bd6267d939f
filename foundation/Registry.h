#pragma once
// CRegistry: registry access bound to one root key, on the hive store of
// platform/RegistryStore.h. Every operation names a sub-key path below the root
// (backslash-separated, names compared ignoring case) and holds nothing open between calls.
// Texts are UTF-16 here and UTF-8 in the hive. Nothing is shown and nothing is thrown:
// every failure returns false and leaves out values as they were.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/RegistryValue.h"

namespace plat {
class RegKey;
}

namespace qel {

// The predefined roots that the system uses. Each has its own hive file; any other root makes
// every operation fail.
using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Flags of CRegistry::Walk.
inline constexpr std::uint32_t kRegWalkValues = 1;  // bit 0: report every value (OnValue)
inline constexpr std::uint32_t kRegWalkKeys = 2;    // bit 1: report every sub-key (OnKey)

class CRegistry {
 public:
  explicit CRegistry(HKEY root);
  virtual ~CRegistry();

  // Walk callbacks: 0 stops the walk, anything else lets it go on. The base versions
  // return 0. depth is 0 for the key at which the walk starts; OnValue gets the depth of the
  // key holding the value, OnKey the depth of the sub-key's parent.
  virtual int OnValue(const std::u16string& keyPath, const std::u16string& valueName,
                      const CRegistryValue& value, std::uint16_t depth);
  virtual int OnKey(const std::u16string& subKeyName, std::uint16_t depth);

  HKEY Root() const { return root_; }

  // Create the sub-key path when missing, then set a REG_SZ / REG_DWORD / any value.
  bool WriteString(std::u16string_view subKey, std::u16string_view valueName,
                   std::u16string_view text);
  bool WriteDword(std::u16string_view subKey, std::u16string_view valueName, std::uint32_t value);
  bool WriteValue(std::u16string_view subKey, std::u16string_view valueName,
                  const CRegistryValue& value);

  // True only when key and value exist and the value has a text type (REG_SZ,
  // REG_EXPAND_SZ, REG_LINK) or a DWORD type (REG_DWORD, REG_DWORD_BIG_ENDIAN); ReadValue
  // takes any type. On false the out value keeps what the caller put there.
  bool ReadString(std::u16string_view subKey, std::u16string_view valueName, std::u16string& text);
  bool ReadDword(std::u16string_view subKey, std::u16string_view valueName, std::uint32_t& value);
  bool ReadValue(std::u16string_view subKey, std::u16string_view valueName, CRegistryValue& value);
  // The value as above, or fallback where ReadString and ReadDword give false.
  std::u16string ReadStringOr(std::u16string_view subKey, std::u16string_view valueName, std::u16string fallback) {
    ReadString(subKey, valueName, fallback);
    return fallback;
  }
  std::uint32_t ReadDwordOr(std::u16string_view subKey, std::u16string_view valueName, std::uint32_t fallback) {
    ReadDword(subKey, valueName, fallback);
    return fallback;
  }

  // With a value name: deletes that one value of the sub-key (an empty name is the key's
  // default value). With none: deletes the sub-key with everything below it. The root itself
  // cannot be deleted.
  bool Delete(std::u16string_view subKey,
              std::optional<std::u16string_view> valueName = std::nullopt);

  // Replaces the sub-key by one that holds exactly these REG_SZ values (name, text), in this
  // order, and no sub-keys, in one write of the hive: a reader sees the old key or the new
  // one, never a part of either. A name given twice (ignoring case) keeps the later text in
  // the earlier place. No values: the sub-key is deleted (true also when it was missing).
  bool ReplaceKeyStrings(std::u16string_view subKey,
                         const std::vector<std::pair<std::u16string, std::u16string>>& values);

  // Walks the tree below the sub-key (below the root for an empty sub-key), depth first:
  // the values of a key, then for each sub-key in enumeration order its OnKey report and its
  // whole subtree. Paths passed to OnValue start with the sub-key text as given and add
  // "\" + name per level (so a walk from the root reports "\SOFTWARE"; callers rely on
  // that form). True when the whole tree was walked; false when the key does not
  // exist or a callback returned 0. The walk reads one snapshot of the hive.
  bool Walk(std::u16string_view subKey, std::uint32_t flags);

  // For diagnostics: why the last failing call failed ("" when none failed
  // or the reason is only that a key or value is missing). A damaged hive is named here.
  const std::string& LastError() const { return error_; }

 private:
  bool WalkKey(const plat::RegKey& key, const std::u16string& path, std::uint16_t depth,
               std::uint32_t flags);

  HKEY root_;
  std::string error_;
};

}  // namespace qel
