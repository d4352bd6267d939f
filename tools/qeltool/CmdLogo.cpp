// qeltool logo PICTURE OUT [--size W H] [--dither N]: a device logo file made from a picture,
// as the picture-to-logo conversion makes it: the picture resampled to W × H when asked, then
// dithered by method N (0 Floyd-Steinberg by default; a 1-bit picture stays as it is).
#include <cstdio>
#include <string>
#include <string_view>

#include "devres/logos/GofLogo.h"
#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"
#include "foundation/picture/Dither.h"
#include "foundation/picture/Picture.h"
#include "tools/qeltool/QelTool.h"

namespace qeltool {

namespace {

constexpr const char* kUsage = "logo PICTURE OUT [--size W H] [--dither N]";

// A whole decimal argument within [low, high].
bool ReadNumber(const char* text, std::uint32_t low, std::uint32_t high, std::int32_t& value) {
  const std::string_view s(text);
  std::size_t used = 0;
  const std::uint32_t v = qel::ParseUnsigned32(s, &used);
  if (s.empty() || used != s.size() || s[0] < '0' || s[0] > '9' || v < low || v > high) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

struct Arguments {
  std::u16string picture, out;
  std::int32_t width = 0, height = 0;  // 0: the picture's own size
  std::int32_t dither = 0;
};

bool Parse(int argc, char** argv, Arguments& a) {
  int positional = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--size") {
      if (i + 2 >= argc || !ReadNumber(argv[i + 1], 1, 65535, a.width) || !ReadNumber(argv[i + 2], 1, 65535, a.height))
        return false;
      i += 2;
    } else if (arg == "--dither") {
      if (i + 1 >= argc || !ReadNumber(argv[i + 1], 0, qel::kDitherMethodCount - 1, a.dither)) return false;
      i += 1;
    } else if (arg.starts_with("--") || positional == 2) {
      return false;
    } else {
      (positional++ == 0 ? a.picture : a.out) = qel::Utf8ToUtf16(arg);
    }
  }
  return positional == 2;
}

}  // namespace

int RunLogo(int argc, char** argv) {
  Arguments a;
  if (!Parse(argc, argv, a)) return Usage(kUsage);
  // What the model would show the user is the reason of the failure.
  std::u16string shown;
  const qel::MessageHandler previous = qel::SetMessageHandler([&shown](const qel::Message& m) {
    shown = m.text;
    return qel::DefaultAnswer(m.flags);
  });
  struct Restore {
    const qel::MessageHandler& handler;
    ~Restore() { qel::SetMessageHandler(handler); }
  } restore{previous};

  qel::CPicture picture;
  if (!picture.Load(a.picture) || (a.width > 0 && !picture.Resample(a.width, a.height)) || !picture.Dither(a.dither))
    return Fail(qel::Utf16ToUtf8(picture.GetLastError()));
  CGofLogo logo;
  if (!logo.LoadFromImage(&picture)) return Fail(qel::Utf16ToUtf8(shown));
  logo.ChooseCompression(0, false);
  if (!logo.WriteFile(a.out)) return Fail(qel::Utf16ToUtf8(shown));
  const TYLogoInfo info = logo.GetInfo();
  std::printf("%d x %d dots, %d bytes\n", info.width, info.height, info.size);
  return kExitOk;
}

}  // namespace qeltool
