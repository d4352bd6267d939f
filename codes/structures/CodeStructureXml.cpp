// The structure's own way to its XML text, apart from the structure itself: the reader and
// writer build on the structure, so the structure's unit does not include them.
#include "codes/structures/CodeStructure.h"
#include "codes/structures/XmlCodestructure.h"

bool CCodeStructure::LoadXmlString(std::u16string_view xml) {
  CXmlCodestructure reader;
  return reader.LoadXmlString(xml, this);
}

bool CCodeStructure::GetXml(std::u16string& xml) const {
  CXmlCodestructure writer;
  return writer.GetXml(this, &xml);
}
