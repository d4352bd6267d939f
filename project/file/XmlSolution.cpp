#include "project/file/XmlSolution.h"

#include <cstdio>

#include "codes/fielddb/LayoutFieldVar.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "foundation/Numbers.h"
#include "foundation/ProgramVersion.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsGeneral.h"
#include "project/Combination.h"
#include "project/file/ProjectFileNames.h"

using qel::XmlNode;

namespace {

constexpr VariableId kFixtextVariable = 131;

std::uint32_t Number(std::u16string_view text) { return qel::ParseUnsigned32(text); }
std::int32_t Int(std::u16string_view text) { return static_cast<std::int32_t>(qel::ParseUnsigned32(text)); }

bool Is(std::u16string_view a, std::u16string_view b) { return qel::EqualsNoCase(a, b); }

std::u16string VersionText() {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d", qel::kVersionMajor, qel::kVersionMinor);
  return qel::U16(text);
}

}  // namespace

std::vector<XmlNode> ChildElements(const XmlNode& node, std::u16string_view name) {
  std::vector<XmlNode> out;
  if (!node) return out;
  for (XmlNode c = node.FirstChild(); c; c = c.NextSibling())
    if (c.Type() == qel::XmlNodeType::kElement && (name.empty() || Is(c.Name(), name))) out.push_back(c);
  return out;
}

CXmlSolution::CXmlSolution() { m_fieldData.SetEncoding(u"UTF-8"); }

// ---- Reading

bool CXmlSolution::Load(const std::u16string& path, CombinationList* list) {
  if (!FileExists(path)) return false;
  m_name.clear();
  m_deviceType = 0;
  qel::XmlDocument document = LoadDocument(path);
  if (!document) return false;
  std::int32_t count = 0;
  qel::XmlNodeList combinations = GetNodeList(document, u"VERBUND", count);
  for (const XmlNode& element : combinations) {
    std::u16string rscPath;
    qel::CUtilsGeneral::GetRscFileName(path, rscPath);
    GetAttributeCombination(element);
    if (!list) continue;
    if (std::unique_ptr<CCombination> combination = IterateCombination(element, rscPath))
      list->insert(list->begin(), std::move(combination));
  }
  return true;
}

std::uint32_t CXmlSolution::GetAttributeCombination(XmlNode element) {
  const std::vector<qel::XmlAttribute> attributes = element.Attributes();
  for (const qel::XmlAttribute& a : attributes) {
    if (Is(a.name, u"NAME")) {
      m_name = a.value;
    } else if (Is(a.name, u"DEVICE_TYPE")) {
      m_deviceType = Int(a.value);
      if (m_deviceType == 256) m_deviceType = kDeviceRy;
    } else if (Is(a.name, u"BUILD")) {
      m_build = Int(a.value);
    }
  }
  return static_cast<std::uint32_t>(attributes.size());
}

std::unique_ptr<CCombination> CXmlSolution::IterateCombination(XmlNode element, const std::u16string& rscPath) {
  auto combination = std::make_unique<CCombination>(rscPath, m_name, m_deviceType);
  for (const XmlNode& child : ChildElements(element)) {
    const std::u16string name = child.Name();
    if (Is(name, u"LOGO")) CreateLogo(child, combination.get());
    else if (Is(name, u"CODE")) CreateCode(child, combination.get());
    else if (Is(name, u"VARLIST")) IterateVariables(child, combination.get());
  }
  combination->ResolveReferences();
  return combination;
}

CHalvornResource* CXmlSolution::AddRead(std::unique_ptr<CHalvornResource> resource, CCombination* combination) {
  if (combination->FindEquivalentResource(resource.get(), true)) {
    const std::int32_t number = combination->GetNextFreeNumber(resource->GetKind(), false);
    if (number == kNoFreeNumber) return nullptr;
    resource->SetNumber(number);
  }
  if (!combination->AddResource(resource.get(), nullptr)) return nullptr;
  return resource.release();
}

CHalvornResource* CXmlSolution::CreateLogo(XmlNode element, CCombination* combination) {
  if (!combination || !element) return nullptr;
  auto logo = std::make_unique<CHalvornLogo>();
  GetAttrLogo(element, logo.get());
  GetParents(element, logo.get());
  const std::int32_t number = logo->GetNumber();
  auto* added = static_cast<CHalvornLogo*>(AddRead(std::move(logo), combination));
  // A renumbered logo gets the file of its new number, so that it never shares one.
  if (added && added->GetNumber() != number && added->HasFileName())
    added->SetFileName(CHalvornLogo::LogoFilePath(u"", added->GetNumber()));
  return added;
}

CHalvornResource* CXmlSolution::CreateCode(XmlNode element, CCombination* combination) {
  if (!combination || !element) return nullptr;
  auto code = std::make_unique<CHalvornCode>();
  GetAttrCode(element, code.get());
  GetParents(element, code.get());
  IterateCode(element, code.get());
  return AddRead(std::move(code), combination);
}

void CXmlSolution::SetResourceAttribute(std::u16string_view name, std::u16string_view value,
                                        CHalvornResource* resource) {
  if (!resource) return;
  if (Is(name, u"NAME")) resource->SetName(value);
  else if (Is(name, u"ID")) resource->SetNumber(Int(value));
  else if (Is(name, u"INTERNAL")) resource->SetInternal(Int(value));
  else if (Is(name, u"READ_ONLY")) resource->SetReadOnly(Int(value));
  else if (Is(name, u"SENDSELECT")) resource->SetSendSelect(Int(value));
}

void CXmlSolution::GetAttrLogo(XmlNode element, CHalvornLogo* logo) {
  for (const qel::XmlAttribute& a : element.Attributes()) {
    SetResourceAttribute(a.name, a.value, logo);
    if (Is(a.name, u"WIDTH")) logo->SetWidth(Int(a.value));
    else if (Is(a.name, u"HEIGHT")) logo->SetHeight(Int(a.value));
    else if (Is(a.name, u"LOGOCOMPRE")) logo->SetLogoCompression(Int(a.value));
    else if (Is(a.name, u"FILENAME") && IsDeviceFileName(a.value, DeviceFileKind::kLogo)) {
      // Only a plain logo file name: the file lives in the combination's folder, nowhere else.
      logo->SetFileName(a.value);
      logo->LoadFileData();
    }
  }
}

void CXmlSolution::GetAttrCode(XmlNode element, CHalvornCode* code) {
  for (const qel::XmlAttribute& a : element.Attributes()) SetResourceAttribute(a.name, a.value, code);
}

void CXmlSolution::IterateCode(XmlNode element, CHalvornCode* code) {
  for (const XmlNode& child : ChildElements(element, u"CODESTRUCTURE")) code->SetXml(child.Xml());
}

void CXmlSolution::GetParents(XmlNode element, CHalvornResource* resource) {
  for (const XmlNode& parents : ChildElements(element, u"PARENTS"))
    for (const XmlNode& id : ChildElements(parents, u"ID")) resource->AddRefId(Number(id.Text()));
}

void CXmlSolution::GetAttrVariable(XmlNode element, CLayoutFieldVar* variable) {
  for (const qel::XmlAttribute& a : element.Attributes()) {
    if (Is(a.name, u"VARID")) variable->SetVariableId(Int(a.value));
    else if (Is(a.name, u"FIELDTYPE")) variable->SetKind(Int(a.value));
  }
}

void CXmlSolution::IterateVariables(XmlNode element, CCombination* combination) {
  for (const XmlNode& child : ChildElements(element, u"VARIABLE")) {
    CLayoutFieldVar read;
    GetAttrVariable(child, &read);
    for (const XmlNode& data : ChildElements(child, u"DATA")) {
      CLayoutFieldVar* variable = combination->FindVariable(read.GetVariableId());
      if (!variable || !variable->GetDefaultData()) continue;
      m_fieldData.GetAttrFieldData(data, variable->GetKind(), variable->GetDefaultData(),
                                   read.GetVariableId() == kFixtextVariable, nullptr);
    }
  }
}

// ---- Writing

bool CXmlSolution::Save(const std::u16string& path, const std::vector<CCombination*>& list) {
  qel::XmlDocument document = qel::XmlDocument::Create();
  if (!document) return false;
  XmlNode root = CreateDataRoot(document);
  if (!root) return false;
  AddCombinations(root, list);
  qel::XmlDomError err;
  return document.Save(qel::Utf16ToUtf8(path), err);
}

void CXmlSolution::AddCombinations(XmlNode root, const std::vector<CCombination*>& list) {
  if (!root) return;
  for (CCombination* combination : list)
    if (combination) WriteCombination(AddElement(root, u"VERBUND"), combination);
}

void CXmlSolution::WriteCombination(XmlNode element, CCombination* combination) {
  if (!combination || !element) return;
  AddAttribute(element, u"NAME", combination->GetName());
  AddAttribute(element, u"DEVICE_TYPE", static_cast<std::uint32_t>(combination->GetDeviceType()));
  AddAttribute(element, u"VERSION", VersionText());
  AddAttribute(element, u"BUILD", static_cast<std::uint32_t>(qel::kVersionBuild));
  ResourceList logos;
  combination->ListResources(logos, kResourceLogo, false);
  for (CHalvornResource* r : logos) AddLogo(AddElement(element, u"LOGO"), static_cast<CHalvornLogo*>(r));
  ResourceList codes;
  combination->ListResources(codes, kResourceCode, true);
  for (CHalvornResource* r : codes) {
    auto* code = static_cast<CHalvornCode*>(r);
    if (!code->GetInternal() && !code->GetXml().empty()) AddCode(AddElement(element, u"CODE"), code);
  }
  XmlNode varlist = AddElement(element, u"VARLIST");
  std::vector<CLayoutFieldVar*> variables;
  combination->ListVariables(variables);
  for (const CLayoutFieldVar* v : variables) AddVariable(varlist, v);
}

void CXmlSolution::AddResourceAttributes(XmlNode element, const CHalvornResource* resource) {
  if (!resource) return;
  AddAttribute(element, u"NAME", resource->GetName());
  AddAttribute(element, u"ID", resource->GetUniqueId());
  AddAttribute(element, u"INTERNAL", static_cast<std::uint32_t>(resource->GetInternal()));
  AddAttribute(element, u"READ_ONLY", static_cast<std::uint32_t>(resource->GetReadOnly()));
  AddAttribute(element, u"SENDSELECT", static_cast<std::uint32_t>(resource->GetSendSelect()));
}

void CXmlSolution::AddParents(XmlNode element, const CHalvornResource* resource) {
  XmlNode parents = AddElement(element, u"PARENTS");
  if (!resource) return;
  ResourceList users;
  resource->GetUsers(users, kResourceAny, true);
  for (const CHalvornResource* user : users) AddChildElement(parents, u"ID", user->GetUniqueId());
}

void CXmlSolution::AddLogo(XmlNode element, CHalvornLogo* logo) {
  if (!logo) return;
  AddResourceAttributes(element, logo);
  AddAttribute(element, u"FILENAME", logo->GetFilePath(false));
  AddAttribute(element, u"WIDTH", static_cast<std::uint32_t>(logo->GetWidth()));
  AddAttribute(element, u"HEIGHT", static_cast<std::uint32_t>(logo->GetHeight()));
  AddAttribute(element, u"LOGOCOMPRE", static_cast<std::uint32_t>(logo->GetLogoCompression()));
  AddParents(element, logo);
}

void CXmlSolution::AddCode(XmlNode element, CHalvornCode* code) {
  AddResourceAttributes(element, code);
  std::int32_t count = 0;
  qel::XmlNodeList structures = GetNode(code->GetXml(), u"CODESTRUCTURE", count);
  if (structures && structures.Length() > 0) {
    qel::XmlDomError err;
    if (!element.AppendChild(structures.Item(0), err)) qel::ShowXmlDomError(u"CXmlSolution::AddCode()", err);
  }
  AddParents(element, code);
}

void CXmlSolution::AddVariable(XmlNode varlist, const CLayoutFieldVar* variable) {
  if (!variable) return;
  XmlNode element = AddElement(varlist, u"VARIABLE");
  AddAttribute(element, u"VARID", static_cast<std::uint32_t>(variable->GetVariableId()));
  AddAttribute(element, u"FIELDTYPE", static_cast<std::uint32_t>(variable->GetKind()));
  if (variable->GetDefaultData()) m_fieldData.AddFieldData(element, variable->GetKind(), variable->GetDefaultData(), 0);
}
