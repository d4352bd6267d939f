#include "devres/fonts/FontConverterException.h"

#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

const std::u16string& CVyFontconverterException::GetErrorMessage() const {
  if (m_stringId != 0) {
    m_text = qel::LoadQelString(m_stringId);
    m_stringId = 0;
  }
  return m_text;
}

const char* CVyFontconverterException::what() const noexcept {
  try {
    m_what = qel::Utf16ToUtf8(GetErrorMessage());
  } catch (...) {
    return "font conversion failed";
  }
  return m_what.c_str();
}
