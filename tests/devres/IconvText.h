#pragma once
// iconv as the judge of the published code pages: bytes of a charset decoded to UTF-16.
#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace devrestest {

// The UTF-16 text of `bytes` in `charset`, empty when iconv cannot decode them.
inline std::u16string IconvDecode(const char* charset, std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-16LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(bytes);
  std::string out(bytes.size() * 4 + 8, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return {};
  std::u16string text;
  for (std::size_t i = 0; i + 1 < out.size() - outLeft; i += 2)
    text += static_cast<char16_t>(static_cast<unsigned char>(out[i]) | (static_cast<unsigned char>(out[i + 1]) << 8));
  return text;
}

// The single UTF-16 unit a byte stands for in `charset`, 0 when it stands for none.
inline std::uint16_t IconvByte(const char* charset, int byte) {
  const std::u16string t = IconvDecode(charset, std::string(1, static_cast<char>(byte)));
  return t.size() == 1 ? t[0] : 0;
}

}  // namespace devrestest
