#include "foundation/Message.h"

#include <array>
#include <cstdio>
#include <mutex>

#include "foundation/TextConv.h"

namespace qel {

namespace {

std::mutex g_mutex;
MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

// The buttons of each button set, left to right.
std::array<int, 3> Buttons(uint32_t flags, int& count) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: count = 2; return {IDOK, IDCANCEL, 0};
    case MB_ABORTRETRYIGNORE: count = 3; return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: count = 3; return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: count = 2; return {IDYES, IDNO, 0};
    case MB_RETRYCANCEL: count = 2; return {IDRETRY, IDCANCEL, 0};
    default: count = 1; return {IDOK, 0, 0};
  }
}

const char* IconWord(uint32_t flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONWARNING: return "warning";
    case MB_ICONINFORMATION: return "information";
    default: return "message";
  }
}

int WriteToStandardError(const Message& m) {
  std::string caption = Utf16ToUtf8(m.caption);
  std::string text = Utf16ToUtf8(m.text);
  std::fprintf(stderr, "[%s] %s: %s\n", IconWord(m.flags), caption.c_str(), text.c_str());
  return DefaultAnswer(m.flags);
}

}  // namespace

int DefaultAnswer(uint32_t flags) {
  int count = 0;
  std::array<int, 3> buttons = Buttons(flags, count);
  int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
  return buttons[index < count ? index : 0];
}

MessageHandler SetMessageHandler(MessageHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  MessageHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

int QelMessageBox(std::u16string_view text, std::u16string_view caption, uint32_t flags) {
  Message m{std::u16string(text), std::u16string(caption), flags};
  MessageHandler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = Handler();
  }
  return handler ? handler(m) : WriteToStandardError(m);
}

int QelAppMessageBox(std::u16string_view text, uint32_t flags) {
  return QelMessageBox(text, kAppCaption, flags);
}

}  // namespace qel
