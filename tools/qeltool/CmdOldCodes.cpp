// qeltool oldcodes: reads a code file of the older tools and prints each structure it holds
// as code-structure XML, one a line.
#include <cstdio>
#include <string>

#include "codes/structures/XmlOldCodesFile.h"
#include "foundation/TextConv.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

int RunOldCodes(int argc, char** argv) {
  if (argc != 1) return Usage("oldcodes FILE.xml");
  const std::string path = argv[0];
  CodeStructureList list;
  CollectMessages messages;
  CXmlOldCodesFile reader;
  const bool ok = reader.LoadFile(qel::Utf8ToUtf16(path), &list);
  for (const auto& cs : list) {
    std::u16string xml;
    cs->GetXml(xml);
    std::printf("%s\n", Printable(xml).c_str());
  }
  const std::string why = messages.FirstLine();
  if (ok) {
    if (!why.empty()) std::fprintf(stderr, "qeltool: %s: %s\n", path.c_str(), why.c_str());
    return kExitOk;
  }
  return Fail(path + ": not read" + (why.empty() ? "" : " (" + why + ")"));
}

}  // namespace qeltool
