/*
 * Builds, queries and reads XML documents through the DOM layer and turns failures into message
 * boxes and empty results. Writing starts at CreateDataRoot, whose returned root takes the
 * elements and attributes; reading starts from text or a file, and a parse failure goes through
 * CheckDocError to ShowParseError. Byte content leaves through AddSplittedData and comes back
 * through GetSplittedData, each chunk encoded and decoded on its own. No state is kept between
 * calls beyond the node handles passed around, and the adding methods quietly ignore an empty
 * handle, so a failed step can be followed by further calls.
 */
#include "foundation/XmlWrapper.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/stat.h>

#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"

namespace qel {

namespace {

void ShowAppMessage(std::u16string text) {
  ShowXmlMessage({std::move(text), std::u16string(kAppCaption), XmlMessageIcon::kExclamation});
}

// Folds only a to z by subtracting 32 ('d', 100, becomes 'D', 68); other letters, accented ones
// included, must match exactly. That is enough for the fixed ASCII names "DATA", "PART" and
// "SIZE".
bool EqualsNoCaseAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i] >= u'a' && a[i] <= u'z' ? a[i] - 32 : a[i];
    char16_t y = b[i] >= u'a' && b[i] <= u'z' ? b[i] - 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

std::u16string Decimal(std::uint32_t number) {
  // The largest value, 4294967295, takes ten digits and a terminator, so it fits.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", number);
  return Utf8ToUtf16(buf);
}

}  // namespace

std::uint32_t XmlMessageFlags(XmlMessageIcon icon) {
  switch (icon) {
    case XmlMessageIcon::kError: return MB_OK | MB_ICONERROR;
    case XmlMessageIcon::kExclamation: return MB_OK | MB_ICONWARNING;
    case XmlMessageIcon::kNone: break;
  }
  // Reached for kNone, and for a value outside the enumeration, so the box still gets its OK
  // button.
  return MB_OK;
}

void ShowXmlMessage(const XmlMessage& message) {
  QelMessageBox(message.text, message.caption, XmlMessageFlags(message.icon));
}

void ShowXmlDomError(std::u16string_view caption, const XmlDomError& err) {
  std::u16string text = u"Message:\t\t" + XmlErrorMessageText(err.code) + u"\nDesc:\t\t" +
                        err.description + u"\nSource:\t\t" + err.source;
  ShowXmlMessage({std::move(text), std::u16string(caption), XmlMessageIcon::kNone});
}

bool CXmlWrapper::FileExists(std::u16string_view path) {
  if (path.empty()) return false;
  struct stat st {};
  // stat follows symbolic links, so a link to a folder counts as a folder and gives false.
  if (::stat(Utf16ToUtf8(path).c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode);
}

XmlNodeList CXmlWrapper::GetNode(std::u16string_view xmlText, std::u16string_view elementName,
                                 std::int32_t& count) {
  try {
    XmlDocument document = XmlDocument::Create();
    if (!document) return {};
    if (!document.LoadXml(xmlText)) {
      CheckDocError(document);
      return {};
    }
    // The document handle is local, but the nodes in the returned list share ownership of the
    // document, so they stay usable after this method ends.
    return GetNodeList(document, elementName, count);
  } catch (...) {
    ShowAppMessage(u"catch(...) CXmlWrapper::GetNode()\n");
    return {};
  }
}

XmlNodeList CXmlWrapper::GetNodeList(XmlNode node, std::u16string_view elementName,
                                     std::int32_t& count) {
  try {
    if (!node) return {};
    XmlNodeList list;
    XmlDomError err;
    if (!node.SelectAll(elementName, list, err)) {
      ShowXmlDomError(u"CXmlWrapper::GetNodeList()", err);
      return {};
    }
    // Set only once the query has succeeded; on the failing paths the caller's count keeps its old
    // value, so it means something only together with a valid list.
    count = list.Length();
    return list;
  } catch (...) {
    ShowAppMessage(u"catch(...) CXmlWrapper::GetNodeList()\n");
    return {};
  }
}

// Unlike the neighbouring methods this one catches nothing: an exception, such as one for lack of
// memory, reaches the caller.
XmlDocument CXmlWrapper::LoadDocument(std::u16string_view path) {
  XmlDocument document = XmlDocument::Create();
  if (!document) return {};
  if (!document.Load(Utf16ToUtf8(path))) {
    CheckDocError(document);
    return {};
  }
  return document;
}

std::uint32_t CXmlWrapper::CheckDocError(XmlDocument document) {
  if (!document) return kXmlEFail;
  const XmlParseError& pe = document.ParseError();
  if (pe.errorCode != 0) ShowParseError(&pe);
  return pe.errorCode;
}

int CXmlWrapper::ShowParseError(const XmlParseError* parseError) {
  if (!parseError) return 0;
  try {
    // Only the numbers go through this buffer: the fixed text with two 11-character integers and
    // eight hexadecimal digits needs 71 bytes at most. The URL and the reason are joined as
    // strings, so their length is not limited here and a percent sign in them is harmless.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "'\nError on line %d, position %d\nError (0x%x): ",
                  parseError->line, parseError->linePos, parseError->errorCode);
    std::u16string text = u"Error processing XML file: '" + parseError->url +
                          Utf8ToUtf16(numbers) + parseError->reason;
    ShowXmlMessage({std::move(text), u"Parse Error", XmlMessageIcon::kError});
  } catch (...) {
  }
  return 0;
}

void CXmlWrapper::Trace(const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  // Longer output is cut to fit and still terminated; flushing afterwards makes each progress line
  // appear at once, even when standard output is buffered.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  std::fputs(buf, stdout);
  std::fflush(stdout);
}

XmlNode CXmlWrapper::CreateDataRoot(XmlDocument document) {
  try {
    if (!document) return {};
    XmlDomError err;
    XmlNode root;
    // The processing instruction must come first, because it stands for the XML declaration, which
    // has to precede the root. If appending it fails, no root is tried and err still describes
    // that failure, so the one check below reports either step.
    if (document.AppendProcessingInstruction(u"xml", u"", err))
      root = document.AppendElement(u"dataroot", err);
    if (!root) ShowXmlDomError(u"CXmlWrapper::CreateDataRoot()", err);
    return root;
  } catch (...) {
    return {};
  }
}

std::u16string CXmlWrapper::GetNodeName(XmlNode node) {
  try {
    return node.Name();
  } catch (...) {
    return {};
  }
}

std::u16string CXmlWrapper::GetText(XmlNode node) {
  try {
    return node.Text();
  } catch (...) {
    return {};
  }
}

std::unique_ptr<std::uint8_t[]> CXmlWrapper::GetData(XmlNode node, std::uint32_t& size) {
  try {
    std::vector<std::uint8_t> bytes;
    XmlDomError err;
    if (!node.TypedBytes(bytes, err)) {
      // Code 0 means the node simply holds no bytes, which is no failure and stays silent; only
      // content that cannot be decoded is shown.
      if (err.code != 0) ShowXmlDomError(u"CXmlWrapper::GetData()", err);
      return nullptr;
    }
    // Empty content still gives a buffer, of one byte, with size 0, so callers can tell it from
    // the null that means no data.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[bytes.empty() ? 1 : bytes.size()]);
    if (!buffer) return nullptr;
    if (!bytes.empty()) std::memcpy(buffer.get(), bytes.data(), bytes.size());
    size = static_cast<std::uint32_t>(bytes.size());
    return buffer;
  } catch (...) {
    return nullptr;
  }
}

XmlNode CXmlWrapper::AddElement(XmlNode parent, std::u16string_view name) {
  try {
    if (!parent) return {};
    XmlDomError err;
    XmlNode element = parent.AppendElement(name, err);
    if (!element) ShowXmlDomError(u"CXmlWrapper::AddElement(" + std::u16string(name) + u")", err);
    return element;
  } catch (...) {
    return {};
  }
}

XmlNode CXmlWrapper::AddChildElement(XmlNode parent, std::u16string_view name,
                                     const std::uint8_t* bytes, std::uint32_t length) {
  try {
    if (!bytes) return {};
    XmlNode element = AddElement(parent, name);
    if (!element) return {};
    XmlDomError err;
    // The data type goes first, since typed bytes can only be set on an element already marked
    // "bin.base64"; the || skips the second step when the first fails, leaving err with the first
    // failure.
    if (!element.SetDataType(kXmlBase64Type, err) || !element.SetTypedBytes(bytes, length, err)) {
      ShowXmlDomError(u"CXmlWrapper::AddChildElement()", err);
      return {};
    }
    return element;
  } catch (...) {
    return {};
  }
}

XmlNode CXmlWrapper::AddChildElement(XmlNode parent, std::u16string_view name,
                                     std::uint32_t number) {
  // The temporary string lives until the call returns, so the view into it stays valid throughout.
  return AddChildElement(parent, name, std::u16string_view(Decimal(number)));
}

XmlNode CXmlWrapper::AddChildElement(XmlNode parent, std::u16string_view name,
                                     std::u16string_view text) {
  try {
    XmlNode element = AddElement(parent, name);
    if (!element) return {};
    XmlDomError err;
    if (!element.SetText(text, err)) {
      ShowXmlDomError(u"CXmlWrapper::AddChildElement()", err);
      return {};
    }
    return element;
  } catch (...) {
    return {};
  }
}

// Walks the bytes in steps of kXmlDataChunkSize: 600 bytes give parts 0, 1 and 2 with sizes 256,
// 256 and 88. An exact multiple gets no empty last part, and a length of 0 adds nothing.
void CXmlWrapper::AddSplittedData(XmlNode parent, const std::uint8_t* bytes, std::uint32_t length) {
  if (!parent || !bytes) return;
  // Each step shows its own DOM failures and swallows other exceptions, so the loop always
  // goes on; a class-library exception of this loop has no counterpart here.
  try {
    std::uint32_t remaining = length;
    const std::uint8_t* position = bytes;
    for (std::uint32_t part = 0; remaining > 0; ++part) {
      std::uint32_t chunk = remaining >= kXmlDataChunkSize ? kXmlDataChunkSize : remaining;
      remaining -= chunk;
      XmlNode data = AddChildElement(parent, u"DATA", position, chunk);
      // When the element could not be made, data is empty and both attribute calls return without
      // effect; the part number still advances, so later chunks keep their true index.
      AddAttribute(data, u"PART", part);
      AddAttribute(data, u"SIZE", chunk);
      position += chunk;
    }
  } catch (...) {
  }
}

void CXmlWrapper::AddAttribute(XmlNode element, std::u16string_view name, std::uint32_t number) {
  AddAttribute(element, name, std::u16string_view(Decimal(number)));
}

void CXmlWrapper::AddAttribute(XmlNode element, std::u16string_view name, std::u16string_view text) {
  try {
    if (!element) return;
    std::u16string copy;
    copy.reserve(text.size());
    for (char16_t c : text) {
      // Works on UTF-16 code units; surrogates lie above 0x20, so characters outside the basic
      // plane pass intact.
      if (c >= 0x20 || c == 9 || c == 10 || c == 13) copy += c;
    }
    XmlDomError err;
    if (!element.SetAttribute(name, copy, err)) ShowXmlDomError(u"CXmlWrapper::AddAttribute()", err);
  } catch (...) {
  }
}

void CXmlWrapper::AddHexAttribute(XmlNode element, std::u16string_view name,
                                  const std::uint8_t* bytes, std::uint32_t length) {
  if (!bytes) {
    AddAttribute(element, name, std::u16string_view());
    return;
  }
  // A length of 0 therefore requires a zero-terminated buffer; genuinely empty data has to be
  // passed as a null pointer or as an empty text.
  if (length == 0) length = static_cast<std::uint32_t>(std::strlen(reinterpret_cast<const char*>(bytes)));
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string hex;
  hex.reserve(std::size_t{length} * 2);
  // High half first: the byte 0x3A becomes "3A", the order HexToData expects.
  for (std::uint32_t i = 0; i < length; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  AddAttribute(element, name, std::u16string_view(hex));
}

// Always steps two characters, valid or not, so the count is half the text length rounded up.
// "1A7g" gives 0x1A and 7, "g7" gives 0, and "ABC" gives 0xAB and 0x0C. The outputs are assigned
// only at the end, so a failed allocation, which is not caught here, leaves them unchanged.
std::uint32_t CXmlWrapper::HexToData(std::u16string_view hexText,
                                     std::unique_ptr<std::uint8_t[]>& buffer, std::uint32_t& count) {
  auto digit = [](char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  // The spare zeroed bytes mean that at least one zero follows the decoded data, so decoded 8-bit
  // text can be read as a terminated string.
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[hexText.size() + 2]());
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < hexText.size(); i += 2) {
    int hi = digit(hexText[i]);
    int value = 0;
    if (hi >= 0) {
      int lo = i + 1 < hexText.size() ? digit(hexText[i + 1]) : -1;
      value = lo >= 0 ? hi * 16 + lo : hi;  // a pair read as far as its digits go
    }
    out[n++] = static_cast<std::uint8_t>(value);
  }
  buffer = std::move(out);
  count = n;
  return n;
}

// Chunks are joined in the order they stand in the document; PART does not sort them and SIZE does
// not limit them. With a capacity of 300 and two chunks of 256 bytes, the first is copied whole,
// the second gives its first 44 bytes, the result is 300, partCount is 2 and the message names
// part 1.
std::uint32_t CXmlWrapper::GetSplittedData(XmlNode parent, std::uint8_t* buffer,
                                           std::uint32_t capacity, std::uint32_t expectedParts,
                                           std::uint32_t& partCount) {
  (void)expectedParts;  // steers nothing
  if (!buffer || !parent) return 0;
  partCount = 0;
  std::uint32_t offset = 0;
  try {
    for (XmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
      if (child.Type() != XmlNodeType::kElement || !EqualsNoCaseAscii(child.Name(), u"DATA"))
        continue;
      std::uint32_t part = 0, size = 0;
      GetAttrData(child, part, size);  // read, but they steer nothing
      std::uint32_t length = 0;
      std::unique_ptr<std::uint8_t[]> bytes = GetData(child, length);
      // Counted before the check for bytes, so a DATA element whose content cannot be decoded is
      // included in partCount but adds nothing to the buffer.
      ++partCount;
      if (!bytes) continue;
      // offset never exceeds capacity, because each copy is limited to room; the unsigned
      // subtraction thus cannot wrap. A chunk that fills the room exactly is not a truncation.
      std::uint32_t room = capacity - offset;
      if (length > room) {
        if (room > 0) std::memcpy(buffer + offset, bytes.get(), room);
        offset += room;
        XmlDomError err{kXmlEInsufficientBuffer,
                        u"The DATA chunks hold more than the " + Decimal(capacity) +
                            u" bytes reserved for them; reading stopped in part " +
                            Decimal(partCount - 1) + u" and the rest is left out.",
                        u"CXmlWrapper"};
        ShowXmlDomError(u"CXmlWrapper::GetSplittedData()", err);
        break;
      }
      if (length > 0) std::memcpy(buffer + offset, bytes.get(), length);
      offset += length;
    }
  } catch (...) {
  }
  // After an exception this is still the number of bytes already copied.
  return offset;
}

// Callers should initialise both outputs, as GetSplittedData does with 0. Names that differ only
// in case can occur together on one element; the last in document order then wins.
std::uint32_t CXmlWrapper::GetAttrData(XmlNode element, std::uint32_t& part, std::uint32_t& size) {
  try {
    std::vector<XmlAttribute> attributes = element.Attributes();
    for (const XmlAttribute& a : attributes) {
      if (EqualsNoCaseAscii(a.name, u"PART")) {
        part = ParseUnsigned32(a.value);
      } else if (EqualsNoCaseAscii(a.name, u"SIZE")) {
        size = ParseUnsigned32(a.value);
      }
    }
    return static_cast<std::uint32_t>(attributes.size());
  } catch (...) {
    return 0;
  }
}

}  // namespace qel
