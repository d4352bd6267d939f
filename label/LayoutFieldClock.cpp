#include "label/LayoutFieldClock.h"

#include "foundation/Archive.h"

namespace qel {

CLayoutFieldClock::CLayoutFieldClock(CLayoutFieldOwner* owner, const Rect& r, VariableId id)
    : CLayoutField(owner, r, id) {
  InitKind(kLayClock);
}

void CLayoutFieldClock::UpdateContent() {
  auto* data = dynamic_cast<CGofLayFieldClockData*>(GetData());
  if (!GetDeviceField() || !data) return;
  LayFieldSetData(GetDeviceField(), TakeContentText(data->GetText()), 0, nullptr, &data->GetTime());
}

bool CLayoutFieldClock::SerializeData(std::int32_t, CArchive& archive) {
  auto* data = dynamic_cast<CGofLayFieldClockData*>(GetData());
  if (!data) return true;
  if (archive.IsStoring()) {
    const LayTime& t = data->GetTime();
    archive.WriteUInt16(t.hour);
    archive.WriteUInt16(t.minute);
    archive.WriteUInt16(t.second);
    archive.WriteString(data->GetText());
    return true;
  }
  LayTime t{};
  std::u16string text;
  archive.ReadUInt16(t.hour);
  archive.ReadUInt16(t.minute);
  archive.ReadUInt16(t.second);
  archive.ReadString(text);
  if (!archive.IsOk()) return false;
  data->SetTime(t.hour, t.minute, t.second);
  data->SetText(text);
  return true;
}

}  // namespace qel
