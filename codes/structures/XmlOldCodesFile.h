#pragma once
// CXmlOldCodesFile: the code file of the maker's older tools, read only. Any XML document;
// every CODE element anywhere in it is one code structure whose values are child elements
// (Nummer, Bezeichnung, ..., one Aufbauvorschrift or Aufbauvorschrift2 per line). Names are
// compared exactly. The file is parsed without a DTD and without expanding entities.
#include <string>
#include <string_view>

#include "codes/structures/CodeStructure.h"
#include "foundation/XmlWrapper.h"

class CXmlOldCodesFile : public qel::CXmlWrapper {
 public:
  // Empties the list, then appends one new structure per CODE element in document order.
  // False for a missing file or no list, a file that does not parse (shown), or a CODE
  // element that cannot be read (the structures before it stay in the list). Line elements
  // without values are left out, and one message names the codes that had them.
  virtual bool LoadFile(std::u16string_view path, CodeStructureList* list);
  virtual bool FillCodeStruktur(qel::XmlNode code, CCodeStructure* cs);
  // From the first child of a line element and its following siblings.
  virtual bool FillCodeStructureLine(qel::XmlNode first, CCodeStructureLine* line);

 private:
  bool m_skippedLine = false;  // the code being read had a line element without values
};
