#include "foundation/XmlDom.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <mutex>

#include "foundation/TextConv.h"
#include "foundation/XmlAttributeCount.h"
#include "foundation/XmlBase64.h"
#include "platform/File.h"

namespace qel {

namespace detail {

struct XmlDocState {
  xmlDocPtr doc = nullptr;
  XmlParseError parseError;
  // Trees that left the document (replaced content, earlier loads); freed with the state,
  // so that handles to their nodes stay valid.
  std::vector<xmlNodePtr> detached;
  std::vector<xmlDocPtr> retired;
  // The slots' stand-in elements, named kSlotName and a number: their index here.
  struct Slot {
    xmlNodePtr element;
    std::function<XmlNode()> supplier;
  };
  std::vector<Slot> slots;

  ~XmlDocState() {
    for (xmlNodePtr n : detached) xmlFreeNode(n);
    for (xmlDocPtr d : retired) xmlFreeDoc(d);
    if (doc) xmlFreeDoc(doc);
  }
};

}  // namespace detail

namespace {

constexpr char16_t kSource[] = u"libxml2";

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

std::u16string FromXml(const xmlChar* s) {
  return s ? Utf8ToUtf16(reinterpret_cast<const char*>(s)) : std::u16string();
}

// Takes a string that libxml2 allocated.
std::u16string TakeXml(xmlChar* s) {
  std::u16string out = FromXml(s);
  if (s) xmlFree(s);
  return out;
}

bool SetError(XmlDomError& err, std::uint32_t code, std::u16string description) {
  err.code = code;
  err.description = std::move(description);
  err.source = kSource;
  return false;
}

bool IsXmlChar(char16_t c) {
  return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == 0x09 || c == 0x0A || c == 0x0D;
}

// The text as UTF-8 without the characters that XML 1.0 cannot hold.
std::string XmlText(std::u16string_view text) {
  std::u16string clean;
  clean.reserve(text.size());
  for (char16_t c : text) {
    if (IsXmlChar(c)) clean += c;
  }
  return Utf16ToUtf8(clean);
}

// Element and attribute names: XML names without a colon.
bool CheckName(std::u16string_view name, XmlDomError& err, std::string& utf8) {
  utf8 = Utf16ToUtf8(name);
  if (!name.empty() && xmlValidateNCName(X(utf8), 0) == 0) return true;
  return SetError(err, kXmlEFail, u"'" + std::u16string(name) + u"' is not a valid XML name.");
}

std::u16string QualifiedName(const xmlChar* name, const xmlNs* ns) {
  std::u16string out;
  if (ns && ns->prefix) out = FromXml(ns->prefix) + u":";
  return out + FromXml(name);
}

void EnsureParserReady() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// Collects the first error that libxml2 reports while one document is parsed.
struct ParseCapture {
  XmlParseError error;
  bool failed = false;

  void Set(std::uint32_t code, int line, int pos, std::u16string reason) {
    if (failed) return;
    failed = true;
    error.errorCode = code;
    error.line = line;
    error.linePos = pos;
    error.reason = std::move(reason);
  }
};

// The capture of the parse running on this thread.
thread_local ParseCapture* t_capture = nullptr;

void OnParseError(void* user, xmlErrorPtr e) {
  if (!e || e->level < XML_ERR_ERROR) return;  // warnings do not fail a document
  std::string msg = e->message ? e->message : "";
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  static_cast<ParseCapture*>(user)->Set(static_cast<std::uint32_t>(e->code), e->line, e->int2,
                                        Utf8ToUtf16(msg));
}

// A document type declaration stops the parser before its internal subset is read, so no
// entity is ever declared, loaded or expanded.
void RefuseDocType(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  ParseCapture* capture = t_capture;
  if (!capture) return;
  int line = ctxt->input ? ctxt->input->line : 0;
  int col = ctxt->input ? ctxt->input->col : 0;
  capture->Set(kXmlErrorDtdProhibited, line, col,
               u"A document type declaration (DTD) is not allowed in this document.");
  xmlStopParser(ctxt);
}

bool IsXmlDeclarationPi(const xmlNode* n) {
  return n->type == XML_PI_NODE && n->name && xmlStrcasecmp(n->name, BAD_CAST "xml") == 0;
}

// Serialises a node (a document: its top-level nodes after an XML declaration when it has
// an "xml" processing instruction).
std::string Serialise(xmlNodePtr node, bool format) {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (!buffer) return {};
  std::string out;
  if (node->type == XML_DOCUMENT_NODE) {
    bool declared = false;
    for (xmlNodePtr c = node->children; c; c = c->next) declared = declared || IsXmlDeclarationPi(c);
    if (declared) out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", format ? XML_SAVE_FORMAT : 0);
    if (save) {
      for (xmlNodePtr c = node->children; c; c = c->next) {
        if (IsXmlDeclarationPi(c)) continue;
        xmlSaveTree(save, c);
        xmlSaveFlush(save);
        xmlBufferAdd(buffer, BAD_CAST "\n", 1);
      }
      xmlSaveClose(save);
    }
  } else {
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", format ? XML_SAVE_FORMAT : 0);
    if (save) {
      xmlSaveTree(save, node);
      xmlSaveClose(save);
    }
  }
  out.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
             static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return out;
}

constexpr char kSlotName[] = "qel-slot-";

// What libxml2's indented writer puts before an element at this depth.
constexpr int kIndentWidth = 2, kIndentDepths = 30;

// Whether the indented writer indents the node's element: it stops indenting inside an
// element with text among its children.
bool Indented(const xmlNode* node) {
  for (const xmlNode* p = node->parent; p && p->type == XML_ELEMENT_NODE; p = p->parent)
    for (const xmlNode* c = p->children; c; c = c->next)
      if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ENTITY_REF_NODE) return false;
  return true;
}

int Depth(const xmlNode* node) {
  int depth = 0;
  for (const xmlNode* p = node->parent; p && p->type == XML_ELEMENT_NODE; p = p->parent) ++depth;
  return depth;
}

bool OnlyChild(const xmlNode* node) { return !node->prev && !node->next; }

// The supplied node as the writer would write it appended where the slot stands: copied into a
// document of its own as appending copies it, written at the slot's depth.
std::string SlotText(const XmlNode& supplied, int depth, bool indented) {
  std::string out;
  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  if (!doc) return out;
  doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
  xmlNodePtr copy = xmlDocCopyNode(supplied.Raw(), doc, 1);
  xmlBufferPtr buffer = copy ? xmlBufferCreate() : nullptr;
  if (buffer) {
    xmlOutputBufferPtr writer = xmlOutputBufferCreateBuffer(buffer, xmlFindCharEncodingHandler("UTF-8"));
    if (writer) {
      xmlNodeDumpOutput(writer, doc, copy, depth, indented ? 1 : 0, "UTF-8");
      xmlOutputBufferClose(writer);
      out.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)), static_cast<std::size_t>(xmlBufferLength(buffer)));
    }
    xmlBufferFree(buffer);
  }
  if (copy) xmlFreeNode(copy);
  xmlFreeDoc(doc);
  return out;
}

bool IsAncestorOrSelf(const xmlNode* candidate, const xmlNode* node) {
  for (; node; node = node->parent) {
    if (node == candidate) return true;
  }
  return false;
}

}  // namespace

std::u16string XmlErrorMessageText(std::uint32_t code) {
  switch (code) {
    case 0: return u"The operation completed successfully.";
    case kXmlEFail: return u"Unspecified error";
    case kXmlEPointer: return u"Invalid pointer";
    case kXmlEOutOfMemory: return u"Not enough memory resources are available to complete this operation.";
    case kXmlEInvalidArg: return u"The parameter is incorrect.";
    case kXmlEInsufficientBuffer: return u"The data area passed to a system call is too small.";
    case kXmlEObjectNotFound: return u"The system cannot locate the object specified.";
    default: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "Unknown error 0x%08X", code);
      return Utf8ToUtf16(buf);
    }
  }
}

namespace detail {

// Puts the supplied nodes in place of the slots for good (or takes the slots away).
void MaterialiseSlots(XmlDocState& state) {
  std::vector<XmlDocState::Slot> slots;
  slots.swap(state.slots);
  for (XmlDocState::Slot& slot : slots) {
    xmlNodePtr at = slot.element;
    if (const XmlNode supplied = slot.supplier ? slot.supplier() : XmlNode(); supplied && supplied.Raw()) {
      if (xmlNodePtr copy = xmlDocCopyNode(supplied.Raw(), at->doc, 1)) xmlAddNextSibling(at, copy);
    }
    xmlUnlinkNode(at);
    state.detached.push_back(at);
  }
}

// The document written with its slots filled: the slots' stand-ins are written as they stand,
// then each is replaced by its node's text. A stand-in that is its parent's only child, or a
// stand-in's name found elsewhere in the text (a comment may hold anything), would not give
// what appending gives: then the slots are filled in the tree first.
void SerialiseWithSlots(XmlDocState& state, xmlNodePtr document, const std::function<bool(std::string_view)>& sink) {
  for (const XmlDocState::Slot& slot : state.slots)
    if (OnlyChild(slot.element)) {
      MaterialiseSlots(state);
      sink(Serialise(document, true));
      return;
    }
  const std::string text = Serialise(document, true);
  struct Found {
    std::size_t at, length;
    std::size_t slot;
  };
  std::vector<Found> found;
  for (std::size_t at = text.find(std::string("<") + kSlotName); at != std::string::npos;
       at = text.find(std::string("<") + kSlotName, at + 1)) {
    const std::size_t digits = at + 1 + std::strlen(kSlotName);
    std::size_t end = digits, index = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - digits < 9) index = index * 10 + (text[end++] - '0');
    if (end == digits || text.compare(end, 2, "/>") != 0 || index >= state.slots.size() ||
        (!found.empty() && found.back().slot >= index)) {
      found.clear();
      break;
    }
    found.push_back({at, end + 2 - at, index});
  }
  if (found.size() != state.slots.size()) {
    MaterialiseSlots(state);
    sink(Serialise(document, true));
    return;
  }
  // Each slot's text goes out as soon as it is made, so that only one is held at a time.
  std::size_t from = 0;
  const auto out = [&](std::string_view piece) { return sink(piece); };
  for (const Found& f : found) {
    const XmlDocState::Slot& slot = state.slots[f.slot];
    const bool indented = Indented(slot.element);
    const int depth = Depth(slot.element);
    const XmlNode supplied = slot.supplier ? slot.supplier() : XmlNode();
    const std::string_view all(text);
    if (supplied && supplied.Raw()) {
      if (!out(all.substr(from, f.at - from)) || !out(SlotText(supplied, depth, indented))) return;
      from = f.at + f.length;
    } else {
      // Nothing there: neither the stand-in nor the indentation and line end around it.
      const std::size_t indent = indented ? static_cast<std::size_t>(kIndentWidth * std::min(depth, kIndentDepths)) : 0;
      if (!out(all.substr(from, f.at - indent - from))) return;
      from = f.at + f.length + (indented ? 1 : 0);
    }
  }
  out(std::string_view(text).substr(from));
}

}  // namespace detail

// ---------------------------------------------------------------- XmlNode: reading

xmlNodePtr XmlNode::Self() const {
  if (node_ && node_->type == XML_DOCUMENT_NODE && doc_)
    return reinterpret_cast<xmlNodePtr>(doc_->doc);
  return node_;
}

XmlNodeType XmlNode::Type() const {
  if (!Self()) return XmlNodeType::kInvalid;
  switch (Self()->type) {
    case XML_ELEMENT_NODE: return XmlNodeType::kElement;
    case XML_ATTRIBUTE_NODE: return XmlNodeType::kAttribute;
    case XML_TEXT_NODE: return XmlNodeType::kText;
    case XML_CDATA_SECTION_NODE: return XmlNodeType::kCData;
    case XML_ENTITY_REF_NODE: return XmlNodeType::kEntityReference;
    case XML_ENTITY_NODE: return XmlNodeType::kEntity;
    case XML_PI_NODE: return XmlNodeType::kProcessingInstruction;
    case XML_COMMENT_NODE: return XmlNodeType::kComment;
    case XML_DOCUMENT_NODE: return XmlNodeType::kDocument;
    case XML_DTD_NODE: return XmlNodeType::kDocumentType;
    case XML_DOCUMENT_FRAG_NODE: return XmlNodeType::kDocumentFragment;
    case XML_NOTATION_NODE: return XmlNodeType::kNotation;
    default: return XmlNodeType::kInvalid;
  }
}

std::u16string XmlNode::Name() const {
  if (!Self()) return {};
  switch (Self()->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QualifiedName(Self()->name, Self()->ns);
    case XML_TEXT_NODE: return u"#text";
    case XML_CDATA_SECTION_NODE: return u"#cdata-section";
    case XML_COMMENT_NODE: return u"#comment";
    case XML_DOCUMENT_NODE: return u"#document";
    case XML_DOCUMENT_FRAG_NODE: return u"#document-fragment";
    default: return FromXml(Self()->name);
  }
}

std::u16string XmlNode::Text() const {
  return Self() ? TakeXml(xmlNodeGetContent(Self())) : std::u16string();
}

std::u16string XmlNode::Xml() const {
  if (doc_ && !doc_->slots.empty()) detail::MaterialiseSlots(*doc_);
  return Self() ? Utf8ToUtf16(Serialise(Self(), false)) : std::u16string();
}

XmlNode XmlNode::FirstChild() const {
  return Self() && Self()->type != XML_ATTRIBUTE_NODE ? Wrap(Self()->children) : XmlNode();
}

XmlNode XmlNode::NextSibling() const { return Self() ? Wrap(Self()->next) : XmlNode(); }

XmlNode XmlNode::Parent() const { return Self() ? Wrap(Self()->parent) : XmlNode(); }

XmlDocument XmlNode::OwnerDocument() const { return Self() ? XmlDocument(doc_) : XmlDocument(); }

std::vector<XmlAttribute> XmlNode::Attributes() const {
  std::vector<XmlAttribute> out;
  if (!Self() || Self()->type != XML_ELEMENT_NODE) return out;
  for (xmlNsPtr ns = Self()->nsDef; ns; ns = ns->next) {
    out.push_back({ns->prefix ? u"xmlns:" + FromXml(ns->prefix) : u"xmlns", FromXml(ns->href)});
  }
  for (xmlAttrPtr a = Self()->properties; a; a = a->next) {
    out.push_back({QualifiedName(a->name, a->ns),
                   TakeXml(xmlNodeListGetString(Self()->doc, a->children, 1))});
  }
  return out;
}

bool XmlNode::GetAttribute(std::u16string_view name, std::u16string& value) const {
  if (!Self() || Self()->type != XML_ELEMENT_NODE) return false;
  for (xmlAttrPtr a = Self()->properties; a; a = a->next) {
    if (QualifiedName(a->name, a->ns) == name) {
      value = TakeXml(xmlNodeListGetString(Self()->doc, a->children, 1));
      return true;
    }
  }
  return false;
}

std::u16string XmlNode::DataType() const {
  if (!Self() || Self()->type != XML_ELEMENT_NODE) return {};
  static const std::string ns = Utf16ToUtf8(kXmlDataTypesNamespace);
  return TakeXml(xmlGetNsProp(Self(), BAD_CAST "dt", X(ns)));
}

bool XmlNode::TypedBytes(std::vector<std::uint8_t>& out, XmlDomError& err) const {
  err = XmlDomError();
  std::u16string type = DataType();
  std::u16string_view want = kXmlBase64Type;
  bool base64 = type.size() == want.size();
  for (std::size_t i = 0; base64 && i < type.size(); ++i) {
    char16_t c = type[i] >= u'A' && type[i] <= u'Z' ? type[i] + 32 : type[i];
    base64 = c == want[i];
  }
  if (!base64) return false;
  xmlChar* content = xmlNodeGetContent(Self());
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  if (content) xmlFree(content);
  if (Base64Decode(text, out)) return true;
  std::u16string shown = Utf8ToUtf16(text.size() > 40 ? text.substr(0, 40) + "..." : text);
  return SetError(err, kXmlEFail, u"Error parsing '" + shown + u"' as bin.base64 datatype.");
}

bool XmlNode::SelectAll(std::u16string_view name, XmlNodeList& out, XmlDomError& err) const {
  out = XmlNodeList();
  if (!Self()) return SetError(err, kXmlEPointer, u"No node to query.");
  std::string utf8 = Utf16ToUtf8(name);
  bool any = name == u"*";
  if (!any && (name.empty() || xmlValidateQName(X(utf8), 0) != 0))
    return SetError(err, kXmlEFail, u"'//" + std::u16string(name) + u"' is not a valid query.");
  // Depth first from the document, without recursion.
  xmlNodePtr root = reinterpret_cast<xmlNodePtr>(Self()->doc);
  for (xmlNodePtr n = root->children; n;) {
    if (n->type == XML_ELEMENT_NODE && (any || QualifiedName(n->name, n->ns) == name))
      out.items_.push_back(Wrap(n));
    if (n->type == XML_ELEMENT_NODE && n->children) {
      n = n->children;
      continue;
    }
    while (n && !n->next) {
      n = n->parent;
      if (n == root) n = nullptr;
    }
    if (n) n = n->next;
  }
  out.valid_ = true;
  return true;
}

// ---------------------------------------------------------------- XmlNode: changing

XmlNode XmlNode::AppendElement(std::u16string_view name, XmlDomError& err) {
  std::string utf8;
  if (!Self()) return SetError(err, kXmlEPointer, u"No parent node."), XmlNode();
  if (!CheckName(name, err, utf8)) return {};
  xmlNodePtr el = xmlNewDocNode(Self()->doc, nullptr, X(utf8), nullptr);
  if (!el) return SetError(err, kXmlEOutOfMemory, u"No memory for an element."), XmlNode();
  XmlNode appended = AppendChild(Wrap(el), err);
  if (!appended) xmlFreeNode(el);
  return appended;
}

XmlNode XmlNode::AppendChild(const XmlNode& child, XmlDomError& err) {
  if (!Self() || !child) return SetError(err, kXmlEPointer, u"No node to append."), XmlNode();
  xmlNodePtr c = child.Self();
  if (c->type != XML_ELEMENT_NODE && c->type != XML_COMMENT_NODE && c->type != XML_PI_NODE)
    return SetError(err, kXmlEInvalidArg, u"Only elements, comments and processing "
                                          u"instructions can be appended."),
           XmlNode();
  bool toDocument = Self()->type == XML_DOCUMENT_NODE;
  if (!toDocument && Self()->type != XML_ELEMENT_NODE)
    return SetError(err, kXmlEFail, u"This node cannot have children."), XmlNode();
  if (toDocument && c->type == XML_ELEMENT_NODE && xmlDocGetRootElement(Self()->doc))
    return SetError(err, kXmlEFail,
                    u"Only one top level element is allowed in an XML document."),
           XmlNode();
  if (c->doc == Self()->doc) {
    if (IsAncestorOrSelf(c, Self()))
      return SetError(err, kXmlEFail, u"A node cannot be inserted into itself."), XmlNode();
    xmlUnlinkNode(c);
  } else {
    c = xmlDocCopyNode(c, Self()->doc, 1);
    if (!c) return SetError(err, kXmlEOutOfMemory, u"No memory to copy the node."), XmlNode();
  }
  xmlAddChild(Self(), c);  // never merges: c is no text node
  return Wrap(c);
}

XmlNode XmlNode::AppendSlot(std::function<XmlNode()> supplier, XmlDomError& err) {
  if (!Self() || Self()->type != XML_ELEMENT_NODE)
    return SetError(err, kXmlEFail, u"Only an element takes a slot."), XmlNode();
  const std::string name = kSlotName + std::to_string(doc_->slots.size());
  xmlNodePtr el = xmlNewDocNode(Self()->doc, nullptr, X(name), nullptr);
  if (!el) return SetError(err, kXmlEOutOfMemory, u"No memory for an element."), XmlNode();
  xmlAddChild(Self(), el);
  doc_->slots.push_back({el, std::move(supplier)});
  return Wrap(el);
}

XmlNode XmlNode::AppendProcessingInstruction(std::u16string_view target,
                                             std::u16string_view data, XmlDomError& err) {
  if (!Self()) return SetError(err, kXmlEPointer, u"No document."), XmlNode();
  std::string t;
  if (!CheckName(target, err, t)) return {};
  std::string d = XmlText(data);
  if (d.find("?>") != std::string::npos)
    return SetError(err, kXmlEFail, u"A processing instruction cannot hold '?>'."), XmlNode();
  xmlNodePtr pi = xmlNewDocPI(Self()->doc, X(t), d.empty() ? nullptr : X(d));
  if (!pi) return SetError(err, kXmlEOutOfMemory, u"No memory for a node."), XmlNode();
  XmlNode appended = AppendChild(Wrap(pi), err);
  if (!appended) xmlFreeNode(pi);
  return appended;
}

bool XmlNode::SetAttribute(std::u16string_view name, std::u16string_view value, XmlDomError& err) {
  if (!Self()) return SetError(err, kXmlEPointer, u"No element.");
  if (Self()->type != XML_ELEMENT_NODE) return SetError(err, kXmlEFail, u"Only elements have attributes.");
  std::string n;
  if (!CheckName(name, err, n)) return false;
  if (n == "xmlns") return SetError(err, kXmlEFail, u"'xmlns' is reserved for namespace declarations.");
  if (!xmlSetProp(Self(), X(n), X(XmlText(value))))
    return SetError(err, kXmlEOutOfMemory, u"No memory for an attribute.");
  return true;
}

bool XmlNode::SetText(std::u16string_view text, XmlDomError& err) {
  if (!Self()) return SetError(err, kXmlEPointer, u"No node.");
  std::string utf8 = XmlText(text);
  switch (Self()->type) {
    case XML_ELEMENT_NODE: {
      // The old children stay alive for handles that still point at them.
      while (xmlNodePtr c = Self()->children) {
        xmlUnlinkNode(c);
        doc_->detached.push_back(c);
      }
      if (utf8.empty()) return true;
      xmlNodePtr t = xmlNewDocTextLen(Self()->doc, X(utf8), static_cast<int>(utf8.size()));
      if (!t) return SetError(err, kXmlEOutOfMemory, u"No memory for a text.");
      xmlAddChild(Self(), t);
      return true;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
      if (Self()->type == XML_CDATA_SECTION_NODE && utf8.find("]]>") != std::string::npos)
        return SetError(err, kXmlEFail, u"A CDATA section cannot hold ']]>'.");
      if (Self()->type == XML_COMMENT_NODE && utf8.find("--") != std::string::npos)
        return SetError(err, kXmlEFail, u"A comment cannot hold '--'.");
      xmlNodeSetContent(Self(), nullptr);
      xmlNodeAddContentLen(Self(), X(utf8), static_cast<int>(utf8.size()));
      return true;
    default: return SetError(err, kXmlEFail, u"This node holds no text.");
  }
}

bool XmlNode::SetDataType(std::u16string_view type, XmlDomError& err) {
  if (!Self()) return SetError(err, kXmlEPointer, u"No element.");
  if (Self()->type != XML_ELEMENT_NODE) return SetError(err, kXmlEFail, u"Only elements have a data type.");
  static const std::string href = Utf16ToUtf8(kXmlDataTypesNamespace);
  xmlNsPtr ns = xmlSearchNsByHref(Self()->doc, Self(), X(href));
  if (!ns) {
    // Declared on the element itself, as MSXML does; "dt" unless that prefix is taken.
    std::string prefix = "dt";
    for (int n = 2; xmlSearchNs(Self()->doc, Self(), X(prefix)); ++n) prefix = "dt" + std::to_string(n);
    ns = xmlNewNs(Self(), X(href), X(prefix));
    if (!ns) return SetError(err, kXmlEOutOfMemory, u"No memory for a namespace.");
  }
  if (!xmlSetNsProp(Self(), ns, BAD_CAST "dt", X(XmlText(type))))
    return SetError(err, kXmlEOutOfMemory, u"No memory for an attribute.");
  return true;
}

bool XmlNode::SetTypedBytes(const std::uint8_t* bytes, std::size_t length, XmlDomError& err) {
  if (DataType() != kXmlBase64Type)
    return SetError(err, kXmlEFail, u"The element's data type does not hold bytes.");
  if (!bytes && length > 0) return SetError(err, kXmlEPointer, u"No bytes.");
  std::string text = Base64Encode(bytes, length);
  return SetText(Utf8ToUtf16(text), err);
}

// ---------------------------------------------------------------- XmlDocument

XmlDocument::XmlDocument(std::shared_ptr<detail::XmlDocState> state)
    : XmlNode(state, state ? reinterpret_cast<xmlNodePtr>(state->doc) : nullptr) {}

XmlDocument XmlDocument::Create() {
  EnsureParserReady();
  auto state = std::make_shared<detail::XmlDocState>();
  state->doc = xmlNewDoc(BAD_CAST "1.0");
  if (!state->doc) return {};
  // Written texts stay UTF-8 rather than character references.
  state->doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
  return XmlDocument(state);
}

const XmlParseError& XmlDocument::ParseError() const {
  static const XmlParseError kNone;
  return doc_ ? doc_->parseError : kNone;
}

XmlNode XmlDocument::DocumentElement() const {
  return doc_ ? Wrap(xmlDocGetRootElement(doc_->doc)) : XmlNode();
}

bool XmlDocument::LoadXml(std::u16string_view text) {
  return Parse(Utf16ToUtf8(text), std::string(), true);
}

bool XmlDocument::Load(const std::string& path) {
  std::string bytes;
  if (!doc_) return false;
  if (!plat::ReadWholeFile(path, bytes)) {
    int e = errno;
    Parse(std::string(), path, false);  // empties the document
    XmlParseError& pe = doc_->parseError;
    pe = XmlParseError();
    pe.errorCode = e == ENOENT ? kXmlEObjectNotFound : kXmlEFail;
    pe.reason = e == ENOENT ? XmlErrorMessageText(kXmlEObjectNotFound)
                            : Utf8ToUtf16(std::string("The file cannot be read: ") + std::strerror(e));
    pe.url = Utf8ToUtf16(path);
    return false;
  }
  return Parse(bytes, path, false);
}

bool XmlDocument::LoadBytes(const std::string& bytes, const std::string& url) { return Parse(bytes, url, false); }

bool XmlDocument::Parse(const std::string& utf8, const std::string& url, bool decoded) {
  if (!doc_) return false;
  EnsureParserReady();
  ParseCapture capture;
  xmlDocPtr parsed = nullptr;
  if (const std::optional<XmlCrowdedTag> crowded = FindCrowdedTag(utf8)) {
    capture.Set(kXmlErrorTooManyAttributes, crowded->line, crowded->column,
                u"The element '" + Utf8ToUtf16(crowded->name) + u"' has more than " +
                    Utf8ToUtf16(std::to_string(kXmlMaxAttributes)) + u" attributes.");
  } else if (!utf8.empty()) {
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
      capture.Set(kXmlEOutOfMemory, 0, 0, XmlErrorMessageText(kXmlEOutOfMemory));
    } else {
      t_capture = &capture;
      ctxt->sax->internalSubset = RefuseDocType;
      xmlStructuredErrorFunc oldHandler = xmlStructuredError;
      void* oldContext = xmlStructuredErrorContext;
      xmlSetStructuredErrorFunc(&capture, OnParseError);
      int options = XML_PARSE_NONET | XML_PARSE_NOBLANKS | (decoded ? XML_PARSE_IGNORE_ENC : 0);
      parsed = xmlCtxtReadMemory(ctxt, utf8.data(), static_cast<int>(utf8.size()),
                                 url.empty() ? nullptr : url.c_str(), decoded ? "UTF-8" : nullptr,
                                 options);
      xmlSetStructuredErrorFunc(oldContext, oldHandler);
      t_capture = nullptr;
      xmlFreeParserCtxt(ctxt);
    }
  }
  if (!parsed && !capture.failed)
    capture.Set(XML_ERR_DOCUMENT_EMPTY, 1, 1, u"Document is empty.");
  if (capture.failed && parsed) {
    xmlFreeDoc(parsed);
    parsed = nullptr;
  }
  // The old tree retires: handles to its nodes stay valid while the document lives.
  doc_->retired.push_back(doc_->doc);
  doc_->slots.clear();
  doc_->doc = parsed ? parsed : xmlNewDoc(BAD_CAST "1.0");
  if (!doc_->doc) {  // no memory even for an empty document: keep the old one
    doc_->doc = doc_->retired.back();
    doc_->retired.pop_back();
  } else if (!doc_->doc->encoding) {
    doc_->doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
  }
  doc_->parseError = capture.failed ? capture.error : XmlParseError();
  doc_->parseError.url = Utf8ToUtf16(url);
  return !capture.failed;
}

std::string XmlDocument::ToUtf8() const {
  if (!doc_) return std::string();
  if (doc_->slots.empty()) return Serialise(Self(), true);
  std::string out;
  detail::SerialiseWithSlots(*doc_, Self(), [&out](std::string_view piece) {
    out += piece;
    return true;
  });
  return out;
}

bool XmlDocument::Save(const std::string& path, XmlDomError& err) const {
  if (!doc_) return SetError(err, kXmlEPointer, u"No document.");
  // A document of slots is written as it is made, never held whole.
  const bool written = doc_->slots.empty()
                           ? plat::WriteFileAtomic(path, ToUtf8())
                           : plat::WriteFileAtomicPieces(path, [this](const plat::PieceWriter& write) {
                               detail::SerialiseWithSlots(*doc_, Self(), write);
                               return true;
                             });
  if (written) return true;
  return SetError(err, kXmlEFail, Utf8ToUtf16("Cannot write " + path + ": " + std::strerror(errno)));
}

}  // namespace qel
