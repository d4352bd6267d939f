#pragma once
// CXmlWrapper: the base of every XML reader and writer of the system, on the
// DOM of foundation/XmlDom.h. It owns no document; it gives derived classes a fixed set of
// node operations, the shape every document shares (an "xml" processing instruction and the
// root element "dataroot"), byte content as "DATA" chunks of at most 256 bytes in base64
// with the attributes "PART" and "SIZE", the hexadecimal form of byte attributes, and how
// DOM and parse errors are shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/XmlDom.h"

namespace qel {

// ---- How the wrapper tells the user: through qelcore's message interface
// (foundation/Message.h), always with an OK button.
enum class XmlMessageIcon { kNone, kError, kExclamation };

struct XmlMessage {
  std::u16string text;
  std::u16string caption;
  XmlMessageIcon icon = XmlMessageIcon::kNone;
};

// The message-box flags of an icon (MB_OK with MB_ICONERROR, MB_ICONWARNING or none).
std::uint32_t XmlMessageFlags(XmlMessageIcon icon);
void ShowXmlMessage(const XmlMessage& message);
// A DOM failure in the form "Message:\t\t%s\nDesc:\t\t%s\nSource:\t\t%s" (the
// system's text for the code, the error's description and source), no icon, the failing
// operation's name as caption. Derived classes show their own failures with it.
void ShowXmlDomError(std::u16string_view caption, const XmlDomError& err);

// The size of one "DATA" chunk.
inline constexpr std::uint32_t kXmlDataChunkSize = 256;

class CXmlWrapper {
 public:
  CXmlWrapper() = default;
  virtual ~CXmlWrapper() = default;

  // False for an empty path, a path whose status cannot be read and a folder.
  virtual bool FileExists(std::u16string_view path);
  // Loads the text into a new document and returns GetNodeList(document, elementName). A
  // text that does not parse is shown (CheckDocError) and gives no list; count is then
  // untouched.
  virtual XmlNodeList GetNode(std::u16string_view xmlText, std::u16string_view elementName,
                              std::int32_t& count);
  // The query "//elementName" from the node: every element of that name anywhere in the
  // node's document, in document order, names compared case-sensitively; count is set to
  // its length. No node: no list, count untouched.
  virtual XmlNodeList GetNodeList(XmlNode node, std::u16string_view elementName,
                                  std::int32_t& count);
  // The document's parse error code, shown through ShowParseError when it is not 0;
  // kXmlEFail for no document.
  virtual std::uint32_t CheckDocError(XmlDocument document);
  // A new document loaded from the file; none when it cannot be made or does not parse (the
  // parse error shown through CheckDocError).
  XmlDocument LoadDocument(std::u16string_view path);
  // "Error processing XML file: '%s'\nError on line %d, position %d\nError (0x%x): %s",
  // caption "Parse Error", error icon. Nothing for no object. Returns 0.
  virtual int ShowParseError(const XmlParseError* parseError);
  // printf-style progress trace (at most 1023 bytes) to standard output.
  virtual void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends the processing instruction "xml" and the element "dataroot"; returns the root.
  virtual XmlNode CreateDataRoot(XmlDocument document);
  virtual std::u16string GetNodeName(XmlNode node);
  virtual std::u16string GetText(XmlNode node);
  // The bytes of a "bin.base64" element in a new buffer of size bytes; no buffer (size
  // untouched) for any other node.
  virtual std::unique_ptr<std::uint8_t[]> GetData(XmlNode node, std::uint32_t& size);
  virtual XmlNode AddElement(XmlNode parent, std::u16string_view name);
  // Base64 form: no bytes, no element; a length of 0 gives an element with empty content.
  virtual XmlNode AddChildElement(XmlNode parent, std::u16string_view name,
                                  const std::uint8_t* bytes, std::uint32_t length);
  virtual XmlNode AddChildElement(XmlNode parent, std::u16string_view name, std::uint32_t number);
  virtual XmlNode AddChildElement(XmlNode parent, std::u16string_view name,
                                  std::u16string_view text);
  // One "DATA" child per chunk of at most 256 bytes, with "PART" (0, 1, ...) and "SIZE".
  virtual void AddSplittedData(XmlNode parent, const std::uint8_t* bytes, std::uint32_t length);
  virtual void AddAttribute(XmlNode element, std::u16string_view name, std::uint32_t number);
  // Drops every character below 0x20 except TAB, LF and CR; replaces an existing attribute.
  virtual void AddAttribute(XmlNode element, std::u16string_view name, std::u16string_view text);
  // Two upper-case hexadecimal digits per byte; a length of 0 takes the bytes as a
  // zero-terminated 8-bit text; no bytes give an empty value.
  virtual void AddHexAttribute(XmlNode element, std::u16string_view name,
                               const std::uint8_t* bytes, std::uint32_t length);
  // The reverse of the hexadecimal form into a new zeroed buffer of length + 2 bytes:
  // pairs of digits (either case), a last single digit alone, a pair that does not begin
  // with a digit gives 0. Sets buffer and count and returns count.
  virtual std::uint32_t HexToData(std::u16string_view hexText,
                                  std::unique_ptr<std::uint8_t[]>& buffer, std::uint32_t& count);
  // Joins the "DATA" children (names compared ignoring case, grandchildren never) in
  // document order into the buffer; returns the bytes copied and sets partCount. Never
  // writes past capacity: when the chunks hold more, it copies what fits, stops there,
  // counts that chunk and shows the truncation (caption "CXmlWrapper::GetSplittedData()").
  // expectedParts steers nothing. No buffer or no parent: 0, partCount untouched.
  virtual std::uint32_t GetSplittedData(XmlNode parent, std::uint8_t* buffer,
                                        std::uint32_t capacity, std::uint32_t expectedParts,
                                        std::uint32_t& partCount);
  // "PART" and "SIZE" (ignoring case) as unsigned decimal numbers; a missing one leaves its
  // output untouched. Returns the number of the element's attributes (namespace
  // declarations included, as the DOM lists them).
  virtual std::uint32_t GetAttrData(XmlNode element, std::uint32_t& part, std::uint32_t& size);
};

}  // namespace qel
