/*
 * Converts text between UTF-16, device bytes and 8-bit code pages, and settles line ends and
 * missing characters on the way. The device functions pick a character set with GetFontType and
 * leave the single characters to CGofUtils. The two Alloc functions go through the code-page
 * converters instead and share Resolve for the system code-page aliases.
 */
#include "devfield/text/DeviceText.h"

#include "devfield/text/GofUtils.h"
#include "foundation/TextConv.h"

namespace {

constexpr DeviceType kDeviceType256 = 256;

// Ry font-page codes 3 to 5 (Cyrillic, East Europe, Greek) are pages 1 to 3 of the Ry set;
// the set of DeviceType 256 has them all on its page 0.
bool IsRyOwnPage(int ryPage) { return ryPage >= 3 && ryPage <= 5; }

std::u16string Terminated(const char16_t* text) {
  std::u16string s;
  for (; *text; ++text) s += *text;
  return s;
}

// One character of an 8-bit code page; false when the code page lacks it.
bool EncodeUnit(char16_t ch, std::uint32_t codePage, std::string& out) {
  const std::u16string one(1, ch);
  const std::string b = codePage == 850 ? qel::Utf16ToCp850(one) : qel::Utf16ToCp1252(one);
  const std::u16string back = codePage == 850 ? qel::Cp850ToUtf16(b) : qel::Cp1252ToUtf16(b);
  if (back != one) return false;
  out += b;
  return true;
}

std::uint32_t Resolve(std::uint32_t codePage) {
  if (codePage == kCodePageAnsi) return 1252;
  if (codePage == kCodePageOem) return 850;
  return codePage;
}

}  // namespace

FontType GetFontType(DeviceType type) {
  switch (GetDevicePlatform(type)) {
    case 1:
      return kFontTypeQo;
    case 2:
      return kFontTypeVy;
    case kDeviceRy:
      return kFontTypeRy;
    case kDeviceType256:
      return kFontType256;
    // Unknown platforms fall back to the Vy set, so callers always get a set that exists.
    default:
      return kFontTypeVy;
  }
}

bool UnicodeToDeviceText(std::u16string_view text, DeviceType type, FontPage page, std::string* bytes,
                         std::size_t* length) {
  std::u16string plain;
  plain.reserve(text.size());
  for (char16_t ch : text)
    if (ch != u'\r') plain += ch;
  std::string out;
  const std::uint16_t err = CGofUtils().UnicodeToString(plain, GetFontType(type), page, out, nullptr, '?');
  // Set even when the conversion fails: "ab", CR LF, "c" gives 4 bytes and a length of 5.
  if (length) *length = out.size() + 1;
  if (bytes) *bytes = std::move(out);
  return err == 0;
}

std::u16string DeviceTextToUnicode(DeviceType type, FontPage page, std::string_view bytes) {
  std::u16string decoded;
  CGofUtils().StringToUnicode(bytes, GetFontType(type), page, decoded, nullptr, u' ');
  std::u16string out;
  out.reserve(decoded.size());
  for (char16_t ch : decoded) {
    if (ch == u'\n') out += u'\r';
    out += ch;
  }
  return out;
}

bool ConvertDeviceTextBank(std::string_view ryBytes, int ryPage, std::string* bytes) {
  // Only the part before the first zero byte is text; the rest of a fixed-size buffer is ignored.
  const std::size_t end = ryBytes.find('\0');
  if (end != std::string_view::npos) ryBytes = ryBytes.substr(0, end);
  const CGofUtils utils;
  std::u16string text;
  // Page code 5 reads Ry page 3 and is looked up on page 0 of the target set; codes outside 3 to 5
  // read Ry page 0 and keep their number as the target page. The result of this first step is
  // dropped, so an undecodable byte becomes a blank without making the function return false.
  utils.StringToUnicode(ryBytes, kFontTypeRy, static_cast<FontPage>(IsRyOwnPage(ryPage) ? ryPage - 2 : 0),
                        text, nullptr, u' ');
  std::string out;
  const std::uint16_t err = utils.UnicodeToString(
      text, kFontType256, static_cast<FontPage>(IsRyOwnPage(ryPage) ? 0 : ryPage), out, nullptr, '?');
  if (bytes) *bytes = std::move(out);
  return err == 0;
}

std::size_t MultiByteToWideAlloc(const char* text, std::u16string* out, std::uint32_t codePage) {
  if (out) out->clear();
  if (!text) return 0;
  const std::string_view bytes(text);
  std::u16string wide;
  switch (Resolve(codePage)) {
    case 1252:
      wide = qel::Cp1252ToUtf16(bytes);
      break;
    case 850:
      wide = qel::Cp850ToUtf16(bytes);
      break;
    case kCodePageUtf8:
      wide = qel::Utf8ToUtf16(bytes);
      break;
    default:
      return 0;
  }
  const std::size_t written = wide.size() + 1;
  if (out) *out = std::move(wide);
  return written;
}

std::size_t WideToMultiByteAlloc(const char16_t* text, std::string* out, std::uint32_t codePage,
                                 const char* defaultChar) {
  if (out) out->clear();
  if (!text) return 0;
  std::u16string wide = Terminated(text);
  // After the CR is erased, i stands on the LF, where the search goes on. A CR without LF stays in
  // the text, unlike in UnicodeToDeviceText.
  for (std::size_t i = wide.find(u"\r\n"); i != std::u16string::npos; i = wide.find(u"\r\n", i))
    wide.erase(i, 1);
  const std::uint32_t cp = Resolve(codePage);
  std::string bytes;
  if (cp == kCodePageUtf8) {
    bytes = qel::Utf16ToUtf8(wide);  // every character has a UTF-8 form
  } else if (cp == 1252 || cp == 850) {
    const char stand = defaultChar && *defaultChar ? *defaultChar : '?';
    for (char16_t ch : wide)
      if (!EncodeUnit(ch, cp, bytes)) bytes += stand;
  } else {
    return 0;
  }
  const std::size_t written = bytes.size() + 1;
  if (out) *out = std::move(bytes);
  return written;
}
