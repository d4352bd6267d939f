#include "tools/qeltool/ToolText.h"

#include <cstdio>

#include "foundation/TextConv.h"

namespace qeltool {

std::string Printable(std::u16string_view text) {
  std::u16string shown;
  for (char16_t c : text) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
      shown += qel::Utf8ToUtf16(buf);
    } else if (c == u'\\') {
      shown += u"\\\\";
    } else {
      shown += c;
    }
  }
  return qel::Utf16ToUtf8(shown);
}

CollectMessages::CollectMessages() {
  m_previous = qel::SetMessageHandler([this](const qel::Message& m) {
    m_texts.push_back(m.text);
    return qel::DefaultAnswer(m.flags);
  });
}

CollectMessages::~CollectMessages() { qel::SetMessageHandler(std::move(m_previous)); }

std::string CollectMessages::FirstLine() const {
  if (m_texts.empty()) return {};
  std::string line = qel::Utf16ToUtf8(m_texts.front());
  for (char& c : line)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return line;
}

}  // namespace qeltool
