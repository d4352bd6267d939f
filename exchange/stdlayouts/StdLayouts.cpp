/*
 * Looks up built-in label layouts by device type and turns an entry into a filled label. TableOf
 * sends the public methods down the scale or the labeller path, so count, info and apply use the
 * same index range. On the scale path the device type fixes the font variant and the header the
 * resolution; on the labeller path the caller chooses size and resolution. Both set the label's
 * size first and then place the fields one by one, converted from dots to micrometres.
 * WriteLayoutFiles sends a fresh label per entry through the same steps and saves it. Nothing is
 * kept between calls.
 */
#include "exchange/stdlayouts/StdLayouts.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "codes/fielddb/FieldDbFiles.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "engine/code/CodeMgr.h"
#include "exchange/stdlayouts/StdLayoutTables.h"
#include "exchange/vynet/LabelVyNet.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LayoutFieldFactory.h"

namespace qel {

namespace {

using namespace stdlayouts;

constexpr VariableId kVarHeadText = 74;
constexpr VariableId kVarNetWeight = 92;
constexpr VariableId kVarOrigin = 133;
constexpr VariableId kVarTopText = 61;
constexpr VariableId kVarGrowingText = 62;
constexpr int kNumberOffset = 31;  // labeller numbers: base + variant + 31
constexpr std::uint32_t kCatalogueCodeFlags = kCodeFlagText | kCodeFlagFirstDigitOut | kCodeFlagCheckDigit |
                                              kCodeFlagQuietLeft | kCodeFlagQuietRight | kCodeFlagNoTestBar;

enum class Table { kNone, kScale, kLabeller };

// Writes *variant for the scale types alone, so callers initialise it before the call.
Table TableOf(DeviceType type, int* variant) {
  switch (type) {
    case kDeviceQo: case kDeviceFe2: *variant = 0; return Table::kScale;
    case kDeviceTzaChina: case kDeviceTzaKorea: *variant = 1; return Table::kScale;
    case kDeviceTzaThailand: *variant = 2; return Table::kScale;
    case kDeviceVy: case kDeviceLabelPrinter: return Table::kLabeller;
    default: return Table::kNone;
  }
}

// Anything but 8000 becomes 7500, so 0 or 12000 also select the 7500 rectangles.
DotsPerMetre LabellerResolution(DotsPerMetre asked) { return asked == 8000 ? 8000 : 7500; }

// Converts each edge by itself instead of position and width, so two fields that share an edge in
// dots still share it after rounding.
Rect ToMicrometres(const Rect& dots, DotsPerMetre dpm) {
  return {DotsToMicrometres(dots.left, dpm), DotsToMicrometres(dots.top, dpm), DotsToMicrometres(dots.right, dpm),
          DotsToMicrometres(dots.bottom, dpm)};
}

// Starts from the label's present attributes, so those not named here, such as DEVICE_TYPE, keep
// their values.
void SetSize(CLabel& label, std::int32_t number, std::u16string_view name, Size dots, DotsPerMetre dpm) {
  CLayoutAttrs attrs = label.GetLayoutAttrs();
  attrs.ID = number;
  attrs.SetName(name);
  attrs.LABEL_X = attrs.SIZE_X = DotsToMicrometres(dots.cx, dpm);
  attrs.LABEL_Y = attrs.SIZE_Y = DotsToMicrometres(dots.cy, dpm);
  attrs.DPM = dpm;
  label.ApplyLayoutAttrs(attrs);
}

// One entry onto the label over its final dot rectangle; nothing for an empty rectangle.
void PlaceField(CLabel& label, const FieldEntry& e, const Rect& dots, DotsPerMetre dpm) {
  if (IsRectEmpty(dots)) return;
  std::unique_ptr<CLayoutField> field = CLayoutFieldFactory::CreateField(&label, e.var, ToMicrometres(dots, dpm));
  if (!field) return;  // the family lacks the variable
  // An attribute the kind lacks (a barcode's font, a region's alignment) stays unset.
  CLayoutFieldAttrs& a = *field->GetFieldAttrs();
  const auto set = [](std::int32_t& attr, std::int32_t value) {
    if (attr != ATTR_MIXED) attr = value;
  };
  set(a.FONT, e.font);
  // Only switches the attribute on; an entry without the bit keeps what the factory set.
  if (e.attr & kAttrAutoLine) set(a.AUTOLINE, 1);
  set(a.ADJUST_H, (e.attr & kAttrCentre) ? 2 : (e.attr & kAttrRight) ? 4 : 1);
  // Region numbers start at 1, so 0 marks an entry that is no region. The cast passes over a field
  // whose data takes no number.
  if (e.region)
    if (auto* number = dynamic_cast<CGofLayFieldNumberData*>(field->GetData()))
      number->SetNumber(static_cast<std::uint32_t>(e.region));
  // A shop's barcode as the labellers print it: its first digit outside the guards, its quiet
  // zones inside the field and no test bar above it.
  if (auto* code = dynamic_cast<CGofLayFieldCodeData*>(field->GetData()))
    code->SetValue(CGofLayFieldCodeData::CODE_FLAGS, kCatalogueCodeFlags);
  field->ApplyAttrs(nullptr);
  label.InsertField(0, field);  // a refused field is deleted with the pointer
}

// The rectangle is the table's own, without the offsets ApplyScale adds to the fields.
std::unique_ptr<TYStdLayoutInfo> ScaleInfo(int variant, int index) {
  if (index < 0 || index >= kScaleCount || variant < 0 || variant >= kScaleVariants) return nullptr;
  const ScaleHeader& h = ScaleHeaderAt(index);
  const Rect& r = ScaleGeometryAt(variant, index).dots;
  auto info = std::make_unique<TYStdLayoutInfo>();
  info->name = h.display;
  info->number = h.number;
  info->left = r.left;
  info->top = r.top;
  info->right = r.right;
  info->bottom = r.bottom;
  info->resolution = h.res8000 ? 8000 : 7500;
  info->foreignCurrency = h.foreignCurrency;
  return info;
}

std::unique_ptr<TYStdLayoutInfo> LabellerInfo(int index, DotsPerMetre resolution, int variant) {
  if (index < 0 || index >= kLabellerCount) return nullptr;
  const LabellerRecord& rec = LabellerAt(index);
  const std::int32_t length = SizeLength(rec.key, variant);
  // Both rectangles are checked although one is used, so a layout is offered at both resolutions
  // or at neither. A valid index can therefore still give null.
  if (length < 0 || IsRectEmpty(rec.dots7500) || IsRectEmpty(rec.dots8000)) return nullptr;
  auto info = std::make_unique<TYStdLayoutInfo>();
  info->name = rec.display;
  // WriteLayoutFiles takes the offset off again for the file name: base 100 with variant 2 gives
  // number 133 and file number 102.
  info->number = rec.baseNumber + variant + kNumberOffset;
  info->foreignCurrency = rec.foreignCurrency;
  info->resolution = LabellerResolution(resolution);
  const Rect& r = info->resolution == 8000 ? rec.dots8000 : rec.dots7500;
  info->left = r.left;
  info->top = r.top;
  info->right = r.right;
  // Only the bottom edge moves: a bottom of 600 with length 150 becomes 750.
  info->bottom = r.bottom + length;
  return info;
}

// The variant is not checked here; it has to come from TableOf, which yields 0 to 2.
bool ApplyScale(CLabel& label, int variant, int index) {
  if (index < 0 || index >= kScaleCount) return false;
  const ScaleHeader& h = ScaleHeaderAt(index);
  const ScaleGeometry& g = ScaleGeometryAt(variant, index);
  // Refuses before SetSize, so the label is unchanged when this returns false.
  if (g.fields.empty()) return false;
  const DotsPerMetre dpm = h.res8000 ? 8000 : 7500;
  SetSize(label, h.number, h.name, Size{g.dots.Width(), g.dots.Height()}, dpm);
  const std::int32_t offsetX = h.res8000 ? h.offsetX8000 : h.offsetX7500;
  // The constant part is 10 mm at either resolution: 80 dots of 8000 per metre or 75 of 7500. With
  // an offsetY7500 of 20 the fields move down 95 dots.
  const std::int32_t shift = h.res8000 ? h.offsetY8000 + 80 : h.offsetY7500 + 75;
  for (const FieldEntry& e : g.fields) {
    // These two variables are in the table but are not put on the label.
    if (e.var == kVarNetWeight || e.var == kVarOrigin) continue;
    Rect r = OffsetRect(e.dots, Point{offsetX, 0});
    // The head text moves to the top edge with its height kept: top 40 and bottom 90 become 0 and
    // 50. Other fields go down by the shift. With noShift both keep their vertical place.
    if (!h.noShift) r = OffsetRect(r, Point{0, e.var == kVarHeadText ? -r.top : shift});
    PlaceField(label, e, r, dpm);
  }
  // A field that PlaceField dropped does not change the result.
  return true;
}

bool ApplyLabeller(CLabel& label, int index, DotsPerMetre resolution, int variant) {
  if (index < 0 || index >= kLabellerCount) return false;
  const LabellerRecord& rec = LabellerAt(index);
  const std::int32_t length = SizeLength(rec.key, variant);
  std::unique_ptr<TYStdLayoutInfo> info = LabellerInfo(index, resolution, variant);
  // All refusals come before SetSize, so a false result leaves the label as it was. The info is
  // also null for a missing size.
  if (length < 0 || rec.fields.empty() || rec.rects8000.empty() || !info) return false;
  const DotsPerMetre dpm = info->resolution;
  // The info's bottom already contains the extra length, so it must not be added again here.
  SetSize(label, info->number, rec.name, Size{info->right, info->bottom}, dpm);
  // Stops at the shorter list, since an entry needs its partner in the other one.
  for (std::size_t i = 0; i < rec.fields.size() && i < rec.rects8000.size(); ++i) {
    const FieldEntry& e = rec.fields[i];
    Rect r = dpm == 8000 ? rec.rects8000[i] : e.dots;
    // The extra length goes into the growing text and what lies below follows: with length 100 a
    // growing field from 50 to 200 ends at 300, and a field from 210 to 260 moves to 310 to 360.
    // The top text stays in place.
    if (e.var == kVarGrowingText) r.bottom += length;
    else if (e.var != kVarTopText) r = OffsetRect(r, Point{0, length});
    PlaceField(label, e, r, dpm);
  }
  return true;
}

// The label a file is written from: the family's shipped variables, nothing else.
class CatalogueEnvironment : public CLabelEnvironment {
 public:
  // Has to succeed before a label uses this environment, because GetFieldDatabase hands out the
  // database filled here.
  bool Load(DeviceType type) { return LoadFieldDatabase(m_db, type); }
  // The interface wants a mutable pointer from a const method, hence the cast.
  CDbLayoutFields* GetFieldDatabase() const override { return const_cast<CDbLayoutFields*>(&m_db); }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int* count) const override {
    *count = 0;
    return nullptr;
  }

 private:
  // Labels get a pointer to the environment, so it must outlive them; WriteLayoutFiles declares it
  // outside its loops.
  CDbLayoutFields m_db;
};

// Pads to three digits: 7 gives "/steti007.txt", while 1234 keeps its four. The buffer holds any
// int.
std::u16string FilePath(const std::u16string& folder, const char* sub, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/steti%03d.txt", number);
  return folder + u"/" + Utf8ToUtf16(sub) + Utf8ToUtf16(name);
}

void MakeFolder(const std::u16string& folder, const char* sub) {
  std::error_code ignored;  // an existing folder is fine; a failure shows at the files
  std::filesystem::create_directories(std::filesystem::path(Utf16ToUtf8(folder)) / sub, ignored);
}

// One file from a new label of the type; true when it was written.
bool WriteOne(const CStdLayouts& catalogue, CatalogueEnvironment& env, DeviceType type, int index, DotsPerMetre dpm,
              int variant, const std::u16string& path) {
  CLabel label(type, &env);
  // The save runs only after the layout was applied, so a refused entry writes no file.
  return catalogue.ApplyLayout(&label, index, dpm, variant) && SaveVyNetFile(label, path, false);
}

}  // namespace

int CStdLayouts::GetCount(DeviceType type) const {
  int variant = 0;
  switch (TableOf(type, &variant)) {
    case Table::kScale: return kScaleCount;
    case Table::kLabeller: return kLabellerCount;
    default: return -1;
  }
}

std::unique_ptr<TYStdLayoutInfo> CStdLayouts::GetLayoutInfo(int index, DotsPerMetre resolution, int variant,
                                                            DeviceType type) const {
  int scaleVariant = 0;
  switch (TableOf(type, &scaleVariant)) {
    case Table::kScale: return ScaleInfo(scaleVariant, index);
    case Table::kLabeller: return LabellerInfo(index, resolution, variant);
    default: return nullptr;
  }
}

bool CStdLayouts::ApplyLayout(CLabel* label, int index, DotsPerMetre resolution, int variant) const {
  if (!label) return false;
  int scaleVariant = 0;
  switch (TableOf(label->GetLayoutAttrs().DEVICE_TYPE, &scaleVariant)) {
    case Table::kScale: return ApplyScale(*label, scaleVariant, index);
    case Table::kLabeller: return ApplyLabeller(*label, index, resolution, variant);
    default: return false;
  }
}

int CStdLayouts::WriteLayoutFiles(DeviceType type, const std::u16string& folder) const {
  int written = 0;
  if (type == kDeviceVy || type == kDeviceLabelPrinter) {
    MakeFolder(folder, "vy");
    CatalogueEnvironment env;
    // Label printers are written with the Vy database and type as well.
    if (!env.Load(kDeviceVy)) return 0;
    for (int index = 0; index < kLabellerCount; ++index)
      for (int variant = 0; variant < kLabellerSizes; ++variant) {
        // Fetched for its number and to skip sizes the layout does not have.
        std::unique_ptr<TYStdLayoutInfo> info = LabellerInfo(index, 7500, variant);
        if (!info) continue;
        // The bool counts as 0 or 1, so a failed file is left out of the sum and the loop goes on.
        written += WriteOne(*this, env, kDeviceVy, index, 7500, variant,
                            FilePath(folder, "vy", info->number - kNumberOffset));
      }
    return written;
  }
  struct Set {
    const char* folder;
    DeviceType type;
    int variant;
  };
  // China and Korea share a font variant but load different field databases, so each has its own
  // set. Fe2 has no row here.
  static constexpr Set kSets[] = {{"qo", kDeviceQo, 0},
                                  {"tzachinese", kDeviceTzaChina, 1},
                                  {"tzakorean", kDeviceTzaKorea, 1},
                                  {"tzathai", kDeviceTzaThailand, 2}};
  for (const Set& set : kSets) {
    MakeFolder(folder, set.folder);
    CatalogueEnvironment env;
    // A database that fails to load costs this set only; the others are still written.
    if (!env.Load(set.type)) continue;
    // On the scale path ApplyLayout takes the resolution from the header and the font variant from
    // the label's type, so the values passed for them have no effect.
    for (int index = 0; index < kScaleCount; ++index)
      written += WriteOne(*this, env, set.type, index, 7500, set.variant,
                          FilePath(folder, set.folder, ScaleHeaderAt(index).number));
  }
  return written;
}

// Resolution comes before index here, the reverse of ApplyLayout. Both are integers, so a swap
// could compile unnoticed.
bool ApplyStdLayoutToLabel(CLabel& label, DotsPerMetre resolution, int index, int variant) {
  return CStdLayouts().ApplyLayout(&label, index, resolution, variant);
}

std::int32_t StdLayoutSizeLength(int key, int variant) { return SizeLength(key, variant); }

}  // namespace qel
