#include "devres/fonts/RegWalkerFontLister.h"

CRegWalkerFontLister::CRegWalkerFontLister(qel::HKEY root, std::vector<std::u16string>* names)
    : qel::CRegistry(root), m_names(names) {
  if (m_names) m_names->clear();
}

int CRegWalkerFontLister::OnValue(const std::u16string&, const std::u16string& valueName,
                                  const qel::CRegistryValue&, std::uint16_t) {
  if (m_names) m_names->push_back(valueName);
  ++m_count;
  return 1;
}
