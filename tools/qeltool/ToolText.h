#pragma once
// Text helpers of the qeltool subcommands: model texts on the terminal and the messages the
// model shows, folded into the one line a failure prints.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Message.h"

namespace qeltool {

// UTF-8, with control characters (below 0x20 and 0x7F to 0x9F) as \xNN and "\" as "\\", so
// that code bytes such as the GS1 separator 0x80 stay visible.
std::string Printable(std::u16string_view text);

// Collects the messages the model shows while it lives instead of printing them.
class CollectMessages {
 public:
  CollectMessages();
  ~CollectMessages();
  CollectMessages(const CollectMessages&) = delete;
  CollectMessages& operator=(const CollectMessages&) = delete;
  // The first message on one line; empty when there was none.
  std::string FirstLine() const;

 private:
  qel::MessageHandler m_previous;
  std::vector<std::u16string> m_texts;
};

}  // namespace qeltool
