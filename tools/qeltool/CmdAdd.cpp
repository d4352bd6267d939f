// qeltool add PROJECT.qel FILE...: adds label files ("*.lay" or label XML), device logos,
// device fonts and code-structure XML files to the project's current combination (the last
// of the file) and writes the project back. A file that is none of these, or not of the
// combination's family, fails the whole run and the project file stays as it was.
#include <algorithm>
#include <cstdio>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "codes/structures/CodeStructure.h"
#include "devres/folder/GofResource.h"
#include "devres/fonts/TzaFontParts.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "label/LabelArchive.h"
#include "label/LabelXml.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolProject.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {

constexpr char kUsage[] = "add PROJECT.qel FILE...";

using Bytes = std::span<const std::uint8_t>;

std::u16string FileNameOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The number the resource keeps, or the next free one; kNoFreeNumber when none is.
int32_t FreeNumber(CCombination& c, ResourceKind kind, int32_t wanted) {
  if (wanted > 0 && !c.FindResource(kind, wanted)) return wanted;
  return c.GetNextFreeNumber(kind, false);
}


// What a label read from the file lost or would lose when the project is read again: fields
// that come to less than a dot at the label's resolution, or lie outside it.
std::string LostFields(const std::string& file, std::size_t count, const qel::LabelXmlFieldInfo& first) {
  return file + ": " + (count == 1 ? std::string("a field is") : std::to_string(count) + " fields are") +
         " less than one dot at the label's resolution or outside the label, and the label cannot keep "
         "them (the first: field " + std::to_string(first.ID) + " at " + std::to_string(first.POS_X) + ", " +
         std::to_string(first.POS_Y) + " \u00b5m, " + std::to_string(first.WIDTH) + " x " +
         std::to_string(first.HEIGHT) + " \u00b5m)";
}

std::string AddLabelFile(CCombination& c, const std::string& file, bool archive) {
  CollectMessages messages;
  const auto said = [&messages] { return messages.FirstLine().empty() ? "" : ": " + messages.FirstLine(); };
  if (archive) {
    qel::CLabel label(c.GetDeviceType(), &c);
    if (!qel::ImportLabelFile(label, qel::Utf8ToUtf16(file))) return file + ": the label file does not read" + said();
    return AddLabelResource(c, label, file);
  }
  std::list<std::unique_ptr<qel::CLabel>> labels;
  qel::CXmlLabel reader(&c);
  if (!reader.LoadFile(qel::Utf8ToUtf16(file), &labels) || labels.empty())
    return file + ": the label XML does not read" + said();
  if (!reader.RefusedFields().empty()) return LostFields(file, reader.RefusedFields().size(), reader.RefusedFields().front());
  for (auto it = labels.rbegin(); it != labels.rend(); ++it)
    if (std::string error = AddLabelResource(c, **it, file); !error.empty()) return error;
  return {};
}

std::string AddCode(CCombination& c, const std::u16string& xml, const std::string& file) {
  CCodeStructure cs;
  if (!cs.LoadXmlString(xml)) return file + ": the code structure does not read";
  // Only a structure of the combination's own family is seen by its code fields.
  if (!SharesDeviceBit(cs.GetDeviceMask(), CodeDeviceMaskOf(c.GetDeviceType())))
    return file + ": a code structure of another device family";
  const int32_t number = FreeNumber(c, kResourceCode, CCombination::IsStandardResource(MakeResourceUid(kResourceCode, cs.GetNumber())) ? 0 : cs.GetNumber());
  if (number == kNoFreeNumber) return file + ": no free code-structure number";
  cs.SetNumber(number);
  std::u16string text;
  if (!cs.GetXml(text)) return file + ": the code structure gives no XML";
  auto code = std::make_unique<CHalvornCode>();
  code->SetNumber(number);
  code->SetName(cs.GetName().empty() ? u"-" : cs.GetName());
  code->SetXml(text);
  if (!c.AddResource(code.get(), nullptr)) return file + ": the code structure was refused";
  code.release();
  return {};
}

// The file into the combination's folder under that name; never over one that is there.
std::string Place(CCombination& c, const std::u16string& name, Bytes bytes, const std::string& file) {
  const std::u16string path = qel::CUtilsSystemOps::AddTrailingSlash(c.GetDeviceFolder(), true) + name;
  if (plat::FileExists(qel::Utf16ToUtf8(path))) return file + ": the project has a file " + qel::Utf16ToUtf8(name) + " already";
  if (!qel::CUtilsSystemOps::WriteFileData(path, bytes.data(), static_cast<std::uint32_t>(bytes.size())))
    return file + ": cannot write it into the project";
  return {};
}

std::string AddFont(CCombination& c, Bytes bytes, bool tza, const std::string& file) {
  CVyFont vy;
  int32_t number = 0;
  std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
  if (tza) {
    // The number the font file gives itself, when free.
    CTzaFontHeader header;
    if (bytes.size() < kTzaFontHeaderSize || !header.Read(bytes.data())) return file + ": not a device font";
    number = FreeNumber(c, kResourceFont, header.GetFontId());
  } else {
    // As an import numbers it: the number the file asks for when free, and the header then
    // says the number the project gives it.
    if (!vy.LoadFromBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) return file + ": not a device font";
    number = FreeNumber(c, kResourceFont,
                        IncomingFontNumber(GetDevicePlatform(c.GetDeviceType()), vy.GetFontIndex(), vy.GetFontNumber()));
    if (number >= kFirstFontNumber && number <= kLastFontNumber) {
      vy.SetFontNumber(number);
      image = vy.GetImage();
    }
  }
  if (number == kNoFreeNumber) return file + ": no free font number";
  const int word = tza ? number : vy.GetFontNumber();
  const std::u16string name = FileNameOf(CHalvornFont::FontFilePath(u"", word));
  if (std::string error = Place(c, name, image, file); !error.empty()) return error;
  auto font = std::make_unique<CHalvornFont>();
  font->SetNumber(number);
  font->SetName(qel::Utf8ToUtf16(plat::PathBaseName(file)));
  font->SetFileName(name);
  font->SetTzaFormat(tza ? 1 : 0);
  font->SetFileData(image.data(), image.size());
  if (!c.AddResource(font.get(), nullptr)) return file + ": the font was refused";
  font.release();
  return {};
}

std::string AddLogo(CCombination& c, Bytes bytes, const std::string& file) {
  const int32_t number = c.GetNextFreeNumber(kResourceLogo, false);
  if (number == kNoFreeNumber) return file + ": no free logo number";
  CGofLogo logo;
  if (!logo.SetData(bytes.data(), bytes.size(), number, qel::Utf8ToUtf16(plat::PathBaseName(file))))
    return file + ": not a device logo";
  const std::u16string name = FileNameOf(CHalvornLogo::LogoFilePath(u"", number));
  if (std::string error = Place(c, name, bytes, file); !error.empty()) return error;
  auto resource = std::make_unique<CHalvornLogo>();
  resource->SetNumber(number);
  resource->SetName(logo.GetInfo().name);
  resource->SetFileName(name);
  resource->SetWidth(logo.GetInfo().width);
  resource->SetHeight(logo.GetInfo().height);
  resource->SetFileData(bytes.data(), bytes.size());
  if (!c.AddResource(resource.get(), nullptr)) return file + ": the logo was refused";
  resource.release();
  return {};
}

// What the file is, and it added; the reason when it is not added.
std::string AddFile(CCombination& c, const std::string& file) {
  std::string data;
  if (!plat::ReadWholeFile(file, data)) return "cannot read " + file;
  const Bytes bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  if (bytes.empty()) return file + ": empty file";
  if (qel::IsLabelArchive(bytes)) return AddLabelFile(c, file, true);
  if (data.find('<') != std::string::npos) {
    qel::XmlDocument doc = qel::XmlDocument::Create();
    if (doc && doc.LoadXml(qel::Utf8ToUtf16(data))) {
      if (!qel::FindLayoutElements(doc).empty()) return AddLabelFile(c, file, false);
      return AddCode(c, qel::Utf8ToUtf16(data), file);
    }
    // XML refused before it was parsed is no other kind of file either.
    if (doc && doc.ParseError().errorCode == qel::kXmlErrorTooManyAttributes)
      return file + ": the XML does not read: " + qel::Utf16ToUtf8(doc.ParseError().reason);
  }
  if (IsTzaFontFile(bytes.data(), bytes.size())) return AddFont(c, bytes, true, file);
  if (CVyFont().LoadFromBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) return AddFont(c, bytes, false, file);
  if (CGofLogo().SetData(bytes.data(), bytes.size(), 1, u"")) return AddLogo(c, bytes, file);
  return file + ": neither a label, a device logo, a device font nor a code structure";
}

}  // namespace

std::string AddLabelResource(CCombination& c, qel::CLabel& label, const std::string& file) {
  qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
  if (const std::u16string fault = qel::LayoutSizeFault(attrs); !fault.empty()) return file + ": " + qel::Utf16ToUtf8(fault);
  if (attrs.DEVICE_TYPE != c.GetDeviceType())
    return file + ": a label of device type " + std::to_string(attrs.DEVICE_TYPE) + ", the project's is " +
           std::to_string(c.GetDeviceType());
  // The archive keeps such fields, the label XML of the project would not.
  std::vector<qel::CLayoutField*> fields;
  label.GetFieldList(fields, false, false);
  std::size_t empty = 0;
  qel::LabelXmlFieldInfo first;
  for (const qel::CLayoutField* f : fields) {
    if (f->IsHidden() || !qel::IsRectEmpty(f->GetRectDots())) continue;
    if (!empty++) {
      const qel::Rect r = f->GetRect();
      const CLayoutFieldVar* var = f->GetVariable();
      first = {r.left, r.top, r.right - r.left, r.bottom - r.top, 0, var ? static_cast<std::int32_t>(var->GetVariableId()) : 0};
    }
  }
  if (empty) return LostFields(file, empty, first);
  // A number that can be no resource number (0, negative, more than 16 bits) is no wish: the
  // label takes the next free one.
  const bool ownNumber = attrs.ID > 0 && attrs.ID <= 0xFFFF;
  const int32_t number = FreeNumber(c, kResourceLabel, ownNumber ? attrs.ID : 0);
  if (number == kNoFreeNumber) return file + ": no free label number";
  if (!ownNumber)
    std::fprintf(stderr, "qeltool: %s: label '%s': the number %d is no label number; it is number %d now\n",
                 file.c_str(), qel::Utf16ToUtf8(attrs.NAME).c_str(), attrs.ID, number);
  attrs.ID = number;
  label.ApplyLayoutAttrs(attrs);
  std::u16string xml;
  if (!qel::CXmlLabel().GetXml(&label, &xml)) return file + ": the label gives no label XML";
  auto resource = std::make_unique<CHalvornLabel>();
  resource->SetNumber(number);
  resource->SetName(attrs.NAME.empty() ? u"-" : attrs.NAME);
  resource->SetLayoutXml(xml);
  resource->SetStoredLayoutAttrs(attrs);
  resource->FIELD_CNT = label.GetFieldCount(true);
  if (!c.AddResource(resource.get(), nullptr)) return file + ": the label was refused";
  resource.release();
  return {};
}

int RunAdd(int argc, char** argv) {
  if (argc < 2) return Usage(kUsage);
  CollectMessages messages;
  ToolProject project;
  std::string error;
  if (!project.Load(argv[0], error, true)) return Fail(error);
  CCombination* current = project.Current();
  if (!current) return Fail(std::string(argv[0]) + ": a project without combination");
  ResourceList before;
  current->ListResources(before, kResourceLabel, false);
  for (int i = 1; i < argc; ++i)
    if (std::string why = AddFile(*current, argv[i]); !why.empty()) return Fail(why);
  // A new label links the logos, fonts and code structures it uses, as the designer's own
  // import does, once every file of the command is in: a send takes them along by the links.
  ResourceList labels;
  current->ListResources(labels, kResourceLabel, false);
  for (CHalvornResource* r : labels)
    if (std::find(before.begin(), before.end(), r) == before.end())
      static_cast<CHalvornLabel*>(r)->VerifyResourceUse(nullptr, false);
  if (!project.Save(argv[0])) return Fail("cannot write " + std::string(argv[0]));
  return project.Finish(kExitOk);
}

}  // namespace qeltool
