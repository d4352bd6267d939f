#include "foundation/Registry.h"

#include <cstring>

#include "foundation/TextConv.h"
#include "platform/RegistryStore.h"

namespace qel {

namespace {

bool StoreOf(HKEY root, plat::RegRoot& out) {
  if (root == HKEY_CURRENT_USER) {
    out = plat::RegRoot::kCurrentUser;
    return true;
  }
  if (root == HKEY_LOCAL_MACHINE) {
    out = plat::RegRoot::kLocalMachine;
    return true;
  }
  return false;
}

bool HoldsUtf16Text(std::uint32_t type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK || type == REG_MULTI_SZ;
}

// The Windows layout of a value (UTF-16 texts with their terminating zero) to the hive's
// (UTF-8 without it). An odd last byte of a text value is dropped.
plat::RegValue ToHive(std::u16string_view name, const CRegistryValue& value) {
  plat::RegValue out;
  out.name = Utf16ToUtf8(name);
  out.type = value.Type();
  if (HoldsUtf16Text(value.Type())) {
    std::u16string units(value.Size() / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), value.Data(), units.size() * 2);
    if (!units.empty() && units.back() == 0) units.pop_back();
    out.data = Utf16ToUtf8(units);
  } else if (value.Size() > 0) {
    out.data.assign(reinterpret_cast<const char*>(value.Data()), value.Size());
  }
  return out;
}

bool FromHive(const plat::RegValue& stored, CRegistryValue& out) {
  std::u16string units;
  std::string_view bytes = stored.data;
  if (HoldsUtf16Text(stored.type)) {
    units = Utf8ToUtf16(stored.data);
    units += u'\0';
    bytes = std::string_view(reinterpret_cast<const char*>(units.data()), units.size() * 2);
  }
  if (bytes.size() > 0xFFFFFFFFu) return false;
  if (!out.Allocate(static_cast<std::uint32_t>(bytes.size()))) return false;
  if (!bytes.empty()) std::memcpy(out.Data(), bytes.data(), bytes.size());
  out.SetType(stored.type);
  return true;
}

}  // namespace

CRegistry::CRegistry(HKEY root) : root_(root) {}

CRegistry::~CRegistry() { root_ = 0; }

int CRegistry::OnValue(const std::u16string&, const std::u16string&, const CRegistryValue&,
                       std::uint16_t) {
  return 0;
}

int CRegistry::OnKey(const std::u16string&, std::uint16_t) { return 0; }

bool CRegistry::WriteString(std::u16string_view subKey, std::u16string_view valueName,
                            std::u16string_view text) {
  CRegistryValue value;
  value.SetString(text, false);
  return WriteValue(subKey, valueName, value);
}

bool CRegistry::WriteDword(std::u16string_view subKey, std::u16string_view valueName,
                           std::uint32_t value) {
  CRegistryValue v;
  v.SetDword(value);
  return WriteValue(subKey, valueName, v);
}

bool CRegistry::WriteValue(std::u16string_view subKey, std::u16string_view valueName,
                           const CRegistryValue& value) {
  error_.clear();
  plat::RegRoot root;
  if (!StoreOf(root_, root)) return false;
  plat::RegStore store(root);
  bool ok = store.SetValue(Utf16ToUtf8(subKey), ToHive(valueName, value)) == plat::RegStatus::kOk;
  error_ = store.LastError();
  return ok;
}

bool CRegistry::ReadValue(std::u16string_view subKey, std::u16string_view valueName,
                          CRegistryValue& value) {
  error_.clear();
  plat::RegRoot root;
  if (!StoreOf(root_, root)) return false;
  plat::RegStore store(root);
  plat::RegValue stored;
  plat::RegStatus s = store.GetValue(Utf16ToUtf8(subKey), Utf16ToUtf8(valueName), stored);
  error_ = store.LastError();
  return s == plat::RegStatus::kOk && FromHive(stored, value);
}

bool CRegistry::ReadString(std::u16string_view subKey, std::u16string_view valueName,
                           std::u16string& text) {
  CRegistryValue value;
  return ReadValue(subKey, valueName, value) && value.GetString(text);
}

bool CRegistry::ReadDword(std::u16string_view subKey, std::u16string_view valueName,
                          std::uint32_t& value) {
  CRegistryValue v;
  return ReadValue(subKey, valueName, v) && v.GetDword(value);
}

bool CRegistry::Delete(std::u16string_view subKey, std::optional<std::u16string_view> valueName) {
  error_.clear();
  plat::RegRoot root;
  if (!StoreOf(root_, root)) return false;
  plat::RegStore store(root);
  std::string key = Utf16ToUtf8(subKey);
  plat::RegStatus s = valueName ? store.DeleteValue(key, Utf16ToUtf8(*valueName))
                                : store.DeleteKey(key);
  error_ = store.LastError();
  return s == plat::RegStatus::kOk;
}

bool CRegistry::ReplaceKeyStrings(
    std::u16string_view subKey, const std::vector<std::pair<std::u16string, std::u16string>>& values) {
  error_.clear();
  plat::RegRoot root;
  if (!StoreOf(root_, root)) return false;
  plat::RegStore store(root);
  const std::string key = Utf16ToUtf8(subKey);
  bool nothingToDo = false;
  plat::RegStatus s = store.Modify([&](plat::RegHive& hive) {
    plat::RegStatus deleted = hive.DeleteKey(key);
    if (deleted != plat::RegStatus::kOk && deleted != plat::RegStatus::kNotFound) return deleted;
    if (values.empty()) {
      nothingToDo = deleted == plat::RegStatus::kNotFound;
      return nothingToDo ? plat::RegStatus::kNotFound : plat::RegStatus::kOk;
    }
    plat::RegKey* created = nullptr;
    plat::RegStatus made = hive.Create(key, created);
    if (made != plat::RegStatus::kOk) return made;
    for (const auto& [name, text] : values)
      created->SetValue(plat::RegValue::Text(Utf16ToUtf8(name), plat::kRegSz, Utf16ToUtf8(text)));
    return plat::RegStatus::kOk;
  });
  error_ = store.LastError();
  return s == plat::RegStatus::kOk || (nothingToDo && s == plat::RegStatus::kNotFound);
}

bool CRegistry::Walk(std::u16string_view subKey, std::uint32_t flags) {
  error_.clear();
  plat::RegRoot root;
  if (!StoreOf(root_, root)) return false;
  plat::RegStore store(root);
  plat::RegHive hive;
  if (store.Load(hive) != plat::RegStatus::kOk) {
    error_ = store.LastError();
    return false;
  }
  const plat::RegKey* key = hive.Find(Utf16ToUtf8(subKey));
  if (!key) return false;
  return WalkKey(*key, std::u16string(subKey), 0, flags);
}

bool CRegistry::WalkKey(const plat::RegKey& key, const std::u16string& path, std::uint16_t depth,
                        std::uint32_t flags) {
  if (flags & kRegWalkValues) {
    CRegistryValue value;  // one value serves all
    for (std::size_t i = 0; i < key.ValueCount(); ++i) {
      const plat::RegValue& stored = key.ValueAt(i);
      if (!FromHive(stored, value)) continue;  // no memory for it: that index is skipped
      if (OnValue(path, Utf8ToUtf16(stored.name), value, depth) == 0) return false;
    }
  }
  for (std::size_t i = 0; i < key.SubKeyCount(); ++i) {
    const plat::RegKey& sub = key.SubKeyAt(i);
    std::u16string name = Utf8ToUtf16(sub.Name());
    if ((flags & kRegWalkKeys) && OnKey(name, depth) == 0) return false;
    if (!WalkKey(sub, path + u"\\" + name, static_cast<std::uint16_t>(depth + 1), flags))
      return false;
  }
  return true;
}

}  // namespace qel
