#pragma once
// The document object model that the system reached through MSXML, as a thin layer on libxml2.
//
// A node handle (XmlNode) keeps its document alive, as the reference-counted DOM interface
// pointers did; handles are cheap to copy and compare. Nodes are never freed while
// their document lives: nodes replaced by SetText stay valid (detached) until then.
//
// What it keeps of MSXML:
// - parsing drops white-space-only text between elements (preserveWhiteSpace false);
// - LoadXml takes decoded text, so an encoding declaration inside it is ignored;
// - a parse error has a code, a line, a position in the line, a reason and the URL;
// - an "xml" processing instruction at the top of a document stands for the XML
//   declaration: a document is saved with a declaration only when it has one;
// - typed values of the namespace "urn:schemas-microsoft-com:datatypes": an element whose
//   data type (attribute dt:dt) is "bin.base64" holds bytes as base64 text;
// - names are compared case-sensitively, as MSXML does (the callers that compare ignoring
//   case do so themselves).
// What it adds, so that every document it writes is well-formed XML: element and attribute
// names must be XML names without a colon, and texts lose the characters that XML 1.0 cannot
// hold (controls other than TAB, LF and CR; U+FFFE; U+FFFF).
// Input is parsed without network access, without loading a DTD and without expanding
// entities; a document with a document type declaration is refused as a parse error
// (kXmlErrorDtdProhibited), so that no entity is ever declared; one with an element of more
// attributes than any of our formats has is refused before it is parsed
// (kXmlErrorTooManyAttributes).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace qel {

enum class XmlNodeType : int {
  kInvalid = 0,
  kElement = 1,
  kAttribute = 2,
  kText = 3,
  kCData = 4,
  kEntityReference = 5,
  kEntity = 6,
  kProcessingInstruction = 7,
  kComment = 8,
  kDocument = 9,
  kDocumentType = 10,
  kDocumentFragment = 11,
  kNotation = 12,
};

// HRESULT-style codes of DOM failures.
inline constexpr std::uint32_t kXmlEFail = 0x80004005u;
inline constexpr std::uint32_t kXmlEPointer = 0x80004003u;
inline constexpr std::uint32_t kXmlEOutOfMemory = 0x8007000Eu;
inline constexpr std::uint32_t kXmlEInvalidArg = 0x80070057u;
inline constexpr std::uint32_t kXmlEInsufficientBuffer = 0x8007007Au;
inline constexpr std::uint32_t kXmlEObjectNotFound = 0x800C0006u;  // a file to load is missing
// Parse error codes are libxml2's (xmlParserErrors), and this one of ours:
inline constexpr std::uint32_t kXmlErrorDtdProhibited = 0x0DD0u;
// An element with more attributes than any of our formats has (kXmlMaxAttributes), refused
// before the parser spends its time on it.
inline constexpr std::uint32_t kXmlErrorTooManyAttributes = 0x0DD1u;

inline constexpr char16_t kXmlDataTypesNamespace[] = u"urn:schemas-microsoft-com:datatypes";
inline constexpr char16_t kXmlBase64Type[] = u"bin.base64";

// What a COM error object would carry; code 0 means no error.
struct XmlDomError {
  std::uint32_t code = 0;
  std::u16string description;
  std::u16string source;
};

// The system's message text for a code, as FormatMessage gives it ("Unspecified error").
std::u16string XmlErrorMessageText(std::uint32_t code);

struct XmlParseError {
  std::uint32_t errorCode = 0;  // 0 when the document parsed
  std::int32_t line = 0;        // 1-based
  std::int32_t linePos = 0;     // 1-based
  std::u16string reason;
  std::u16string url;           // the path given to Load, empty for LoadXml
};

struct XmlAttribute {
  std::u16string name;  // qualified: "PART", "dt:dt", "xmlns:dt"
  std::u16string value;
};

class XmlDocument;
class XmlNodeList;

namespace detail {
struct XmlDocState;
}

class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const XmlNode& other) const { return Self() == other.Self(); }

  XmlNodeType Type() const;
  // nodeName: the qualified name of an element or attribute, the target of a processing
  // instruction, "#text", "#cdata-section", "#comment", "#document".
  std::u16string Name() const;
  // The text of the node and all its descendants.
  std::u16string Text() const;
  // The node's own markup (for a document: the whole document).
  std::u16string Xml() const;

  XmlNode FirstChild() const;
  XmlNode NextSibling() const;
  XmlNode Parent() const;
  XmlDocument OwnerDocument() const;

  // The attributes of an element in document order, namespace declarations first, as the
  // DOM's attribute list holds them. Empty for other nodes.
  std::vector<XmlAttribute> Attributes() const;
  // The attribute of exactly that (qualified) name; false when there is none.
  bool GetAttribute(std::u16string_view name, std::u16string& value) const;

  // Creates an element of that name in this node's document and appends it as the last
  // child (an element or the document, which takes only one).
  XmlNode AppendElement(std::u16string_view name, XmlDomError& err);
  // Appends an element, comment or processing instruction as the last child: moved when it
  // belongs to this document, else a deep copy is appended. Returns the appended node.
  XmlNode AppendChild(const XmlNode& child, XmlDomError& err);
  // Appends a processing instruction (target "xml": the XML declaration) to a document.
  XmlNode AppendProcessingInstruction(std::u16string_view target, std::u16string_view data,
                                      XmlDomError& err);
  // Appends a slot: an element that stands for a subtree made only while the document is
  // written (ToUtf8, Save, Xml). The supplier then gives the node to write in its place,
  // usually the element of a document of its own that goes again once written, or none for
  // nothing there. So a large document never holds all its parts at once; what is written
  // is what appending the supplied nodes would have given.
  XmlNode AppendSlot(std::function<XmlNode()> supplier, XmlDomError& err);
  // Sets (or replaces) an attribute without a namespace.
  bool SetAttribute(std::u16string_view name, std::u16string_view value, XmlDomError& err);
  // Replaces the content of an element by this text (of a text, comment or CDATA node:
  // its text).
  bool SetText(std::u16string_view text, XmlDomError& err);

  // MSXML typed values: the element's data type ("" when it has none).
  std::u16string DataType() const;
  bool SetDataType(std::u16string_view type, XmlDomError& err);
  // Sets the bytes of a "bin.base64" element.
  bool SetTypedBytes(const std::uint8_t* bytes, std::size_t length, XmlDomError& err);
  // The bytes of a "bin.base64" element. False with err.code 0 when the node holds no bytes
  // (no element, or another data type); false with err set when the content is not base64.
  bool TypedBytes(std::vector<std::uint8_t>& out, XmlDomError& err) const;

  // The query "//name" from this node: every element of that qualified name anywhere in the
  // node's document, in document order ("*": every element). err for a name that is no query.
  bool SelectAll(std::u16string_view name, XmlNodeList& out, XmlDomError& err) const;

  _xmlNode* Raw() const { return Self(); }

 protected:
  XmlNode(std::shared_ptr<detail::XmlDocState> doc, _xmlNode* node)
      : doc_(std::move(doc)), node_(node) {}
  XmlNode Wrap(_xmlNode* node) const { return node ? XmlNode(doc_, node) : XmlNode(); }
  // The node itself; for a handle to a document, the document's current tree (a load
  // replaces it, and every handle to the document sees the new one).
  _xmlNode* Self() const;

  std::shared_ptr<detail::XmlDocState> doc_;
  _xmlNode* node_ = nullptr;

  friend class XmlDocument;
};

class XmlNodeList {
 public:
  XmlNodeList() = default;  // no list
  explicit operator bool() const { return valid_; }
  std::int32_t Length() const { return static_cast<std::int32_t>(items_.size()); }
  XmlNode Item(std::int32_t index) const {
    return index >= 0 && index < Length() ? items_[static_cast<std::size_t>(index)] : XmlNode();
  }
  std::vector<XmlNode>::const_iterator begin() const { return items_.begin(); }
  std::vector<XmlNode>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<XmlNode> items_;
  bool valid_ = false;
  friend class XmlNode;
};

class XmlDocument : public XmlNode {
 public:
  XmlDocument() = default;  // no document
  // A new empty document; no document when there is no memory for one.
  static XmlDocument Create();

  // Replaces the content by the parsed text (MSXML loadXML). False with ParseError set when
  // it does not parse; the document is then empty.
  bool LoadXml(std::u16string_view text);
  // The same for a file (MSXML load); a missing file is a parse error with the code
  // kXmlEObjectNotFound.
  bool Load(const std::string& path);
  // The same for the bytes of a file read already (url: where they came from).
  bool LoadBytes(const std::string& bytes, const std::string& url);
  const XmlParseError& ParseError() const;

  XmlNode DocumentElement() const;

  // The document as UTF-8 bytes, indented, with an XML declaration when the document has an
  // "xml" processing instruction.
  std::string ToUtf8() const;
  // Writes ToUtf8 to the file, whole or not at all.
  bool Save(const std::string& path, XmlDomError& err) const;

 private:
  explicit XmlDocument(std::shared_ptr<detail::XmlDocState> state);
  bool Parse(const std::string& utf8, const std::string& url, bool decoded);
  friend class XmlNode;
};

}  // namespace qel
