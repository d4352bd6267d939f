// The project form of qeltool render: the combination's device resource folder is rebuilt, the
// engine started on it, and the label resource of the number drawn through the label model.
#include <cstdio>
#include <memory>
#include <string>

#include "devres/resources/HalvornLabel.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolLabel.h"
#include "tools/qeltool/ToolProject.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

bool IsProjectFile(const std::string& path) { return plat::EqualsNoCase(plat::PathExtension(path), "qel"); }

std::unique_ptr<qel::CLabel> LoadProjectLabel(CCombination& c, std::int32_t number, const std::string& path,
                                              const CollectMessages& loadMessages, std::string& error) {
  const std::string name = path + ": label " + std::to_string(number);
  const auto* resource = dynamic_cast<const CHalvornLabel*>(c.FindResource(kResourceLabel, number));
  if (!resource) {
    error = path + ": no label " + std::to_string(number);
    return nullptr;
  }
  // Without its working folder the engine has no resources; what the load said names why.
  if (!plat::DirectoryExists(qel::Utf16ToUtf8(c.GetFolder()))) {
    const std::string why = loadMessages.FirstLine();
    error = path + ": no working folder for the device resources" + (why.empty() ? "" : ": " + why);
    return nullptr;
  }
  if (!c.BuildDeviceResources(true, resource->GetLayoutAttrs().DPM, resource->GetLayoutAttrs().GetFontpage(true))) {
    error = path + ": the device resources of type " + std::to_string(c.GetDeviceType()) + " were not built";
    return nullptr;
  }
  CollectMessages messages;
  auto label = std::make_unique<qel::CLabel>(c.GetDeviceType(), &c);
  if (!qel::CXmlLabel(&c).LoadXmlString(resource->GetLayoutXml(), label.get())) {
    error = name + " does not read" + (messages.FirstLine().empty() ? "" : ": " + messages.FirstLine());
    return nullptr;
  }
  c.AddChild(label.get());
  const bool drawn = label->CreateDeviceLayout();
  c.RemoveChild(label.get());
  if (!drawn) {
    error = "the engine made no label of device type " + std::to_string(c.GetDeviceType());
    return nullptr;
  }
  return label;
}

int RenderProjectLabel(const std::string& path, const std::string& numberText, const std::string& out) {
  std::size_t used = 0;
  const std::int32_t number = qel::ParseSigned32(numberText, &used);
  if (used != numberText.size() || number <= 0) return Usage("render PROJECT.qel LABEL-NUMBER OUT.pbm");
  CollectMessages messages;
  ToolProject project;
  std::string error;
  CCombination* c = project.LoadCurrent(path, error);
  if (!c) return Fail(error);
  std::unique_ptr<qel::CLabel> label = LoadProjectLabel(*c, number, path, messages, error);
  if (!label) return Fail(error);
  const qel::LabelBitmap& bitmap = label->GetComposedBitmap();
  const qel::Size dots = label->GetLabelSizeDots();
  if (!plat::WriteFileAtomic(out, Pbm(dots, bitmap.stride, bitmap.bits.data()))) return Fail("cannot write " + out);
  const int undrawn = ReportUndrawnFields(*label);
  const int fields = label->GetFieldCount(true);
  std::printf("%d fields, %d drawn, %d x %d dots\n", fields, fields - undrawn, dots.cx, dots.cy);
  return project.Finish(undrawn ? kExitFailed : kExitOk);
}

}  // namespace qeltool
