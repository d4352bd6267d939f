#include "exchange/vynet/ParserVyLayout.h"

#include <string>
#include <vector>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/CodeStructureSource.h"
#include "devfield/text/DeviceText.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetText.h"
#include "foundation/Message.h"
#include "foundation/ProgressControl.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LayoutFieldCode.h"

namespace qel {

namespace {

constexpr std::uint32_t kStringSkipped = 1247;
constexpr std::uint32_t kStringSmallFont = 1248;
constexpr std::uint32_t kStringUnexported = 1249;

constexpr ProgramVersion kVersionLayoutPosition = 740;
constexpr ProgramVersion kVersionLabelName = 700;
constexpr ProgramVersion kVersionSmallFontCheck = 840;
constexpr std::size_t kLabelNameLength = 14;

int ResolutionCode(DotsPerMetre dpm) {
  switch (dpm) {
    case 6000: return 1;
    case 7500: return 2;
    case 8000: return 3;
    case 12000: return 4;
    default: return 0;
  }
}

bool Set(std::int32_t v) { return v != ATTR_MIXED; }

// The position of value among the powers of two from 2 up (2 -> 1, 4 -> 2, ...), up to
// count; 0 for any other value.
int PowerCode(std::int32_t value, int count) {
  for (int i = 1; i <= count; ++i)
    if (value == (1 << i)) return i;
  return 0;
}

// Index of an alignment value in the order left/top (1), right/bottom (4), centre (2).
int AlignIndex(std::int32_t v) {
  switch (v) {
    case 1: return 0;
    case 4: return 1;
    case 2: return 2;
    default: return -1;
  }
}

bool HasVyNetCode(const CLayoutFieldVar& var) {
  return var.GetStoredVyNetCode() != -1 && var.GetStoredVyNetCode() != 0;
}

// The content text of a text record; empty for other records.
std::u16string ContentText(const CGofLayFieldData* data) {
  const auto* text = dynamic_cast<const CGofLayFieldTextBase*>(data);
  return text && (data->GetType() == kLayText || data->GetType() == kLaySimpleText) ? text->GetText()
                                                                                    : std::u16string();
}

std::string TextBytes(std::u16string_view text, const CLayoutAttrs& attrs) {
  return VyNetTextToBytes(text, &attrs);
}

// Ry device bytes of a font page above 0 recoded to page 0 of the other table.
std::string RyBankBytes(const std::string& bytes, const CLayoutAttrs& attrs) {
  const int page = attrs.GetFontpage(false);
  if (attrs.DEVICE_TYPE != kDeviceRy || page < 1 || page > 3) return bytes;
  std::string out;
  return ConvertDeviceTextBank(bytes, page, &out) ? out : bytes;
}

std::u16string SkipEntry(const CLayoutFieldVar& var) {
  return u", " + var.GetName() + u" [" + Utf8ToUtf16(std::to_string(var.GetVariableId())) + u"]";
}

std::u16string WithoutLead(const std::u16string& list) { return list.size() >= 2 ? list.substr(2) : list; }

void ShowCounted(unsigned count, std::uint32_t stringId, const std::u16string& list) {
  QelAppMessageBox(Utf8ToUtf16(std::to_string(count)) + u" " + LoadQelString(stringId) + u"\n\n[" +
                       WithoutLead(list) + u"]",
                   MB_OK);
}

}  // namespace

CParserVyLayout::CParserVyLayout(VyNetWriterMode mode, CVyNetCommands* commands, ProgramVersion version,
                                 CProgressControl* progress)
    : CParserVy(mode), m_commands(commands), m_version(version), m_progress(progress) {}

void CParserVyLayout::ClearRun() {
  m_keys.clear();
  m_values.clear();
  m_skipped.clear();
  m_skippedCount = 0;
  m_unexported.clear();
  m_smallFonts.clear();
  m_smallFontCount = 0;
}

void CParserVyLayout::Skip(const CLayoutFieldVar& var, std::u16string& list, unsigned& count) {
  list += SkipEntry(var);
  ++count;
}

void CParserVyLayout::StepProgress() {
  if (m_progress) m_progress->StepIt();
}

void CParserVyLayout::SetProgressRange(int upper) {
  if (auto* range = dynamic_cast<CRangeProgressControl*>(m_progress)) {
    range->SetRange(0, upper);
    range->SetPos(0);
  }
}

void CParserVyLayout::ReportSkipped() const {
  if (m_skippedCount != 0) ShowCounted(m_skippedCount, kStringSkipped, m_skipped);
}

int CParserVyLayout::GetVyNetFieldType(const CLayoutField* field) const {
  int type = kVyFieldLabel;
  const CLayoutFieldVar* var = field ? field->GetVariable() : nullptr;
  switch (field ? field->GetKind() : 0) {
    case kLayText:
      // The fixed text is the field's own text although its variable keeps no data in the
      // field: typed as a device text it went out without its content.
      if (var && var->GetVariableId() == kVariableOwnTextId && !HasVyNetCode(*var)) type = kVyFieldOwnText;
      else type = var && (HasVyNetCode(*var) || var->GetDataInField() == 0) ? kVyFieldText : kVyFieldOwnText;
      break;
    case kLaySimpleText: type = kVyFieldSimpleText; break;
    case kLayCode: type = kVyFieldCode; break;
    case kLayLine: type = kVyFieldLine; break;
    case kLayRect: type = kVyFieldRect; break;
    case kLayLogo: type = kVyFieldLogo; break;
    case kLayClock: type = kVyFieldClock; break;
    case kLayRegion: type = kVyFieldRegion; break;
    default: break;
  }
  return kVyFieldTypeBase + type;
}

int CParserVyLayout::GetAlignCode(int type, const CLayoutFieldAttrs& attrs) const {
  type -= kVyFieldTypeBase;
  const int h = AlignIndex(Set(attrs.ADJUST_H) ? attrs.ADJUST_H : 1);
  const int v = AlignIndex(Set(attrs.ADJUST_V) ? attrs.ADJUST_V : 1);
  if (type == kVyFieldLogo && attrs.STIL1 == 1 && attrs.STIL2 == 1)
    return h < 0 || v < 0 ? -1 : 9 + h + 3 * v;
  if (type == kVyFieldLogo && attrs.STIL1 == 0 && attrs.STIL2 == 0) return 18;
  if (h < 0 || v < 0) return -1;
  const bool anyRow = type == kVyFieldSimpleText || type == kVyFieldLogo;
  const bool firstRow = anyRow || type == kVyFieldText || type == kVyFieldOwnText;
  if (v == 0 && firstRow) return h;
  if (anyRow) return h + 3 * v;
  return -1;
}

void CParserVyLayout::WriteGeometry(const Rect& r, const CLayoutAttrs& attrs) {
  AddNumberParam(u"EL", 0x01, MicrometresToDots(r.left, attrs.DPM));
  AddNumberParam(u"EL", 0x02, MicrometresToDots(r.top, attrs.DPM));
  if (attrs.DEVICE_TYPE == kDeviceRy) return;
  AddNumberParam(u"EL", 0x03, MicrometresToDots(r.right, attrs.DPM));
  AddNumberParam(u"EL", 0x04, MicrometresToDots(r.bottom, attrs.DPM));
}

bool CParserVyLayout::CodeDefinitionBytes(CLayoutField* field, CLabel* label, std::string& bytes) {
  auto* code = dynamic_cast<CLayoutFieldCode*>(field);
  std::u16string definition;
  if (!code || !code->GetVyNetCodeDefinition(m_version, definition) || definition.empty()) return false;
  bytes = TextBytes(definition, label->GetLayoutAttrs());
  return true;
}

void CParserVyLayout::WriteField(CLayoutField* field, CLabel* label) {
  const CLayoutFieldAttrs* a = field ? field->GetFieldAttrs() : nullptr;
  const CLayoutFieldVar* var = field ? field->GetVariable() : nullptr;
  if (!a || !var || !label) return;
  const CLayoutAttrs& attrs = label->GetLayoutAttrs();
  const int type = GetVyNetFieldType(field) - kVyFieldTypeBase;
  const bool text = type == kVyFieldText || type == kVyFieldSimpleText || type == kVyFieldOwnText;

  AddSubcommand(u"EV", static_cast<std::uint8_t>(type));
  Rect r = field->GetRect();
  const std::int32_t dx = attrs.POS_X;
  const std::int32_t dy = m_version >= kVersionLayoutPosition ? 0 : attrs.POS_Y;
  WriteGeometry(Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, attrs);

  const std::uint16_t vyNetCode = var->GetVyNetCode(m_version);
  // A stored code of 0 is the database's "no code": nothing could be found by it.
  const bool byCode = vyNetCode != kVyNetNoDataCommand && vyNetCode != 0;
  if (byCode)
    AddNumberParam(u"LW", 0x02, vyNetCode);
  else if (type == kVyFieldText || type == kVyFieldSimpleText ||
           (type == kVyFieldOwnText && var->GetVariableId() != kVariableOwnTextId))
    // An own text of another variable than the fixed text names it, or it came back on that.
    AddNumberParam(u"EW", 0x09, var->GetVariableId());
  if (type == kVyFieldRect && Set(a->SIZE)) AddNumberParam(u"EW", 0x08, a->STIL1 == 1 ? a->SIZE : 0);
  if (text && Set(a->FONT)) {
    std::int32_t font = a->FONT;
    if (attrs.DEVICE_TYPE == kDeviceRy) {
      static constexpr std::int32_t kPageOffset[] = {0, 12, 18, 6};
      const int page = attrs.GetFontpage(false);
      if (page >= 1 && page <= 3) font += kPageOffset[page];
    }
    AddNumberParam(u"EW", 0x00, font);
  }
  if ((type == kVyFieldLine || type == kVyFieldRect) && Set(a->PATTERN) && a->PATTERN != 0)
    AddNumberParam(u"EW", 0x07, a->PATTERN);
  if (const int rot = PowerCode(a->ROTATION, 3)) AddNumberParam(u"EW", 0x01, 90 * rot);
  if (text || type == kVyFieldLogo) {
    const int align = GetAlignCode(kVyFieldTypeBase + type, *a);
    if (align != -1 && align != 0) AddNumberParam(u"EW", 0x03, align);
  }
  const bool filled = text || type == kVyFieldRect || type == kVyFieldLogo || type == kVyFieldClock;
  if (filled)
    if (const int fill = PowerCode(a->FILL, 4)) AddNumberParam(u"EW", 0x04, fill);
  if (filled || type == kVyFieldCode)
    if (const int frame = PowerCode(a->FRAME, 5)) AddNumberParam(u"EW", 0x05, frame);
  if ((type == kVyFieldText || type == kVyFieldOwnText) && Set(a->AUTOLINE) && a->AUTOLINE != 1)
    AddNumberParam(u"EW", 0x06, a->AUTOLINE);
  if (text && Set(a->LEADING) && a->LEADING != 0) AddNumberParam(u"EW", 0x0B, a->LEADING);
  if (text) {
    // Both lines together are code 3, which the reader takes too; leaving it out lost them.
    const int lines = (a->UEBERL == 1 ? 1 : 0) | (a->UNTERL == 1 ? 2 : 0);
    if (lines != 0) AddNumberParam(u"EW", 0x0C, lines);
  }

  const VariableId id = var->GetVariableId();
  const CGofLayFieldData* data = field->GetData();
  // A text or simple text on a variable without a code (the fixed text, 131, among them) has
  // no other source for its content than the field itself: without "GT00" the text was lost.
  const bool ownContent = type == kVyFieldOwnText || (text && !byCode);
  if (data && (ownContent || (attrs.DEVICE_TYPE == kDeviceRy && id >= 600 && id <= 699))) {
    std::string bytes = RyBankBytes(TextBytes(text ? ContentText(data) : std::u16string(), attrs), attrs);
    if (!bytes.empty()) AddTextParam(u"GT", 0x00, bytes.c_str(), -1);
  }
  if (data && attrs.DEVICE_TYPE == kDeviceRy && id >= 110 && id <= 112 && type == kVyFieldCode) {
    std::string bytes;
    if (CodeDefinitionBytes(field, label, bytes) && !bytes.empty()) AddTextParam(u"GT", 0x00, bytes.c_str(), -1);
  }
  if (data && (type == kVyFieldRegion || type == kVyFieldLogo))
    if (const auto* number = dynamic_cast<const CGofLayFieldNumberData*>(data))
      AddNumberParam(u"EW", 0x0A, static_cast<std::int32_t>(number->GetNumber()));
  AddSubcommand(u"LX", 0x02);
}

bool CParserVyLayout::WriteLayout(CLabel* label, bool withEx) {
  if (!label) return false;
  ClearRun();
  const CLayoutAttrs attrs = label->GetLayoutAttrs();
  Rect geometry{0, attrs.POS_Y, attrs.SIZE_X, attrs.SIZE_Y};
  if (m_version < kVersionLayoutPosition) {
    geometry.top = 0;
    if (attrs.POS_Y != 0) m_unexported += u", EL02";
  }
  BeginRecord(attrs.DEVICE_TYPE);
  if (attrs.DEVICE_TYPE == kDeviceRy) AddSubcommand(u"GV", 0x10);
  AddSubcommand(u"EV", 0x00);
  AddNumberParam(u"EW", 0x0D, ResolutionCode(attrs.DPM));
  WriteGeometry(geometry, attrs);
  AddNumberParam(u"EL", 0x00, attrs.ID);
  if (!attrs.NAME.empty()) {
    const std::string name = TextBytes(std::u16string_view(attrs.NAME).substr(0, kLabelNameLength), attrs);
    if (m_version >= kVersionLabelName)
      AddTextParam(u"ET", 0x01, name.c_str(), -1);
    else
      m_unexported += u", ET01";
  }
  if (withEx) AddSubcommand(u"EX", 0x00);

  std::vector<CLayoutField*> fields;
  label->GetFieldList(fields, false, false);
  SetProgressRange(static_cast<int>(fields.size()));
  for (CLayoutField* field : fields) {
    StepProgress();
    const CLayoutFieldVar* var = field->GetVariable();
    const Rect r = field->GetRect();
    if (!var || r.left < 0 || r.top < 0 || r.right > attrs.LABEL_X || r.bottom > attrs.LABEL_Y ||
        r.Width() <= 0 || r.Height() <= 0)
      continue;
    // A field the devices have no type for would start a second label ("EV00").
    if (m_version < var->GetVersion() || GetVyNetFieldType(field) == kVyFieldTypeBase + kVyFieldLabel) {
      Skip(*var, m_skipped, m_skippedCount);
      continue;
    }
    WriteField(field, label);
    if (attrs.DEVICE_TYPE == kDeviceVy && m_version >= kVersionSmallFontCheck && field->HasTooSmallFont())
      Skip(*var, m_smallFonts, m_smallFontCount);
  }
  AddSubcommand(u"LX", 0x02);
  if (attrs.DEVICE_TYPE == kDeviceRy) AddSubcommand(u"LX", 0x02);
  EndRecord();
  SetProgressRange(0);

  if (!m_unexported.empty())
    QelAppMessageBox(LoadQelString(kStringUnexported) + u"\n\n[" + WithoutLead(m_unexported) + u"]", MB_OK);
  ReportSkipped();
  if (m_smallFontCount != 0) ShowCounted(m_smallFontCount, kStringSmallFont, m_smallFonts);
  return m_commands && CopyTo(*m_commands);
}

bool CParserVyLayout::WriteVariableData(CLabel* label, VariableId id) {
  if (!label) return false;
  CLayoutFieldVar* var = label->FindVariable(id);
  if (!var && label->GetFieldDatabase()) var = label->GetFieldDatabase()->FindVariableById(id);
  if (!var) return false;
  std::uint16_t code = var->GetVyNetCode(m_version);
  if (code == kVyNetNoDataCommand) return false;
  if (id == 16) AddDataRecord(0x0113, "65535");
  if (id >= 27 && id <= 29) {
    AddDataRecord(static_cast<VyNetDataCommand>(0x014B + (id - 27)), "3");
    code = static_cast<std::uint16_t>(0x0714 + (id - 27));
  }
  const CGofLayFieldData* data = var->GetDefaultData();
  if (!data) return true;
  std::u16string text;
  if (data->GetType() == kLayText || data->GetType() == kLaySimpleText)
    text = ContentText(data);
  else if (const auto* logo = dynamic_cast<const CGofLayFieldIconData*>(data))
    text = Utf8ToUtf16(std::to_string(logo->GetNumber()));
  const std::string bytes = TextBytes(text, label->GetLayoutAttrs());
  return AddDataRecord(code, bytes.c_str());
}

bool CParserVyLayout::WriteData(CLabel* label) {
  if (!label) return false;
  ClearRun();
  // Data records of a device run carry the prefix of the label's device.
  BeginRecord(label->GetLayoutAttrs().DEVICE_TYPE);
  std::vector<CLayoutField*> fields;
  label->GetFieldList(fields, false, false);
  SetProgressRange(static_cast<int>(fields.size()));
  CCodeStructureSource* manager = label->GetCodeStructureManager();
  for (CLayoutField* field : fields) {
    CLayoutFieldVar* var = field->GetVariable();
    if (!var) continue;
    StepProgress();
    if (field->GetKind() != kLayCode) {
      if (m_version < var->GetVersion())
        Skip(*var, m_skipped, m_skippedCount);
      else
        WriteVariableData(label, var->GetVariableId());
      continue;
    }
    std::string definition;
    bool have = CodeDefinitionBytes(field, label, definition);
    if (have && manager) {
      CCedListFieldData elements;
      manager->ListCodeFields(var->GetVariableId(), static_cast<std::int32_t>(var->GetCodeStructureNumber()),
                              &elements);
      for (std::size_t i = 0; i < elements.GetCount(); ++i) {
        CLayoutFieldVar* element = label->FindVariable(elements.GetAt(i)->id);
        if (!element) continue;
        if (m_version < element->GetVersion()) {
          Skip(*element, m_skipped, m_skippedCount);
          have = false;
        } else {
          WriteVariableData(label, element->GetVariableId());
        }
      }
    }
    if (have)
      AddDataRecord(var->GetVyNetCode(m_version), definition.c_str());
    else
      Skip(*var, m_skipped, m_skippedCount);
  }
  SetProgressRange(0);
  ReportSkipped();
  return m_commands && CopyTo(*m_commands);
}

bool CParserVyLayout::WriteCodeData(CLayoutField* field) {
  m_keys.clear();
  m_values.clear();
  CLabel* label = field ? dynamic_cast<CLabel*>(field->GetLabel()) : nullptr;
  std::string definition;
  if (label) BeginRecord(label->GetLayoutAttrs().DEVICE_TYPE);
  if (field && field->GetVariable() && label && field->GetKind() == kLayCode &&
      CodeDefinitionBytes(field, label, definition))
    AddDataRecord(field->GetVariable()->GetVyNetCode(m_version), definition.c_str());
  return m_commands && CopyTo(*m_commands);
}

bool CParserVyLayout::WritePrintCommand(const TYVyNetPrintOptions* options) {
  m_keys.clear();
  m_values.clear();
  m_skipped.clear();
  if (options && options->print) {
    if (options->copies > 0) {
      BeginRecord(kDeviceVy);
      AddNumberParam(u"GL", 0x25, options->copies);
      EndRecord();
    }
    BeginRecord(kDeviceVy);
    AddSubcommand(u"XX", 0x04);
    EndRecord();
  }
  return m_commands && CopyTo(*m_commands);
}

}  // namespace qel
