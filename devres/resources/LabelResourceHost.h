#pragma once
// What a label resource asks of the layers above it. The label's XML form is read and written
// through CLabelXmlCodec (the label model fills it with its XML reader and writer); the open
// label documents, the project document and the VyNet export through CLabelResourceHost
// (filled by the application). Without them the operations that need them fail.
#include <cstdint>
#include <memory>
#include <string>

#include "devres/resources/ResourceOwner.h"
#include "foundation/DeviceType.h"

namespace qel {
class CLabel;
}
class CHalvornLabel;

class CLabelXmlCodec {
 public:
  virtual ~CLabelXmlCodec() = default;
  // A new label of the type in the owner's combination, read from the text; null when the
  // text does not read.
  virtual std::unique_ptr<qel::CLabel> Load(DeviceType type, CResourceOwner* owner, const std::u16string& xml) = 0;
  // The label as its XML text; false on failure.
  virtual bool GetXml(const qel::CLabel& label, std::u16string& xml) = 0;
};
void SetLabelXmlCodec(CLabelXmlCodec* codec);
CLabelXmlCodec* GetLabelXmlCodec();

class CLabelResourceHost {
 public:
  virtual ~CLabelResourceHost() = default;
  // The label of the open label document of that stored label number, or null.
  virtual qel::CLabel* FindOpenLabel(int32_t storedNumber) = 0;
  // The open document of that stored number takes title, name and number from the resource.
  virtual void AttachLabelResource(int32_t storedNumber, CHalvornLabel& resource) = 0;
  // The open document of that number saves its label as a VyNet file the user chooses.
  virtual bool SaveOpenLabelAsVyNet(int32_t storedNumber) = 0;
  // A new VyNet command list filled by the label's export (writer mode 1, data for label
  // printers, program version 2000, target type 2), saved as a file the user chooses.
  virtual bool ExportVyNet(qel::CLabel& label) = 0;
  // The project document is modified; its tree is refreshed.
  virtual void SetProjectModified() = 0;
  // The registration text "%s.%s" of a Ry label number.
  virtual std::u16string GetRegistrationText(int32_t storedNumber) = 0;
};
void SetLabelResourceHost(CLabelResourceHost* host);
CLabelResourceHost* GetLabelResourceHost();
