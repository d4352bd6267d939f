#pragma once
// qelcore for a harness: messages answered with their default button and not shown (a
// damaged file's message is expected, not news), texts as UTF-16.
#include <string>
#include <string_view>

#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

inline void QuietMessages() {
  static const bool once = [] {
    qel::SetMessageHandler([](const qel::Message& m) { return qel::DefaultAnswer(m.flags); });
    return true;
  }();
  (void)once;
}

// The input as UTF-8 text (invalid sequences as the converter takes them).
inline std::u16string Text16(const std::uint8_t* data, std::size_t size) {
  return qel::U16(std::string(reinterpret_cast<const char*>(data), size));
}

inline std::u16string Path16(const std::string& path) { return qel::U16(path); }

}  // namespace fuzz
