// The built-in layouts. Headers, sizes and numbers are the devices' own; the field lists are
// our own provisional design (README): a shop label of article text, weight, price per
// kilogram, price, dates, barcode, region and head text, drawn up once per style in
// thousandths of the area the fields may take and scaled to each layout's size, so that
// every field lies inside the label once the layout is applied.
#include "exchange/stdlayouts/StdLayoutTables.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace qel::stdlayouts {

namespace {

// Which entries of a style's list a layout takes.
enum : unsigned {
  kAlways = 0,
  kOrigin = 1u << 0,    // the origin text (never placed on a scale label)
  kLot = 1u << 1,       // lot number
  kBatch = 1u << 2,     // batch number
  kFoot = 1u << 3,      // foot text
  kStaff = 1u << 4,     // scale and operator number
  kSecond = 1u << 5,    // the second currency
  kCode = 1u << 6,      // with barcode
  kNoCode = 1u << 7,    // a text where the barcode would be
};

// Fonts by role; the Tza editions use their own font numbers.
enum Role : int { kSmall = 1, kMid = 3, kValue = 4, kArticle = 5, kPrice = 7 };

struct Template {
  unsigned when;
  int kind;
  VariableId var;
  std::int16_t l, t, r, b;  // thousandths of the field area; negative: above the label
  int font;
  std::uint32_t attr;
};

constexpr int kText = 4, kCodeKind = 6, kRegion = 10, kSimple = 11;
constexpr VariableId kRegionVar = 910;  // the free region: its fields carry their number

// Scale labels of full width (Halvorn, Olv and their sizes). Rows are as high as their fonts
// at the smallest of these layouts.
constexpr Template kScaleWide[] = {
    {kAlways, kText, 73, 0, 17, 1000, 300, kArticle, kAttrAutoLine | kAttrCentre},
    {kOrigin, kText, 133, 0, -360, 1000, -50, kSmall, kAttrAutoLine},
    {kAlways, kSimple, 92, 0, -50, 1000, 140, kPrice, kAttrRight},
    {kAlways, kText, 10, 0, 305, 320, 355, kSmall, 0},
    {kLot, kText, 60, 340, 305, 660, 355, kSmall, 0},
    {kBatch, kText, 77, 680, 305, 1000, 355, kSmall, kAttrRight},
    {kAlways, kText, 25, 0, 358, 280, 408, kSmall, 0},
    {kAlways, kText, 21, 290, 358, 720, 408, kSmall, kAttrCentre},
    {kAlways, kText, 26, 730, 358, 1000, 408, kSmall, kAttrRight},
    {kAlways, kText, 1, 0, 411, 320, 560, kValue, kAttrRight},
    {kAlways, kText, 5, 340, 411, 660, 560, kValue, kAttrRight},
    {kAlways, kText, 7, 680, 411, 1000, 560, kPrice, kAttrRight},
    {kSecond, kText, 118, 0, 563, 320, 603, kSmall, 0},
    {kSecond, kText, 112, 340, 563, 660, 603, kSmall, kAttrRight},
    {kSecond, kText, 113, 680, 563, 1000, 603, kSmall, kAttrRight},
    {kAlways, kText, 22, 0, 606, 240, 656, kSmall, 0},
    {kAlways, kText, 27, 250, 606, 490, 656, kSmall, 0},
    {kAlways, kText, 23, 510, 606, 750, 656, kSmall, 0},
    {kAlways, kText, 28, 760, 606, 1000, 656, kSmall, kAttrRight},
    {kCode, kCodeKind, 31, 0, 665, 640, 1000, kSmall, 0},
    {kNoCode, kText, 61, 0, 665, 640, 1000, kMid, kAttrAutoLine},
    {kAlways, kRegion, kRegionVar, 660, 665, 1000, 800, kSmall, 0},
    {kFoot, kText, 79, 660, 805, 1000, 875, kSmall, kAttrCentre},
    {kAlways, kText, 11, 660, 880, 820, 1000, kSmall, 0},
    {kStaff, kText, 18, 830, 880, 910, 1000, kSmall, 0},
    {kStaff, kText, 14, 920, 880, 1000, 1000, kSmall, kAttrRight},
};

// Narrow scale labels.
constexpr Template kScaleNarrow[] = {
    {kAlways, kText, 73, 0, 0, 1000, 200, kArticle, kAttrAutoLine | kAttrCentre},
    {kOrigin, kText, 133, 0, -360, 1000, -50, kSmall, kAttrAutoLine},
    {kAlways, kSimple, 92, 0, -50, 1000, 140, kPrice, kAttrRight},
    {kAlways, kText, 10, 0, 205, 1000, 250, kSmall, 0},
    {kAlways, kText, 25, 0, 255, 480, 300, kSmall, 0},
    {kAlways, kText, 26, 520, 255, 1000, 300, kSmall, kAttrRight},
    {kAlways, kText, 1, 0, 305, 480, 420, kValue, kAttrRight},
    {kAlways, kText, 7, 520, 305, 1000, 420, kPrice, kAttrRight},
    {kSecond, kText, 118, 0, 425, 320, 465, kSmall, 0},
    {kSecond, kText, 112, 330, 425, 660, 465, kSmall, kAttrRight},
    {kSecond, kText, 113, 670, 425, 1000, 465, kSmall, kAttrRight},
    {kAlways, kText, 21, 0, 470, 1000, 515, kSmall, 0},
    {kAlways, kText, 5, 520, 520, 1000, 565, kSmall, kAttrRight},
    {kAlways, kText, 22, 0, 570, 500, 615, kSmall, 0},
    {kAlways, kText, 27, 0, 520, 500, 565, kSmall, 0},
    {kAlways, kText, 11, 520, 570, 1000, 615, kSmall, kAttrRight},
    {kCode, kCodeKind, 31, 0, 625, 1000, 920, kSmall, 0},
    {kNoCode, kText, 61, 0, 625, 1000, 920, kMid, kAttrAutoLine},
    {kAlways, kRegion, kRegionVar, 0, 925, 1000, 1000, kSmall, 0},
};

// Labeller layouts below their top text (61) and its growing companion (62).
constexpr Template kLabellerWide[] = {
    {kAlways, kText, 73, 0, 0, 1000, 220, kArticle, kAttrAutoLine | kAttrCentre},
    {kAlways, kText, 25, 0, 230, 320, 310, kSmall, 0},
    {kAlways, kText, 21, 340, 230, 660, 310, kSmall, kAttrCentre},
    {kAlways, kText, 26, 680, 230, 1000, 310, kSmall, kAttrRight},
    {kAlways, kText, 1, 0, 315, 320, 470, kValue, kAttrRight},
    {kAlways, kText, 5, 340, 315, 660, 470, kValue, kAttrRight},
    {kAlways, kText, 7, 680, 315, 1000, 470, kPrice, kAttrRight},
    {kSecond, kText, 118, 0, 475, 320, 540, kSmall, 0},
    {kSecond, kText, 112, 340, 475, 660, 540, kSmall, kAttrRight},
    {kSecond, kText, 113, 680, 475, 1000, 540, kSmall, kAttrRight},
    {kAlways, kText, 22, 0, 550, 240, 620, kSmall, 0},
    {kAlways, kText, 27, 250, 550, 490, 620, kSmall, 0},
    {kAlways, kText, 11, 510, 550, 1000, 620, kSmall, kAttrRight},
    {kAlways, kCodeKind, 31, 0, 635, 680, 1000, kSmall, 0},
    {kAlways, kRegion, kRegionVar, 700, 635, 1000, 1000, kSmall, 0},
};

constexpr Template kLabellerNarrow[] = {
    {kAlways, kText, 73, 0, 0, 1000, 190, kArticle, kAttrAutoLine | kAttrCentre},
    {kAlways, kText, 25, 0, 195, 480, 250, kSmall, 0},
    {kAlways, kText, 26, 520, 195, 1000, 250, kSmall, kAttrRight},
    {kAlways, kText, 1, 0, 255, 480, 360, kValue, kAttrRight},
    {kAlways, kText, 7, 520, 255, 1000, 360, kPrice, kAttrRight},
    {kSecond, kText, 118, 0, 365, 320, 415, kSmall, 0},
    {kSecond, kText, 112, 330, 365, 660, 415, kSmall, kAttrRight},
    {kSecond, kText, 113, 670, 365, 1000, 415, kSmall, kAttrRight},
    {kAlways, kText, 21, 0, 420, 480, 470, kSmall, 0},
    {kAlways, kText, 5, 520, 420, 1000, 470, kSmall, kAttrRight},
    {kAlways, kText, 22, 0, 475, 320, 525, kSmall, 0},
    {kAlways, kText, 27, 330, 475, 660, 525, kSmall, 0},
    {kAlways, kText, 11, 670, 475, 1000, 525, kSmall, kAttrRight},
    {kAlways, kCodeKind, 31, 0, 540, 1000, 860, kSmall, 0},
    {kAlways, kRegion, kRegionVar, 0, 870, 1000, 1000, kSmall, 0},
};

constexpr std::int32_t kHeadHeight7500 = 68, kHeadHeight8000 = 72;
constexpr std::int32_t kShift7500 = 75, kShift8000 = 80;  // beyond the header's vertical offset

// Shop-scale styles: which template, which of its entries, which region.
struct ScaleStyle {
  const Template* entries;
  std::size_t count;
  unsigned take;
  int region;
};

template <std::size_t N>
constexpr ScaleStyle Style(const Template (&t)[N], unsigned take, int region) {
  return {t, N, take, region};
}

const ScaleHeader kScaleHeaders[kScaleCount] = {
    {0, 1, u"Halvorn", u"Halvorn", 0, 24, 15, 16, false, false},
    {0, 2, u"Olv mit Strichcode", u"Olv mit Code", 0, 0, 15, 16, false, false},
    {0, 3, u"Olv ohne Strichcode", u"Olv ohne Code", 0, 0, 15, 16, false, false},
    {0, 4, u"Schmaletikett mit Strichcode", u"Schmal m. Code", 0, 0, 15, 16, false, false},
    {0, 5, u"Schmaletikett ohne Strichcode", u"Schmal o. Code", 0, 0, 15, 16, false, false},
    {0, 24, u"Halvorn 68", u"Halvorn 68", 0, 0, 15, 16, false, true},
    {0, 25, u"Halvorn 58/2", u"Halvorn 58/2", 0, 24, 15, 16, false, false},
    {0, 28, u"Nutrition", u"Nutrition", 0, 24, 15, 16, false, true},
    {0, 29, u"Halvorn 58/3", u"Halvorn 58/3", 0, 24, 15, 16, false, true},
    {1, 6, u"Halvorn (FW)", u"Halvorn (FW)", 0, 24, 15, 16, false, false},
    {1, 7, u"Olv mit Strichcode (FW)", u"Olv m. C. (FW)", 0, 0, 15, 16, false, false},
    {1, 8, u"Olv ohne Strichcode (FW)", u"Olv o. C. (FW)", 0, 0, 15, 16, false, false},
    {1, 22, u"Schmaletikett mit Strichcode (FW)", u"Schmal m.C. (FW)", 0, 0, 15, 16, false, false},
    {1, 23, u"Schmaletikett ohne Strichcode (FW)", u"Schmal o.C. (FW)", 0, 0, 15, 16, false, false},
    {1, 26, u"Halvorn 68 (FW)", u"Halvorn 68 (FW)", 0, 0, 15, 16, false, true},
    {1, 27, u"Halvorn 58/2 (FW)", u"Hlv. 58/2 (FW)", 0, 24, 15, 16, false, false},
    {1, 30, u"Nutrition (FW)", u"Nutrition (FW)", 0, 24, 15, 16, false, true},
    {1, 31, u"Halvorn 58/3 (FW)", u"Hlv. 58/3 (FW)", 0, 24, 15, 16, false, true},
};

constexpr std::array<std::int32_t, 2> kScaleSizes[kScaleCount] = {
    {384, 330}, {366, 405}, {366, 405}, {233, 397}, {233, 270}, {526, 368}, {384, 330}, {432, 352}, {432, 352},
    {384, 330}, {375, 406}, {375, 240}, {248, 397}, {248, 270}, {526, 376}, {384, 330}, {432, 352}, {432, 352},
};

constexpr unsigned kFull = kOrigin | kLot | kBatch | kFoot | kCode;
const ScaleStyle kScaleStyles[kScaleCount] = {
    Style(kScaleWide, kFull | kStaff, 1),                                  // 23 fields
    Style(kScaleWide, kFull, 2),                                           // 21
    Style(kScaleWide, kOrigin | kLot | kBatch | kFoot | kNoCode, 2),       // 21
    Style(kScaleNarrow, kOrigin | kCode, 3),                               // 16
    Style(kScaleNarrow, kNoCode, 3),                                       // 15
    Style(kScaleWide, kFull | kStaff, 6),                                  // 23
    Style(kScaleWide, kFull, 1),                                           // 21
    {nullptr, 0, 0, 0},                                                    // head text only
    Style(kScaleWide, kFull, 7),                                           // 21
    Style(kScaleWide, kFull | kStaff | kSecond, 1),                        // 26
    Style(kScaleWide, kFull | kSecond, 5),                                 // 24
    Style(kScaleWide, kOrigin | kLot | kBatch | kFoot | kNoCode | kSecond, 5),  // 24
    Style(kScaleNarrow, kOrigin | kCode | kSecond, 3),                     // 19
    Style(kScaleNarrow, kNoCode | kSecond, 3),                             // 18
    Style(kScaleWide, kOrigin | kBatch | kFoot | kCode | kSecond, 6),      // 23
    Style(kScaleWide, kFull | kSecond, 1),                                 // 24
    {nullptr, 0, 0, 0},                                                    // head text only
    Style(kScaleWide, kOrigin | kCode | kSecond, 7),                       // 21
};

int VariantFont(int variant, int role) { return variant == 0 ? role : role + 10 * variant; }

std::int32_t Scale(std::int32_t length, std::int16_t thousandths) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(length) * thousandths + (thousandths < 0 ? -500 : 500)) /
                                   1000);
}

bool Taken(unsigned when, unsigned take) { return when == kAlways || (when & take) != 0; }

ScaleGeometry BuildScale(int variant, int index) {
  const ScaleHeader& h = kScaleHeaders[index];
  const auto [w, ht] = kScaleSizes[index];
  ScaleGeometry g{Rect{0, 0, w, ht}, {}};
  // The fields must stay inside the label after the shifts of the application.
  const std::int32_t offsetX = h.res8000 ? h.offsetX8000 : h.offsetX7500;
  const std::int32_t shift = h.res8000 ? h.offsetY8000 + kShift8000 : h.offsetY7500 + kShift7500;
  const std::int32_t width = w - offsetX, height = ht - shift;
  const ScaleStyle& style = kScaleStyles[index];
  for (std::size_t i = 0; i < style.count; ++i) {
    const Template& t = style.entries[i];
    if (!Taken(t.when, style.take)) continue;
    FieldEntry e;
    e.kind = t.kind;
    e.var = t.var;
    e.dots = Rect{Scale(width, t.l), Scale(height, t.t), Scale(width, t.r), Scale(height, t.b)};
    e.font = VariantFont(variant, t.font);
    e.attr = t.attr;
    if (t.kind == kRegion) e.region = style.region;
    g.fields.push_back(e);
  }
  // The head text last: drawn at the foot of the table, moved to the top of the label.
  FieldEntry head;
  head.kind = kText;
  head.var = 74;
  head.dots = Rect{0, ht - (h.res8000 ? kHeadHeight8000 : kHeadHeight7500), width, ht};
  head.font = VariantFont(variant, kArticle);
  head.attr = kAttrCentre;
  g.fields.push_back(head);
  return g;
}

struct LabellerHeader {
  int foreignCurrency;
  std::int32_t baseNumber;
  int key;
  std::int32_t w7500, h7500, w8000, h8000;
  std::u16string_view display;
  std::u16string_view name;
};

const LabellerHeader kLabellerHeaders[kLabellerCount] = {
    {0, 1, 1, 490, 250, 523, 267, u"Halvorn 68 mm", u"Halvorn 68 mm"},
    {0, 8, 2, 490, 310, 523, 331, u"Olv 68 mm", u"Olv 68 mm"},
    {0, 15, 3, 257, 340, 274, 363, u"Halvorn 37 mm", u"Halvorn 37 mm"},
    {0, 22, 4, 415, 240, 443, 256, u"Halvorn 58 mm", u"Halvorn 58 mm"},
    {0, 29, 5, 360, 320, 384, 341, u"Olv 50 mm", u"Olv 50 mm"},
    {0, 36, 6, 226, 350, 241, 373, u"Halvorn 33 mm", u"Halvorn 33 mm"},
    {0, 43, 9, 384, 245, 410, 261, u"Halvorn 58/1 mm", u"Halvorn 58/1 mm"},
    {1, 58, 257, 490, 250, 523, 267, u"Euro-Halvorn 68 mm", u"Hlv. 68 mm (FW)"},
    {1, 65, 258, 490, 310, 523, 331, u"Euro-Olv 68 mm", u"Olv 68 mm (FW)"},
    {1, 72, 259, 257, 340, 274, 363, u"Euro-Halvorn 37 mm", u"Hlv. 37 mm (FW)"},
    {1, 79, 260, 415, 240, 443, 256, u"Euro-Halvorn 58 mm", u"Hlv. 58 mm (FW)"},
    {1, 86, 261, 360, 320, 384, 341, u"Euro-Olv 50 mm", u"Olv 50 mm (FW)"},
    {1, 93, 262, 226, 350, 241, 373, u"Euro-Halvorn 33 mm", u"Hlv. 33 mm (FW)"},
    {1, 100, 265, 384, 245, 410, 261, u"Euro-Halvorn 58/1 mm", u"Hlv. 58/1mm (FW)"},
};

constexpr std::int32_t kSizeLengths[9][kLabellerSizes] = {
    {0, 38, 82, 157, 203, 317, 445}, {0, 33, 105, 175, 215, 293, 445}, {0, 45, 90, 165, 210, 308, 445},
    {0, 38, 75, 150, 203, 315, 450}, {0, 38, 77, 146, 203, 317, 450}, {0, 38, 77, 146, 203, 317, 450},
    {0, 38, 98, 143, 255, 360, 460}, {0, 38, 105, 180, 225, 317, 417}, {0, 38, 75, 150, 203, 315, 450},
};

constexpr int kLabellerRegion = 1;
constexpr std::int16_t kTopText = 120;  // thousandths of the height: the top text line

// The 8000 list is the 7500 one at 16/15, the ratio of the two resolutions.
std::int32_t To8000(std::int32_t dots) { return static_cast<std::int32_t>((dots * 16 + 7) / 15); }
Rect To8000(const Rect& r) { return {To8000(r.left), To8000(r.top), To8000(r.right), To8000(r.bottom)}; }

LabellerRecord BuildLabeller(int index) {
  const LabellerHeader& h = kLabellerHeaders[index];
  LabellerRecord rec{h.foreignCurrency, h.baseNumber, h.key, Rect{0, 0, h.w7500, h.h7500},
                     Rect{0, 0, h.w8000, h.h8000}, {}, {}, h.display, h.name};
  const bool narrow = h.w7500 < 300;
  const unsigned take = h.foreignCurrency ? static_cast<unsigned>(kSecond) : 0u;
  const std::int32_t top = Scale(h.h7500, kTopText);
  auto add = [&](const FieldEntry& e) {
    rec.fields.push_back(e);
    rec.rects8000.push_back(To8000(e.dots));
  };
  add({kText, 61, Rect{0, 0, h.w7500, top}, 0, 0, kMid, kAttrCentre, 0});
  // Empty at the smallest size; the larger sizes give it their extra length.
  add({kText, 62, Rect{0, top, h.w7500, top}, 0, 0, kSmall, kAttrAutoLine, 0});
  const Template* entries = narrow ? kLabellerNarrow : kLabellerWide;
  const std::size_t count = narrow ? std::size(kLabellerNarrow) : std::size(kLabellerWide);
  const std::int32_t height = h.h7500 - top - 2;  // clear of the top line
  for (std::size_t i = 0; i < count; ++i) {
    const Template& t = entries[i];
    if (!Taken(t.when, take)) continue;
    FieldEntry e;
    e.kind = t.kind;
    e.var = t.var;
    e.dots = Rect{Scale(h.w7500, t.l), top + 2 + Scale(height, t.t), Scale(h.w7500, t.r), top + 2 + Scale(height, t.b)};
    e.font = t.font;
    e.attr = t.attr;
    if (t.kind == kRegion) e.region = kLabellerRegion;
    add(e);
  }
  // The 8000 rectangles must not pass the 8000 layout's edges through rounding.
  for (Rect& r : rec.rects8000) {
    r.right = std::min(r.right, h.w8000);
    r.bottom = std::min(r.bottom, h.h8000);
  }
  return rec;
}

}  // namespace

const ScaleHeader& ScaleHeaderAt(int index) { return kScaleHeaders[index]; }

const ScaleGeometry& ScaleGeometryAt(int variant, int index) {
  static const auto tables = [] {
    std::array<std::array<ScaleGeometry, kScaleCount>, kScaleVariants> t;
    for (int v = 0; v < kScaleVariants; ++v)
      for (int i = 0; i < kScaleCount; ++i) t[v][i] = BuildScale(v, i);
    return t;
  }();
  return tables[variant][index];
}

const LabellerRecord& LabellerAt(int index) {
  static const auto tables = [] {
    std::array<LabellerRecord, kLabellerCount> t;
    for (int i = 0; i < kLabellerCount; ++i) t[i] = BuildLabeller(i);
    return t;
  }();
  return tables[index];
}

std::int32_t SizeLength(int key, int variant) {
  if (variant < 0 || variant >= kLabellerSizes) return -1;
  int row = -1;
  if (key >= 1 && key <= 9) row = key - 1;
  else if (key >= 257 && key <= 265) row = key - 257;
  return row < 0 ? 0 : kSizeLengths[row][variant];
}

}  // namespace qel::stdlayouts
