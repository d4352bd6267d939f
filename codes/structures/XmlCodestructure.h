#pragma once
// CXmlCodestructure: a code structure as code-structure XML text, one element CODESTRUCTURE
// with its lines as AUFBAUVORSCHRIFT (first part) and AUFBAUVORSCHRIFT2 (second part)
// children. Numbers are written "%u" (-1 as "4294967295") and read back to the same 32-bit
// pattern; element and attribute names are upper case and read exactly; the text carries no XML
// declaration.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/XmlWrapper.h"

class CCodeStructure;
class CCodeStructureLine;

class CXmlCodestructure : public qel::CXmlWrapper {
 public:
  // The CODESTRUCTURE element's own markup into *xml when given.
  virtual bool GetXml(const CCodeStructure* cs, std::u16string* xml);
  // Reads the first CODESTRUCTURE element anywhere in the text into cs (which should be
  // new: lines are appended). False for an empty text, a text that does not parse (shown)
  // and a text without the element.
  virtual bool LoadXmlString(std::u16string_view xml, CCodeStructure* cs);
  virtual void IterateCode(qel::XmlNode node, CCodeStructure* cs);
  // The number of the node's attributes; 0 without a structure or line.
  virtual std::uint32_t FillCodeStructure(qel::XmlNode node, CCodeStructure* cs);
  virtual std::uint32_t FillCodeStructureLine(qel::XmlNode node, CCodeStructureLine* line);
  virtual bool AddCodeStructure(qel::XmlNode element, const CCodeStructure* cs);
  virtual bool AddCodeStructureLine(qel::XmlNode element, const CCodeStructureLine& line);
};
