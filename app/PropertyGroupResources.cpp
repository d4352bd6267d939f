// The groups of the project resources: facts about a logo, a font, a device or a code
// structure beside the base items (kind, number, name), which rename the resource. Only the
// logo's compression is edited here; the rest has its own dialog.
#include <cstdio>

#include "app/PropertyGroup.h"
#include "app/PropertyGroupKinds.h"
#include "app/QelApp.h"
#include "codes/structures/CodeStructure.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "foundation/DeviceType.h"
#include "foundation/EditRules.h"

namespace qel {

namespace {

// The gaps are not all free: 102, 104 and 105 are the caption numbers of the compression choices
// below.
enum : int {
  kPropLogoCategory = 101, kPropCompression = 103, kPropPacked = 106, kPropLogoWidth = 116, kPropLogoHeight = 117,
  kPropFontCategory = 118, kPropFontSize = 119, kPropFontName = 120, kPropBold = 121, kPropItalic = 122,
  kPropPercent = 126, kPropCsCategory = 127, kPropCodeType = 128, kPropDeviceCategory = 129, kPropVersion = 130,
  kPropUpload = 131, kPropReceived = 132, kPropTransfer = 133, kPropDownload = 134, kPropTransferFile = 135,
  kPropAddress = 136, kPropDeviceName = 137, kPropUnpacked = 138
};
constexpr std::int32_t kFontBold = 2, kFontItalic = 4;
constexpr std::int32_t kTransferServer = 1;

// Builds an ASCII text in a 64-byte buffer, so a result over 63 characters is cut off. The
// arguments go to snprintf unchanged and must match the conversions in the format.
template <typename... A>
std::u16string Format(const char* format, A... args) {
  char s[64];
  std::snprintf(s, sizeof s, format, args...);
  return PropAscii(s);
}

PropItem* ReadOnly(PropItem* item) {
  item->readOnly = true;
  return item;
}

}  // namespace

// ---- logo ----

CGridItemLogo::CGridItemLogo(CHalvornResource* resource) : CGridItem(nullptr, resource) {
  // Runs before the items are built, so that the values they point to are filled. The qualified
  // name marks that no override of a derived class can run during construction.
  CGridItemLogo::UpdateFromObject();
  if (!m_resource) m_kind = kResourceLogo;
  BuildResourceItems();
  auto* logo = dynamic_cast<CHalvornLogo*>(m_resource);
  if (!logo) return;
  PropItem* category = Add(kPropLogoCategory, PropKind::kCategory, nullptr);
  // The items point at members of this group, so TakeSizes and UpdateFromObject change the values
  // they read without touching them. The group must therefore stay at its address while the items
  // live.
  ReadOnly(Add(kPropLogoWidth, PropKind::kNumber, category))->number = &m_width;
  ReadOnly(Add(kPropLogoHeight, PropKind::kNumber, category))->number = &m_height;
  ReadOnly(Add(kPropUnpacked, PropKind::kNumber, category))->number = &m_unpacked;
  PropItem* mode = Add(kPropCompression, PropKind::kChoice, category);
  mode->number = &m_compression;
  mode->choices = {{PropCaption(102), 0}, {PropCaption(104), 1}, {PropCaption(105), 2}};
  // The mode can be chosen for devices of platform 2 only; for others it is shown but fixed.
  mode->readOnly = GetDevicePlatform(logo->GetDeviceType()) != 2;
  ReadOnly(Add(kPropPacked, PropKind::kNumber, category))->number = &m_packed;
  ReadOnly(Add(kPropPercent, PropKind::kDecimal, category))->text = &m_percent;
  category->expanded = true;
}

CGridItemLogo::~CGridItemLogo() = default;

// Reads the size for the mode now set in m_logo. m_unpacked must be filled before: with 2000
// unpacked and 500 packed the share is 100 / 2000 * 500 = 25 percent, and an unpacked size of 0
// gives 0 instead of a division by zero.
void CGridItemLogo::TakeSizes() {
  m_packed = m_logo->GetInfo().size;
  const double percent = m_unpacked == 0 ? 0.0 : 100.0 / m_unpacked * m_packed;
  m_percent = DecimalText(percent, 2) + u" %";
}

void CGridItemLogo::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  const auto* logo = dynamic_cast<const CHalvornLogo*>(m_resource);
  if (!logo) return;
  // The logo is loaded once; later calls skip this block and so keep the chosen mode and its
  // sizes.
  if (!m_logo) {
    m_logo = std::make_unique<CGofLogo>();
    m_logo->LoadFromResource(logo);
    // Must be read before ChooseCompression, since TakeSizes takes the packed size from the same
    // field afterwards.
    m_unpacked = m_logo->GetInfo().size;
    const std::int32_t stored = logo->GetLogoCompression();
    // A stored value other than 1 or 2, say 7, counts as 0.
    m_compression = m_logo->ChooseCompression(stored == 1 || stored == 2 ? stored : 0, false);
    TakeSizes();
  }
  m_width = logo->GetWidth();
  m_height = logo->GetHeight();
}

bool CGridItemLogo::OnValueChanged(int id) {
  if (CGridItem::OnValueChanged(id)) return true;
  if (id != kPropCompression) return false;
  auto* logo = dynamic_cast<CHalvornLogo*>(m_resource);
  if (m_logo && logo) {
    // The mode that comes back replaces the chosen one. The sizes are taken for it and the
    // resource stores it, so grid and resource agree.
    m_compression = m_logo->ChooseCompression(m_compression, true);
    TakeSizes();
    logo->SetLogoCompression(m_compression);
    refreshWanted = true;
    if (CSolutionDoc* doc = QelGetApp().GetSolutionDoc()) doc->SetModifiedFlag(true);
  }
  return true;
}

bool CGridItemLogo::OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) {
  if (CGridItem::OnEditChanged(id, text, value, index)) return true;
  return id == kPropCompression && m_resource;
}

// ---- font ----

CGridItemFont::CGridItemFont(CHalvornResource* resource) : CGridItem(nullptr, resource) {
  if (!m_resource) m_kind = kResourceFont;
  BuildResourceItems();
  const auto* font = dynamic_cast<const CHalvornFont*>(m_resource);
  if (!font) return;
  PropItem* category = Add(kPropFontCategory, PropKind::kCategory, nullptr);
  ReadOnly(Add(kPropFontName, PropKind::kText, category))->ownText = font->WNDFNT_NAME;
  // The size is held in tenths of a point and loses its fraction: 120 and 125 both give 12 pt.
  ReadOnly(Add(kPropFontSize, PropKind::kText, category))->ownText = Format("%d pt", font->WNDFNT_SIZE / 10);
  ReadOnly(Add(kPropBold, PropKind::kCheck, category))->ownNumber = (font->WNDFNT_FMT & kFontBold) != 0;
  ReadOnly(Add(kPropItalic, PropKind::kCheck, category))->ownNumber = (font->WNDFNT_FMT & kFontItalic) != 0;
  category->expanded = true;
}

// With a resource every edit counts as handled, whatever its id; without one the base class
// decides alone.
bool CGridItemFont::OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) {
  return CGridItem::OnEditChanged(id, text, value, index) || m_resource;
}

// ---- devices ----

CGridItemDevice::CGridItemDevice(CHalvornResource* resource) : CGridItem(nullptr, resource) {}

// The derived constructors call this once m_device is settled, because the category is added only
// if there are device facts to go under it. Otherwise null comes back.
PropItem* CGridItemDevice::BeginItems(bool device) {
  if (!m_resource) m_kind = kResourceDevice;
  BuildResourceItems();
  return device ? Add(kPropDeviceCategory, PropKind::kCategory, nullptr) : nullptr;
}

PropItem* CGridItemDevice::AddFact(PropItem* category, int id, const std::u16string& text) {
  PropItem* item = ReadOnly(Add(id, PropKind::kText, category));
  item->ownText = text;
  return item;
}

bool CGridItemDevice::OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) {
  return CGridItem::OnEditChanged(id, text, value, index) || m_resource;
}

CGridItemDeviceVy::CGridItemDeviceVy(CHalvornResource* resource) : CGridItemDevice(resource) {
  const DeviceType t = resource ? resource->GetDeviceType() : 0;
  // Types 1 and 16 belong to the other device group. A resource of another class also leaves
  // m_device null, and the group then ends after its base items.
  if (t != 1 && t != 16) m_device = dynamic_cast<CHalvornDeviceVy*>(resource);
  PropItem* category = BeginItems(m_device != nullptr);
  if (!m_device) return;
  // A value of 305 reads 3.05; the padding keeps the zero.
  AddFact(category, kPropVersion, Format("%d.%02d", m_device->RVT / 100, m_device->RVT % 100));
  AddFact(category, kPropReceived, m_device->RVTSTRING);
  PropItem* transfer = ReadOnly(Add(kPropTransfer, PropKind::kChoice, category));
  transfer->choices = {{u"NUX", 1}, {u"KIB", 2}, {u"VyRecord", 3}};
  transfer->ownNumber = m_device->COMMTYPE;
  AddFact(category, kPropDeviceName, m_device->NUX_NAME);
  if (m_device->COMMTYPE != kTransferServer) AddFact(category, kPropTransferFile, m_device->VYINPUT);
  category->expanded = true;
}

CGridItemDeviceQo::CGridItemDeviceQo(CHalvornResource* resource) : CGridItemDevice(resource) {
  const DeviceType t = resource ? resource->GetDeviceType() : 0;
  if (t == 1 || t == 16) m_device = dynamic_cast<CHalvornDeviceQo*>(resource);
  PropItem* category = BeginItems(m_device != nullptr);
  if (!m_device) return;
  PropItem* transfer = ReadOnly(Add(kPropTransfer, PropKind::kChoice, category));
  transfer->choices.push_back({u"DeDoz", 0});
  for (int n = 1; n <= 9; ++n) transfer->choices.push_back({Format("KYT (System: %d)", n), n});
  transfer->ownNumber = m_device->KYTSYSTEMNR;
  AddFact(category, kPropUpload, m_device->QOCOMUP);
  AddFact(category, kPropDownload, m_device->QOCOMDOWN);
  // Unsigned, so that a top byte of 128 or more does not drag sign bits along in the shift: 0xC0
  // there prints as 192.
  const auto ip = static_cast<std::uint32_t>(m_device->QOIPADR);
  AddFact(category, kPropAddress, Format("%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF));
  category->expanded = true;
}

// ---- code structure ----

CGridItemCodeStructure::CGridItemCodeStructure(CHalvornResource* resource) : CGridItem(nullptr, resource) {
  CGridItemCodeStructure::UpdateFromObject();
  if (!m_resource) m_kind = kResourceCode;
  BuildResourceItems();
  if (!m_resource) return;
  PropItem* category = Add(kPropCsCategory, PropKind::kCategory, nullptr);
  ReadOnly(Add(kPropCodeType, PropKind::kText, category))->text = &m_codeType;
  category->expanded = true;
}

void CGridItemCodeStructure::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  const auto* code = dynamic_cast<const CHalvornCode*>(m_resource);
  if (!code) return;
  CCodeStructure cs;
  // XML that does not load leaves m_codeType as it was.
  if (cs.LoadXmlString(code->GetXml())) m_codeType = cs.GetSymbologyName();
}

bool CGridItemCodeStructure::OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) {
  return CGridItem::OnEditChanged(id, text, value, index) || m_resource;
}

// The kind of an existing resource overrides the argument, which counts only for a group without
// one. Kinds with no group of their own give null, so the caller has to check.
std::unique_ptr<CGridItem> MakeResourceGroup(CHalvornResource* resource, std::int32_t kind) {
  if (resource) kind = resource->GetKind();
  switch (kind) {
    case kResourceDevice: {
      const DeviceType t = resource ? resource->GetDeviceType() : 0;
      if (resource && GetDevicePlatform(t) == 1) return std::make_unique<CGridItemDeviceQo>(resource);
      return std::make_unique<CGridItemDeviceVy>(resource);
    }
    case kResourceLabel:
      return std::make_unique<CGridItemLabel>(nullptr, resource);
    case kResourceLogo:
      return std::make_unique<CGridItemLogo>(resource);
    case kResourceFont:
      return std::make_unique<CGridItemFont>(resource);
    case kResourceCode:
      return std::make_unique<CGridItemCodeStructure>(resource);
    default:
      return nullptr;
  }
}

}  // namespace qel
