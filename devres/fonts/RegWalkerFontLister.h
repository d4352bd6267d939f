#pragma once
// A registry walker that collects the value names below a key; a sub-key ends the walk.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Registry.h"

class CRegWalkerFontLister : public qel::CRegistry {
 public:
  // Empties the list (when there is one); the list is borrowed.
  CRegWalkerFontLister(qel::HKEY root, std::vector<std::u16string>* names);

  int OnValue(const std::u16string& keyPath, const std::u16string& valueName,
              const qel::CRegistryValue& value, std::uint16_t depth) override;

  std::int32_t GetCount() const { return m_count; }

 private:
  std::vector<std::u16string>* m_names;
  std::int32_t m_count = 0;
};
