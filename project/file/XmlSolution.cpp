/*
 * Translates between a project's XML and its CCombination objects. Reading runs from Load over
 * each VERBUND element to IterateCombination, whose Create methods build a resource from
 * attributes, PARENTS and child elements and then add it to the combination. Writing runs from
 * Save through WriteCombination to the Add methods, which leave layouts and code structures as
 * slots that are parsed only at the save. The name and device type of the combination being read
 * are kept in members, so GetAttributeCombination has to run before IterateCombination. Damaged
 * files and renumbered labels are collected on the way and reported once, at the end of Load.
 */
#include "project/file/XmlSolution.h"

#include <algorithm>
#include <cstdio>

#include "codes/fielddb/LayoutFieldVar.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/MessageInserts.h"
#include "label/LabelXml.h"
#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/ProgramVersion.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsGeneral.h"
#include "project/Combination.h"
#include "project/file/ProjectFileNames.h"

using qel::XmlNode;

namespace {

// IterateVariables passes a separate flag to the field data reader for this variable.
constexpr VariableId kFixtextVariable = 131;
constexpr std::uint32_t kMsgLogoFileDamaged = 39131;  // "Logo %1!d!: eingebettete Datei beschädigt"
constexpr std::uint32_t kMsgFontFileDamaged = 39132;  // "Schrift %1!d!: ..."
constexpr std::uint32_t kMsgLabelRenumbered = 39133;  // "Etikett '%1!s!': die Nummer '%2!s!' ..."
constexpr std::uint32_t kMsgLabelNotKept = 39134;     // "... und keine andere ist frei ..."
// An attribute in a file may be of any length; RenumberOutOfRange cuts it here and adds "...".
constexpr std::size_t kShownNumberLength = 24;        // of a number text in a message

std::uint32_t Number(std::u16string_view text) { return qel::ParseUnsigned32(text); }
// Keeps the 32 bits of the unsigned parse. The Add methods cast to unsigned when they write, so a
// stored -1 stands in the file as 4294967295 and comes back as -1.
std::int32_t Int(std::u16string_view text) { return static_cast<std::int32_t>(qel::ParseUnsigned32(text)); }

// Element and attribute names from a file are matched in any case through this; FirstElementNamed
// alone compares exactly.
bool Is(std::u16string_view a, std::u16string_view b) { return qel::EqualsNoCase(a, b); }

std::u16string VersionText() {
  char text[32];
  // The minor version is padded to two digits: 7 and 5 give "7.05". Two ints need at most 11 + 1 +
  // 11 characters and the terminator, so the buffer holds them.
  std::snprintf(text, sizeof text, "%d.%02d", qel::kVersionMajor, qel::kVersionMinor);
  return qel::U16(text);
}

}  // namespace

// Looks at direct children only and returns them in document order. An empty name takes every
// element; text and comments are passed over, and an empty node gives an empty list.
std::vector<XmlNode> ChildElements(const XmlNode& node, std::u16string_view name) {
  std::vector<XmlNode> out;
  if (!node) return out;
  for (XmlNode c = node.FirstChild(); c; c = c.NextSibling())
    if (c.Type() == qel::XmlNodeType::kElement && (name.empty() || Is(c.Name(), name))) out.push_back(c);
  return out;
}

namespace {

// The first element named exactly so (as a query of the node's text as a document of its
// own would find it) of the node and its descendants, in document order.
XmlNode FirstElementNamed(const XmlNode& node, std::u16string_view name) {
  if (!node || node.Type() != qel::XmlNodeType::kElement) return XmlNode();
  // The node is tested before its children, which gives document order. The comparison is exact,
  // so a "layout" that ChildElements accepted is no match here and the search goes on below it.
  if (node.Name() == name) return node;
  for (XmlNode c = node.FirstChild(); c; c = c.NextSibling())
    if (XmlNode found = FirstElementNamed(c, name)) return found;
  return XmlNode();
}

}  // namespace

// The encoding is set once, before the same m_fieldData serves both reading and writing.
CXmlSolution::CXmlSolution() { m_fieldData.SetEncoding(u"UTF-8"); }

// ---- Reading

bool CXmlSolution::Load(const std::u16string& path, CombinationList* list) {
  // One object can read several files, so the notes and the record of full kinds from an earlier
  // reading must not carry over.
  m_damaged.clear();
  m_renumbered.clear();
  m_fullOf = nullptr;
  m_fullKinds.clear();
  if (!FileExists(path)) return false;
  m_name.clear();
  m_deviceType = 0;
  // Any failure while reading (memory too) ends the reading: the file did not read.
  try {
    qel::XmlDocument document = ReadDocument(path);
    if (!document) return false;
    std::int32_t count = 0;
    qel::XmlNodeList combinations = GetNodeList(document, u"VERBUND", count);
    for (const XmlNode& element : combinations) {
      std::u16string rscPath;
      qel::CUtilsGeneral::GetRscFileName(path, rscPath);
      GetAttributeCombination(element);
      // Without a list no resource is made: the caller learns name, type and build alone. With
      // several VERBUND elements, the last one to give an attribute decides its value.
      if (!list) continue;
      // Each combination goes to the front, so those of one file end up in the reverse of their
      // document order, ahead of what the list already held.
      if (std::unique_ptr<CCombination> combination = IterateCombination(element, rscPath))
        list->insert(list->begin(), std::move(combination));
    }
  } catch (...) {
    return false;
  }
  // One box serves the whole file, damaged files first and then renumbered labels, a line each. A
  // reading that failed has returned before this and shows none of them.
  if (!m_damaged.empty() || !m_renumbered.empty()) {
    std::u16string text;
    for (const std::u16string& line : m_damaged) text += (text.empty() ? u"" : u"\n") + line;
    for (const std::u16string& line : m_renumbered) text += (text.empty() ? u"" : u"\n") + line;
    qel::QelAppMessageBox(text, qel::MB_OK | qel::MB_ICONWARNING);
  }
  return true;
}

// Only queues the line; Load shows it after the last combination. A resource of another kind than
// font is reported as a logo.
void CXmlSolution::NoteDamagedFile(const CHalvornResource* resource) {
  const bool font = resource->GetKind() == kResourceFont;
  m_damaged.push_back(FormatMessageInserts(qel::LoadQelString(font ? kMsgFontFileDamaged : kMsgLogoFileDamaged),
                                           {static_cast<std::int64_t>(resource->GetNumber())}));
}

// Returns the number of attributes present, including those it does not know. An absent attribute
// leaves its member as it was.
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

// Makes the combination from m_name and m_deviceType and fills it in the order of the child
// elements; elements with other names are skipped. The caller gets the ownership.
std::unique_ptr<CCombination> CXmlSolution::IterateCombination(XmlNode element, const std::u16string& rscPath) {
  auto combination = std::make_unique<CCombination>(rscPath, m_name, m_deviceType);
  // Reset here although NextFreeNumber compares the pointers: a new combination may be allocated
  // at the address of a freed one and would then inherit its full kinds.
  m_fullOf = combination.get();
  m_fullKinds.clear();
  for (const XmlNode& child : ChildElements(element)) {
    const std::u16string name = child.Name();
    if (Is(name, u"LABEL")) CreateLabel(child, combination.get());
    else if (Is(name, u"DEVICE")) CreateDevice(child, combination.get());
    else if (Is(name, u"LOGO")) CreateLogo(child, combination.get());
    else if (Is(name, u"FONT")) CreateFont(child, combination.get());
    else if (Is(name, u"CODE")) CreateCode(child, combination.get());
    else if (Is(name, u"VARLIST")) IterateVariables(child, combination.get());
  }
  // Has to wait until all children are read, because an id under PARENTS may belong to a resource
  // that stands further down. GetParents has only collected the ids.
  combination->ResolveReferences();
  return combination;
}

// Remembers the kinds for which the search found no free number, so a file with many clashing
// resources does not repeat a hopeless search for each. This holds because reading only adds
// resources and never frees a number. The memory covers one combination at a time and starts anew
// with another.
std::int32_t CXmlSolution::NextFreeNumber(CCombination* combination, std::uint16_t kind) {
  if (combination != m_fullOf) {
    m_fullOf = combination;
    m_fullKinds.clear();
  }
  if (std::find(m_fullKinds.begin(), m_fullKinds.end(), kind) != m_fullKinds.end()) return kNoFreeNumber;
  const std::int32_t number = combination->GetNextFreeNumber(kind, false);
  // Only a failure is remembered; after a success the next call has to search again, since the
  // number found may be taken by then.
  if (number == kNoFreeNumber) m_fullKinds.push_back(kind);
  return number;
}

// Adds a resource under its own number, or under the next free one when the combination already
// has an equivalent. Returns null when no number is free or the combination refuses it; the
// resource is then destroyed and missing from the project, without a message from here.
CHalvornResource* CXmlSolution::AddRead(std::unique_ptr<CHalvornResource> resource, CCombination* combination) {
  if (combination->FindEquivalentResource(resource.get(), true)) {
    const std::int32_t number = NextFreeNumber(combination, resource->GetKind());
    if (number == kNoFreeNumber) return nullptr;
    resource->SetNumber(number);
  }
  // The combination takes the ownership only when AddResource succeeds. Releasing earlier would
  // leak a refused resource, and not releasing would delete one that the combination holds.
  if (!combination->AddResource(resource.get(), nullptr)) return nullptr;
  return resource.release();
}

CHalvornResource* CXmlSolution::CreateLogo(XmlNode element, CCombination* combination) {
  if (!combination || !element) return nullptr;
  auto logo = std::make_unique<CHalvornLogo>();
  GetAttrLogo(element, logo.get());
  GetParents(element, logo.get());
  // Taken before the move, since AddRead may change the number and the local pointer is empty
  // afterwards.
  const std::int32_t number = logo->GetNumber();
  auto* added = static_cast<CHalvornLogo*>(AddRead(std::move(logo), combination));
  // A renumbered logo gets the file of its new number, so that it never shares one.
  if (added && added->GetNumber() != number && added->HasFileName())
    added->SetFileName(CHalvornLogo::LogoFilePath(u"", added->GetNumber()));
  return added;
}

CHalvornResource* CXmlSolution::CreateFont(XmlNode element, CCombination* combination) {
  if (!combination || !element) return nullptr;
  auto font = std::make_unique<CHalvornFont>();
  GetAttrFont(element, font.get());
  GetParents(element, font.get());
  return AddRead(std::move(font), combination);
}

// The steps depend on each other: the attributes set the number, IterateLabel stores the layout
// text, and the layout attributes must be stored before RenumberOutOfRange, which looks for a
// replacement number in them. A null result means that the label was dropped.
CHalvornResource* CXmlSolution::CreateLabel(XmlNode element, CCombination* combination) {
  if (!combination || !element) return nullptr;
  auto label = std::make_unique<CHalvornLabel>();
  GetAttrLabel(element, label.get());
  GetParents(element, label.get());
  IterateLabel(element, label.get());
  // The attributes are those of the layout text, those of a new label of the type without one;
  // the attributes on the LABEL element itself do not count. The layout text is the last
  // LAYOUT child, and they are read from that element where it stands.
  qel::CLayoutAttrs attrs;
  // Set first, so that a label without a usable layout still has the type of its combination.
  attrs.DEVICE_TYPE = m_deviceType;
  XmlNode layout;
  // Keeping the last one matches IterateLabel, where each LAYOUT overwrites the text of the one
  // before; text and attributes so come from the same element.
  for (const XmlNode& child : ChildElements(element, u"LAYOUT")) layout = child;
  // The attributes are on the start tag, so this works as well for the stubs of
  // CXmlSolutionSplice, which keep them although the content is cut out.
  if (const XmlNode first = FirstElementNamed(layout, u"LAYOUT"); first && !label->GetLayoutXml().empty()) {
    std::u16string decorative;
    std::int32_t show = 0;
    qel::CXmlLabel().GetAttrLayout(first, attrs, decorative, show);
  }
  label->SetStoredLayoutAttrs(attrs);
  // Comes before AddRead, so that the search for an equivalent label uses the final number.
  if (!RenumberOutOfRange(element, label.get(), combination)) return nullptr;
  return AddRead(std::move(label), combination);
}

// Gives a label with an ID of 0 or above 65535 a usable number and queues a message about it.
// Returns false only when no number is free, and the caller then drops the label. Say the file
// gives 65568, the range is 1 to 99 and the layout's own ID is 32: the label becomes 32 if no
// label read so far has that number, otherwise it gets the next free one.
bool CXmlSolution::RenumberOutOfRange(XmlNode element, CHalvornLabel* label, CCombination* combination) {
  std::u16string written;
  bool given = false;
  // Names match in any case, so "id" and "ID" could both be present; the last one wins, as it does
  // in SetResourceAttribute.
  for (const qel::XmlAttribute& a : element.Attributes())
    if (Is(a.name, u"ID")) written = a.value, given = true;
  // The whole number as read: its low 16 bits alone would make -1 (all ones) 65535 and 65568
  // look like 32; no digits read as 0.
  const std::uint32_t read = Number(written);
  // A label without an ID attribute is not touched, and neither is one from 1 to 65535, even
  // outside the range of the device type.
  if (!given || (read > 0 && read <= 0xFFFF)) return true;
  std::int32_t first = 0, last = 0;
  qel::CUtilsGeneral::GetLabelNumberRange(m_deviceType, &first, &last);
  // Both bounds belong to the range.
  const auto inRange = [&](std::int64_t n) { return n >= first && n <= last; };
  // This is a copy; the new ID reaches the label only through SetStoredLayoutAttrs below.
  qel::CLayoutAttrs attrs = label->GetLayoutAttrs();
  std::int32_t number = attrs.ID;
  // The layout's ID is preferred over a new number. Only labels already added are seen here, not
  // those further down in the file.
  if (!inRange(number) || combination->FindResource(kResourceLabel, number))
    number = NextFreeNumber(combination, kResourceLabel);
  std::u16string shown = written.substr(0, kShownNumberLength);
  if (shown.size() < written.size()) shown += u"...";
  if (number == kNoFreeNumber) {
    m_renumbered.push_back(FormatMessageInserts(qel::LoadQelString(kMsgLabelNotKept), {label->GetName(), shown}));
    return false;
  }
  // The label's number and the ID in its layout attributes are changed together, so that they keep
  // agreeing.
  label->SetNumber(number);
  attrs.ID = number;
  label->SetStoredLayoutAttrs(attrs);
  m_renumbered.push_back(FormatMessageInserts(qel::LoadQelString(kMsgLabelRenumbered),
                                              {label->GetName(), shown, std::int64_t{number}}));
  return true;
}

// Read ahead of the other attributes, because CreateDevice must know the type before it can choose
// the class that stores them. The 0 for a missing attribute leads it to try the combination's
// type.
DeviceType CXmlSolution::GetTypeOfDevice(XmlNode element) {
  for (const qel::XmlAttribute& a : element.Attributes())
    if (Is(a.name, u"TYPE_DEVICE")) return Int(a.value);
  return 0;
}

CHalvornResource* CXmlSolution::CreateDevice(XmlNode element, CCombination* combination) {
  if (!combination || !element) return nullptr;
  const DeviceType type = GetTypeOfDevice(element);
  // kDeviceRy counts as platform 2 without asking GetDevicePlatform. AddDevice has the same rule,
  // and the two must agree or a device would be written with other attributes than are read.
  auto platformOf = [](DeviceType t) { return t == kDeviceRy ? 2 : GetDevicePlatform(t); };
  DevicePlatform platform = platformOf(type);
  // A device with a missing type, or one of neither platform, follows its combination. If that
  // gives no 1 or 2 either, no device is made.
  if (platform != 1 && platform != 2) platform = platformOf(combination->GetDeviceType());
  std::unique_ptr<CHalvornDevice> device;
  if (platform == 1) device = std::make_unique<CHalvornDeviceQo>();
  else if (platform == 2) device = std::make_unique<CHalvornDeviceVy>();
  else return nullptr;
  GetAttrDevice(element, device.get(), platform);
  GetParents(element, device.get());
  // A device gets a new number whatever ID the file gives, so this must follow GetAttrDevice,
  // which has set the one from the file.
  const std::int32_t number = NextFreeNumber(combination, kResourceDevice);
  if (number == kNoFreeNumber) return nullptr;
  device->SetNumber(number);
  // If an equivalent device still exists under the new number, the name is changed instead: "Line"
  // with number 3 becomes "Line3". This is tried once, and AddResource may still refuse the
  // device.
  if (combination->FindEquivalentResource(device.get(), true))
    device->SetName(device->GetName() + qel::U16(std::to_string(number)));
  if (!combination->AddResource(device.get(), nullptr)) return nullptr;
  return device.release();
}

CHalvornResource* CXmlSolution::CreateCode(XmlNode element, CCombination* combination) {
  if (!combination || !element) return nullptr;
  auto code = std::make_unique<CHalvornCode>();
  GetAttrCode(element, code.get());
  GetParents(element, code.get());
  IterateCode(element, code.get());
  return AddRead(std::move(code), combination);
}

// Handles the attributes that all kinds of resource share. The GetAttr methods of the resources
// pass every attribute through here and then compare it with their own names; a name that neither
// knows is ignored.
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
      // Needs the file name set just before. AddLogo writes FILENAME ahead of WIDTH, HEIGHT and
      // LOGOCOMPRE, so in such a file those values are applied after this load.
      logo->LoadFileData();
    }
  }
}

void CXmlSolution::GetAttrFont(XmlNode element, CHalvornFont* font) {
  for (const qel::XmlAttribute& a : element.Attributes()) {
    SetResourceAttribute(a.name, a.value, font);
    if (Is(a.name, u"VEKT_TBL")) font->VEKT_TBL = Int(a.value);
    else if (Is(a.name, u"WNDFNT_SIZE")) font->WNDFNT_SIZE = Int(a.value);
    else if (Is(a.name, u"WNDFNT_FMT")) font->WNDFNT_FMT = Int(a.value);
    else if (Is(a.name, u"WNDFNT_WEIGHT")) font->WNDFNT_WEIGHT = Int(a.value);
    else if (Is(a.name, u"WNDFNT_NAME")) font->WNDFNT_NAME = a.value;
    else if (Is(a.name, u"FILENAME") && IsDeviceFileName(a.value, DeviceFileKind::kFont)) {
      // Reached only with a plain name: "../fnt00001" has 11 characters instead of 8 and is passed
      // over, so nothing is loaded for it.
      font->SetFileName(a.value);
      font->LoadFileData();
    }
  }
}

void CXmlSolution::GetAttrLabel(XmlNode element, CHalvornLabel* label) {
  for (const qel::XmlAttribute& a : element.Attributes()) {
    SetResourceAttribute(a.name, a.value, label);
    if (Is(a.name, u"DEPENDENCE")) label->DEPENDENCE = Int(a.value);
    else if (Is(a.name, u"FIELD_CNT")) label->FIELD_CNT = Int(a.value);
  }
}

// The element here is the SENDOPTS child, not the LABEL. An option that is absent keeps the value
// the new label started with.
void CXmlSolution::GetAttrLabelOpts(XmlNode element, CHalvornLabel* label) {
  for (const qel::XmlAttribute& a : element.Attributes()) {
    if (Is(a.name, u"PRINTACTIV")) label->PRINTACTIV = Int(a.value);
    else if (Is(a.name, u"PRINTIMMED")) label->PRINTIMMED = Int(a.value);
    else if (Is(a.name, u"PRINTSENDD")) label->PRINTSENDD = Int(a.value);
    else if (Is(a.name, u"PRINTCOUNT")) label->PRINTCOUNT = Int(a.value);
  }
}

// The layout is kept as markup and not as a tree. AppendFirst parses it again when the project is
// saved, so a layout nobody touched goes back from this text.
void CXmlSolution::IterateLabel(XmlNode element, CHalvornLabel* label) {
  for (const XmlNode& child : ChildElements(element)) {
    if (Is(child.Name(), u"SENDOPTS")) GetAttrLabelOpts(child, label);
    else if (Is(child.Name(), u"LAYOUT")) label->SetLayoutXml(child.Xml());
  }
}

void CXmlSolution::GetAttrDevice(XmlNode element, CHalvornDevice* device, DevicePlatform platform) {
  // Platform and class have to match, as CreateDevice ensures. With a mismatch both pointers are
  // null and only the shared attributes are stored.
  auto* vy = platform == 2 ? dynamic_cast<CHalvornDeviceVy*>(device) : nullptr;
  auto* qo = platform == 1 ? dynamic_cast<CHalvornDeviceQo*>(device) : nullptr;
  for (const qel::XmlAttribute& a : element.Attributes()) {
    SetResourceAttribute(a.name, a.value, device);
    const std::u16string& n = a.name;
    if (vy) {
      if (Is(n, u"RVTSTRING")) vy->RVTSTRING = a.value;
      else if (Is(n, u"VYINPUT")) vy->VYINPUT = a.value;
      else if (Is(n, u"VYRECVINPUT")) vy->VYRECVINPUT = a.value;
      else if (Is(n, u"SYSINIFILE")) vy->SYSINIFILE = a.value;
      else if (Is(n, u"NUX_NAME")) vy->NUX_NAME = a.value;
      else if (Is(n, u"NUX_DEVTYPE")) vy->NUX_DEVTYPE = a.value;
      else if (Is(n, u"RVT")) vy->RVT = Int(a.value);
      else if (Is(n, u"COMMTYPE")) vy->COMMTYPE = Int(a.value);
      else if (Is(n, u"RVT_USER_CHANGE")) vy->RVT_USER_CHANGE = Int(a.value);
    } else if (qo) {
      if (Is(n, u"QOCOMDOWN")) qo->QOCOMDOWN = a.value;
      else if (Is(n, u"QOEXPORT")) qo->QOEXPORT = a.value;
      else if (Is(n, u"QOCOMUP")) qo->QOCOMUP = a.value;
      else if (Is(n, u"QOIMPORT")) qo->QOIMPORT = a.value;
      else if (Is(n, u"QOIPADR")) qo->QOIPADR = Int(a.value);
      else if (Is(n, u"QOUSEIPADR")) qo->QOUSEIPADR = Int(a.value);
      else if (Is(n, u"KYTSYSTEMNR")) qo->KYTSYSTEMNR = Int(a.value);
      else if (Is(n, u"PYM_STORE")) qo->PYM_STORE = Int(a.value);
    }
  }
  // Paths from a file are someone else's until the user confirms them.
  if (vy) vy->SetPathsFromFile(true);
  if (qo) qo->SetPathsFromFile(true);
}

void CXmlSolution::GetAttrCode(XmlNode element, CHalvornCode* code) {
  for (const qel::XmlAttribute& a : element.Attributes()) SetResourceAttribute(a.name, a.value, code);
}

void CXmlSolution::IterateCode(XmlNode element, CHalvornCode* code) {
  // With several such elements the last one stays. WriteCombination later leaves out a code whose
  // text is empty.
  for (const XmlNode& child : ChildElements(element, u"CODESTRUCTURE")) code->SetXml(child.Xml());
}

// Collects the ids of the resources that use this one, as AddParents writes them. Here ID is a
// child element with text, not an attribute, and nothing is looked up before ResolveReferences.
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

// Loads default data into variables the combination already has; an id it does not know is
// skipped, so a file cannot add a variable.
void CXmlSolution::IterateVariables(XmlNode element, CCombination* combination) {
  for (const XmlNode& child : ChildElements(element, u"VARIABLE")) {
    // Serves to carry the id. The kind read into it has no effect on the data, which is
    // interpreted by the kind of the combination's own variable.
    CLayoutFieldVar read;
    GetAttrVariable(child, &read);
    for (const XmlNode& data : ChildElements(child, u"DATA")) {
      CLayoutFieldVar* variable = combination->FindVariable(read.GetVariableId());
      // Without default data there is no target to fill, and the DATA element is ignored.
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
  // The elements are complete after this, but the slots still point at texts inside the resources.
  // The combinations must therefore stay alive and unchanged until Save has returned.
  AddCombinations(root, list);
  qel::XmlDomError err;
  return document.Save(qel::Utf16ToUtf8(path), err);
}

void CXmlSolution::AddCombinations(XmlNode root, const std::vector<CCombination*>& list) {
  if (!root) return;
  // An empty pointer is skipped before AddElement runs, so it leaves no empty VERBUND behind.
  for (CCombination* combination : list)
    if (combination) WriteCombination(AddElement(root, u"VERBUND"), combination);
}

// Writes labels, devices, logos, fonts, codes and variables in this order. The casts rely on
// ListResources returning only the kind that was asked for.
void CXmlSolution::WriteCombination(XmlNode element, CCombination* combination) {
  if (!combination || !element) return;
  AddAttribute(element, u"NAME", combination->GetName());
  AddAttribute(element, u"DEVICE_TYPE", static_cast<std::uint32_t>(combination->GetDeviceType()));
  AddAttribute(element, u"VERSION", VersionText());
  AddAttribute(element, u"BUILD", static_cast<std::uint32_t>(qel::kVersionBuild));
  ResourceList list;
  combination->ListResources(list, kResourceLabel, true);
  for (CHalvornResource* r : list) {
    auto* label = static_cast<CHalvornLabel*>(r);
    // A label without layout text is left out of the file, and so is a code that is internal or
    // has no text.
    if (!label->GetLayoutXml().empty()) AddLabel(AddElement(element, u"LABEL"), label);
  }
  combination->ListResources(list, kResourceDevice, true);
  for (CHalvornResource* r : list) AddDevice(AddElement(element, u"DEVICE"), static_cast<CHalvornDevice*>(r));
  combination->ListResources(list, kResourceLogo, false);
  for (CHalvornResource* r : list) AddLogo(AddElement(element, u"LOGO"), static_cast<CHalvornLogo*>(r));
  combination->ListResources(list, kResourceFont, false);
  for (CHalvornResource* r : list) AddFont(AddElement(element, u"FONT"), static_cast<CHalvornFont*>(r));
  ResourceList codes;
  combination->ListResources(codes, kResourceCode, true);
  for (CHalvornResource* r : codes) {
    auto* code = static_cast<CHalvornCode*>(r);
    if (!code->GetInternal() && !code->GetXml().empty()) AddCode(AddElement(element, u"CODE"), code);
  }
  // Written even when there are no variables; the element is then empty.
  XmlNode varlist = AddElement(element, u"VARLIST");
  std::vector<CLayoutFieldVar*> variables;
  combination->ListVariables(variables);
  for (const CLayoutFieldVar* v : variables) AddVariable(varlist, v);
}

void CXmlSolution::AddResourceAttributes(XmlNode element, const CHalvornResource* resource) {
  if (!resource) return;
  AddAttribute(element, u"NAME", resource->GetName());
  // AddParents writes the same unique id, so the ids under PARENTS can be matched with this
  // attribute.
  AddAttribute(element, u"ID", resource->GetUniqueId());
  AddAttribute(element, u"INTERNAL", static_cast<std::uint32_t>(resource->GetInternal()));
  AddAttribute(element, u"READ_ONLY", static_cast<std::uint32_t>(resource->GetReadOnly()));
  AddAttribute(element, u"SENDSELECT", static_cast<std::uint32_t>(resource->GetSendSelect()));
}

// Lists the users of the resource, of any kind. The PARENTS element is also there when nothing
// uses it.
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
  // Must be the bare file name: on reading, GetAttrLogo takes only "icn" and five digits and
  // ignores a path. GetAttrFont is as strict with "fnt".
  AddAttribute(element, u"FILENAME", logo->GetFilePath(false));
  AddAttribute(element, u"WIDTH", static_cast<std::uint32_t>(logo->GetWidth()));
  AddAttribute(element, u"HEIGHT", static_cast<std::uint32_t>(logo->GetHeight()));
  AddAttribute(element, u"LOGOCOMPRE", static_cast<std::uint32_t>(logo->GetLogoCompression()));
  AddParents(element, logo);
}

void CXmlSolution::AddFont(XmlNode element, CHalvornFont* font) {
  if (!font) return;
  AddResourceAttributes(element, font);
  AddAttribute(element, u"FILENAME", font->GetFilePath(false));
  AddAttribute(element, u"VEKT_TBL", static_cast<std::uint32_t>(font->VEKT_TBL));
  AddAttribute(element, u"WNDFNT_NAME", font->WNDFNT_NAME);
  AddAttribute(element, u"WNDFNT_SIZE", static_cast<std::uint32_t>(font->WNDFNT_SIZE));
  AddAttribute(element, u"WNDFNT_FMT", static_cast<std::uint32_t>(font->WNDFNT_FMT));
  AddAttribute(element, u"WNDFNT_WEIGHT", static_cast<std::uint32_t>(font->WNDFNT_WEIGHT));
  AddParents(element, font);
}

void CXmlSolution::AddLabel(XmlNode element, CHalvornLabel* label) {
  if (!label) return;
  AddResourceAttributes(element, label);
  // These come from the stored attributes, not from the layout text; CreateLabel reads them back
  // from the LAYOUT element.
  qel::CXmlLabel().AddLayout(element, label->GetLayoutAttrs(), u"", 0);
  AddAttribute(element, u"DEPENDENCE", static_cast<std::uint32_t>(label->GetDependence()));
  AddAttribute(element, u"FIELD_CNT", static_cast<std::uint32_t>(label->GetFieldCount()));
  XmlNode options = AddElement(element, u"SENDOPTS");
  AddAttribute(options, u"PRINTACTIV", static_cast<std::uint32_t>(label->PRINTACTIV));
  AddAttribute(options, u"PRINTIMMED", static_cast<std::uint32_t>(label->PRINTIMMED));
  AddAttribute(options, u"PRINTSENDD", static_cast<std::uint32_t>(label->PRINTSENDD));
  AddAttribute(options, u"PRINTCOUNT", static_cast<std::uint32_t>(label->PRINTCOUNT));
  // AppendFirst keeps the address of this text, so it has to be a string that the label owns and
  // not a temporary.
  AppendFirst(element, label->GetLayoutXml(), u"LAYOUT", u"CXmlSolution::AddLabel()");
  AddParents(element, label);
}

void CXmlSolution::AddDevice(XmlNode element, CHalvornDevice* device) {
  if (!device) return;
  AddResourceAttributes(element, device);
  const DeviceType type = device->GetDeviceType();
  AddAttribute(element, u"TYPE_DEVICE", static_cast<std::uint32_t>(type));
  const DevicePlatform platform = type == kDeviceRy ? 2 : GetDevicePlatform(type);
  // The platform selects the group of attributes and the cast confirms the class. A device that
  // fits neither is written with the shared attributes and its type alone.
  if (const auto* vy = platform == 2 ? dynamic_cast<const CHalvornDeviceVy*>(device) : nullptr) {
    AddAttribute(element, u"RVT", static_cast<std::uint32_t>(vy->RVT));
    AddAttribute(element, u"COMMTYPE", static_cast<std::uint32_t>(vy->COMMTYPE));
    AddAttribute(element, u"RVTSTRING", vy->RVTSTRING);
    AddAttribute(element, u"VYINPUT", vy->VYINPUT);
    AddAttribute(element, u"VYRECVINPUT", vy->VYRECVINPUT);
    AddAttribute(element, u"SYSINIFILE", vy->SYSINIFILE);
    AddAttribute(element, u"RVT_USER_CHANGE", static_cast<std::uint32_t>(vy->RVT_USER_CHANGE));
    AddAttribute(element, u"NUX_NAME", vy->NUX_NAME);
    AddAttribute(element, u"NUX_DEVTYPE", vy->NUX_DEVTYPE);
  } else if (const auto* qo = platform == 1 ? dynamic_cast<const CHalvornDeviceQo*>(device) : nullptr) {
    AddAttribute(element, u"QOCOMDOWN", qo->QOCOMDOWN);
    AddAttribute(element, u"QOEXPORT", qo->QOEXPORT);
    AddAttribute(element, u"QOCOMUP", qo->QOCOMUP);
    AddAttribute(element, u"QOIMPORT", qo->QOIMPORT);
    AddAttribute(element, u"QOIPADR", static_cast<std::uint32_t>(qo->QOIPADR));
    AddAttribute(element, u"QOUSEIPADR", static_cast<std::uint32_t>(qo->QOUSEIPADR));
    AddAttribute(element, u"KYTSYSTEMNR", static_cast<std::uint32_t>(qo->KYTSYSTEMNR));
    AddAttribute(element, u"PYM_STORE", static_cast<std::uint32_t>(qo->PYM_STORE));
  }
  AddParents(element, device);
}

void CXmlSolution::AppendFirst(XmlNode element, const std::u16string& text, std::u16string_view name,
                               std::u16string_view caption) {
  // An empty text adds no slot, so the element has no such child.
  if (text.empty()) return;
  // The text is parsed only when the document is written, one resource at a time, so that a
  // project never stands in memory as one tree.
  qel::XmlDomError err;
  // The function runs during the document's Save, long after this call. It holds pointers to this
  // object and to the text, which must both still exist then, but a copy of the name, since the
  // view may have ended by that time.
  const XmlNode slotted = element.AppendSlot(
      [this, text = &text, wanted = std::u16string(name)]() -> XmlNode {
        std::int32_t count = 0;
        const qel::XmlNodeList found = GetNode(*text, wanted, count);
        // Only the first match is used. A text without the wanted element gives an empty node.
        return found && found.Length() > 0 ? found.Item(0) : XmlNode();
      },
      err);
  // Reports that the slot could not be added; the text has not been parsed at this point.
  if (!slotted) qel::ShowXmlDomError(caption, err);
}

void CXmlSolution::AddCode(XmlNode element, CHalvornCode* code) {
  // The code must exist; WriteCombination has already read its text before it calls this.
  AddResourceAttributes(element, code);
  AppendFirst(element, code->GetXml(), u"CODESTRUCTURE", u"CXmlSolution::AddCode()");
  AddParents(element, code);
}

void CXmlSolution::AddVariable(XmlNode varlist, const CLayoutFieldVar* variable) {
  // Tested before AddElement, so that no VARIABLE without an id is written.
  if (!variable) return;
  XmlNode element = AddElement(varlist, u"VARIABLE");
  AddAttribute(element, u"VARID", static_cast<std::uint32_t>(variable->GetVariableId()));
  AddAttribute(element, u"FIELDTYPE", static_cast<std::uint32_t>(variable->GetKind()));
  // A variable without default data is written with its id and kind only, and reading it changes
  // nothing.
  if (variable->GetDefaultData()) m_fieldData.AddFieldData(element, variable->GetKind(), variable->GetDefaultData(), 0);
}
