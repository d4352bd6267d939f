#pragma once
// How qelcore tells the user something and asks for an answer. qelcore opens no window: the
// application installs a handler that shows a dialog, tests install one that records and
// answers. Without a handler the message goes to standard error and the default button's
// answer comes back.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qel {

// Buttons (low four bits of the flags).
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr uint32_t MB_TYPEMASK = 0xF;

// Icon.
inline constexpr uint32_t MB_ICONERROR = 0x10;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONMASK = 0xF0;

// Default button: the first unless one of these says otherwise.
inline constexpr uint32_t MB_DEFBUTTON1 = 0x000;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr uint32_t MB_DEFMASK = 0xF00;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The program's name, the caption of the application's own boxes.
inline constexpr std::u16string_view kAppCaption = u"Qelstudio";

struct Message {
  std::u16string text;
  std::u16string caption;
  uint32_t flags = MB_OK;
};

// Returns one of the answers above.
using MessageHandler = std::function<int(const Message&)>;

// Installs handler (an empty one restores the default) and returns the one it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);

// Shows the message through the installed handler and returns the answer.
int QelMessageBox(std::u16string_view text, std::u16string_view caption, uint32_t flags);

// The application's own box: the program's name as caption.
int QelAppMessageBox(std::u16string_view text, uint32_t flags = MB_OK | MB_ICONWARNING);

// The answer of the default button of flags (IDOK for MB_OK, IDNO for MB_YESNO with
// MB_DEFBUTTON2, ...); a default beyond the last button means the first.
int DefaultAnswer(uint32_t flags);

}  // namespace qel
