// Label attributes: defaults, equality, names, font pages, dot conversions, archive forms.
#include "label/LayoutAttrs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/Archive.h"
#include "label/FontpageNames.h"

namespace {

using namespace qel;

using IntMember = std::int32_t CLayoutAttrs::*;
// Every int field; together with NAME all that IsEqual compares.
const IntMember kIntFields[] = {
    &CLayoutAttrs::DEVICE_TYPE, &CLayoutAttrs::ID,        &CLayoutAttrs::DPM,         &CLayoutAttrs::LABEL_X,
    &CLayoutAttrs::LABEL_Y,     &CLayoutAttrs::SIZE_X,    &CLayoutAttrs::SIZE_Y,      &CLayoutAttrs::POS_X,
    &CLayoutAttrs::POS_Y,       &CLayoutAttrs::DISTANCE,  &CLayoutAttrs::REVERSION,   &CLayoutAttrs::SPEED,
    &CLayoutAttrs::HEAD_LENGTH, &CLayoutAttrs::FORM_FEED, &CLayoutAttrs::ADJUST_X,    &CLayoutAttrs::ADJUST_Y,
    &CLayoutAttrs::OFFS_TOP,    &CLayoutAttrs::OFFS_BOTTOM, &CLayoutAttrs::ROTATION,  &CLayoutAttrs::FONTPAGE,
};

// Distinct values in every field, none of them a default.
CLayoutAttrs Distinct() {
  CLayoutAttrs a;
  int v = 101;
  for (IntMember m : kIntFields) a.*m = v++;
  a.NAME = u"Wurst €";
  return a;
}

TEST(LayoutAttrs, DefaultsOfANewLabel) {
  const CLayoutAttrs a;
  EXPECT_EQ(a.DEVICE_TYPE, 0);
  EXPECT_EQ(a.ID, 1);
  EXPECT_EQ(a.NAME, u"Layout");
  EXPECT_EQ(a.DPM, 8000);
  EXPECT_EQ((Size{a.LABEL_X, a.LABEL_Y}), (Size{80000, 60000}));
  EXPECT_EQ((Size{a.SIZE_X, a.SIZE_Y}), (Size{80000, 60000}));
  EXPECT_EQ((Point{a.POS_X, a.POS_Y}), (Point{0, 0}));
  EXPECT_EQ(a.DISTANCE, 2000);
  EXPECT_EQ(a.REVERSION, 0);
  EXPECT_EQ(a.SPEED, 130);
  EXPECT_EQ(a.HEAD_LENGTH, 9000);
  EXPECT_EQ(a.FORM_FEED, 0);
  EXPECT_EQ(a.ADJUST_X, 0);
  EXPECT_EQ(a.ADJUST_Y, 0);
  EXPECT_EQ(a.OFFS_TOP, 0);
  EXPECT_EQ(a.OFFS_BOTTOM, 0);
  EXPECT_EQ(a.ROTATION, 1);
  EXPECT_EQ(a.FONTPAGE, 0);
}

TEST(LayoutAttrs, EveryFieldTakesPartInEqualityAndCopies) {
  const CLayoutAttrs base;
  EXPECT_TRUE(base.IsEqual(CLayoutAttrs()));
  EXPECT_FALSE(base.IsNotEqual(CLayoutAttrs()));
  for (IntMember m : kIntFields) {
    CLayoutAttrs changed;
    changed.*m += 1;
    EXPECT_FALSE(base.IsEqual(changed)) << "field at " << (&(changed.*m) - &changed.DEVICE_TYPE);
    EXPECT_TRUE(base.IsNotEqual(changed));
  }
  CLayoutAttrs renamed;
  renamed.NAME = u"layout";  // case counts
  EXPECT_FALSE(base.IsEqual(renamed));

  const CLayoutAttrs d = Distinct();
  CLayoutAttrs copy(d);
  EXPECT_TRUE(copy.IsEqual(d));
  CLayoutAttrs assigned;
  assigned = d;
  EXPECT_TRUE(assigned.IsEqual(d));
}

TEST(LayoutAttrs, SetNameDropsSlashesAndBackslashes) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {{u"a\\b/c", u"abc"}, {u"", u""}, {u"\\/\\", u""}, {u"Preis 1,99", u"Preis 1,99"}};
  for (const auto& c : cases) {
    CLayoutAttrs a;
    a.SetName(c.in);
    EXPECT_EQ(a.NAME, c.out);
  }
}

TEST(LayoutAttrs, FontPageMappingTable) {
  const struct {
    DeviceType type;
    int stored;
    std::uint16_t engine;
  } cases[] = {
      {kDeviceRy, 0, 0},  {kDeviceRy, 1, 0},  {kDeviceRy, 2, 0}, {kDeviceRy, 3, 1},
      {kDeviceRy, 4, 2},  {kDeviceRy, 5, 3},  {kDeviceRy, 6, 6}, {kDeviceRy, 7, 7},
      {kDeviceQo, 4, 4},  {kDeviceQo, 0, 0},  {kDeviceVy, 3, 3}, {0, 2, 2},
      {kDeviceTzaKorea, 1, 1},
  };
  for (const auto& c : cases) {
    CLayoutAttrs a;
    a.DEVICE_TYPE = c.type;
    a.SetFontpage(c.stored);
    EXPECT_EQ(a.GetFontpage(false), c.engine) << "type " << c.type << " choice " << c.stored;
    EXPECT_EQ(a.GetFontpage(true), c.stored);
  }
}

TEST(FontpageNames, ListsPerDeviceTypeWithClampedIndex) {
  const CFontpageNames names;
  EXPECT_EQ(names.GetCount(kDeviceRy), 6);
  EXPECT_EQ(names.GetCount(kDeviceQo), 5);
  EXPECT_EQ(names.GetCount(0), 5);
  const struct {
    DeviceType type;
    int index;
    const char16_t* name;
  } cases[] = {
      {kDeviceQo, 0, u"Europa West"}, {kDeviceQo, 1, u"Kyrillisch"}, {kDeviceQo, 2, u"Europa Ost"},
      {kDeviceQo, 3, u"Griechisch"},  {kDeviceQo, 4, u"Ost2"},       {kDeviceQo, 9, u"Ost2"},
      {kDeviceQo, 5, u"Ost2"},        {kDeviceQo, -1, u""},          {kDeviceLabelPrinter, 2, u"Europa Ost"},
      {kDeviceRy, 0, u"Standard"},    {kDeviceRy, 1, u"Spanisch"},   {kDeviceRy, 2, u"Französisch"},
      {kDeviceRy, 3, u"Kyrillisch"},  {kDeviceRy, 4, u"Europa Ost"}, {kDeviceRy, 5, u"Griechisch"},
      {kDeviceRy, 6, u"Griechisch"},  {kDeviceRy, -1, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names.GetName(c.index, c.type), c.name) << "type " << c.type << " index " << c.index;
}

// A Ry choice and the general choice the engine is given name the same code page.
TEST(FontpageNames, RyChoicesMapOntoTheGeneralPageOfTheSameName) {
  const CFontpageNames names;
  CLayoutAttrs ry;
  ry.DEVICE_TYPE = kDeviceRy;
  for (int choice = 3; choice < names.GetCount(kDeviceRy); ++choice) {
    ry.SetFontpage(choice);
    EXPECT_EQ(names.GetName(ry.GetFontpage(false), kDeviceQo), names.GetName(choice, kDeviceRy));
  }
  for (int choice = 0; choice < 3; ++choice) {
    ry.SetFontpage(choice);
    EXPECT_EQ(names.GetName(ry.GetFontpage(false), kDeviceQo), u"Europa West");
  }
}

TEST(LayoutAttrs, ConversionsRoundToNearestHalvesAwayFromZero) {
  const struct {
    std::int32_t dpm, um, dots;
  } toDots[] = {
      {8000, 80000, 640}, {8000, 125, 1},  {7500, 60, 0},    {7500, 67, 1},     {7500, -67, -1},
      {8000, -62, 0},     {8000, -63, -1}, {12000, 0, 0},    {6000, 250, 2},    {8000, INT32_MAX, 17179869},
      {0, 1000, 0},
  };
  for (const auto& c : toDots) EXPECT_EQ(MicrometresToDots(c.um, c.dpm), c.dots) << c.um << " um at " << c.dpm;
  const struct {
    std::int32_t dpm, dots, um;
  } toUm[] = {
      {8000, 1, 125}, {7500, 1, 133}, {7500, 2, 267}, {7500, -1, -133}, {6000, 3, 500},
      {0, 5, -1},     {6000, INT32_MAX, -1},  // beyond 32 bits
  };
  for (const auto& c : toUm) EXPECT_EQ(DotsToMicrometres(c.dots, c.dpm), c.um) << c.dots << " dots at " << c.dpm;
}

TEST(LayoutAttrs, DotFormsUseTheLabelsResolution) {
  CLayoutAttrs a;
  a.SIZE_X = 80000, a.SIZE_Y = 60000;
  a.LABEL_X = 70000, a.LABEL_Y = 50067;
  a.POS_X = 1000, a.POS_Y = 2060;
  EXPECT_EQ(a.GetSizeDots(), (Size{640, 480}));
  EXPECT_EQ(a.GetSizeRectDots(), (Rect{0, 0, 640, 480}));
  EXPECT_EQ(a.GetLabelSizeDots(), (Size{560, 401}));  // 400.536
  EXPECT_EQ(a.GetLabelRectDots(), (Rect{0, 0, 560, 401}));
  EXPECT_EQ(a.GetPosDots(), (Point{8, 16}));  // 16.48
  a.DPM = 12000;
  EXPECT_EQ(a.GetSizeDots(), (Size{960, 720}));
  EXPECT_EQ(a.GetPosDots(), (Point{12, 25}));  // 24.72
}

// --- archive forms ---

std::vector<std::uint8_t> Store(const CLayoutAttrs& a) {
  CArchive ar;
  CLayoutAttrs copy(a);
  EXPECT_TRUE(copy.Serialize(524, ar));
  return ar.GetBuffer();
}

void PutInt(std::vector<std::uint8_t>& b, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

TEST(LayoutAttrs, CurrentFormFieldOrderAndRoundTrip) {
  CLayoutAttrs a = Distinct();
  a.NAME = u"AB";
  const std::vector<std::uint8_t> bytes = Store(a);
  std::vector<std::uint8_t> expect;
  PutInt(expect, a.DEVICE_TYPE);
  PutInt(expect, a.ID);
  for (int b : {0xFF, 0xFE, 0xFF, 0x02, int('A'), 0, int('B'), 0}) expect.push_back(static_cast<std::uint8_t>(b));
  for (std::int32_t v : {a.DPM, a.FONTPAGE, a.LABEL_X, a.LABEL_Y, a.SIZE_X, a.SIZE_Y, a.POS_X, a.POS_Y, a.DISTANCE,
                         a.REVERSION, a.SPEED, a.HEAD_LENGTH, a.FORM_FEED, a.ADJUST_X, a.ADJUST_Y, a.OFFS_TOP,
                         a.OFFS_BOTTOM})
    PutInt(expect, v);
  EXPECT_EQ(bytes, expect);

  CLayoutAttrs loaded;
  loaded.ROTATION = 4;
  CArchive in(bytes);
  ASSERT_TRUE(loaded.Serialize(300, in));
  EXPECT_TRUE(in.IsAtEnd());
  EXPECT_EQ(loaded.ROTATION, 4);  // not archived: the loading label keeps its own
  loaded.ROTATION = a.ROTATION;
  EXPECT_TRUE(loaded.IsEqual(a));
}

TEST(LayoutAttrs, RotationDiffersAlthoughTheArchiveFormsAgree) {
  CLayoutAttrs a, b;
  b.ROTATION = 2;
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_EQ(Store(a), Store(b));
}

// LABEL_X, LABEL_Y, DPM, ID, NAME (8-bit), DEVICE_TYPE, FONTPAGE.
std::vector<std::uint8_t> OlderForm() {
  std::vector<std::uint8_t> b;
  PutInt(b, 50000);
  PutInt(b, 30000);
  PutInt(b, 12000);
  PutInt(b, 17);
  for (int c : {0x03, int('K'), 0xE4, int('s')}) b.push_back(static_cast<std::uint8_t>(c));  // "Käs" in code page 1252
  PutInt(b, kDeviceVy);
  PutInt(b, 3);
  return b;
}

TEST(LayoutAttrs, OlderFormBelowVersion300KeepsLaterFields) {
  for (std::int32_t version : {0, 199, 250, 299}) {
    CLayoutAttrs a = Distinct();
    const CLayoutAttrs before = a;
    const std::vector<std::uint8_t> older = OlderForm();
    CArchive in(older);
    ASSERT_TRUE(a.Serialize(version, in)) << version;
    EXPECT_TRUE(in.IsAtEnd());
    EXPECT_EQ(a.LABEL_X, 50000);
    EXPECT_EQ(a.LABEL_Y, 30000);
    EXPECT_EQ(a.SIZE_X, 50000);  // the label is as large as its layout area
    EXPECT_EQ(a.SIZE_Y, 30000);
    EXPECT_EQ(a.DPM, 12000);
    EXPECT_EQ(a.ID, 17);
    EXPECT_EQ(a.NAME, u"Käs");
    EXPECT_EQ(a.DEVICE_TYPE, kDeviceVy);
    EXPECT_EQ(a.FONTPAGE, 3);
    for (IntMember m : {&CLayoutAttrs::POS_X, &CLayoutAttrs::POS_Y, &CLayoutAttrs::DISTANCE, &CLayoutAttrs::REVERSION,
                        &CLayoutAttrs::SPEED, &CLayoutAttrs::HEAD_LENGTH, &CLayoutAttrs::FORM_FEED,
                        &CLayoutAttrs::ADJUST_X, &CLayoutAttrs::ADJUST_Y, &CLayoutAttrs::OFFS_TOP,
                        &CLayoutAttrs::OFFS_BOTTOM, &CLayoutAttrs::ROTATION})
      EXPECT_EQ(a.*m, before.*m);
  }
}

TEST(LayoutAttrs, ShortRecordLeavesTheAttributesAsTheyWere) {
  const std::vector<std::uint8_t> current = Store(Distinct());
  const std::vector<std::uint8_t> older = OlderForm();
  const struct {
    const std::vector<std::uint8_t>* bytes;
    std::int32_t version;
  } forms[] = {{&current, 524}, {&older, 250}};
  for (const auto& f : forms) {
    for (std::size_t cut = 0; cut < f.bytes->size(); ++cut) {
      CLayoutAttrs a;
      CArchive in(std::span<const std::uint8_t>(f.bytes->data(), cut));
      EXPECT_FALSE(a.Serialize(f.version, in)) << "cut at " << cut;
      EXPECT_TRUE(a.IsEqual(CLayoutAttrs())) << "cut at " << cut;
    }
  }
}

}  // namespace
