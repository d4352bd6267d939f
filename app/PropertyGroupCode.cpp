// The group of a barcode field: which code structure fills it, the look items its
// symbology offers, the 19 flags with their per-symbology rules, a preview while the user
// types or picks and one undoable change of the whole barcode on commit.
#include <cstdio>

#include "app/PropertyGroup.h"
#include "app/PropertyGroupKinds.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/structures/CodeStructure.h"
#include "codes/structures/SymbologyTable.h"
#include "devres/codestructures/CsManager.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "engine/lay/LayField.h"
#include "foundation/DeviceType.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldCode.h"

namespace qel {

namespace {

// Flag items take ids from 51 upward, one per flag bit, so bit 18 has id 69. A further bit would
// collide with kPropBarcode at 70.
enum : int {
  kPropFirstFlag = 51, kPropBarcode = 70, kPropStructure = 71, kPropType = 72, kPropLook = 73, kPropModule = 75,
  kPropCorrection = 76, kPropRatio = 77, kPropRows = 78, kPropColumns = 79, kPropMatrixSize = 80, kPropUpc = 81,
  kPropFlags = 82
};

// Flag bits the rules name.
enum : int {
  // These are bit positions, used both as shifts in the record's flag word and as indexes into
  // m_bits, m_values and m_flagItems.
  kBitLettering = 0, kBitCheckDigit = 3, kBitClipping = 9, kBitNoOcr13 = 11, kBitPlainText = 12, kBitTestBar = 13,
  kBitStacked = 15, kBitFitSize = 17, kBitOmni = 18
};
// The check items of these two show the inverse of their bit.
bool Inverted(int bit) { return bit == kBitTestBar || bit == kBitFitSize; }

constexpr Symbology kSymUpc = 306, kSymComposite = 317, kSymItf14 = 308, kSymInterleaved = 304, kSymPdf417 = 311,
                    kSymPdf417Ai = 314, kSymDataBar = 315;
constexpr std::int32_t kAllowedRy = 1;  // a Ry terminal knows the lettering alone

std::u16string Number(int n) { return PropAscii(std::to_string(n).c_str()); }

// The symbology whose rules and look apply: a composite's linear component.
Symbology RuleSymbology(const CCodeStructure* cs) {
  return cs->GetSymbology() == kSymComposite ? cs->GetCompositeSymbology() : cs->GetSymbology();
}

// List position and stored value differ: 1/2,5 comes second but is stored as 2, and 1/3 comes last
// but is stored as 1.
std::vector<PropChoice> RatioChoices(Symbology y) {
  std::vector<PropChoice> c{{u"1/2", 0}};
  if (y == kSymInterleaved || y == kSymItf14) c.push_back({u"1/2,5", 2});
  c.push_back({u"1/3", 1});
  return c;
}

}  // namespace

// The first update loads the members before there are items to show them. It may already have set
// the two masks, so BuildItems resets them and the closing ApplyCodeStructure applies them again,
// this time to real items.
CGridItemCode::CGridItemCode(CLayoutField* field) : CGridItem(field) {
  CGridItemCode::UpdateFromObject();
  BuildItems();
  ApplyCodeStructure();
}

CCodeStructureSource* CGridItemCode::Manager() const {
  const CLayoutFieldOwner* owner = m_field ? m_field->GetLabel() : nullptr;
  return owner ? owner->GetCodeStructureManager() : nullptr;
}

// A number of -1 stands for the structure in m_structureNumber. A number the manager does not have
// falls back to structure 0 of the same variable; the result is null without a variable or
// manager, or when structure 0 is missing too.
CCodeStructure* CGridItemCode::GetCodeStructure(std::int32_t number) const {
  const CLayoutFieldVar* var = m_field ? m_field->GetVariable() : nullptr;
  CCodeStructureSource* manager = Manager();
  if (!var || !manager) return nullptr;
  const std::int32_t n = var->GetVariableId();
  if (number == -1) number = m_structureNumber;
  CCodeStructure* cs = manager->GetCodeStructure(n, number);
  return cs ? cs : manager->GetCodeStructure(n, 0);
}

void CGridItemCode::UpdateFromObject() {
  CGridItem::UpdateFromObject();
  if (!m_field || m_field->GetKind() != kLayCode) return;
  if (const CLayoutFieldVar* var = m_field->GetVariable()) {
    m_structureNumber = static_cast<std::int32_t>(var->GetCodeStructureNumber());
    m_data.SetCodeFieldNumber(var->GetVariableId());
  }
  if (const auto* record = dynamic_cast<const CGofLayFieldCodeData*>(m_field->GetData())) m_data.FromDeviceData(record);
  // Set after the record is read, so that m_structureNumber is what stands in m_data. The device
  // type that follows must be in place before ApplyCodeStructure asks for it.
  m_data.SetProjectStructureNumber(m_structureNumber);
  const CLayoutFieldOwner* owner = m_field->GetLabel();
  if (owner) m_data.SetDeviceType(owner->GetLayoutAttrs().DEVICE_TYPE);
  const DotsPerMetre dpm = owner ? owner->GetLayoutAttrs().DPM : kDefaultDotsPerMetre;
  // A height of 0 fits the bars to the field: the grid shows the height they were drawn at,
  // and the record keeps fitting until the user sets another.
  m_fittedHeight = 0;
  if (m_data.GetHeight() == 0)
    if (const auto* code = dynamic_cast<const CLayoutFieldCode*>(m_field)) m_fittedHeight = code->GetFittedBarHeight();
  // For example, bars drawn 80 dots high at 8000 dots per metre show as 10000 micrometres, while
  // m_data still holds the height 0.
  m_codeHeight = DotsToMicrometres(m_fittedHeight ? m_fittedHeight : m_data.GetHeight(), dpm);
  // MembersToData takes the height from this length item and not from m_codeHeight, so the item
  // has to be told when the member changes. During construction the item does not exist yet.
  if (m_codeHeightItem) m_codeHeightItem->length->TakeBound();
  m_moduleWidth = m_data.GetModuleWidth();
  m_ratio = m_data.GetRatio();
  m_columns = m_data.GetColumns();
  m_correction = m_data.GetCorrectionLevel();
  m_rows = m_data.GetRows();
  m_upc = m_data.GetUpcSuperscript();
  m_matrixSize = m_data.GetMatrixSizeIndex();
  Symbology y = 0;
  const SymbologyRow* row = CodeTypeToSymbology(m_data.GetCodeType(), y) ? FindSymbologyRow(y) : nullptr;
  // This name comes from the field's own code type and is empty when that has no symbology row.
  // ApplyCodeStructure replaces it when a structure with a known symbology is found.
  m_typeText = row ? row->name : u"";
  // Structures made or renamed since the group was built.
  FillCodeStructureChoices();
  ApplyCodeStructure();
}

void CGridItemCode::BuildItems() {
  // All bits set matches freshly added items, which are neither hidden nor read-only. Without this
  // reset, a mask already stored by the first update would make SetDisplayMask and SetAllowedFlags
  // return early and leave the new items unfiltered.
  m_propertyMask = m_allowedMask = -1;
  BuildFieldItems();
  if (!m_field) return;
  PropItem* barcode = Add(kPropBarcode, PropKind::kCategory, nullptr);
  m_structureItem = Add(kPropStructure, PropKind::kChoice, barcode);
  m_structureItem->number = &m_structureNumber;
  FillCodeStructureChoices();
  PropItem* type = Add(kPropType, PropKind::kText, barcode);
  type->text = &m_typeText;
  type->readOnly = true;
  barcode->expanded = true;

  PropItem* look = Add(kPropLook, PropKind::kCategory, nullptr);
  const CLayoutFieldOwner* owner = m_field->GetLabel();
  const DotsPerMetre dpm = owner ? owner->GetLayoutAttrs().DPM : kDefaultDotsPerMetre;
  m_codeHeightItem = AddLength(kPropHeight, look, &m_codeHeight, dpm);
  auto choice = [&](int id, std::int32_t* member) {
    PropItem* item = Add(id, PropKind::kChoice, look);
    item->number = member;
    return item;
  };
  PropItem* module = choice(kPropModule, &m_moduleWidth);
  for (int w = 2; w <= 25; ++w) module->choices.push_back({Number(w), w});
  // The ratio gets no choices here because they depend on the symbology; ApplyCodeStructure fills
  // them in.
  PropItem* ratio = choice(kPropRatio, &m_ratio);
  PropItem* columns = choice(kPropColumns, &m_columns);
  columns->choices.push_back({PropCaption(1070), 0});
  for (int c = 1; c <= 30; ++c) columns->choices.push_back({Number(c), c});
  PropItem* correction = choice(kPropCorrection, &m_correction);
  for (int l = 0; l <= 8; ++l) correction->choices.push_back({Number(l), l});
  PropItem* rows = choice(kPropRows, &m_rows);
  for (int r = 1; r <= 11; ++r) rows->choices.push_back({Number(r), r});
  PropItem* upc = Add(kPropUpc, PropKind::kNumber, look);
  upc->number = &m_upc;
  PropItem* matrix = choice(kPropMatrixSize, &m_matrixSize);
  matrix->choices = {{PropCaption(1220), 0}, {PropCaption(1224), 1}};
  for (std::int32_t i = 2; i < kMatrixSizeCount; ++i) {
    std::int32_t r = 0, c = 0;
    // Sizes that GetMatrixSize refuses are left out, so a choice's position need not equal its
    // value; the index i is what gets stored.
    if (!m_data.GetMatrixSize(i, r, c)) continue;
    char s[32];
    std::snprintf(s, sizeof s, "%d, %d", r, c);
    matrix->choices.push_back({PropAscii(s), i});
  }
  look->expanded = true;
  // The order is a contract with propertyMask: bit 0 is the height, bit 1 the module width, and so
  // on to bit 7 for the matrix size. ApplyCodeStructure also reaches the UPC item as entry 6.
  PropItem* const items[kLookCount] = {m_codeHeightItem, module, ratio, columns, correction, rows, upc, matrix};
  std::copy(std::begin(items), std::end(items), m_lookItems);

  PropItem* flags = Add(kPropFlags, PropKind::kCategory, look);
  for (int i = 0; i < kFlagCount; ++i) {
    m_flagItems[i] = Add(kPropFirstFlag + i, PropKind::kCheck, flags);
    // The check items are bound to m_values, which holds what the user sees. The barcode's real
    // flags are in m_bits, and SyncFlags converts between the two.
    m_flagItems[i]->number = &m_values[i];
  }
  flags->expanded = true;
}

// Structure 0 goes first under the value 0, when there is one. The project's own structures follow
// if the source is a CCsManager; with another source the list ends after the first entry. The list
// is rebuilt on each update, so names and numbers stay current.
void CGridItemCode::FillCodeStructureChoices() {
  if (!m_field || !m_structureItem) return;
  auto& choices = m_structureItem->choices;
  choices.clear();
  if (const CCodeStructure* standard = GetCodeStructure(0)) choices.push_back({standard->GetName(), 0});
  auto* manager = dynamic_cast<CCsManager*>(Manager());
  if (!manager) return;
  CodeStructurePointers list;
  manager->ListCodeStructures(&list);
  for (const CCodeStructure* cs : list) choices.push_back({cs->GetName(), cs->GetNumber()});
}

// A clear bit both hides its look item and makes it read-only. The mask 5, for example, keeps the
// height (bit 0) and the ratio (bit 2). An unchanged mask returns at once, which is why BuildItems
// must reset the stored one.
void CGridItemCode::SetDisplayMask(std::int32_t mask) {
  if (mask == m_propertyMask) return;
  m_propertyMask = mask;
  for (int i = 0; i < kLookCount; ++i)
    if (PropItem* item = m_lookItems[i]) item->readOnly = item->hidden = !(mask & (1 << i));
}

void CGridItemCode::SetAllowedFlags(std::int32_t mask) {
  if (mask == m_allowedMask) return;
  m_allowedMask = mask;
  for (int i = 0; i < kFlagCount; ++i) {
    const bool allowed = mask & (1 << i);
    if (PropItem* item = m_flagItems[i]) item->readOnly = item->hidden = !allowed;
    // A flag that is no longer allowed must not keep its old tick. This touches the shown value
    // alone; ApplyCodeStructure afterwards reloads m_bits and writes the shown values from them.
    if (!allowed) m_values[i] = 0;
  }
}

// Works on the array it is given, so a commit can apply the rules to m_bits and a preview to a
// local copy. It forces bits that the symbology does not leave to the user, whatever was ticked
// before.
void CGridItemCode::ApplyRules(Symbology y, bool bits[kFlagCount]) {
  if (y == kSymUpc)
    bits[kBitCheckDigit] = true;
  else
    bits[kBitNoOcr13] = false;
  if (y == kSymPdf417 || y == kSymPdf417Ai) bits[kBitFitSize] = false;
  switch (y) {
    case 302:
    case 303:
    case 304:
    case 305:
    case 315:
    case 316:
      // For these symbologies the lettering follows the plain text bit: 304 with plain text off
      // also loses its lettering. The others get lettering on and plain text off.
      bits[kBitLettering] = bits[kBitPlainText];
      break;
    default:
      bits[kBitLettering] = true;
      bits[kBitPlainText] = false;
  }
  // The rule works one way: omni turns stacked on, but clearing omni leaves stacked as it was.
  if (y == kSymDataBar && bits[kBitOmni]) bits[kBitStacked] = true;
  bits[kBitClipping] = false;
}

void CGridItemCode::ApplySymbologyRules(const CCodeStructure* cs) {
  if (cs) ApplyRules(RuleSymbology(cs), m_bits);
}

// Comparing with Inverted flips the two inverted bits and passes the rest through, in both
// directions. Bit 3 set gives a ticked item, while bit 13 set gives an unticked one.
void CGridItemCode::SyncFlags(bool toItems) {
  for (int i = 0; i < kFlagCount; ++i) {
    if (toItems)
      m_values[i] = m_bits[i] != Inverted(i);
    else
      m_bits[i] = (m_values[i] != 0) != Inverted(i);
  }
}

std::uint32_t CGridItemCode::FlagBits() const {
  std::uint32_t flags = 0;
  for (int i = 0; i < kFlagCount; ++i)
    if (m_bits[i]) flags |= 1u << i;
  return flags;
}

// Brings items and flags in line with the current structure. The order matters: masks first, then
// the record's flags cut to the allowed ones, then the symbology rules on m_bits, and last the
// copy into the shown values.
void CGridItemCode::ApplyCodeStructure() {
  const CCodeStructure* cs = GetCodeStructure(-1);
  if (!cs) {
    // Without a structure the rows are those of the field's own symbology, never every
    // symbology's (no PDF417 rows on an EAN-13).
    Symbology y = 0;
    if (const SymbologyRow* own = CodeTypeToSymbology(m_data.GetCodeType(), y) ? FindSymbologyRow(y) : nullptr)
      SetDisplayMask(own->propertyMask);
    return;
  }
  const SymbologyRow* first = FindSymbologyRow(cs->GetSymbology());
  const SymbologyRow* second = FindSymbologyRow(cs->GetCompositeSymbology());
  if (!first) return;
  m_typeText = cs->GetSymbologyName();
  std::int32_t property = first->propertyMask;
  auto allowed = static_cast<std::int32_t>(first->flagMask);
  // The device check comes before the composite check, so on such a device a composite keeps the
  // look mask of its own row and its linear component's masks are not used.
  if (m_data.IsForDeviceType(kDeviceRy)) {
    allowed = kAllowedRy;
  } else if (cs->GetSymbology() == kSymComposite && second) {
    property = second->propertyMask;
    allowed = static_cast<std::int32_t>(second->flagMask);
  }
  SetDisplayMask(property);
  SetAllowedFlags(allowed);
  m_data.SetFlags(m_data.GetFlags() & static_cast<std::uint32_t>(allowed));
  for (int i = 0; i < kFlagCount; ++i) m_bits[i] = m_data.GetFlags() & (1u << i);
  const Symbology y = RuleSymbology(cs);
  if (PropItem* ratio = Find(kPropRatio)) ratio->choices = RatioChoices(y);
  ApplySymbologyRules(cs);
  SyncFlags(true);
  // For UPC the superscript can be edited only while the item of bit 11 is ticked. This must
  // follow SyncFlags, which sets that value.
  if (y == kSymUpc && m_lookItems[6]) m_lookItems[6]->readOnly = !m_values[kBitNoOcr13];
}

CCodeFieldData CGridItemCode::MembersToData() const {
  // Starting from a copy of m_data keeps what has no member here, such as the flags and code
  // strings; the callers replace those where needed.
  CCodeFieldData data = m_data;
  data.SetProjectStructureNumber(m_structureNumber);
  data.SetModuleWidth(m_moduleWidth);
  data.SetRatio(m_ratio);
  data.SetColumns(m_columns);
  data.SetCorrectionLevel(m_correction);
  data.SetRows(m_rows);
  data.SetUpcSuperscript(m_upc);
  data.SetMatrixSizeIndex(m_matrixSize);
  if (m_codeHeightItem) {
    const std::int32_t dots = m_codeHeightItem->length->GetDots();
    // A height still equal to the fitted one goes back as 0, so the bars keep fitting the field.
    // With 80 dots fitted, 80 is stored as 0 and 96 as 96.
    data.SetHeight(m_fittedHeight && dots == m_fittedHeight ? 0 : dots);
  }
  return data;
}

// Puts the structure's three strings and its code types into the data. A symbology without a code
// type leaves the earlier type standing, and without a structure the data stays as it is.
void CGridItemCode::TakeStructure(CCodeFieldData& data, CCodeStructure* cs) {
  if (!cs) return;
  std::u16string code, composite, plain;
  cs->BuildCodeString(nullptr, code, composite, plain);
  data.SetCodeString(code);
  data.SetCompositeString(composite);
  data.SetOcrString(plain);
  std::int32_t type = 0;
  if (SymbologyToCodeType(cs->GetSymbology(), type)) data.SetCodeType(type);
  if (SymbologyToCodeType(cs->GetCompositeSymbology(), type)) data.SetLinearCodeType(type);
}

// Any committed item writes the whole barcode, so the id is not needed. The new value is already
// in its member when this runs.
bool CGridItemCode::OnValueChanged(int) {
  if (!m_field) return false;
  CLayoutFieldCaps caps;
  CLayoutFieldAttrs attrs;
  m_field->GetAttrsAndCaps(caps, attrs);
  CCodeStructure* cs = GetCodeStructure(-1);
  // The user's ticks must reach m_bits before the rules run, and FlagBits must be read after them,
  // or the record would get flags that the symbology does not permit.
  SyncFlags(false);
  ApplySymbologyRules(cs);
  CCodeFieldData data = MembersToData();
  TakeStructure(data, cs);
  data.SetFlags(FlagBits());
  auto record = std::make_unique<CGofLayFieldCodeData>();
  data.ToDeviceData(record.get());
  if (CLabel* label = FieldLabel()) {
    const Rect r = GetRect();
    label->SetFieldProperties(m_field, &r, &attrs, std::move(record), static_cast<std::uint32_t>(m_structureNumber));
  }
  // Reading back shows what the field now holds, including flags changed by the rules. Without a
  // label nothing was stored, and this drops the edited values again.
  UpdateFromObject();
  refreshWanted = true;
  return true;
}

bool CGridItemCode::OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) {
  if (CGridItem::OnEditChanged(id, text, value, index)) return true;
  if (!m_field) return false;
  CLayoutFieldCaps caps;
  CLayoutFieldAttrs attrs;
  m_field->GetAttrsAndCaps(caps, attrs);
  CCodeFieldData data = MembersToData();
  // A picked structure is not in m_structureNumber until commit, so its number is passed directly;
  // other items use the current one.
  CCodeStructure* cs = GetCodeStructure(id == kPropStructure ? value : -1);
  // The picked structure's content in its own symbology, as a commit would draw it.
  TakeStructure(data, cs);
  if (id == kPropStructure && cs) m_typeText = cs->GetSymbologyName();
  std::int32_t n = 0;
  switch (id) {
    case kPropModule:
      // Typed text is read here in place of value. Text without a leading number keeps the width
      // from the members.
      if (ReadLeadingInteger(text, n)) data.SetModuleWidth(n);
      break;
    case kPropUpc:
      if (ReadLeadingInteger(text, n)) data.SetUpcSuperscript(n);
      break;
    case kPropRatio:
      data.SetRatio(value);
      break;
    case kPropColumns:
      data.SetColumns(value);
      break;
    case kPropCorrection:
      data.SetCorrectionLevel(value);
      break;
    case kPropRows:
      data.SetRows(value);
      break;
    case kPropMatrixSize:
      data.SetMatrixSizeIndex(value);
      break;
    default:
      if (id >= kPropFirstFlag && id < kPropFirstFlag + kFlagCount) {
        // A pick never changes the group's own flags: only the preview shows it.
        bool bits[kFlagCount];
        for (int i = 0; i < kFlagCount; ++i) bits[i] = (m_values[i] != 0) != Inverted(i);
        const int bit = id - kPropFirstFlag;
        // Index 0 is the ticked state. Picking it for bit 3 sets the bit, while for the inverted
        // bit 13 it clears the bit.
        bits[bit] = (index == 0) != Inverted(bit);
        if (cs) ApplyRules(RuleSymbology(cs), bits);
        std::uint32_t flags = 0;
        for (int i = 0; i < kFlagCount; ++i)
          if (bits[i]) flags |= 1u << i;
        data.SetFlags(flags);
      }
  }
  auto* record = dynamic_cast<CGofLayFieldCodeData*>(m_field->GetData());
  if (!record) return true;
  CGofLayFieldCodeData preview;
  data.ToDeviceData(&preview);
  // The field draws from its own record: lend it the pending one for this draw only.
  const CGofLayFieldCodeData kept = *record;
  *record = preview;
  // The drawing call reads the code data out of the record, so it has to sit between lending the
  // preview and putting the kept record back.
  m_field->SetContent(attrs, u"text", 0, record->GetLayCodeData(), nullptr);
  *record = kept;
  // Runs after the record is restored, so the device field is handed the committed code data again
  // and not that of the preview.
  if (LayField* device = m_field->GetDeviceField()) LayFieldSetData(device, nullptr, 0, record->GetLayCodeData(), nullptr);
  return true;
}

}  // namespace qel
