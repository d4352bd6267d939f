// Field data XML (the "DATA" element of label and project files): every element of the
// document is read as the field data of every layout-field kind, as stored in either text
// encoding; what was read is written back into a document.
#include <memory>

#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/fielddb/XmlFieldData.h"
#include "engine/lay/LayField.h"
#include "foundation/XmlDom.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  qel::XmlDocument doc = qel::XmlDocument::Create();
  if (!doc.LoadXml(fuzz::Text16(data, size))) return 0;
  qel::XmlNodeList all;
  qel::XmlDomError err;
  if (!doc.SelectAll(u"*", all, err)) return 0;
  qel::XmlDocument out = qel::XmlDocument::Create();
  CXmlFieldData xml;
  const qel::XmlNode root = xml.CreateDataRoot(out);
  const int kinds[] = {kLayLine, kLayRect, kLayText, kLayCode, kLayLogo, kLayRegion, kLaySimpleText, kLayStatistics,
                       kLayClock};
  for (std::int32_t i = 0; i < all.Length() && i < 32; ++i) {
    for (int kind : kinds) {
      CLayoutFieldVar var;
      var.SetKind(kind);
      var.SetDeviceType(kDeviceVy);
      std::unique_ptr<CGofLayFieldData> fd = CGofLayFieldDataFactory::CreateFieldData(&var);
      if (!fd) continue;
      xml.SetEncoding(i % 2 ? u"GOF" : u"UTF-8");
      std::uint32_t cs = 0;
      xml.GetAttrFieldData(all.Item(i), kind, fd.get(), i % 3 == 0, &cs);
      xml.AddFieldData(xml.AddElement(root, u"FIELD"), kind, fd.get(), cs);
    }
  }
  out.Xml();
  return 0;
}
