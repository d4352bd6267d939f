#include "elevation/XmlSolution.h"

#include <exception>
#include <new>

#include "devres/fonts/DeviceFontName.h"
#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "platform/File.h"

namespace elev {

namespace {

constexpr std::u16string_view kCaption = u"qelelevation";
constexpr std::uint32_t kMsgFaceNotInstalled = 1282;
constexpr DeviceType kStoredRyType = 256;  // older projects name the Ry terminal so

// The installed faces, listed without dropping the list of device fonts: that list is
// replaced once, after the whole project was read.
class CInstalledFaces : public CUtilsTtf {
 public:
  bool DeleteFontKey() override { return true; }
};

// A failure that left a step of the walk, shown as the DOM failures of the reader are.
void ShowFailure(std::u16string_view caption) {
  qel::XmlDomError err{qel::kXmlEFail, u"", std::u16string(kCaption)};
  try {
    throw;
  } catch (const std::bad_alloc&) {
    err.code = qel::kXmlEOutOfMemory;
  } catch (const std::exception& e) {
    err.description = qel::Utf8ToUtf16(e.what());
  } catch (...) {
  }
  qel::ShowXmlDomError(caption, err);
}

std::int32_t Signed(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

bool CXmlSolution::FileExists(std::u16string_view path) {
  return !path.empty() && plat::FileExists(qel::Utf16ToUtf8(path));
}

int CXmlSolution::Load(std::u16string_view path) {
  const ProjectFontsRead read = Read(path);
  if (read == ProjectFontsRead::kNoFile) return 0;
  if (read != ProjectFontsRead::kRead) {
    ShowDeviceFontListKept(path, read);
    return read == ProjectFontsRead::kNoCombination ? 1 : 0;
  }
  m_rebuilt = ReplaceDeviceFontList(m_fonts);
  return 1;
}

ProjectFontsRead CXmlSolution::Read(std::u16string_view path) {
  m_fonts.clear();
  m_walkFailed = false;
  m_rebuilt = false;
  if (!FileExists(path)) return ProjectFontsRead::kNoFile;
  m_name.clear();
  m_deviceType = 0;
  try {
    qel::XmlDocument document = qel::XmlDocument::Create();
    if (!document) throw std::bad_alloc();
    if (!document.Load(qel::Utf16ToUtf8(path))) {
      CheckDocError(document);
      return ProjectFontsRead::kUnreadable;
    }
    return WalkDocument(document);
  } catch (...) {
    ShowFailure(u"CXmlSolution::Load()");
    return ProjectFontsRead::kUnreadable;
  }
}

ProjectFontsRead CXmlSolution::WalkDocument(const qel::XmlDocument& document) {
  std::int32_t count = 0;
  const qel::XmlNodeList combinations = GetNodeList(document, u"VERBUND", count);
  if (!combinations) return ProjectFontsRead::kUnreadable;  // shown by GetNodeList
  if (combinations.Length() == 0) return ProjectFontsRead::kNoCombination;
  CInstalledFaces installed;
  installed.EnumInstalledFonts();
  for (const qel::XmlNode& combination : combinations) {
    GetAttributeCombination(combination);
    IterateCombination(combination, installed);
  }
  return m_walkFailed ? ProjectFontsRead::kUnreadable : ProjectFontsRead::kRead;
}

std::uint32_t CXmlSolution::GetAttributeCombination(qel::XmlNode combination) {
  try {
    const std::vector<qel::XmlAttribute> attributes = combination.Attributes();
    for (const qel::XmlAttribute& a : attributes) {
      if (qel::EqualsNoCase(a.name, u"NAME")) {
        m_name = a.value;
      } else if (qel::EqualsNoCase(a.name, u"DEVICE_TYPE")) {
        m_deviceType = Signed(qel::ParseUnsigned32(a.value));
        if (m_deviceType == kStoredRyType) m_deviceType = kDeviceRy;
      } else if (qel::EqualsNoCase(a.name, u"BUILD")) {
        m_build = Signed(qel::ParseUnsigned32(a.value));
      }
    }
    return static_cast<std::uint32_t>(attributes.size());
  } catch (...) {
    ShowFailure(u"CXmlSolution::GetAttributeCombination()");
    return 0;
  }
}

int CXmlSolution::IterateCombination(qel::XmlNode combination, CUtilsTtf& installed) {
  m_fonts.clear();  // each combination replaces the list the one before it gave
  try {
    for (qel::XmlNode child = combination.FirstChild(); child; child = child.NextSibling()) {
      if (child.Type() == qel::XmlNodeType::kElement && qel::EqualsNoCase(GetNodeName(child), u"FONT"))
        RegisterFontElement(child, &installed);
    }
  } catch (...) {
    ShowFailure(u"CXmlSolution::IterateCombination()");
    m_walkFailed = true;
  }
  return 0;
}

void CXmlSolution::RegisterFontElement(qel::XmlNode font, CUtilsTtf* installed) {
  if (!font || !installed) return;
  CHalvornFont resource;
  GetAttrFont(font, resource);
  if (!installed->IsFontInstalled(resource.faceName)) {
    qel::QelMessageBox(qel::LoadQelString(kMsgFaceNotInstalled), kCaption, qel::MB_OK);
    return;
  }
  m_fonts.push_back({DeviceFontName(resource.GetNumber(), GetDevicePlatform(m_deviceType),
                                    resource.size, resource.weight, resource.format),
                     resource.faceName});
}

std::uint32_t CXmlSolution::GetAttrFont(qel::XmlNode font, CHalvornFont& resource) {
  try {
    const std::vector<qel::XmlAttribute> attributes = font.Attributes();
    for (const qel::XmlAttribute& a : attributes) {
      SetResourceAttribute(a.name, a.value, &resource);
      if (qel::EqualsNoCase(a.name, u"VEKT_TBL")) {
        resource.vectorTable = Signed(qel::ParseUnsigned32(a.value));
      } else if (qel::EqualsNoCase(a.name, u"FILENAME")) {
        resource.SetFileName(a.value);
      } else if (qel::EqualsNoCase(a.name, u"WNDFNT_NAME")) {
        resource.faceName = a.value;
      } else if (qel::EqualsNoCase(a.name, u"WNDFNT_SIZE")) {
        resource.size = qel::ParseUnsigned32(a.value);
      } else if (qel::EqualsNoCase(a.name, u"WNDFNT_FMT")) {
        resource.format = qel::ParseUnsigned32(a.value);
      } else if (qel::EqualsNoCase(a.name, u"WNDFNT_WEIGHT")) {
        resource.weight = Signed(qel::ParseUnsigned32(a.value));
      }
    }
    return static_cast<std::uint32_t>(attributes.size());
  } catch (...) {
    ShowFailure(u"CXmlSolution::GetAttrFont()");
    return 0;
  }
}

void CXmlSolution::SetResourceAttribute(std::u16string_view name, std::u16string_view value,
                                        CHalvornFont* resource) {
  if (!resource) return;
  if (qel::EqualsNoCase(name, u"NAME")) {
    resource->SetName(value);
  } else if (qel::EqualsNoCase(name, u"ID")) {
    resource->SetNumber(Signed(qel::ParseUnsigned32(value)));
  } else if (qel::EqualsNoCase(name, u"INTERNAL")) {
    resource->internal = Signed(qel::ParseUnsigned32(value));
  } else if (qel::EqualsNoCase(name, u"READ_ONLY")) {
    resource->readOnly = Signed(qel::ParseUnsigned32(value));
  } else if (qel::EqualsNoCase(name, u"SENDSELECT")) {
    resource->sendSelect = Signed(qel::ParseUnsigned32(value));
  }
}

DevicePlatform CXmlSolution::GetDevicePlatform(DeviceType type) { return ::GetDevicePlatform(type); }

}  // namespace elev
