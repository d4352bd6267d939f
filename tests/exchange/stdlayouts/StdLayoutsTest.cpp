// The standard layout catalogue: its tables as the devices number and size them, every
// layout applied to a new label of every family and drawn by the engine (every field inside
// the label, every barcode read back by a real reader), and the whole catalogue written out
// as VyNet files that the VyNet reader takes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codes/fielddb/FieldDbFiles.h"
#include "codes/structures/StructureFixture.h"
#include "exchange/stdlayouts/StdLayoutTables.h"
#include "exchange/stdlayouts/StdLayouts.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LabelFixture.h"
#include "project/Combination.h"
#include "support/TempDir.h"
#include "support/BarcodeReader.h"
#include "support/CaptureMessages.h"

namespace {

using namespace labeltest;
using qel::CStdLayouts;
using qel::TYStdLayoutInfo;

// The variable behind the barcode field, which the drawing tests look up to find and decode the
// bars.
constexpr VariableId kCodeVar = 31;
constexpr VariableId kHeadText = 74, kArticle = 73, kTopText = 61, kGrowing = 62;

// A family's shipped variables, one EAN-13 structure for the barcode and the fixture's sizes.
class Environment : public CLabelEnvironment {
 public:
  // The load is checked with EXPECT because the fatal ASSERT macros return from the function and
  // cannot be used in a constructor.
  explicit Environment(DeviceType type) {
    EXPECT_TRUE(LoadFieldDatabase(db_, type)) << type;
    // Bars need a structure; the digits are the contents' (the code variable's sample).
    structures_.Put(kCodeVar, 0, cstest::Make(300, {{cstest::kKonstante, -1, -1, u"201234500000"}}));
  }
  // The interface is const but hands out a writable database. The environments are created as
  // non-const objects, which keeps the cast within the language's rules.
  CDbLayoutFields* GetFieldDatabase() const override { return const_cast<CDbLayoutFields*>(&db_); }
  CCodeStructureSource* GetCodeStructureManager() const override {
    return const_cast<TestStructures*>(&structures_);
  }
  const std::uint8_t* GetSizeTable(int* count) const override {
    *count = kSizeRecords;
    return SizeTable().data();
  }

 private:
  CDbLayoutFields db_;
  TestStructures structures_;
};

// Gives null when the layout has no field for the variable; several tests use that to show that a
// field was left out.
CLayoutField* FieldOf(const CLabel& label, VariableId id) { return label.FindFieldOfVariable(id); }

TEST(StdLayoutCatalogue, CountsNumbersAndSizes) {
  const CStdLayouts catalogue;
  for (DeviceType t : {kDeviceQo, kDeviceFe2, kDeviceTzaChina, kDeviceTzaKorea, kDeviceTzaThailand})
    EXPECT_EQ(catalogue.GetCount(t), 18) << t;
  EXPECT_EQ(catalogue.GetCount(kDeviceVy), 14);
  EXPECT_EQ(catalogue.GetCount(kDeviceLabelPrinter), 14);
  // A family without standard layouts answers -1, not 0. A loop running while index is below the
  // count does nothing in either case, but a comparison with 0 would miss it.
  EXPECT_EQ(catalogue.GetCount(kDeviceRy), -1);
  EXPECT_FALSE(catalogue.GetLayoutInfo(0, 7500, 0, kDeviceRy));
  // The first index past the end: the scales have 0 to 17, the labellers 0 to 13.
  EXPECT_FALSE(catalogue.GetLayoutInfo(18, 7500, 0, kDeviceQo));
  EXPECT_FALSE(catalogue.GetLayoutInfo(14, 7500, 0, kDeviceVy));
  EXPECT_FALSE(catalogue.GetLayoutInfo(0, 7500, 7, kDeviceVy)) << "no eighth size";

  // The scale table: number, foreign currency, resolution, size and the entries of its list.
  const struct {
    // One row per index, in catalogue order. The layout numbers in it are not consecutive, so
    // index and number must not be mixed up: index 5 is number 24.
    int number, fw, dpm, w, h;
    std::size_t fields;
  } scale[18] = {{1, 0, 7500, 384, 330, 23},  {2, 0, 7500, 366, 405, 21},  {3, 0, 7500, 366, 405, 21},
                 {4, 0, 7500, 233, 397, 16},  {5, 0, 7500, 233, 270, 15},  {24, 0, 8000, 526, 368, 23},
                 {25, 0, 7500, 384, 330, 21}, {28, 0, 8000, 432, 352, 1},  {29, 0, 8000, 432, 352, 21},
                 {6, 1, 7500, 384, 330, 26},  {7, 1, 7500, 375, 406, 24},  {8, 1, 7500, 375, 240, 24},
                 {22, 1, 7500, 248, 397, 19}, {23, 1, 7500, 248, 270, 18}, {26, 1, 8000, 526, 376, 23},
                 {27, 1, 7500, 384, 330, 24}, {30, 1, 8000, 432, 352, 1},  {31, 1, 8000, 432, 352, 21}};
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    // The resolution and size variant asked for do not matter to the scales.
    auto info = catalogue.GetLayoutInfo(i, 8000, 5, kDeviceTzaThailand);
    // info is an optional, so it has to be known to hold a value before the members are read.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->number, scale[i].number);
    EXPECT_EQ(info->foreignCurrency, scale[i].fw);
    EXPECT_EQ(info->resolution, scale[i].dpm);
    EXPECT_EQ(info->right - info->left, scale[i].w);
    EXPECT_EQ(info->bottom - info->top, scale[i].h);
    // The three geometry tables must agree in length for each layout. These are entries of the
    // list, not placed fields: layout 0 has 23 entries but puts only 21 fields on the label.
    for (int v = 0; v < 3; ++v) EXPECT_EQ(qel::stdlayouts::ScaleGeometryAt(v, i).fields.size(), scale[i].fields);
  }
  EXPECT_EQ(catalogue.GetLayoutInfo(1, 7500, 0, kDeviceQo)->name, u"Olv mit Strichcode");

  // Labellers: base number + size + 31, the size's extra length below the layout.
  auto info = catalogue.GetLayoutInfo(0, 7500, 3, kDeviceVy);
  ASSERT_TRUE(info);
  // Base number 1, size 3 and the offset: 1 + 3 + 31 = 35.
  EXPECT_EQ(info->number, 35);
  EXPECT_EQ(info->resolution, 7500);
  // The same layout is 250 dots high at size 0, so size 3 adds 157 below it; the width stays 490.
  EXPECT_EQ((qel::Rect{info->left, info->top, info->right, info->bottom}), (qel::Rect{0, 0, 490, 407}));
  info = catalogue.GetLayoutInfo(13, 8000, 6, kDeviceLabelPrinter);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->number, 100 + 6 + 31);
  EXPECT_EQ(info->foreignCurrency, 1);
  EXPECT_EQ(info->name, u"Euro-Halvorn 58/1 mm");
  // The base height of 261 plus 450 for the largest size gives 711 dots.
  EXPECT_EQ((qel::Rect{info->left, info->top, info->right, info->bottom}), (qel::Rect{0, 0, 410, 261 + 450}));
  EXPECT_EQ(catalogue.GetLayoutInfo(2, 1234, 0, kDeviceVy)->resolution, 7500) << "anything but 8000 is 7500";

  const struct {
    // The two failures differ: a key without an entry adds nothing and gives 0, while a size
    // outside 0 to 6 gives -1. Size 0 of a known key is 0 as well, so 0 alone does not tell that
    // the key is unknown.
    int key, variant, length;
  } lengths[] = {{1, 0, 0}, {1, 6, 445}, {7, 4, 255}, {9, 3, 150}, {257, 2, 82}, {265, 6, 450},
                 {0, 3, 0}, {10, 3, 0}, {266, 3, 0}, {1, 7, -1}, {1, -1, -1}};
  for (const auto& c : lengths)
    EXPECT_EQ(qel::StdLayoutSizeLength(c.key, c.variant), c.length) << c.key << " " << c.variant;
}

class StdLayouts : public EngineWithFonts {
 protected:
  // Makes a label of the family and applies the layout, expecting success unless applies is false.
  // The label comes back in either case. It points to an environment owned by the fixture and so
  // must not outlive the test. Callers that need the drawn layout still have to call
  // CreateDeviceLayout.
  std::unique_ptr<CLabel> Applied(DeviceType type, int index, DotsPerMetre dpm, int variant, bool applies = true) {
    auto label = std::make_unique<CLabel>(type, &EnvironmentOf(type));
    EXPECT_EQ(CStdLayouts().ApplyLayout(label.get(), index, dpm, variant), applies);
    return label;
  }
  // One per family for the test's length: loading the shipped variables takes a while.
  Environment& EnvironmentOf(DeviceType type) {
    // The first access puts an empty pointer into the map, and the next line fills it. The
    // environment lives on the heap, so references given out earlier stay valid when further
    // families are added.
    std::unique_ptr<Environment>& env = envs_[type];
    if (!env) env = std::make_unique<Environment>(type);
    return *env;
  }
  std::map<DeviceType, std::unique_ptr<Environment>> envs_;
};

TEST_F(StdLayouts, ScaleLayoutHeadTextOnTopOthersBelowIt) {
  std::unique_ptr<CLabel> label = Applied(kDeviceQo, 0, 7500, 0);
  const CLayoutAttrs& a = label->GetLayoutAttrs();
  EXPECT_EQ(a.ID, 1);
  EXPECT_EQ(a.NAME, u"Halvorn");
  EXPECT_EQ(a.DPM, 7500);
  // Label sizes are in micrometres: 384 dots at 7500 dots per metre are 0.0512 m, hence 51200, and
  // 330 dots are 0.044 m, hence 44000.
  EXPECT_EQ(a.LABEL_X, 51200);
  EXPECT_EQ(a.LABEL_Y, 44000);
  EXPECT_EQ(a.SIZE_X, 51200);
  EXPECT_EQ(a.SIZE_Y, 44000);
  // Needed before the field count and the dot rectangles below are looked at.
  ASSERT_TRUE(label->CreateDeviceLayout());
  // The list has 23 entries, and the two variables looked up next account for the difference.
  EXPECT_EQ(label->GetFieldCount(false), 21) << "the net weight and the origin are not placed";
  EXPECT_FALSE(FieldOf(*label, 92));
  EXPECT_FALSE(FieldOf(*label, 133));
  EXPECT_EQ(FieldOf(*label, kHeadText)->GetRectDots(), (qel::Rect{0, 0, 384, 68}));
  EXPECT_EQ(FieldOf(*label, kArticle)->GetRectDots(), (qel::Rect{0, 94, 384, 162}));
  // Each new field went to the bottom: the list's first entry is the top layer.
  EXPECT_EQ(label->GetFieldAt(label->GetFieldCount(false) - 1)->GetVariable()->GetVariableId(), kArticle);
  EXPECT_EQ(label->GetFieldAt(0)->GetVariable()->GetVariableId(), kHeadText);
  EXPECT_EQ(FieldOf(*label, kArticle)->GetFieldAttrs()->AUTOLINE, 1);
  // ADJUST_H 2 is centred, 4 right: the article and head texts centred, the price right.
  EXPECT_EQ(FieldOf(*label, kArticle)->GetFieldAttrs()->ADJUST_H, 2);
  EXPECT_EQ(FieldOf(*label, kHeadText)->GetFieldAttrs()->ADJUST_H, 2);
  EXPECT_EQ(FieldOf(*label, 7)->GetFieldAttrs()->ADJUST_H, 4);
  EXPECT_EQ(FieldOf(*label, 10)->GetFieldAttrs()->ADJUST_H, 1);
  EXPECT_EQ(FieldOf(*label, 7)->GetFieldAttrs()->FONT, 7);
  // What a kind lacks stays unset: a barcode has neither font nor alignment, a region no
  // font.
  const qel::CLayoutFieldAttrs& code = *FieldOf(*label, kCodeVar)->GetFieldAttrs();
  // ATTR_MIXED doubles as the mark for an attribute that was never set, so it can be told apart
  // from a real font or alignment number.
  EXPECT_EQ(code.FONT, qel::ATTR_MIXED);
  EXPECT_EQ(code.ADJUST_H, qel::ATTR_MIXED);
  EXPECT_EQ(code.AUTOLINE, qel::ATTR_MIXED);
  ASSERT_TRUE(FieldOf(*label, 910));
  EXPECT_EQ(FieldOf(*label, 910)->GetFieldAttrs()->FONT, qel::ATTR_MIXED);

  // The Tza editions keep the geometry and take their own fonts; 8000 layouts move right.
  std::unique_ptr<CLabel> thai = Applied(kDeviceTzaThailand, 0, 7500, 0);
  // Compares the stored attributes, which are there without creating the device layout of the Thai
  // label.
  EXPECT_EQ(FieldOf(*thai, kArticle)->GetFieldAttrs()->rect, FieldOf(*label, kArticle)->GetFieldAttrs()->rect);
  EXPECT_NE(FieldOf(*thai, 7)->GetFieldAttrs()->FONT, 7);
  std::unique_ptr<CLabel> shifted = Applied(kDeviceFe2, 8, 7500, 0);
  ASSERT_TRUE(shifted->CreateDeviceLayout());
  // Index 8 is layout number 29, which exists at 8000 only; the 7500 asked for is ignored.
  EXPECT_EQ(shifted->GetLayoutAttrs().DPM, 8000);
  EXPECT_EQ(FieldOf(*shifted, kHeadText)->GetRectDots().left, 24);
  // The second part is an integer division: 17 * 256 / 1000 is 4, so the article text starts at
  // dot 100.
  EXPECT_EQ(FieldOf(*shifted, kArticle)->GetRectDots().top, 96 + 17 * (352 - 96) / 1000) << "16 + 80 dots below";
}

TEST_F(StdLayouts, LabellerSizesGrowTheSecondTextAndMoveTheRest) {
  std::unique_ptr<CLabel> small = Applied(kDeviceVy, 0, 7500, 0);
  std::unique_ptr<CLabel> larger = Applied(kDeviceVy, 0, 7500, 1);
  ASSERT_TRUE(small->CreateDeviceLayout());
  ASSERT_TRUE(larger->CreateDeviceLayout());
  EXPECT_EQ(small->GetLayoutAttrs().ID, 32);
  EXPECT_EQ(small->GetLayoutAttrs().NAME, u"Halvorn 68 mm");
  EXPECT_EQ(small->GetLabelSizeDots(), (qel::Size{490, 250}));
  // 38 dots higher than the smallest size. The growing text gets exactly this height, and the
  // fields below it move by the same amount.
  EXPECT_EQ(larger->GetLabelSizeDots(), (qel::Size{490, 288}));
  EXPECT_FALSE(FieldOf(*small, kGrowing)) << "empty at the smallest size";
  ASSERT_TRUE(FieldOf(*larger, kGrowing));
  EXPECT_EQ(FieldOf(*larger, kGrowing)->GetRectDots().Height(), 38);
  EXPECT_EQ(FieldOf(*small, kTopText)->GetRectDots().top, 0);
  // The top text lies above the growing one and so stays where it was.
  EXPECT_EQ(FieldOf(*larger, kTopText)->GetRectDots(), FieldOf(*small, kTopText)->GetRectDots());
  // The one additional field is the growing text, which is left out altogether while it has no
  // height.
  ASSERT_EQ(larger->GetFieldCount(false), small->GetFieldCount(false) + 1);
  // The 7 needs its type spelled out, because the braced list takes one element type from all its
  // entries.
  for (VariableId id : {kArticle, VariableId{7}, kCodeVar}) {
    const qel::Rect a = FieldOf(*small, id)->GetRectDots(), b = FieldOf(*larger, id)->GetRectDots();
    EXPECT_EQ(b, qel::OffsetRect(a, qel::Point{0, 38})) << id;
  }
  // At 8000 the parallel rectangles and the 8000 size.
  std::unique_ptr<CLabel> fine = Applied(kDeviceLabelPrinter, 0, 8000, 1);
  EXPECT_EQ(fine->GetLayoutAttrs().DPM, 8000);
  // At 8000 the base height is 267 instead of 250, while the step to size 1 is again 38 dots.
  EXPECT_EQ(fine->GetLabelSizeDots(), (qel::Size{523, 267 + 38}));
}

TEST_F(StdLayouts, TheTableFollowsTheLabelsFamily) {
  // Scale layout 0 asked of a labeller label: the labeller table's layout 0.
  std::unique_ptr<CLabel> label = Applied(kDeviceVy, 0, 7500, 0);
  EXPECT_EQ(label->GetLayoutAttrs().ID, 1 + 0 + 31);
  // The last argument turns the expectation round: the catalogue has to refuse. The label returned
  // is not needed and goes at once.
  Applied(kDeviceRy, 0, 7500, 0, false);
  EXPECT_FALSE(CStdLayouts().ApplyLayout(nullptr, 0, 7500, 0));
  // Index 18 and size 7 are each one past the last valid value, refused here on applying as they
  // are in GetLayoutInfo.
  Applied(kDeviceQo, 18, 7500, 0, false);
  Applied(kDeviceVy, 0, 7500, 7, false);

  // The label reaches the catalogue once the exchange is installed, not before.
  CLabel fresh(kDeviceVy, &EnvironmentOf(kDeviceVy));
  // The argument order differs from the catalogue's own ApplyLayout: resolution first, then index,
  // then size. So this asks for layout 0 at size 3.
  EXPECT_FALSE(fresh.ApplyStdLayout(7500, 0, 3));
  qel::InstallVyNetExchange();
  EXPECT_TRUE(fresh.ApplyStdLayout(7500, 0, 3));
  // The installation is global to the program. Left in place, it would reach other tests and make
  // the last check of this one fail.
  qel::UninstallVyNetExchange();
  // Uninstalling takes away only the way to the catalogue; the layout already applied stays on the
  // label. 35 is again 1 + 3 + 31.
  EXPECT_EQ(fresh.GetLayoutAttrs().ID, 35);
  EXPECT_EQ(fresh.GetLabelSizeDots(), (qel::Size{490, 407}));
  EXPECT_FALSE(fresh.ApplyStdLayout(7500, 0, 3));
}

TEST_F(StdLayouts, EveryLayoutDrawsInsideItsLabelAndItsBarcodeReads) {
  struct Case {
    DeviceType type;
    DotsPerMetre dpm;
    // The sizes to go through. The scales ignore the size, so one value is enough for them.
    std::set<int> variants;
  };
  const Case cases[] = {{kDeviceQo, 7500, {0}},          {kDeviceFe2, 7500, {0}},       {kDeviceTzaChina, 7500, {0}},
                        {kDeviceTzaKorea, 7500, {0}},    {kDeviceTzaThailand, 7500, {0}},
                        {kDeviceVy, 7500, {0, 1, 2, 3, 4, 5, 6}}, {kDeviceLabelPrinter, 8000, {0, 3, 6}}};
  int codes = 0;
  for (const Case& c : cases) {
    const int count = CStdLayouts().GetCount(c.type);
    for (int index = 0; index < count; ++index)
      for (int variant : c.variants) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " layout " << index << " size " << variant);
        // The label is new in every round, so no field of the previous layout can be left on it.
        std::unique_ptr<CLabel> label = Applied(c.type, index, c.dpm, variant);
        ASSERT_TRUE(label->CreateDeviceLayout());
        const qel::Size size = label->GetLabelSizeDots();
        // Without this, a layout that placed nothing would pass the loop over its fields
        // unnoticed.
        ASSERT_GT(label->GetFieldCount(false), 0);
        for (int i = 0; i < label->GetFieldCount(false); ++i) {
          const CLayoutField& f = *label->GetFieldAt(i);
          const qel::Rect r = f.GetRectDots();
          // right and bottom lie one past the last dot, so they may equal the label's size.
          EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy)
              << f.GetVariable()->GetVariableId() << " at " << r.left << "," << r.top << "," << r.right << ","
              << r.bottom << " on " << size.cx << " x " << size.cy;
        }
        CLayoutField* code = FieldOf(*label, kCodeVar);
        // Not every layout carries the barcode. Those that do are counted, and the total is
        // checked at the end.
        if (!code) continue;
        ++codes;
        const LabelBitmap& b = label->GetComposedBitmap();
        const qel::Rect r = code->GetRectDots();
        // Shows the decoder the bitmap from its top left corner to 4 dots past the code, held
        // within the label. Only width and height are cut; the rows keep the stride of the whole
        // bitmap, otherwise they would be read skewed.
        qeltest::Bitmap1View view{std::min(size.cx, r.right + 4), std::min(size.cy, r.bottom + 4), b.stride,
                                  b.bits.data()};
        const qeltest::Decoded d = qeltest::DecodeBitmap(view, ZXing::BarcodeFormat::EAN13);
        EXPECT_TRUE(d.ok);
        // The twelve digits 201234500000 and the check digit: with weights 1 and 3 in turn they
        // add up to 29, and 1 is missing to the next ten.
        EXPECT_EQ(d.text, "2012345000001") << "the sample content of the shipped code variable";
      }
  }
  // The cases draw 90 scale and 140 labeller layouts, 230 in all. Should the barcode field stop
  // being found, the loop would skip every check of it and still pass; this lower limit prevents
  // that.
  EXPECT_GT(codes, 100);
}

// Every layout of every family on the family's own device resources, as the program shows and
// prints it: every field draws (none gets the designer's red frame of a failed drawing), lies
// inside the label, and every barcode reads.
TEST(StdLayoutsOnDeviceResources, EveryFieldDrawsAndEveryBarcodeReads) {
  // Collects whatever the program would show the user while drawing. The end of the test turns
  // every message into a failure.
  qeltest::CaptureMessages messages;
  struct Case {
    DeviceType type;
    DotsPerMetre dpm;
    std::vector<int> variants;
  };
  const Case cases[] = {{kDeviceQo, 7500, {0}},          {kDeviceFe2, 7500, {0}},
                        {kDeviceTzaChina, 7500, {0}},    {kDeviceTzaKorea, 7500, {0}},
                        {kDeviceTzaThailand, 7500, {0}}, {kDeviceVy, 7500, {0, 1, 2, 3, 4, 5, 6}},
                        {kDeviceVy, 8000, {0, 3, 6}},     {kDeviceLabelPrinter, 8000, {0, 6}}};
  int codes = 0;
  for (const Case& c : cases) {
    qeltest::TempDir folder;
    // The combination serves as the label's environment here, in place of the test's own one, and
    // works in a fresh folder for each family.
    CCombination combination(qel::Utf8ToUtf16(folder.str() + "/"), u"Katalog", c.type);
    // The resolution for which the resources were last built; 0 matches none, so the first layout
    // always builds them.
    DotsPerMetre built = 0;
    for (int index = 0; index < CStdLayouts().GetCount(c.type); ++index)
      for (int variant : c.variants) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " layout " << index << " size " << variant);
        CLabel label(c.type, &combination);
        ASSERT_TRUE(CStdLayouts().ApplyLayout(&label, index, c.dpm, variant));
        // Taken from the label and not from the case: a scale layout keeps its own resolution, so
        // 8000 turns up although 7500 was asked for.
        const DotsPerMetre dpm = label.GetLayoutAttrs().DPM;
        if (dpm != built) {
          ASSERT_TRUE(combination.BuildDeviceResources(true, dpm, 0));
          built = dpm;
        }
        // The label belongs to the combination only while it is drawn. It is taken out again
        // before the result is asserted, because a failing ASSERT leaves the function at once and
        // would destroy the label while it is still registered.
        combination.AddChild(&label);
        const bool laidOut = label.CreateDeviceLayout();
        combination.RemoveChild(&label);
        ASSERT_TRUE(laidOut);
        const qel::Size size = label.GetLabelSizeDots();
        const LabelBitmap& b = label.GetComposedBitmap();
        for (int i = 0; i < label.GetFieldCount(false); ++i) {
          const CLayoutField& f = *label.GetFieldAt(i);
          const qel::Rect r = f.GetRectDots();
          // 0 means that the field was drawn without an error.
          EXPECT_EQ(f.GetLastDrawResult(), 0) << "field " << f.GetVariable()->GetVariableId();
          EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy)
              << f.GetVariable()->GetVariableId();
          // Goes by the kind of field and not by the variable, so a barcode on any variable is
          // decoded.
          if (f.GetKind() != kLayCode) continue;
          ++codes;
          // Here the view keeps the full label width and is cut only below the code, so the reader
          // also meets whatever stands beside the bars.
          qeltest::Bitmap1View view{size.cx, std::min(size.cy, r.bottom + 4), b.stride, b.bits.data()};
          EXPECT_TRUE(qeltest::DecodeBitmap(view, ZXing::BarcodeFormat::EAN13).ok);
        }
      }
  }
  EXPECT_GT(codes, 50);
  // Reports each message with its text instead of only comparing the count, so a failure tells
  // what went wrong.
  for (std::size_t i = 0; i < messages.count(); ++i) ADD_FAILURE() << messages.text(i);
}

std::u16string U16Path(const std::filesystem::path& p) { return qel::Utf8ToUtf16(p.string()); }

TEST_F(StdLayouts, CatalogueWrittenOutReadsBack) {
  qeltest::CaptureMessages messages;
  const std::filesystem::path root = dir_.str();
  const CStdLayouts catalogue;
  // 14 layouts in 7 sizes each make 98 files.
  EXPECT_EQ(catalogue.WriteLayoutFiles(kDeviceLabelPrinter, U16Path(root)), 98);
  // 18 layouts for each of the four scale folders read back below make 72 files. The type used
  // here has no layouts of its own in the catalogue, yet writing does not refuse it.
  EXPECT_EQ(catalogue.WriteLayoutFiles(kDeviceRy, U16Path(root)), 72) << "any other type writes the scale set";

  std::set<int> numbers;
  for (const auto& e : std::filesystem::directory_iterator(root / "vy")) {
    const std::string name = e.path().filename().string();
    // Has to stop the test: the next line would throw on a name without digits in that place.
    ASSERT_EQ(name.substr(0, 5), "steti");
    numbers.insert(std::stoi(name.substr(5, 3)));
  }
  std::set<int> expected;
  // Seven base numbers with seven sizes each fill 1 to 49 without a gap, and the other seven fill
  // 58 to 106. The highest is base 100 with size 6. File names leave out the 31 that the layout
  // numbers include.
  for (int n = 1; n <= 49; ++n) expected.insert(n);
  for (int n = 58; n <= 106; ++n) expected.insert(n);
  EXPECT_EQ(numbers, expected);

  struct Set {
    const char* folder;
    DeviceType type;
  };
  const Set sets[] = {{"vy", kDeviceVy},
                      {"qo", kDeviceQo},
                      {"tzachinese", kDeviceTzaChina},
                      {"tzakorean", kDeviceTzaKorea},
                      {"tzathai", kDeviceTzaThailand}};
  int files = 0;
  for (const Set& s : sets) {
    // The label read and the label applied share one environment, so their variables come from the
    // same database and can be compared by id.
    Environment& env = EnvironmentOf(s.type);
    const int count = CStdLayouts().GetCount(s.type);
    for (int index = 0; index < count; ++index)
      for (int variant = 0; variant < (s.type == kDeviceVy ? 7 : 1); ++variant) {
        SCOPED_TRACE(testing::Message() << s.folder << " layout " << index << " size " << variant);
        auto info = CStdLayouts().GetLayoutInfo(index, 7500, variant, s.type);
        ASSERT_TRUE(info);
        char name[32];
        // Labeller files are named without the offset: layout number 35 is in steti004.txt. Scale
        // files use the layout number as it is.
        std::snprintf(name, sizeof name, "steti%03d.txt", s.type == kDeviceVy ? info->number - 31 : info->number);
        CVyNetCommands file;
        ASSERT_TRUE(file.ReadFile(U16Path(root / s.folder / name)));
        CLabel read(s.type, &env);
        ASSERT_TRUE(qel::ReadVyNetLayout(read, file));
        CLabel applied(s.type, &env);
        // Applies the same layout directly, as the yardstick for what came back from the file.
        ASSERT_TRUE(CStdLayouts().ApplyLayout(&applied, index, 7500, variant));
        EXPECT_EQ(read.GetLayoutAttrs().ID, info->number);
        // Longer names are cut on the way: Euro-Halvorn 58/1 mm would come back as Euro-Halvorn 5.
        EXPECT_EQ(read.GetLayoutAttrs().NAME, applied.GetLayoutAttrs().NAME.substr(0, 14)) << "the format's length";
        EXPECT_EQ(read.GetLabelSizeDots(), applied.GetLabelSizeDots());
        // The loop uses one index for both labels, so differing counts must end the test here.
        ASSERT_EQ(read.GetFieldCount(false), applied.GetFieldCount(false));
        for (int i = 0; i < read.GetFieldCount(false); ++i) {
          // Every field comes back on its variable, found by its VyNet code; a barcode too,
          // though without code structure it travels without its content record.
          const CLayoutField& a = *applied.GetFieldAt(i);
          const VariableId id = a.GetVariable()->GetVariableId();
          // Fields are compared position by position, so the order of the layers has to survive
          // the file as well, not just the set of fields.
          EXPECT_EQ(read.GetFieldAt(i)->GetKind(), a.GetKind()) << i;
          EXPECT_EQ(read.GetFieldAt(i)->GetVariable()->GetVariableId(), id) << i;
          EXPECT_EQ(read.GetFieldAt(i)->GetRectDots(), applied.GetFieldAt(i)->GetRectDots()) << i;
        }
        ++files;
      }
  }
  // Each round that gets to its end counts one file, so the total confirms that every file written
  // was also read back.
  EXPECT_EQ(files, 98 + 72);
}

}  // namespace
