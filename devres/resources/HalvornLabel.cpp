#include "devres/resources/HalvornLabel.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "devfield/fielddata/GofLayFieldData.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/LabelResourceHost.h"
#include "devres/resources/ResourceArchive.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsGeneral.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "label/LayoutField.h"

namespace {

constexpr uint32_t kIdsIdExists = 1236;           // "Eine Ressource mit dieser Id existiert bereits!"
constexpr uint32_t kIdsCodePlaceholder = 1016;    // "Codestruktur %1!d!"
constexpr uint32_t kIdsActivationCleared = 1035;  // "Die Aktivierung im Gerät wird ... ausgeschalten!"
constexpr int32_t kBuiltInLogo = 44444;           // the logo of the resource folder itself

CLabelXmlCodec* g_codec = nullptr;
CLabelResourceHost* g_host = nullptr;

using qel::CUtilsGeneral;

std::u16string NumberedName(const char* pattern, int32_t number) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, number);
  return qel::Utf8ToUtf16(text);
}

}  // namespace

std::unique_ptr<qel::CLabel> CModelLabelXmlCodec::Load(DeviceType type, CResourceOwner* owner,
                                                        const std::u16string& xml) {
  auto* environment = dynamic_cast<qel::CLabelEnvironment*>(owner);
  auto label = std::make_unique<qel::CLabel>(type, environment);
  if (!qel::CXmlLabel(environment).LoadXmlString(xml, label.get())) return nullptr;
  return label;
}

bool CModelLabelXmlCodec::GetXml(const qel::CLabel& label, std::u16string& xml) {
  return qel::CXmlLabel().GetXml(&label, &xml);
}

void SetLabelXmlCodec(CLabelXmlCodec* codec) { g_codec = codec; }
CLabelXmlCodec* GetLabelXmlCodec() {
  // The label model's own XML serves unless a test installs another codec.
  static CModelLabelXmlCodec model;
  return g_codec ? g_codec : &model;
}
void SetLabelResourceHost(CLabelResourceHost* host) { g_host = host; }
CLabelResourceHost* GetLabelResourceHost() { return g_host; }

bool CHalvornLabel::Serialize(qel::CArchive& ar) {
  if (!CHalvornResource::Serialize(ar)) return false;
  qel::CLayoutAttrs attrs = m_attrs;
  if (!attrs.Serialize(kLabelAttrsArchiveVersion, ar)) return false;
  TYLabelArchive r{DEPENDENCE, FIELD_CNT, PRINTACTIV, PRINTIMMED, PRINTSENDD, PRINTCOUNT, m_layoutXml, m_sendXml};
  if (!r.Serialize(ar)) return false;
  if (ar.IsLoading()) {
    m_attrs = attrs;
    DEPENDENCE = r.DEPENDENCE;
    FIELD_CNT = r.FIELD_CNT;
    PRINTACTIV = r.PRINTACTIV;
    PRINTIMMED = r.PRINTIMMED;
    PRINTSENDD = r.PRINTSENDD;
    PRINTCOUNT = r.PRINTCOUNT;
    m_layoutXml = std::move(r.layoutXml);
    m_sendXml = std::move(r.sendLayoutXml);
  }
  return true;
}

bool CHalvornLabel::SerializeLayout(qel::CArchive& ar, std::u16string& text) {
  if (!Serialize(ar)) return false;
  if (ar.IsStoring()) {
    ar.WriteString(text);
    return true;
  }
  std::u16string read;
  if (!ar.ReadString(read)) return false;
  m_layoutXml = std::move(read);
  text = m_layoutXml;
  return true;
}

void CHalvornLabel::Assign(const CHalvornLabel& label) {
  if (&label == this) return;
  CHalvornResource::Assign(label);
  m_attrs = label.m_attrs;
  DEPENDENCE = label.DEPENDENCE;
  FIELD_CNT = label.FIELD_CNT;
  PRINTACTIV = label.PRINTACTIV;
  PRINTIMMED = label.PRINTIMMED;
  PRINTSENDD = label.PRINTSENDD;
  PRINTCOUNT = label.PRINTCOUNT;
  m_layoutXml = label.m_layoutXml;
  m_sendXml = label.m_sendXml;
}

std::unique_ptr<qel::CLabel> CHalvornLabel::LoadLabel(DeviceType type) const {
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  return codec ? codec->Load(type, GetOwner(), m_layoutXml) : nullptr;
}

bool CHalvornLabel::WriteXml(const qel::CLabel& label) {
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  std::u16string xml;
  if (!codec || !codec->GetXml(label, xml)) return false;
  m_layoutXml = std::move(xml);
  return true;
}

void CHalvornLabel::SetModified() const {
  if (CLabelResourceHost* host = GetLabelResourceHost()) host->SetProjectModified();
}

void CHalvornLabel::ImportFrom(const CHalvornLabel* source, int32_t number, DeviceType type) {
  if (!source) return;
  Assign(*source);
  int32_t first = 0, last = 0;
  CUtilsGeneral::GetLabelNumberRange(type, &first, &last);
  const int32_t converted = CUtilsGeneral::LabelIndexToNumber(type, source->GetLabelNumber());
  const int32_t wanted = static_cast<int32_t>(
      std::clamp<uint32_t>(static_cast<uint32_t>(number), static_cast<uint32_t>(first), static_cast<uint32_t>(last)));
  SetNumber(converted);
  DEPENDENCE = 0;
  m_sendXml.clear();
  const DeviceType sourceType = source->GetDeviceType();
  if (converted == wanted && sourceType == type) return;
  SetNumber(wanted);
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  std::unique_ptr<qel::CLabel> label = codec ? codec->Load(sourceType, source->GetOwner(), m_layoutXml) : nullptr;
  if (!label) return;
  qel::CLayoutAttrs attrs = label->GetLayoutAttrs();
  attrs.ID = GetNumber();
  label->ApplyLayoutAttrs(attrs);
  label->ChangeDeviceType(type);
  WriteXml(*label);
  // The project file writes the label's number from this copy too.
  m_attrs = label->GetLayoutAttrs();
}

bool CHalvornLabel::LinkUsedResource(ResourceKind kind, int32_t number) {
  CResourceOwner* owner = GetOwner();
  if (!owner) return false;
  if (kind == kResourceLogo && (number == 0 || number == kBuiltInLogo)) return false;
  if (kind == kResourceFont && (number < kFirstFontNumber || number > kLastFontNumber)) return false;
  if (kind == kResourceCode && number == 0) return false;
  CHalvornResource* r = owner->FindResource(kind, number);
  bool result = false;
  if (!r) {
    std::unique_ptr<CHalvornResource> placeholder;
    std::u16string name;
    if (kind == kResourceFont) {
      placeholder = std::make_unique<CHalvornFont>();
      name = NumberedName("Font %d", number);
    } else if (kind == kResourceLogo) {
      placeholder = std::make_unique<CHalvornLogo>();
      name = NumberedName("Logo %d", number);
    } else if (kind == kResourceCode) {
      placeholder = std::make_unique<CHalvornCode>();
      name = FormatMessageInserts(qel::LoadQelString(kIdsCodePlaceholder), {std::int64_t{number}});
    } else {
      return false;
    }
    placeholder->SetName(name);
    placeholder->SetNumber(number);
    ++DEPENDENCE;
    if (!owner->AddResource(placeholder.get(), nullptr)) return false;
    r = placeholder.release();
    result = true;
  } else if (auto* font = dynamic_cast<CHalvornFont*>(r); font && !font->HasFileName()) {
    ++DEPENDENCE;
  } else if (auto* logo = dynamic_cast<CHalvornLogo*>(r); logo && !logo->HasFileName()) {
    ++DEPENDENCE;
  }
  if (r->AddUser(this)) result = true;
  return result;
}

int32_t CHalvornLabel::GetLabelNumber() const {
  if (!GetOwner()) return GetNumber();
  return CUtilsGeneral::LabelNumberToIndex(GetDeviceType(), GetNumber());
}

void CHalvornLabel::SetLabelNumber(int32_t index) {
  if (!GetOwner()) {
    SetNumber(index);
    return;
  }
  int32_t first = 0;
  CUtilsGeneral::GetLabelNumberRange(GetDeviceType(), &first, nullptr);
  SetNumber((index & 0xFFFF) + first - 1);
}

std::u16string CHalvornLabel::GetNumberText() const {
  if (GetDeviceType() == kDeviceRy)
    if (CLabelResourceHost* host = GetLabelResourceHost()) return host->GetRegistrationText(GetNumber());
  return NumberedName("%03u", GetLabelNumber());
}

void CHalvornLabel::UpdateDependence() {
  DEPENDENCE = 0;
  CResourceOwner* owner = GetOwner();
  if (!owner) return;
  ResourceList used;
  owner->ListUsedResources(used, this, kResourceAny, true);
  // A logo or font counts as missing when it has no file name: its path with the folder in
  // front is never empty once the combination has a folder.
  for (CHalvornResource* r : used) {
    if (r->GetInternal()) continue;
    if (auto* font = dynamic_cast<CHalvornFont*>(r); font && !font->HasFileName()) ++DEPENDENCE;
    if (auto* logo = dynamic_cast<CHalvornLogo*>(r); logo && !logo->HasFileName()) ++DEPENDENCE;
  }
}

bool CHalvornLabel::SetLayoutAttrs(const qel::CLayoutAttrs& attrs) {
  std::unique_ptr<qel::CLabel> label = LoadLabel(GetDeviceType());
  if (!label) return false;
  qel::CLayoutAttrs next = attrs;
  next.NAME = label->GetLayoutAttrs().NAME;
  next.ID = label->GetLayoutAttrs().ID;
  label->ApplyLayoutAttrs(next);
  if (!WriteXml(*label)) return false;
  // The copy of the attributes follows the XML it stands for.
  m_attrs = label->GetLayoutAttrs();
  SetModified();
  return true;
}

void CHalvornLabel::SetPrintActive(int32_t value) {
  PRINTACTIV = value;
  CResourceOwner* owner = GetOwner();
  if (!value || !owner) return;
  ResourceList labels;
  owner->ListResources(labels, kResourceLabel, true);
  bool cleared = false;
  for (CHalvornResource* r : labels) {
    auto* other = dynamic_cast<CHalvornLabel*>(r);
    if (!other || other == this || !(other->PRINTACTIV || other->PRINTIMMED)) continue;
    other->PRINTACTIV = other->PRINTIMMED = 0;
    cleared = true;
  }
  if (cleared)
    qel::QelAppMessageBox(qel::LoadQelString(kIdsActivationCleared), qel::MB_OK | qel::MB_ICONWARNING);
}

bool CHalvornLabel::VerifyResourceUse(qel::CLabel* label, bool useOpenDocument) {
  std::unique_ptr<qel::CLabel> temporary;
  if (!label) {
    if (useOpenDocument) {
      CLabelResourceHost* host = GetLabelResourceHost();
      label = host ? host->FindOpenLabel(GetNumber()) : nullptr;
    } else {
      // A resource read from a project file has no attributes of its own yet: its label is
      // of the combination's type then, or it would lose every field and every link.
      temporary = LoadLabel(m_attrs.DEVICE_TYPE ? m_attrs.DEVICE_TYPE : GetDeviceType());
      label = temporary.get();
    }
    if (!label) return false;
  }
  bool changed = false;
  ResourceList used;
  GetUsedResources(used, kResourceAny, true);
  for (CHalvornResource* r : used) {
    const auto number = static_cast<uint32_t>(r->GetNumber());
    bool stillUsed = false;
    switch (r->GetKind()) {
      case kResourceLogo: stillUsed = label->IsResourceUsed(kLayLogo, number); break;
      case kResourceFont:
        stillUsed = label->IsResourceUsed(kLaySimpleText, number) || label->IsResourceUsed(kLayText, number);
        break;
      case kResourceCode: stillUsed = label->IsResourceUsed(kLayCode, number); break;
      default: break;
    }
    if (!stillUsed && r->IsUsedBy(this) && r->RemoveUser(this)) changed = true;
  }
  std::vector<qel::CLayoutField*> fields;
  label->GetFieldList(fields, false, false);
  for (qel::CLayoutField* f : fields) {
    switch (f->GetKind()) {
      case kLayLogo:
        if (auto* d = dynamic_cast<const CGofLayFieldNumberData*>(f->GetData()))
          changed |= LinkUsedResource(kResourceLogo, static_cast<int32_t>(d->GetNumber()));
        break;
      case kLayText:
      case kLaySimpleText:
        if (f->GetFieldAttrs()) changed |= LinkUsedResource(kResourceFont, f->GetFieldAttrs()->FONT);
        break;
      case kLayCode:
        if (f->GetVariable())
          changed |= LinkUsedResource(kResourceCode, static_cast<int32_t>(f->GetVariable()->GetCodeStructureNumber()));
        break;
      default: break;
    }
  }
  const qel::CLayoutAttrs& attrs = label->GetLayoutAttrs();
  SetName(attrs.NAME);
  SetNumber(attrs.ID);
  m_attrs = attrs;
  FIELD_CNT = label->GetFieldCount(true);
  UpdateDependence();
  if (changed) SetModified();
  return changed;
}

void CHalvornLabel::SetFromLabel(const qel::CLabel* label) {
  if (!label) {
    m_layoutXml.clear();
    m_sendXml.clear();
    m_attrs = qel::CLayoutAttrs();
    FIELD_CNT = 0;
    return;
  }
  WriteXml(*label);
  m_attrs = label->GetLayoutAttrs();
  FIELD_CNT = label->GetFieldCount(true);
}

void CHalvornLabel::RefreshLayoutXml(const qel::CLabel* label) {
  m_sendXml = m_layoutXml;
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  std::u16string xml;
  if (label && codec && codec->GetXml(*label, xml)) m_sendXml = std::move(xml);
}

bool CHalvornLabel::Rename(std::u16string_view name, int32_t index) {
  if (index == GetLabelNumber() && name == GetName()) return true;
  std::unique_ptr<qel::CLabel> label = LoadLabel(GetDeviceType());
  if (!label) return false;
  qel::CLayoutAttrs attrs = label->GetLayoutAttrs();
  if (name != GetName()) {
    SetName(name);
    attrs.NAME = std::u16string(name);
  }
  const int32_t openNumber = GetNumber();
  bool result = true;
  if (index != GetLabelNumber()) {
    const int32_t stored = CUtilsGeneral::LabelIndexToNumber(GetDeviceType(), index);
    CResourceOwner* owner = GetOwner();
    if (owner && owner->CountResourcesWithNumber(kResourceLabel, stored) > 0) {
      qel::QelAppMessageBox(qel::LoadQelString(kIdsIdExists), qel::MB_OK | qel::MB_ICONWARNING);
      result = false;
    } else {
      SetLabelNumber(index);
      attrs.ID = GetNumber();
    }
  }
  label->ApplyLayoutAttrs(attrs);
  WriteXml(*label);
  m_attrs = label->GetLayoutAttrs();
  if (CLabelResourceHost* host = GetLabelResourceHost()) host->AttachLabelResource(openNumber, *this);
  return result;
}

bool CHalvornLabel::ExportVyNetFile() {
  CLabelResourceHost* host = GetLabelResourceHost();
  if (host && host->FindOpenLabel(GetNumber())) {
    host->SaveOpenLabelAsVyNet(GetNumber());
    return true;
  }
  std::unique_ptr<qel::CLabel> label = LoadLabel(GetDeviceType());
  return label && host && host->ExportVyNet(*label);
}
