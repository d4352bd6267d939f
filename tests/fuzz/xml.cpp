// The XML wrapper on any document: the file is loaded as bytes (its own encoding) and as
// text; every node is walked with its names, texts, attributes and typed bytes, and the
// "DATA" chunks are joined as the wrapper joins them.
#include <memory>
#include <vector>

#include "foundation/XmlDom.h"
#include "foundation/XmlWrapper.h"
#include "fuzz/QelFuzz.h"

namespace {

void Walk(qel::CXmlWrapper& w, const qel::XmlNode& node, int depth) {
  if (!node || depth > 64) return;
  w.GetNodeName(node);
  w.GetText(node);
  std::uint32_t part = 0, size = 0, bytes = 0;
  w.GetAttrData(node, part, size);
  w.GetData(node, bytes);
  for (const qel::XmlAttribute& a : node.Attributes()) {
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint32_t count = 0;
    w.HexToData(a.value, buffer, count);
  }
  std::uint8_t joined[512];
  std::uint32_t parts = 0;
  w.GetSplittedData(node, joined, sizeof joined, 0, parts);
  for (qel::XmlNode c = node.FirstChild(); c; c = c.NextSibling()) Walk(w, c, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  qel::CXmlWrapper w;
  qel::XmlDocument file = qel::XmlDocument::Create();
  if (file.Load(fuzz::WriteFile("doc.xml", data, size))) {
    Walk(w, file, 0);
    file.Xml();
  }
  std::int32_t count = 0;
  qel::XmlNodeList list = w.GetNode(fuzz::Text16(data, size), u"DATA", count);
  for (std::int32_t i = 0; i < list.Length(); ++i) Walk(w, list.Item(i), 60);
  return 0;
}
