#include "project/file/ProjectSplice.h"

#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "foundation/TextConv.h"
#include "project/Combination.h"
#include "platform/File.h"

using qel::XmlNode;

namespace {

// What today's writer puts first; a file that starts otherwise is read whole.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view kStubAttribute = "qel-piece";

bool EqualsAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

struct Tag {
  std::size_t end = 0;  // just past '>'
  bool closing = false, empty = false;
  bool colon = false;  // a prefixed element or attribute name
  bool xmlns = false;  // a namespace declaration
  std::string_view name;
};

// The tag at text[at] == '<'; false when it does not end or has no name.
bool ScanTag(const std::string& text, std::size_t at, Tag& tag) {
  tag = Tag();
  std::size_t p = at + 1;
  tag.closing = p < text.size() && text[p] == '/';
  if (tag.closing) ++p;
  const std::size_t nameStart = p;
  while (p < text.size() && !std::strchr(" \t\r\n/>", text[p])) ++p;
  tag.name = std::string_view(text).substr(nameStart, p - nameStart);
  tag.colon = tag.name.find(':') != std::string_view::npos;
  char quote = 0;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ':') {
      tag.colon = true;
    } else if (c == 'x' && text.compare(p, 5, "xmlns") == 0) {
      tag.xmlns = true;
    } else if (c == '<') {
      return false;
    } else if (c == '>') {
      tag.empty = text[p - 1] == '/';
      tag.end = p + 1;
      return !tag.name.empty();
    }
  }
  return false;
}

// The piece that the reader takes from the text: an embedded file under a combination, a
// logo or a font, or the layout of a label.
enum class PieceKind { kNone, kFile, kLayout };

PieceKind KindAt(const std::vector<std::string_view>& open, std::string_view name) {
  const std::size_t depth = open.size();
  if (depth < 2 || !EqualsAscii(open[1], "VERBUND")) return PieceKind::kNone;
  if (EqualsAscii(name, "FILE") &&
      (depth == 2 || (depth == 3 && (EqualsAscii(open[2], "LOGO") || EqualsAscii(open[2], "FONT")))))
    return PieceKind::kFile;
  if (depth == 3 && EqualsAscii(open[2], "LABEL") && EqualsAscii(name, "LAYOUT")) return PieceKind::kLayout;
  return PieceKind::kNone;
}

std::string NewToken() {
  std::random_device random;
  char text[24];
  std::snprintf(text, sizeof text, "%08x%08x", random(), random());
  return text;
}

}  // namespace

CXmlSolutionSplice::~CXmlSolutionSplice() {
  if (m_stored >= 0) ::close(m_stored);
}

bool CXmlSolutionSplice::Open(const std::u16string& path) {
  m_path = path;
  m_pieces.clear();
  m_skeleton.clear();
  m_rootName.clear();
  if (m_stored >= 0) ::close(m_stored);
  // The pieces are read again from this file as it was, whatever replaces it meanwhile.
  m_stored = ::open(qel::Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  std::string stored;
  if (m_stored < 0 || !plat::ReadWholeFile("/proc/self/fd/" + std::to_string(m_stored), stored)) return false;
  if (!stored.starts_with(kDeclaration) || stored.find("<!") != std::string::npos ||
      stored.find("<?", 1) != std::string::npos || stored.find(kStubAttribute) != std::string::npos)
    return false;
  m_token = NewToken();
  std::vector<std::string_view> open;  // the names of the elements the scan is in
  std::size_t copied = 0, pieceStart = std::string::npos, pieceDepth = 0, stubEnd = 0;
  PieceKind piece = PieceKind::kNone;
  const auto stub = [&](std::size_t begin, std::size_t tagEnd, bool empty, std::size_t end, bool layout) {
    m_skeleton.append(stored, copied, begin - copied);
    m_skeleton.append(stored, begin, tagEnd - begin - (empty ? 2 : 1));
    m_skeleton += " " + std::string(kStubAttribute) + "=\"" + m_token + "-" + std::to_string(m_pieces.size()) + "\"/>";
    m_pieces.push_back({begin, end, layout});
    copied = end;
  };
  Tag tag;
  for (std::size_t at = stored.find('<', kDeclaration.size()); at != std::string::npos; at = stored.find('<', tag.end)) {
    if (!ScanTag(stored, at, tag)) return false;
    if (tag.closing) {
      if (open.empty() || open.back() != tag.name) return false;
      open.pop_back();
      if (piece != PieceKind::kNone && open.size() == pieceDepth) {
        stub(pieceStart, stubEnd, false, tag.end, piece == PieceKind::kLayout);
        piece = PieceKind::kNone;
      }
      continue;
    }
    // The reader finds combinations anywhere ("//VERBUND"); the cut knows them only under the root.
    if (tag.name == "VERBUND" && open.size() != 1) return false;
    if (open.empty()) {
      // One root, with the only namespace declarations of the file.
      if (!m_rootName.empty() || tag.empty) return false;
      m_rootName = tag.name;
      m_head = stored.substr(0, tag.end);
      open.push_back(tag.name);
      continue;
    }
    if (piece != PieceKind::kNone) {
      // An embedded file's chunks declare their own namespace. A layout is written from its
      // own text, where a prefix of the file's root means nothing.
      if (piece == PieceKind::kLayout && (tag.colon || tag.xmlns)) return false;
      if (!tag.empty) open.push_back(tag.name);
      continue;
    }
    // Declarations elsewhere would reach pieces that are parsed without them.
    if (tag.xmlns) return false;
    const PieceKind kind = KindAt(open, tag.name);
    // The reader takes the layout's attributes only from an element named exactly so.
    if (kind == PieceKind::kLayout && (tag.name != "LAYOUT" || tag.colon)) return false;
    if (kind != PieceKind::kNone && tag.empty) {
      stub(at, tag.end, true, tag.end, kind == PieceKind::kLayout);
    } else if (kind != PieceKind::kNone) {
      piece = kind;
      pieceStart = at;
      stubEnd = tag.end;
      pieceDepth = open.size();
      open.push_back(tag.name);
    } else if (!tag.empty) {
      open.push_back(tag.name);
    }
  }
  if (!open.empty() || m_rootName.empty()) return false;
  m_skeleton.append(stored, copied, std::string::npos);
  return true;
}

bool CXmlSolutionSplice::Load(const std::u16string& path, CombinationList* list) {
  m_loading = true;
  m_broken = false;
  CombinationList read;
  bool ok = CXmlSolutionRsc::Load(path, &read) && !m_broken;
  // A layout that would not parse would be lost at the save: the whole reading refuses it.
  for (std::size_t i = 0; ok && i < m_pieces.size(); ++i) {
    qel::XmlDocument holder;
    if (m_pieces[i].layout) ok = static_cast<bool>(ParsePiece(i, holder));
  }
  m_loading = false;
  if (!ok) return false;
  if (list) list->insert(list->begin(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  return true;
}

std::uint32_t CXmlSolutionSplice::CheckDocError(qel::XmlDocument document) {
  // While loading, a parse error only sends the file to the whole reading, which reports it.
  if (!m_loading) return CXmlSolutionRsc::CheckDocError(document);
  if (!document) return qel::kXmlEFail;
  if (document.ParseError().errorCode != 0) m_broken = true;
  return document.ParseError().errorCode;
}

qel::XmlDocument CXmlSolutionSplice::ReadDocument(const std::u16string& path) {
  if (path != m_path || m_rootName.empty()) return CXmlSolutionRsc::ReadDocument(path);
  qel::XmlDocument document = qel::XmlDocument::Create();
  if (!document) return {};
  const bool read = document.LoadBytes(m_skeleton, qel::Utf16ToUtf8(path));
  std::string().swap(m_skeleton);
  if (!read) {
    CheckDocError(document);
    return {};
  }
  return document;
}

std::size_t CXmlSolutionSplice::PieceOfStub(std::u16string_view stub) const {
  const std::u16string mark = qel::Utf8ToUtf16(std::string(kStubAttribute) + "=\"" + m_token + "-");
  const std::size_t at = stub.find(mark);
  if (m_token.empty() || at == std::u16string_view::npos) return std::string::npos;
  std::size_t piece = 0, p = at + mark.size();
  if (p >= stub.size() || stub[p] < u'0' || stub[p] > u'9') return std::string::npos;
  for (; p < stub.size() && stub[p] >= u'0' && stub[p] <= u'9' && piece < m_pieces.size(); ++p) piece = piece * 10 + (stub[p] - u'0');
  return p < stub.size() && stub[p] == u'"' && piece < m_pieces.size() ? piece : std::string::npos;
}

XmlNode CXmlSolutionSplice::ParsePiece(std::size_t piece, qel::XmlDocument& holder) const {
  const Piece& p = m_pieces[piece];
  std::string text = m_head;
  text.resize(m_head.size() + (p.end - p.begin));
  for (std::size_t done = 0; done < p.end - p.begin;) {
    const ssize_t n = ::pread(m_stored, text.data() + m_head.size() + done, p.end - p.begin - done,
                              static_cast<off_t>(p.begin + done));
    if (n <= 0) return XmlNode();
    done += static_cast<std::size_t>(n);
  }
  text += "</" + m_rootName + ">";
  holder = qel::XmlDocument::Create();
  if (!holder || !holder.LoadBytes(text, qel::Utf16ToUtf8(m_path))) return XmlNode();
  for (XmlNode c = holder.DocumentElement().FirstChild(); c; c = c.NextSibling())
    if (c.Type() == qel::XmlNodeType::kElement) return c;
  return XmlNode();
}

bool CXmlSolutionSplice::ReadFile(XmlNode file, const EmbeddedFileAttrs& attrs, std::vector<std::uint8_t>& bytes) {
  std::u16string stub;
  if (!file.GetAttribute(qel::Utf8ToUtf16(std::string(kStubAttribute)), stub)) return CXmlSolutionRsc::ReadFile(file, attrs, bytes);
  const std::size_t piece = PieceOfStub(qel::Utf8ToUtf16(std::string(kStubAttribute) + "=\"") + stub + u"\"");
  if (piece == std::string::npos) return false;
  qel::XmlDocument holder;
  const XmlNode whole = ParsePiece(piece, holder);
  if (!whole) m_broken = true;
  return whole && CXmlSolutionRsc::ReadFile(whole, attrs, bytes);
}

void CXmlSolutionSplice::AppendFirst(XmlNode element, const std::u16string& text, std::u16string_view name,
                                     std::u16string_view caption) {
  const std::size_t piece = name == u"LAYOUT" ? PieceOfStub(text) : std::string::npos;
  if (piece == std::string::npos) return CXmlSolutionRsc::AppendFirst(element, text, name, caption);
  // The layout as it stands in the file, parsed only when its turn to be written comes.
  qel::XmlDomError err;
  const XmlNode slotted = element.AppendSlot(
      [this, piece]() -> XmlNode {
        qel::XmlDocument holder;
        return ParsePiece(piece, holder);
      },
      err);
  if (!slotted) qel::ShowXmlDomError(caption, err);
}
