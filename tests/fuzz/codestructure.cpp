// Code-structure XML: the first CODESTRUCTURE element of the text read into a structure, and
// the same text as a file of old code structures read into a list.
#include <memory>

#include "codes/structures/CodeStructure.h"
#include "codes/structures/XmlCodestructure.h"
#include "codes/structures/XmlOldCodesFile.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  CCodeStructure cs;
  CXmlCodestructure().LoadXmlString(fuzz::Text16(data, size), &cs);
  CodeStructureList list;
  CXmlOldCodesFile().LoadFile(fuzz::Path16(fuzz::WriteFile("codes.xml", data, size)), &list);
  return 0;
}
