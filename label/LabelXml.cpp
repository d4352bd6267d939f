#include "label/LabelXml.h"

#include <iterator>

#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LayoutFieldFactory.h"

namespace qel {

namespace {

constexpr char16_t kLayout[] = u"LAYOUT";
constexpr char16_t kField[] = u"FIELD";
constexpr char16_t kAttrs[] = u"ATTRS";
constexpr char16_t kData[] = u"DATA";
constexpr char16_t kVarList[] = u"VARLIST";
constexpr char16_t kVariable[] = u"VARIABLE";
constexpr char16_t kWrittenEncoding[] = u"UTF-8";
// The fixed-text variable, whose texts a preview still reads.
constexpr VariableId kVariableFixedText = 131;
// An old name of the Ry device type.
constexpr DeviceType kOldRyDeviceType = 256;

// The numeric "LAYOUT" attributes in writing order, after "FONTPAGE".
struct LayoutNumber {
  const char16_t* name;
  std::int32_t CLayoutAttrs::*member;
};
constexpr LayoutNumber kLayoutNumbers[] = {
    {u"DISTANCE", &CLayoutAttrs::DISTANCE},       {u"DPM", &CLayoutAttrs::DPM},
    {u"HEAD_LENGTH", &CLayoutAttrs::HEAD_LENGTH}, {u"FORM_FEED", &CLayoutAttrs::FORM_FEED},
    {u"SIZE_X", &CLayoutAttrs::SIZE_X},           {u"SIZE_Y", &CLayoutAttrs::SIZE_Y},
    {u"ID", &CLayoutAttrs::ID},                   {u"POS_X", &CLayoutAttrs::POS_X},
    {u"POS_Y", &CLayoutAttrs::POS_Y},             {u"LABEL_X", &CLayoutAttrs::LABEL_X},
    {u"LABEL_Y", &CLayoutAttrs::LABEL_Y},         {u"DEVICE_TYPE", &CLayoutAttrs::DEVICE_TYPE},
    {u"OFFS_BOTTOM", &CLayoutAttrs::OFFS_BOTTOM}, {u"OFFS_TOP", &CLayoutAttrs::OFFS_TOP},
    {u"ADJUST_X", &CLayoutAttrs::ADJUST_X},       {u"ADJUST_Y", &CLayoutAttrs::ADJUST_Y},
    {u"SPEED", &CLayoutAttrs::SPEED},             {u"REVERSION", &CLayoutAttrs::REVERSION},
    {u"ROTATION", &CLayoutAttrs::ROTATION},
};

// The "ATTRS" keys in writing order.
struct FieldAttrName {
  const char16_t* name;
  FieldAttrIndex index;
};
constexpr FieldAttrName kFieldAttrNames[] = {
    {u"ADJUST_H", kFieldAttrAdjustH}, {u"ADJUST_V", kFieldAttrAdjustV}, {u"AUTOLINE", kFieldAttrAutoline},
    {u"BOLD", kFieldAttrBold},        {u"CLEAR", kFieldAttrClear},      {u"CLIP", kFieldAttrClip},
    {u"FCLEAR", kFieldAttrFClear},    {u"FILL", kFieldAttrFill},        {u"FONT", kFieldAttrFont},
    {u"FRAME", kFieldAttrFrame},      {u"INSET", kFieldAttrInset},      {u"LEADING", kFieldAttrLeading},
    {u"PATTERN", kFieldAttrPattern},  {u"ROTATION", kFieldAttrRotation}, {u"SIZE", kFieldAttrSize},
    {u"STIL0", kFieldAttrStil0},      {u"STIL1", kFieldAttrStil1},      {u"STIL2", kFieldAttrStil2},
    {u"STIL3", kFieldAttrStil3},      {u"STIL4", kFieldAttrStil4},      {u"STIL5", kFieldAttrStil5},
    {u"TCLIP", kFieldAttrTClip},      {u"UEBERL", kFieldAttrUeberl},    {u"UNTERL", kFieldAttrUnterl},
};

bool Is(const XmlNode& node, std::u16string_view name) {
  return node.Type() == XmlNodeType::kElement && EqualsNoCase(node.Name(), name);
}

// A number as written: unsigned decimal, stored back as a signed 32-bit value.
std::int32_t Number(const std::u16string& value) { return static_cast<std::int32_t>(ParseUnsigned32(value)); }

template <class F>
void ForChildElements(const XmlNode& parent, F f) {
  for (XmlNode c = parent.FirstChild(); c; c = c.NextSibling())
    if (c.Type() == XmlNodeType::kElement) f(c);
}

void CollectLayouts(const XmlNode& node, std::vector<XmlNode>& out) {
  for (XmlNode c = node.FirstChild(); c; c = c.NextSibling()) {
    if (c.Type() != XmlNodeType::kElement) continue;
    if (Is(c, kLayout)) out.push_back(c);
    CollectLayouts(c, out);
  }
}

}  // namespace

std::vector<XmlNode> FindLayoutElements(const XmlNode& node) {
  std::vector<XmlNode> found;
  if (!node) return found;
  XmlNode top = node.OwnerDocument();
  CollectLayouts(top ? top : node, found);
  return found;
}

CXmlLabel::CXmlLabel(CLabelEnvironment* environment) : m_environment(environment) {
  m_fieldData.SetEncoding(u"GOF");
  m_fieldData.SetDeviceType(0);
  m_fieldData.SetFontPage(0);
}

void CXmlLabel::SetCodecLabel(const CLayoutAttrs& attrs) {
  m_fieldData.SetDeviceType(attrs.DEVICE_TYPE);
  m_fieldData.SetFontPage(static_cast<FontPage>(attrs.GetFontpage(false)));
}

XmlDocument CXmlLabel::BuildDocument(const CLabel* label) {
  XmlDocument doc = XmlDocument::Create();
  if (!doc) return doc;
  XmlNode root = CreateDataRoot(doc);
  XmlNode layout = AddElement(root, kLayout);
  AddLabel(layout, label);
  return doc;
}

bool CXmlLabel::GetXml(const CLabel* label, std::u16string* text) {
  XmlDocument doc = BuildDocument(label);
  if (!doc) return false;
  const std::vector<XmlNode> layouts = FindLayoutElements(doc);
  if (layouts.empty()) return false;
  if (text) *text = layouts.front().Xml();
  return true;
}

bool CXmlLabel::SaveFile(const std::u16string& path, const CLabel* label) {
  if (!label) return false;
  XmlDocument doc = BuildDocument(label);
  if (!doc) return false;
  XmlDomError err;
  if (!doc.Save(Utf16ToUtf8(path), err)) {
    ShowXmlDomError(u"CXmlLabel::SaveFile()", err);
    return false;
  }
  return true;
}

bool CXmlLabel::LoadXmlString(const std::u16string& text, CLabel* label) {
  if (!label || text.empty()) return false;
  XmlDocument doc = XmlDocument::Create();
  if (!doc) return false;
  if (!doc.LoadXml(text)) {
    CheckDocError(doc);
    return false;
  }
  const std::vector<XmlNode> layouts = FindLayoutElements(doc);
  if (layouts.empty()) return false;
  CLayoutAttrs attrs = label->GetLayoutAttrs();
  std::u16string file;
  std::int32_t show = 0;
  GetAttrLayout(layouts.front(), attrs, file, show);
  label->ApplyLayoutAttrs(attrs);
  label->SetDecorativeLabelFile(file);
  label->SetShowDecorativeLabel(show);
  SetCodecLabel(attrs);
  IterateLabel(layouts.front(), label);
  return true;
}

bool CXmlLabel::LoadFile(const std::u16string& path, std::list<std::unique_ptr<CLabel>>* labels) {
  if (!FileExists(path)) return false;
  XmlDocument doc = XmlDocument::Create();
  if (!doc) return false;
  if (!doc.Load(Utf16ToUtf8(path))) {
    CheckDocError(doc);
    return false;
  }
  std::list<std::unique_ptr<CLabel>> read;
  for (const XmlNode& layout : FindLayoutElements(doc)) IterateLayout(layout, labels ? &read : nullptr);
  // A label no device can have is told and left out.
  for (auto it = read.rbegin(); it != read.rend(); ++it) {
    if (const std::u16string fault = LayoutSizeFault((*it)->GetLayoutAttrs()); !fault.empty())
      QelAppMessageBox(fault, MB_OK | MB_ICONERROR);
    else
      labels->push_front(std::move(*it));
  }
  return true;
}

void CXmlLabel::IterateLayout(XmlNode layout, std::list<std::unique_ptr<CLabel>>* labels) {
  if (!labels || !layout) return;
  CLayoutAttrs attrs;
  std::u16string file;
  std::int32_t show = 0;
  GetAttrLayout(layout, attrs, file, show);
  SetCodecLabel(attrs);
  auto label = std::make_unique<CLabel>(attrs, m_environment);
  label->SetDecorativeLabelFile(file);
  label->SetShowDecorativeLabel(show);
  CLabel* raw = label.get();
  labels->push_front(std::move(label));
  IterateLabel(layout, raw);
}

void CXmlLabel::AddLayout(XmlNode element, const CLayoutAttrs& attrs, const std::u16string& decorativeFile,
                          std::int32_t show) {
  if (!element) return;
  AddAttribute(element, u"FONTPAGE", static_cast<std::uint32_t>(attrs.GetFontpage(true)));
  for (const LayoutNumber& n : kLayoutNumbers) AddAttribute(element, n.name, static_cast<std::uint32_t>(attrs.*n.member));
  AddAttribute(element, u"NAME", std::u16string_view(attrs.NAME));
  AddAttribute(element, u"ENCODING", std::u16string_view(kWrittenEncoding));
  AddAttribute(element, u"SCHMUCKETIKETT", std::u16string_view(decorativeFile));
  AddAttribute(element, u"SHOW_SCHMUCKETI", static_cast<std::uint32_t>(show));
}

std::uint32_t CXmlLabel::GetAttrLayout(XmlNode element, CLayoutAttrs& attrs, std::u16string& decorativeFile,
                                       std::int32_t& show) {
  if (!element) return 0;
  const std::vector<XmlAttribute> list = element.Attributes();
  for (const XmlAttribute& a : list) {
    if (EqualsNoCase(a.name, u"FONTPAGE")) {
      attrs.SetFontpage(Number(a.value));
    } else if (EqualsNoCase(a.name, u"NAME")) {
      // The name ends up in file names: no folder separators, as everywhere else.
      attrs.SetName(a.value);
    } else if (EqualsNoCase(a.name, u"ENCODING")) {
      m_fieldData.SetEncoding(a.value);
    } else if (EqualsNoCase(a.name, u"SCHMUCKETIKETT")) {
      decorativeFile = a.value;
    } else if (EqualsNoCase(a.name, u"SHOW_SCHMUCKETI")) {
      show = Number(a.value);
    } else {
      for (const LayoutNumber& n : kLayoutNumbers)
        if (EqualsNoCase(a.name, n.name)) attrs.*n.member = Number(a.value);
    }
  }
  if (attrs.DEVICE_TYPE == kOldRyDeviceType) attrs.DEVICE_TYPE = kDeviceRy;
  return static_cast<std::uint32_t>(list.size());
}

void CXmlLabel::AddLabel(XmlNode layout, const CLabel* label) {
  if (!layout || !label) return;
  AddLayout(layout, label->GetLayoutAttrs(), label->GetDecorativeLabelFile(), label->GetShowDecorativeLabel());
  std::vector<CLayoutField*> fields;
  label->GetFieldList(fields, false, false);
  for (CLayoutField* f : fields) {
    if (f->IsHidden()) continue;
    XmlNode field = AddElement(layout, kField);
    if (!field) continue;
    CLayoutFieldVar* var = f->GetVariable();
    AddAttribute(field, u"ID", static_cast<std::uint32_t>(var ? var->GetVariableId() : 0));
    AddAttribute(field, u"TYPE", static_cast<std::uint32_t>(f->GetKind()));
    const Rect r = f->GetRect();
    AddAttribute(field, u"POS_X", static_cast<std::uint32_t>(r.left));
    AddAttribute(field, u"POS_Y", static_cast<std::uint32_t>(r.top));
    AddAttribute(field, u"WIDTH", static_cast<std::uint32_t>(r.right - r.left));
    AddAttribute(field, u"HEIGHT", static_cast<std::uint32_t>(r.bottom - r.top));
    AddFieldAttrs(field, f->GetFieldAttrs());
    m_fieldData.AddFieldData(field, f->GetKind(), f->GetData(), var ? var->GetCodeStructureNumber() : 0);
  }
  XmlNode varList = AddElement(layout, kVarList);
  CDbLayoutFields* db = label->GetFieldDatabase();
  std::vector<CLayoutFieldVar*> variables;
  if (db && varList) db->ListVariables(&variables, label->GetLayoutAttrs().DEVICE_TYPE);
  for (const CLayoutFieldVar* v : variables) AddVariable(varList, v);
}

void CXmlLabel::AddFieldAttrs(XmlNode field, const CLayoutFieldAttrs* attrs) {
  if (!field || !attrs) return;
  XmlNode element = AddElement(field, kAttrs);
  if (!element) return;
  for (const FieldAttrName& n : kFieldAttrNames) {
    const std::int32_t v = *attrs->AttrAt(n.index);
    if (v != ATTR_MIXED) AddAttribute(element, n.name, static_cast<std::uint32_t>(v));
  }
}

std::uint32_t CXmlLabel::GetAttrField(XmlNode field, LabelXmlFieldInfo& info) {
  if (!field) return 0;
  const std::vector<XmlAttribute> list = field.Attributes();
  struct Key {
    const char16_t* name;
    std::int32_t LabelXmlFieldInfo::*member;
  };
  static constexpr Key kKeys[] = {{u"ID", &LabelXmlFieldInfo::ID},       {u"TYPE", &LabelXmlFieldInfo::TYPE},
                                  {u"POS_X", &LabelXmlFieldInfo::POS_X}, {u"POS_Y", &LabelXmlFieldInfo::POS_Y},
                                  {u"WIDTH", &LabelXmlFieldInfo::WIDTH}, {u"HEIGHT", &LabelXmlFieldInfo::HEIGHT}};
  for (const XmlAttribute& a : list)
    for (const Key& k : kKeys)
      if (EqualsNoCase(a.name, k.name)) info.*k.member = Number(a.value);
  return static_cast<std::uint32_t>(list.size());
}

std::uint32_t CXmlLabel::GetAttrFieldAttrs(XmlNode element, CLayoutFieldAttrs* attrs) {
  if (!element || !attrs) return 0;
  const std::vector<XmlAttribute> list = element.Attributes();
  for (const XmlAttribute& a : list)
    for (const FieldAttrName& n : kFieldAttrNames) {
      if (!EqualsNoCase(a.name, n.name)) continue;
      // A kind without this attribute keeps it unset.
      std::int32_t* target = attrs->AttrAt(n.index);
      if (*target != ATTR_MIXED) *target = Number(a.value);
    }
  return static_cast<std::uint32_t>(list.size());
}

void CXmlLabel::IterateLabel(XmlNode layout, CLabel* label) {
  if (!layout || !label) return;
  ForChildElements(layout, [&](const XmlNode& child) {
    if (Is(child, kField)) {
      LabelXmlFieldInfo info;
      GetAttrField(child, info);
      // Widths wrap as the 32-bit sums they are.
      const auto right = static_cast<std::int32_t>(static_cast<std::uint32_t>(info.POS_X) + static_cast<std::uint32_t>(info.WIDTH));
      const auto bottom = static_cast<std::int32_t>(static_cast<std::uint32_t>(info.POS_Y) + static_cast<std::uint32_t>(info.HEIGHT));
      std::unique_ptr<CLayoutField> field =
          CLayoutFieldFactory::CreateField(label, info.ID, Rect{info.POS_X, info.POS_Y, right, bottom});
      if (!field) return;
      IterateField(child, field.get());
      // What was read into the field reaches its engine side, when it has one.
      field->ApplyAttrs(nullptr);
      // A refused field (empty dot rectangle) goes with the pointer; its caller is told.
      if (!label->InsertField(65535, field)) m_refused.push_back(info);
    } else if (Is(child, kVarList)) {
      IterateVariables(child, label);
    }
  });
}

void CXmlLabel::IterateField(XmlNode element, CLayoutField* field) {
  if (!element || !field) return;
  const CLayoutFieldOwner* owner = field->GetLabel();
  const DeviceType type = owner ? owner->GetLayoutAttrs().DEVICE_TYPE : 0;
  ForChildElements(element, [&](const XmlNode& child) {
    if (Is(child, kAttrs)) {
      GetAttrFieldAttrs(child, field->GetFieldAttrs());
    } else if (Is(child, kData)) {
      // Ry labels take their texts from the device; only barcodes keep theirs.
      if (field->GetKind() != kLayCode && type == kDeviceRy) return;
      CLayoutFieldVar* var = field->GetVariable();
      if (!var) return;
      std::uint32_t number = 0;
      m_fieldData.GetAttrFieldData(child, field->GetKind(), field->GetData(), var->GetVariableId() == kVariableFixedText,
                                   &number);
      var->SetCodeStructureNumber(number);
    }
  });
}

bool CXmlLabel::IterateVariables(XmlNode varList, CLabel* label) {
  if (!varList || !label) return false;
  ForChildElements(varList, [&](const XmlNode& element) {
    if (!Is(element, kVariable)) return;
    CLayoutFieldVar read;
    GetAttrVariable(element, &read);
    ForChildElements(element, [&](const XmlNode& data) {
      if (!Is(data, kData)) return;
      CLayoutFieldVar* v = label->FindVariable(read.GetVariableId());
      if (!v) return;
      m_fieldData.GetAttrFieldData(data, v->GetKind(), v->GetDefaultData(), v->GetVariableId() == kVariableFixedText,
                                   nullptr);
    });
  });
  return true;
}

void CXmlLabel::AddVariable(XmlNode varList, const CLayoutFieldVar* variable) {
  if (!varList || !variable) return;
  XmlNode element = AddElement(varList, kVariable);
  if (!element) return;
  AddAttribute(element, u"VARID", static_cast<std::uint32_t>(variable->GetVariableId()));
  AddAttribute(element, u"FIELDTYPE", static_cast<std::uint32_t>(variable->GetKind()));
  m_fieldData.AddFieldData(element, variable->GetKind(), variable->GetDefaultData(), 0);
}

std::uint32_t CXmlLabel::GetAttrVariable(XmlNode element, CLayoutFieldVar* out) {
  if (!element || !out) return 0;
  const std::vector<XmlAttribute> list = element.Attributes();
  for (const XmlAttribute& a : list) {
    if (EqualsNoCase(a.name, u"VARID")) out->SetVariableId(Number(a.value));
    else if (EqualsNoCase(a.name, u"FIELDTYPE")) out->SetKind(Number(a.value));
  }
  return static_cast<std::uint32_t>(list.size());
}

}  // namespace qel
