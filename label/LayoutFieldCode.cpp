#include "label/LayoutFieldCode.h"

#include <vector>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/DbLayoutFields.h"
#include "codes/structures/CheckDigits.h"
#include "codes/structures/CodeFieldData.h"
#include "codes/structures/CodeStructure.h"
#include "codes/structures/CodeStructureSource.h"
#include "devfield/fielddata/CodeTextBytes.h"
#include "engine/code/CodeMgr.h"
#include "engine/code/CodePdf417.h"
#include "engine/lay/Lay.h"
#include "foundation/Archive.h"
#include "foundation/TextConv.h"
#include "label/CodeFieldExchange.h"
#include "label/LayoutFieldOwner.h"

namespace qel {

namespace {

using C = CGofLayFieldCodeData;

// Archive versions of the barcode form.
constexpr std::int32_t kVersionWideFlags = 221;
constexpr std::int32_t kVersionMatrixValues = 222;
constexpr std::int32_t kVersionStructureNumber = 310;
constexpr std::int32_t kVersionPlainText = 340;
constexpr std::int32_t kVersionFullForm = 360;

// Digits of an EAN-13 and an EAN-8 symbol with their check digit.
constexpr std::size_t kEan13Digits = 13;
constexpr std::size_t kEan8Digits = 8;

// Never null: the record ignores null bytes, and an empty string must replace the old one.
const std::uint8_t* Bytes(std::string_view s) {
  static constexpr std::uint8_t kEmpty = 0;
  return s.empty() ? &kEmpty : reinterpret_cast<const std::uint8_t*>(s.data());
}

std::u16string RecordString(void (C::*get)(const std::uint8_t**, std::size_t*) const, const C& record) {
  const std::uint8_t* b = nullptr;
  std::size_t n = 0;
  (record.*get)(&b, &n);
  return BytesToUnits(std::string_view(reinterpret_cast<const char*>(b), b ? n : 0));
}

// The archive form's values in the order they are read, the strings after.
struct CodeArchiveForm {
  std::uint16_t dots = 0, height = 0, id = 0, ratio = 0, cols = 0, corr = 0, linear = 0;
  std::uint32_t flags = 0;
  std::uint32_t structure = 0;
  std::u16string code, plain, composite;
};

bool ReadForm(std::int32_t version, CArchive& ar, CodeArchiveForm& f) {
  ar.ReadUInt16(f.dots);
  if (version < kVersionWideFlags) {
    std::uint16_t narrow = 0;
    ar.ReadUInt16(narrow);
    f.flags = narrow;
  } else {
    ar.ReadUInt32(f.flags);
  }
  ar.ReadUInt16(f.height);
  ar.ReadUInt16(f.id);
  ar.ReadUInt16(f.ratio);
  if (version >= kVersionMatrixValues) {
    ar.ReadUInt16(f.cols);
    ar.ReadUInt16(f.corr);
  }
  ar.ReadString(f.code);
  if (version >= kVersionStructureNumber) ar.ReadUInt32(f.structure);
  if (version >= kVersionPlainText) ar.ReadString(f.plain);
  if (version >= kVersionFullForm) {
    ar.ReadString(f.composite);
    ar.ReadUInt16(f.linear);
  }
  return ar.IsOk();
}

}  // namespace

CLayoutFieldCode::CLayoutFieldCode(CLayoutFieldOwner* owner, const Rect& r, VariableId id) : CLayoutField(owner, r, id) {
  InitKind(kLayCode);
}

CLayoutFieldCode::~CLayoutFieldCode() = default;

CCodeStructure* CLayoutFieldCode::FindStructure(CCodeStructureSource& manager, const CCodeFieldData& data) const {
  CCodeStructure* cs = manager.GetCodeStructure(data.GetCodeFieldNumber(), data.GetProjectStructureNumber());
  return cs ? cs : manager.GetCodeStructure(data.GetCodeFieldNumber(), 0);
}

bool CLayoutFieldCode::FillCodeStrings(CCodeFieldData* data, CCedListFieldData* contents) {
  CCodeStructureSource* manager = GetLabel() ? GetLabel()->GetCodeStructureManager() : nullptr;
  if (!manager || !data) return false;
  CCodeStructure* cs = FindStructure(*manager, *data);
  std::u16string code, composite, plain;
  std::int32_t error = 0;
  bool built = cs && cs->BuildCodeString(contents, code, composite, plain, &error);
  if (!cs && GetVariable() && GetVariable()->GetVariableId() < kFirstGenericVariable) {
    // No structure of this family serves the variable: the field shows its variable's
    // default content, as the field creation offered it, not an empty symbol. A free field
    // (from 900) keeps the red frame that tells of a content it lost.
    code = plain = GetVariable()->GetDefaultValue();
    built = !code.empty();
  }
  m_structureError = built ? 0 : error;
  // A character above U+00FF takes its byte in the label's font page or leaves no string.
  const CLayoutAttrs& a = GetLabel()->GetLayoutAttrs();
  auto put = [&](const std::u16string& text, std::size_t (CCodeFieldData::*set)(const std::uint8_t*, std::size_t)) {
    std::string bytes;
    const bool ok = CodeTextToBytes(text, a.DEVICE_TYPE, static_cast<FontPage>(a.FONTPAGE), &bytes);
    if (!ok) bytes.clear();  // never the record's earlier string
    (data->*set)(Bytes(bytes), bytes.size());
    return ok;
  };
  // Each string is set, whether or not one before it could be coded.
  const bool codeOk = put(code, &CCodeFieldData::SetCodeString);
  const bool compositeOk = put(composite, &CCodeFieldData::SetCompositeString);
  const bool plainOk = put(plain, &CCodeFieldData::SetOcrString);
  return built && codeOk && compositeOk && plainOk;
}

GofError CLayoutFieldCode::TakeCodeBytes(CGofLayFieldCodeData& record, std::string_view code) const {
  const std::uint32_t type = record.GetValue(C::CODE_ID);
  if (type != kCodeEan13 && type != kCodeEan8) {
    record.SetCodeBytes(Bytes(code), code.size());
    return kGofOk;
  }
  const std::size_t digits = type == kCodeEan13 ? kEan13Digits : kEan8Digits;
  // Room for the digits and the terminator the check command reads up to.
  std::vector<char> buffer(digits + 1, '\0');
  GofError err = kGofOk;
  if (code.size() == digits - 1) {
    code.copy(buffer.data(), code.size());
    buffer[digits - 1] = '0';
    EanCheckDigit(buffer.data(), static_cast<std::int16_t>(digits));
  } else if (code.size() == digits) {
    // The whole symbol: the engine's check verifies it (or sets its check digit when the
    // field's flags ask for that), as the device will.
    code.copy(buffer.data(), code.size());
    CodeRequest r{};
    r.data = buffer.data();
    r.type = static_cast<std::uint16_t>(type);
    r.flags = record.GetValue(C::CODE_FLAGS);
    r.moduleWidth = static_cast<std::uint16_t>(record.GetValue(C::CODE_DOTS));
    err = CodeCheck(&r);
  } else {
    err = kCodeBadLength;
  }
  // Never the bytes of an earlier content beside the new plain text.
  if (err != kGofOk) buffer.assign(1, '\0');
  record.SetCodeBytes(Bytes(std::string_view(buffer.data())), std::string_view(buffer.data()).size());
  return err;
}

void CLayoutFieldCode::UpdateContent() {
  CLayoutFieldOwner* owner = GetLabel();
  CCodeStructureSource* manager = owner ? owner->GetCodeStructureManager() : nullptr;
  CLayoutFieldVar* var = GetVariable();
  if (!manager || !var) return;
  const CLayoutAttrs& a = owner->GetLayoutAttrs();
  const std::int32_t n = var->GetVariableId();
  const auto number = static_cast<std::int32_t>(var->GetCodeStructureNumber());
  CCedListFieldData contents;
  if (a.DEVICE_TYPE == kDeviceRy) {
    manager->ListCodeFields(n, number, &contents);
    owner->ApplyTexts(&contents);
    contents.RemoveAll();
  }
  auto* record = dynamic_cast<CGofLayFieldCodeData*>(GetData());
  if (!record || !GetDeviceField()) return;
  CCodeFieldData data(*record);
  data.SetCodeFieldNumber(n);
  data.SetProjectStructureNumber(number);
  data.SetDeviceType(a.DEVICE_TYPE);
  data.SetDotsPer10mm(a.DPM / 100);
  owner->FillContentList(&contents);
  FillCodeStrings(&data, &contents);
  m_contentError = TakeCodeBytes(*record, data.GetCodeBytes());
  const std::string_view composite = data.GetCompositeBytes();
  record->SetCompositeBytes(Bytes(composite), composite.size());
  record->SetPlainBytes(std::string(data.GetOcrBytes()).c_str());
  contents.RemoveAll();
  LayFieldSetData(GetDeviceField(), nullptr, 0, record->GetLayCodeData(), nullptr);
}

void CLayoutFieldCode::FitToHeight() {
  LayField* device = GetDeviceField();
  m_fitDraws = 0;
  auto drawAt = [&](std::int32_t h) {
    ++m_fitDraws;
    m_drawCopy->SetValue(C::CODE_HEIGHT, static_cast<std::uint32_t>(h));
    if (device) LayFieldSetData(device, nullptr, 0, m_drawCopy->GetLayCodeData(), nullptr);
    return CLayoutField::RenderDeviceField();
  };
  bool smallestTried = false;
  m_fittedHeight = 0;
  // Turned by 90 or 270 degrees the bars run across the field's width.
  const Rect field = GetRectDots();
  for (std::int32_t h = TurnedSideways() ? field.Width() : field.Height(); h > 0; --h) {
    const std::int32_t drawn = drawAt(h);
    if (drawn != kCodeTooSmall) {
      if (drawn == 0) m_fittedHeight = h;
      break;
    }
    // Where even the lowest bars do not fit (a field too narrow, a symbol that ignores the
    // bar height), no height in between will: stop at once.
    if (!smallestTried && h > 1) {
      smallestTried = true;
      if (drawAt(1) == kCodeTooSmall) break;
    }
  }
  if (device) LayFieldSetData(device, nullptr, 0, m_drawCopy->GetLayCodeData(), nullptr);
  m_drawCopy->SetValue(C::CODE_HEIGHT, 0);
}

std::int32_t CLayoutFieldCode::RenderDeviceField() {
  if (IsHidden()) return -1;
  bool resolutionChanged = false;
  if (auto* record = dynamic_cast<CGofLayFieldCodeData*>(GetData())) {
    // A new field and every stored form carry 80 dots per 10 mm; a symbol of fixed physical
    // size (MaxiCode) is drawn for the label's own resolution.
    if (const CLayoutFieldOwner* owner = GetLabel(); owner && owner->GetLayoutAttrs().DPM > 0) {
      const auto dots = static_cast<std::uint32_t>(owner->GetLayoutAttrs().DPM / 100);
      resolutionChanged = record->GetValue(C::CODE_DP10MM) != dots;
      if (resolutionChanged) record->SetValue(C::CODE_DP10MM, dots);
    }
    m_drawCopy = std::make_unique<CGofLayFieldCodeData>(*record);
  }
  m_fittedHeight = 0;
  if (m_drawCopy && m_drawCopy->GetValue(C::CODE_HEIGHT) == 0) {
    FitToHeight();
  } else if (m_drawCopy && (resolutionChanged || m_drawCopy->GetValue(C::CODE_ID) == kCodeEanD3) && GetDeviceField()) {
    LayFieldSetData(GetDeviceField(), nullptr, 0, m_drawCopy->GetLayCodeData(), nullptr);
  }
  const std::int32_t result = CLayoutField::RenderDeviceField();
  if (result < 0 || m_contentError == kGofOk) return result;
  SetLastDrawResult(m_contentError);
  return m_contentError;
}

bool CLayoutFieldCode::SerializeData(std::int32_t version, CArchive& ar) {
  auto* record = dynamic_cast<CGofLayFieldCodeData*>(GetData());
  if (!record) return true;
  if (ar.IsStoring()) {
    ar.WriteUInt16(static_cast<std::uint16_t>(record->GetValue(C::CODE_DOTS)));
    ar.WriteUInt32(record->GetValue(C::CODE_FLAGS));
    for (C::Value v : {C::CODE_HEIGHT, C::CODE_ID, C::CODE_RATIO, C::CODE_COLS, C::CODE_CORR_LEV})
      ar.WriteUInt16(static_cast<std::uint16_t>(record->GetValue(v)));
    ar.WriteString(RecordString(&C::GetCodeBytes, *record));
    ar.WriteUInt32(GetVariable() ? GetVariable()->GetCodeStructureNumber() : 0);
    ar.WriteString(RecordString(&C::GetPlainBytes, *record));
    ar.WriteString(RecordString(&C::GetCompositeBytes, *record));
    ar.WriteUInt16(static_cast<std::uint16_t>(record->GetValue(C::CODE_ID_LINEAR)));
    return true;
  }
  CodeArchiveForm f;
  if (!ReadForm(version, ar, f)) return false;
  record->SetValue(C::CODE_DOTS, f.dots);
  record->SetValue(C::CODE_FLAGS, f.flags);
  record->SetValue(C::CODE_HEIGHT, f.height);
  record->SetValue(C::CODE_ID, f.id);
  record->SetValue(C::CODE_RATIO, f.ratio);
  if (version >= kVersionMatrixValues) {
    record->SetValue(C::CODE_COLS, f.cols);
    record->SetValue(C::CODE_CORR_LEV, f.corr);
  }
  record->SetCodeString(f.code);
  if (version >= kVersionStructureNumber && GetVariable()) GetVariable()->SetCodeStructureNumber(f.structure);
  if (version >= kVersionPlainText) record->SetPlainString(f.plain);
  if (version >= kVersionFullForm) {
    record->SetCompositeString(f.composite);
    record->SetValue(C::CODE_ID_LINEAR, f.linear);
  }
  return true;
}

int CLayoutFieldCode::ExportVyNetCodeData() {
  auto* record = dynamic_cast<CGofLayFieldCodeData*>(GetData());
  CCodeFieldExchange* exchange = GetCodeFieldExchange();
  return record && exchange && GetVariable() && GetLabel() ? exchange->ExportCodeData(*this) : 0;
}

bool CLayoutFieldCode::HasVyNetCodeData() {
  CCodeFieldExchange* exchange = GetCodeFieldExchange();
  return GetData() && exchange && GetVariable() && GetLabel() && exchange->HasCodeData(*this);
}

bool CLayoutFieldCode::TurnedSideways() const {
  const std::int32_t rotation = GetFieldAttrs()->ROTATION;
  return rotation == 2 || rotation == 8;
}

std::int32_t CLayoutFieldCode::DrawnPdf417Columns() {
  LayField* device = GetDeviceField();
  // A label sent without being shown has not been drawn yet.
  if (device && !m_drawCopy) RenderDeviceField();
  if (!device || !m_drawCopy || GetLastDrawResult() != kGofOk) return 0;
  GofRect symbol{};
  if (LayFieldGetRect(device, &symbol.x0, &symbol.y0, &symbol.x1, &symbol.y1) != kGofOk) return 0;
  // Turned by 90 or 270 degrees the rows run down the field.
  const int along = TurnedSideways() ? symbol.y1 - symbol.y0 : symbol.x1 - symbol.x0;
  return Pdf417ColumnsOfWidth(along, static_cast<int>(m_drawCopy->GetValue(C::CODE_DOTS)),
                              m_drawCopy->GetValue(C::CODE_FLAGS));
}

int CLayoutFieldCode::GetVyNetCodeDefinition(int programVersion, std::u16string& out) {
  auto* record = dynamic_cast<CGofLayFieldCodeData*>(GetData());
  CLayoutFieldOwner* owner = GetLabel();
  CLayoutFieldVar* var = GetVariable();
  CCodeFieldExchange* exchange = GetCodeFieldExchange();
  CCodeStructureSource* manager = owner ? owner->GetCodeStructureManager() : nullptr;
  if (!record || !var || !owner || !exchange || !manager) return 0;
  CCodeFieldData data(*record);
  data.SetProjectStructureNumber(static_cast<std::int32_t>(var->GetCodeStructureNumber()));
  data.SetCodeFieldNumber(var->GetVariableId());
  data.SetDeviceType(owner->GetLayoutAttrs().DEVICE_TYPE);
  CCodeStructure* cs = FindStructure(*manager, data);
  if (!cs) return 0;
  // The format has no bit for "adjust size": a device takes the columns as they stand. A
  // symbol fitted to its field goes with the columns it is drawn with here, so that it
  // fits there as it does here.
  if (data.GetCodeType() == kCodePdf417 && !(data.GetFlags() & kCodeFlagFixedColumns))
    if (const std::int32_t columns = DrawnPdf417Columns(); columns > 0) data.SetColumns(columns);
  cs->SetSymbologyInfo(cs->GetSymbology());
  if (data.IsForDeviceType(kDeviceRy)) return exchange->GetRyCodeDefinition(*manager, data, *cs, out);
  return exchange->GetCodeDefinition(*manager, data, *cs, programVersion, out);
}

}  // namespace qel
