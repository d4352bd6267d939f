#pragma once
// CXmlSolutionSplice: the project file read for a change of a few resources, without the
// whole document in memory. The stored text is kept; what is parsed is the text with the
// labels' layouts and the embedded files cut out, each left as a stub that names its piece
// of the stored text. Reading an embedded file parses its piece alone; writing a label whose
// layout was not touched parses its piece alone as the slot is written. Everything else goes
// the ways of CXmlSolutionRsc, so the file saved is the one it would save.
#include <string>
#include <vector>

#include "project/file/XmlSolutionRsc.h"

class CXmlSolutionSplice : public CXmlSolutionRsc {
 public:
  CXmlSolutionSplice() = default;
  CXmlSolutionSplice(const CXmlSolutionSplice&) = delete;
  CXmlSolutionSplice& operator=(const CXmlSolutionSplice&) = delete;
  ~CXmlSolutionSplice() override;

  // Reads the file and cuts it. False when it cannot be read or holds anything the cut
  // might change (comments, CDATA, a document type, namespaces below the root, another
  // encoding than UTF-8, prefixed names in a layout): then read it whole instead.
  bool Open(const std::u16string& path);
  // Reads the opened file as CXmlSolutionRsc does. False, saying nothing and adding nothing,
  // when the cut text or any piece does not parse: the whole reading then decides.
  bool Load(const std::u16string& path, CombinationList* list) override;

 protected:
  qel::XmlDocument ReadDocument(const std::u16string& path) override;
  std::uint32_t CheckDocError(qel::XmlDocument document) override;
  bool ReadFile(qel::XmlNode file, const EmbeddedFileAttrs& attrs, std::vector<std::uint8_t>& bytes) override;
  void AppendFirst(qel::XmlNode element, const std::u16string& text, std::u16string_view name,
                   std::u16string_view caption) override;

 private:
  struct Piece {
    std::size_t begin, end;  // the element's markup in the stored file
    bool layout;
  };
  // The piece a stub names; none (npos) for a text that is no stub.
  std::size_t PieceOfStub(std::u16string_view stub) const;
  // The piece parsed inside the root's start tag, as it stands in the whole document; its
  // element, or none when it does not parse.
  qel::XmlNode ParsePiece(std::size_t piece, qel::XmlDocument& holder) const;

  std::u16string m_path;
  int m_stored = -1;       // the file as it was opened, read again piece by piece
  std::string m_head;      // its declaration and root start tag
  std::string m_skeleton;  // the text with every piece replaced by its stub
  std::string m_rootName;
  std::string m_token;  // marks this reading's stubs, which no file can hold
  std::vector<Piece> m_pieces;
  bool m_loading = false;
  bool m_broken = false;  // a piece read while loading did not parse
};
