#include "label/LayoutFieldKinds.h"

#include "foundation/AppMode.h"
#include "foundation/Archive.h"

namespace qel {

namespace {

// From here on texts are always archived as two strings, numbers as 32 bits.
constexpr std::int32_t kVersionTwoStrings = 200;
constexpr std::int32_t kVersionWideNumbers = 500;

// The text record of a field, or none.
CGofLayFieldTextBase* TextOf(CGofLayFieldData* data) { return dynamic_cast<CGofLayFieldTextBase*>(data); }

// Reads count strings; false, and the outs untouched, when the archive runs short.
bool ReadStrings(CArchive& archive, int count, std::u16string& first, std::u16string& second) {
  std::u16string a, b;
  if (!archive.ReadString(a)) return false;
  if (count > 1 && !archive.ReadString(b)) return false;
  first = std::move(a);
  second = std::move(b);
  return true;
}

}  // namespace

CLayoutFieldLine::CLayoutFieldLine(CLayoutFieldOwner* owner, const Rect& r, VariableId id) : CLayoutField(owner, r, id) {
  InitKind(kLayLine);
}

CLayoutFieldRect::CLayoutFieldRect(CLayoutFieldOwner* owner, const Rect& r, VariableId id) : CLayoutField(owner, r, id) {
  InitKind(kLayRect);
}

CLayoutFieldText::CLayoutFieldText(CLayoutFieldOwner* owner, const Rect& r, VariableId id)
    : CLayoutFieldTextBase(owner, r, id) {
  InitKind(kLayText);
}

CLayoutFieldSimpleText::CLayoutFieldSimpleText(CLayoutFieldOwner* owner, const Rect& r, VariableId id)
    : CLayoutFieldTextBase(owner, r, id) {
  InitKind(kLaySimpleText);
}

CLayoutFieldIcon::CLayoutFieldIcon(CLayoutFieldOwner* owner, const Rect& r, VariableId id)
    : CLayoutFieldNumbered(owner, r, id) {
  InitKind(kLayLogo);
}

CLayoutFieldRgn::CLayoutFieldRgn(CLayoutFieldOwner* owner, const Rect& r, VariableId id)
    : CLayoutFieldNumbered(owner, r, id) {
  InitKind(kLayRegion);
}

CLayoutFieldStat::CLayoutFieldStat(CLayoutFieldOwner* owner, const Rect& r, VariableId id) : CLayoutField(owner, r, id) {
  InitKind(kLayStatistics);
}

void CLayoutFieldTextBase::UpdateContent() {
  CGofLayFieldTextBase* data = TextOf(GetData());
  if (!GetDeviceField() || !data) return;
  LayFieldSetData(GetDeviceField(), TakeContentText(data->GetText()), 0, nullptr, nullptr);
}

std::int32_t CLayoutFieldTextBase::RenderDeviceField() {
  if (!IsHidden() && IsPreviewRun() && IsEmptyContent()) return 0;
  return CLayoutField::RenderDeviceField();
}

bool CLayoutFieldText::IsEmptyContent() const {
  const std::string& t = GetContentText();
  return t.empty() || t == "\n" || t == "\r\n";
}

bool CLayoutFieldText::SerializeData(std::int32_t version, CArchive& archive) {
  auto* data = dynamic_cast<CGofLayFieldTextData*>(GetData());
  if (!data) return true;
  if (archive.IsStoring()) {
    archive.WriteString(data->GetText());
    archive.WriteString(data->GetText2());
    return true;
  }
  const bool one = version < kVersionTwoStrings && GetVariable() && IsSimpleTextVariable(GetVariable()->GetVariableId());
  std::u16string text, text2;
  if (!ReadStrings(archive, one ? 1 : 2, text, text2)) return false;
  data->SetText(text);
  data->SetText2(text2);
  return true;
}

bool CLayoutFieldSimpleText::SerializeData(std::int32_t version, CArchive& archive) {
  auto* data = dynamic_cast<CGofLayFieldSimpleTextData*>(GetData());
  if (!data) return true;
  if (archive.IsStoring()) {
    archive.WriteString(data->GetText());
    archive.WriteString(u"");
    return true;
  }
  const bool two = version >= kVersionTwoStrings || (GetVariable() && IsTextVariable(GetVariable()->GetVariableId()));
  std::u16string text, unused;
  if (!ReadStrings(archive, two ? 2 : 1, text, unused)) return false;
  data->SetText(text);
  return true;
}

bool CLayoutFieldNumbered::SerializeData(std::int32_t version, CArchive& archive) {
  auto* data = dynamic_cast<CGofLayFieldNumberData*>(GetData());
  if (!data) return true;
  if (archive.IsStoring()) {
    archive.WriteUInt32(data->GetNumber());
    return true;
  }
  if (version >= kVersionWideNumbers) {
    std::uint32_t n = 0;
    if (!archive.ReadUInt32(n)) return false;
    data->SetNumber(n);
  } else {
    std::int16_t n = 0;
    if (!archive.ReadInt16(n)) return false;
    data->SetNumber(static_cast<std::uint32_t>(static_cast<std::int32_t>(n)));
  }
  return true;
}

void CLayoutFieldIcon::UpdateContent() {
  auto* data = dynamic_cast<CGofLayFieldNumberData*>(GetData());
  if (!GetDeviceField() || !data) return;
  std::uint16_t n = static_cast<std::uint16_t>(data->GetNumber() & 0xFFFF);
  if (data->GetNumber() == 0) n = kNoLogo;
  if (GetVariable() && GetVariable()->GetVariableId() == kVariableUvStrip) n = kStripLogo;
  LayFieldSetData(GetDeviceField(), nullptr, n, nullptr, nullptr);
}

void CLayoutFieldRgn::UpdateContent() {
  auto* data = dynamic_cast<CGofLayFieldNumberData*>(GetData());
  if (!GetDeviceField() || !data) return;
  LayFieldSetData(GetDeviceField(), nullptr, data->GetNumber() & 0xFFFF, nullptr, nullptr);
}

void CLayoutFieldStat::UpdateContent() {
  CGofLayFieldTextBase* data = TextOf(GetData());
  if (!GetDeviceField() || !data) return;
  // The engine draws its own sample values; the record's text goes with them.
  LayFieldSetData(GetDeviceField(), TakeContentText(data->GetText()), 0, nullptr, nullptr);
}

}  // namespace qel
