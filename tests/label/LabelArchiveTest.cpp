// Label files: archives of every version the reader knows, built here byte by byte from the
// format (texts in the UTF-16 and in the 8-bit form), read into a label and judged field by
// field; the writer's bytes against the hand-made current archive; short and damaged files,
// which are reported and leave the label as it was; the file errors and their messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LabelFileFixture.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "engine/code/CodeMgr.h"
#include "foundation/Archive.h"
#include "foundation/TextConv.h"
#include "label/DecorativeLabel.h"
#include "label/LabelArchive.h"
#include "platform/File.h"

namespace {

using namespace labeltest;
using C = CGofLayFieldCodeData;

constexpr VariableId kLine = 901, kText = 904, kCode = 906, kLogo = 907;
// The ä makes the two text forms differ: 0xE4 as a single Windows-1252 byte, E4 00 as a UTF-16
// unit. A reader that picks the wrong form therefore cannot return this path by luck.
constexpr char16_t kPicture[] = u"/stock/Rahmen-ä.bmp";
constexpr char16_t kEan[] = u"4006381333931";

// The bytes of an archive as the format describes them, all texts in one string form.
class Golden {
 public:
  explicit Golden(bool utf16) : utf16_(utf16) {}
  // Goes out low word first, and Word puts its low byte first, so the result is little-endian on
  // whatever machine runs the test. Int(300) gives 2C 01 00 00, and Int(-500) gives 0C FE FF FF.
  Golden& Int(std::int32_t v) { return Word(static_cast<std::uint16_t>(v)).Word(static_cast<std::uint16_t>(v >> 16)); }
  Golden& Word(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  // In the UTF-16 form a text starts with the marker FF FE FF, then its length in units, then two
  // bytes per unit: "KAXI" becomes FF FE FF 04 4B 00 41 00 58 00 49 00. The 8-bit form has no
  // marker and is just 04 4B 41 58 49. The damage cases below patch bytes at offsets that follow
  // from this layout.
  Golden& Str(std::u16string_view s) {
    if (utf16_) {
      bytes.push_back(0xFF);
      Word(0xFFFE);
    }
    // One byte holds the length, so a text must stay below 255 units: 0xFF in this place announces
    // a longer length, which the damaged-name case below makes use of.
    bytes.push_back(static_cast<std::uint8_t>(s.size()));  // every text here is short
    for (char16_t c : s) {
      if (utf16_) Word(c);
      else bytes.push_back(qel::Utf16ToCp1252(std::u16string(1, c))[0]);
    }
    return *this;
  }
  std::vector<std::uint8_t> bytes;

 private:
  bool utf16_;
};

struct FieldRecord {
  VariableId id;
  Rect rect;
};

// Top layer first, as stored.
const FieldRecord kRecords[] = {
    {kVarSimple, {2000, 2000, 30000, 8000}},
    {kCode, {2000, 30000, 78000, 58000}},
    {kLogo, {30000, 14000, 45000, 20000}},
    {kLine, {2000, 22000, 28000, 23000}},
};

// Gives each test a new, empty label and the means to build an archive, put it on disk and compare
// the label before and after a load. Archive() needs label_, because it takes the attributes it
// stores from fields created for that label.
class LabelArchive : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    label_ = std::make_unique<CLabel>(FileLabelAttrs(kDeviceVy), &env_);
  }
  void TearDown() override {
    // The label goes before the base fixture is torn down, the reverse of SetUp, so it never
    // outlives the engine it was made under.
    label_.reset();
    EngineWithFonts::TearDown();
  }

  // The attributes a field of the variable starts with, FONT 2 where it has one: what the
  // golden archives store for it.
  CLayoutFieldAttrs StoredAttrs(VariableId id) {
    // This field is a throwaway for reading attributes. It does not join the label's layers, which
    // is why tests can call Archive() first and still find a field count of 0 or exactly the four
    // loaded fields.
    auto f = CLayoutFieldFactory::CreateField(label_.get(), id, Rect{0, 0, 8000, 8000});
    CLayoutFieldAttrs a = *f->GetFieldAttrs();
    if (a.FONT != ATTR_MIXED) a.FONT = 2;
    return a;
  }

  // Each format step adds to or widens what came before, so the version tests accumulate: a 299
  // code record has the four-byte second value and the two extra words, but no structure number or
  // plain text. The count is written as given, while the four records always follow.
  std::vector<std::uint8_t> Archive(std::int32_t version, bool utf16, int count = 4) {
    Golden g(utf16);
    g.Str(u"KAXI").Int(version);
    if (version >= 300) {
      // From 300 on the device type leads and the ID and name come before the sizes; the older
      // header starts with the layout area and has the device type near its end. The numbers from
      // 80000 to 250 all differ, so a reader that swaps two of them is caught by the field checks.
      g.Int(kDeviceVy).Int(7).Str(u"Käse").Int(8000).Int(3);
      g.Int(80000).Int(60000).Int(82000).Int(64000).Int(1000).Int(2000);
      g.Int(2500).Int(1).Int(110).Int(9500).Int(300).Int(-500).Int(400).Int(150).Int(250);
    } else {
      g.Int(80000).Int(60000).Int(8000).Int(7).Str(u"Käse").Int(kDeviceVy).Int(3);
    }
    if (version >= 200) g.Str(kPicture);
    // Taken just before the count is appended: the count fills bytes countAt_ to countAt_ + 3, and
    // the first record's variable ID starts at countAt_ + 4.
    countAt_ = g.bytes.size();
    g.Int(count);
    for (const FieldRecord& r : kRecords) {
      g.Int(r.id).Int(r.rect.left).Int(r.rect.top).Int(r.rect.right).Int(r.rect.bottom);
      const CLayoutFieldAttrs a = StoredAttrs(r.id);
      for (int i = 0; i < kFieldAttrCount; ++i) g.Int(*a.AttrAt(i));
      // What follows the attributes depends on the variable, and nothing in the record tells its
      // length. A reader that takes one value too wide or too narrow misreads everything after it.
      // The line has no data of its own, hence the empty default.
      switch (r.id) {
        case kVarSimple:
          g.Str(u"AB12");
          if (version >= 200) g.Str(u"");
          break;
        case kCode:
          g.Word(2);
          if (version >= 221) g.Int(0);
          else g.Word(0);
          g.Word(0).Word(kCodeEan13).Word(25);
          if (version >= 222) g.Word(3).Word(1);
          g.Str(kEan);
          // Stored with the field's data but belonging to the variable: after a load it is read
          // back through GetCodeStructureNumber(), not from the field's record.
          if (version >= 310) g.Int(5);
          if (version >= 340) g.Str(kEan);
          if (version >= 360) g.Str(u"").Word(0);
          break;
        case kLogo:
          // The logo number grows from two bytes to four at version 500, so 12 is 0C 00 before and
          // 0C 00 00 00 from then on.
          if (version >= 500) g.Int(12);
          else g.Word(12);
          break;
        default: break;
      }
    }
    return g.bytes;
  }

  // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
  // a path. Calls with the default name replace the same file, so only the last archive written
  // under it exists.
  std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "label.lay") {
    const std::string path = dir_.file(name);
    EXPECT_TRUE(plat::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end())));
    return path;
  }

  // What must survive a load that fails.
  struct State {
    CLayoutAttrs attrs;
    std::u16string picture;
    std::int32_t version;
    // Compared as pointers, so replacing a field by an equal copy also counts as a change. The
    // label keeps ownership.
    std::vector<CLayoutField*> fields;
    std::uint32_t codeStructure;
    std::u16string codeDefault;
  };
  State Snapshot() {
    State s{label_->GetLayoutAttrs(), label_->GetDecorativeLabelFile(), label_->GetArchiveVersion(), {}, 0, {}};
    label_->GetFieldList(s.fields, false, true);
    // The code structure number lives in the variable and not in a field, so comparing the field
    // list would miss a failed load that had already altered it. The label's database must know
    // kCode, whether or not the label holds such a field.
    CLayoutFieldVar* v = label_->FindVariable(kCode);
    s.codeStructure = v->GetCodeStructureNumber();
    s.codeDefault = v->GetDefaultValue();
    return s;
  }
  void ExpectUnchanged(const State& s) {
    EXPECT_TRUE(label_->GetLayoutAttrs().IsEqual(s.attrs));
    EXPECT_EQ(label_->GetDecorativeLabelFile(), s.picture);
    EXPECT_EQ(label_->GetArchiveVersion(), s.version);
    std::vector<CLayoutField*> now;
    label_->GetFieldList(now, false, true);
    EXPECT_EQ(now, s.fields);
    EXPECT_EQ(label_->FindVariable(kCode)->GetCodeStructureNumber(), s.codeStructure);
  }

  // Declared before label_, which keeps a pointer to it: members are destroyed in reverse order,
  // so the environment outlasts the label.
  FileEnvironment env_{kDeviceVy};
  std::unique_ptr<CLabel> label_;
  // Every Archive() call overwrites this. A test that patches the count must do so before building
  // another archive of a different version or text form.
  std::size_t countAt_ = 0;  // where the field count of the last archive stands
};

struct VersionCase {
  std::int32_t version;
  bool utf16;
};

class LabelArchiveVersions : public LabelArchive, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(LabelArchiveVersions, GoldenArchiveReadsFieldByField) {
  const VersionCase c = GetParam();
  qeltest::CaptureMessages messages;
  const std::string path = Write(Archive(c.version, c.utf16));
  ASSERT_TRUE(label_->LoadFile(qel::U16(path)));
  // The message text is evaluated only when the expectation fails, so text(0) is not asked for
  // while the list is empty.
  EXPECT_TRUE(messages.empty()) << messages.text(0);
  EXPECT_EQ(label_->GetArchiveVersion(), c.version);

  const CLayoutAttrs& a = label_->GetLayoutAttrs();
  EXPECT_EQ(a.DEVICE_TYPE, kDeviceVy);
  EXPECT_EQ(a.ID, 7);
  EXPECT_EQ(a.NAME, u"Käse");
  EXPECT_EQ(a.DPM, 8000);
  EXPECT_EQ(a.FONTPAGE, 3);
  EXPECT_EQ(a.LABEL_X, 80000);
  EXPECT_EQ(a.LABEL_Y, 60000);
  if (c.version >= 300) {
    // The order is that of the Int() calls in Archive(), starting at 82000. Comparing whole lists
    // prints all thirteen values at once on a mismatch.
    EXPECT_EQ((std::vector<std::int32_t>{a.SIZE_X, a.SIZE_Y, a.POS_X, a.POS_Y, a.DISTANCE, a.REVERSION, a.SPEED,
                                         a.HEAD_LENGTH, a.FORM_FEED, a.ADJUST_X, a.ADJUST_Y, a.OFFS_TOP, a.OFFS_BOTTOM}),
              (std::vector<std::int32_t>{82000, 64000, 1000, 2000, 2500, 1, 110, 9500, 300, -500, 400, 150, 250}));
  } else {
    // The older form knows only the layout area: the label is as large.
    EXPECT_EQ(a.SIZE_X, 80000);
    EXPECT_EQ(a.SIZE_Y, 60000);
  }
  EXPECT_EQ(label_->GetDecorativeLabelFile(), c.version >= 200 ? std::u16string(kPicture) : u"");

  // Stored top first, rebuilt bottom up.
  ASSERT_EQ(label_->GetFieldCount(true), 4);
  for (int i = 0; i < 4; ++i) {
    const CLayoutField* f = label_->GetFieldAt(i);
    // The label counts from the lowest layer, the table from the top: i = 0 meets kRecords[3], the
    // line, and i = 3 meets kRecords[0], the text. The fixed indices below follow from this: 1 is
    // the logo, 2 the code, 3 the text.
    const FieldRecord& r = kRecords[3 - i];
    EXPECT_EQ(f->GetVariable()->GetVariableId(), r.id);
    EXPECT_EQ(f->GetRect(), r.rect);
  }
  const CLayoutField* text = label_->GetFieldAt(3);
  EXPECT_EQ(text->GetFieldAttrs()->FONT, 2);
  EXPECT_EQ(dynamic_cast<const CGofLayFieldTextBase*>(text->GetData())->GetText(), u"AB12");
  EXPECT_EQ(dynamic_cast<const CGofLayFieldNumberData*>(label_->GetFieldAt(1)->GetData())->GetNumber(), 12u);

  const CLayoutField* code = label_->GetFieldAt(2);
  const auto* record = dynamic_cast<const C*>(code->GetData());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetValue(C::CODE_ID), kCodeEan13);
  EXPECT_EQ(record->GetValue(C::CODE_DOTS), 2);
  EXPECT_EQ(record->GetValue(C::CODE_RATIO), 25);
  if (c.version >= 222) {
    EXPECT_EQ(record->GetValue(C::CODE_COLS), 3);
  }
  const std::uint8_t* bytes = nullptr;
  std::size_t n = 0;
  record->GetCodeBytes(&bytes, &n);
  // The digits come back as 8-bit characters even from a UTF-16 archive. The string is built from
  // pointer and length, so no terminating zero is assumed.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), n), "4006381333931");
  // Older archives carry no plain text: the record keeps the one it started with.
  record->GetPlainBytes(&bytes, &n);
  if (c.version >= 340) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), n), "4006381333931");
  }
  // Below 310 the archive holds no structure number, and the variable of a new label stays at 0.
  EXPECT_EQ(code->GetVariable()->GetCodeStructureNumber(), c.version >= 310 ? 5u : 0u);
  // The engine side is the new label's, and the loaded fields are drawn.
  EXPECT_EQ(label_->GetBitmapSize(), (Size{640, 480}));
  EXPECT_EQ(label_->GetFieldAt(0)->GetLastDrawResult(), 0);
}

// The versions sit on both sides of the format steps: 199 has no picture, 299 is the last with the
// old header, 300 the first with the new one, 400 still has the two-byte logo number and 524 the
// four-byte one. A new step in Archive() needs a version on each side of it here.
INSTANTIATE_TEST_SUITE_P(EveryVersion, LabelArchiveVersions,
                         ::testing::Values(VersionCase{150, true}, VersionCase{150, false}, VersionCase{199, true},
                                           VersionCase{199, false}, VersionCase{299, true}, VersionCase{299, false},
                                           VersionCase{300, true}, VersionCase{300, false}, VersionCase{400, true},
                                           VersionCase{400, false}, VersionCase{524, true}, VersionCase{524, false},
                                           VersionCase{1000, true}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and needs them unique; the pair gives "299Utf16" and "299Ansi".
                           return std::to_string(info.param.version) + (info.param.utf16 ? "Utf16" : "Ansi");
                         });

TEST_F(LabelArchive, WriterMakesTheCurrentArchiveByteForByte) {
  qeltest::CaptureMessages messages;
  const std::vector<std::uint8_t> golden = Archive(kLabelArchiveVersion, true);
  ASSERT_TRUE(label_->LoadFile(qel::U16(Write(golden))));
  const std::string out = dir_.file("saved.lay");
  ASSERT_TRUE(label_->SaveFile(qel::U16(out)));
  std::string saved;
  ASSERT_TRUE(plat::ReadWholeFile(out, saved));
  // Converting each char to an unsigned byte keeps values above 0x7F, such as the marker's 0xFF,
  // equal to those in the golden vector. Since the label was filled by LoadFile, a difference can
  // come from the reader as well as the writer.
  EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()), golden);
  EXPECT_TRUE(IsLabelArchive(golden));
  EXPECT_TRUE(messages.empty());
}

TEST_F(LabelArchive, HiddenFieldsAreNotStoredAndLayersKeepTheirOrder) {
  CLayoutField* bottom = PutField(*label_, kLine, Rect{2000, 2000, 30000, 3000});
  CLayoutField* hidden = PutField(*label_, kLogo, Rect{2000, 5000, 30000, 9000});
  CLayoutField* top = PutField(*label_, kText, Rect{2000, 10000, 30000, 20000});
  ASSERT_TRUE(bottom && hidden && top);
  hidden->SetHidden(true);
  const std::string path = dir_.file("two.lay");
  ASSERT_TRUE(label_->SaveFile(qel::U16(path)));

  CLabel read(FileLabelAttrs(kDeviceVy), &env_);
  // Loading adds to what the label holds.
  ASSERT_NE(PutField(read, kLine, Rect{50000, 2000, 70000, 3000}), nullptr);
  ASSERT_TRUE(read.LoadFile(qel::U16(path)));
  // One field was there and two come from the file; the hidden one is missing. The loaded fields
  // lie below the existing one, so they take positions 0 and 1 and it moves to 2.
  ASSERT_EQ(read.GetFieldCount(false), 3);
  EXPECT_EQ(read.GetFieldAt(0)->GetVariable()->GetVariableId(), kLine);
  EXPECT_EQ(read.GetFieldAt(0)->GetRect(), bottom->GetRect());
  EXPECT_EQ(read.GetFieldAt(1)->GetVariable()->GetVariableId(), kText);
  EXPECT_EQ(read.GetFieldAt(2)->GetRect(), (Rect{50000, 2000, 70000, 3000}));
  EXPECT_EQ(read.GetArchiveVersion(), kLabelArchiveVersion);
}

TEST_F(LabelArchive, EmptyForeignAndNewerFilesChangeNothingSilently) {
  qeltest::CaptureMessages messages;
  ASSERT_NE(PutField(*label_, kLine, Rect{2000, 2000, 30000, 3000}), nullptr);
  const State before = Snapshot();
  std::vector<std::uint8_t> foreign = Archive(524, true);
  // Offset 10 is the low byte of the fourth letter: three marker bytes, one length byte, then two
  // bytes each for K, A and X.
  foreign[10] = 'J';  // "KAXJ"
  std::vector<std::uint8_t> newer = Archive(1001, false);
  for (const auto& bytes : {std::vector<std::uint8_t>{}, foreign, newer}) {
    // These loads succeed although nothing is read, so a true result does not tell a caller that
    // the label now holds the file's contents.
    EXPECT_TRUE(label_->LoadFile(qel::U16(Write(bytes))));
    ExpectUnchanged(before);
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(IsLabelArchive(foreign));
}

TEST_F(LabelArchive, ShortOrDamagedArchivesAreReportedAndLeaveTheLabel) {
  qeltest::CaptureMessages messages;
  ASSERT_NE(PutField(*label_, kLine, Rect{2000, 2000, 30000, 3000}), nullptr);
  label_->SetDecorativeLabelFile(u"/before.bmp");
  const State before = Snapshot();
  const std::vector<std::uint8_t> whole = Archive(524, true);

  std::vector<std::vector<std::uint8_t>> damaged;
  // Ends inside every part: the header, the count, each record, the last value.
  for (std::size_t cut = 1; cut < whole.size(); cut += 11) damaged.emplace_back(whole.begin(), whole.begin() + cut);
  damaged.emplace_back(whole.begin(), whole.end() - 1);
  auto withCount = [&](std::int32_t count) {
    std::vector<std::uint8_t> b = whole;
    // Overwrites the count in place, low byte first: 5 becomes 05 00 00 00 and -1 becomes FF FF FF
    // FF. The records behind it stay as they were.
    for (int i = 0; i < 4; ++i) b[countAt_ + i] = static_cast<std::uint8_t>(count >> (8 * i));
    return b;
  };
  damaged.push_back(withCount(5));           // one record more than there are
  damaged.push_back(withCount(0x7FFFFFFF));  // far more than the bytes could hold
  damaged.push_back(withCount(-1));
  std::vector<std::uint8_t> unknown = whole;  // a variable the database lacks
  // Changes the low word of the first record's variable ID to 0x1267, which is 4711, and leaves
  // the high word alone.
  unknown[countAt_ + 4] = 0x67;
  unknown[countAt_ + 5] = 0x12;
  damaged.push_back(unknown);
  std::vector<std::uint8_t> longName = whole;  // the name's length beyond the file
  const std::vector<std::uint8_t> name = {0xFF, 0xFE, 0xFF, 0x04, 'K', 0, 0xE4, 0, 's', 0, 'e', 0};
  auto at = std::search(longName.begin(), longName.end(), name.begin(), name.end());
  ASSERT_NE(at, longName.end());
  // Turns the one-byte length 4 into the long form: 0xFF, then the word 0xFFFF, then a four-byte
  // length of 0x7FFFFFFF units. The byte is set before the insert because inserting invalidates
  // the iterator.
  at[3] = 0xFF;
  longName.insert(at + 4, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  damaged.push_back(longName);

  for (std::size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i) + ", " + std::to_string(damaged[i].size()) + " bytes");
    // Clearing per case lets the count below prove that this one load reported exactly once,
    // rather than once per damaged part.
    messages.clear();
    EXPECT_FALSE(label_->LoadFile(qel::U16(Write(damaged[i]))));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.text(0), "Unerwartetes Dateiformat.");
    ExpectUnchanged(before);
  }
  // The label still draws as before: its engine side is back.
  EXPECT_EQ(label_->GetFieldAt(0)->GetLastDrawResult(), 0);
}

TEST_F(LabelArchive, FileErrorsNameTheFile) {
  qeltest::CaptureMessages messages;
  EXPECT_FALSE(label_->LoadFile(qel::U16(dir_.file("missing.lay"))));
  EXPECT_FALSE(label_->SaveFile(qel::U16(dir_.file("none/x.lay"))));
  EXPECT_FALSE(label_->SaveFile(qel::U16(dir_.str())));  // a folder
  ASSERT_EQ(messages.count(), 3u);
  EXPECT_EQ(messages.text(0), "missing.lay\nDie Datei kann nicht gefunden werden.\nÜberprüfen Sie, ob der korrekte "
                              "Pfad und Dateiname angegeben wurde.");
  // rfind with start position 0 can match only at the beginning, so this checks a prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(messages.text(1).rfind("x.lay\nDie Datei kann nicht gefunden werden.", 0), 0u);
  EXPECT_EQ(messages.messages()[0].flags, qel::MB_OK | qel::MB_ICONWARNING);

  // A file another user holds open: neither written nor read meanwhile, and kept whole.
  const std::string held = Write(Archive(524, true), "held.lay");
  const int fd = ::open(held.c_str(), O_RDONLY);
  // flock belongs to the open file description, so this lock also stands against opens made by the
  // same process, and the test can play the other user itself. Closing fd releases it, so both
  // label calls must come before that.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  messages.clear();
  EXPECT_FALSE(label_->SaveFile(qel::U16(held)));
  EXPECT_FALSE(label_->LoadFile(qel::U16(held)));
  ::close(fd);
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_EQ(messages.text(0), "In held.lay kann nicht geschrieben werden, da sie schreibgeschützt oder von einem "
                              "anderen Benutzer geöffnet ist.");
  EXPECT_EQ(messages.text(1), "Von held.lay kann nicht gelesen werden, da sie von einem anderen Benutzer geöffnet ist.");
  std::string kept;
  ASSERT_TRUE(plat::ReadWholeFile(held, kept));
  // The full size shows that the refused save did not truncate the file before noticing the lock.
  EXPECT_EQ(kept.size(), Archive(524, true).size());
  EXPECT_EQ(label_->GetFieldCount(false), 0);
}

TEST(DecorativeLabelFile, OnlyRegularFilesOfAPictureSize) {
  qeltest::TempDir dir;
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("stock.bmp"), "BM picture"));
  // Opening a pipe for reading normally blocks until a writer appears. If the reader stopped
  // telling it from a regular file, this case could hang instead of failing.
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  const int big = ::open(dir.file("big.bmp").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(big, 0);
  // One byte over the limit, the smallest size that must be refused. Extending the file without
  // writing data takes almost no disk space.
  ASSERT_EQ(::ftruncate(big, static_cast<off_t>(kMaxDecorativeLabelBytes + 1)), 0);  // sparse
  ::close(big);
  ASSERT_EQ(::symlink(dir.file("stock.bmp").c_str(), dir.file("link.bmp").c_str()), 0);
  struct Case {
    std::string path;
    DecorativeLabelRead result;
  };
  const Case cases[] = {
      {dir.file("stock.bmp"), DecorativeLabelRead::kOk},
      {dir.file("link.bmp"), DecorativeLabelRead::kOk},
      {"", DecorativeLabelRead::kNoPath},
      {dir.file("gone.bmp"), DecorativeLabelRead::kNotFound},
      {dir.str(), DecorativeLabelRead::kNotRegularFile},
      {dir.file("pipe"), DecorativeLabelRead::kNotRegularFile},
      {"/dev/zero", DecorativeLabelRead::kNotRegularFile},
      {dir.file("big.bmp"), DecorativeLabelRead::kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts with content so that the check below can tell a buffer emptied on failure from one
    // left untouched.
    std::string bytes = "old";
    EXPECT_EQ(ReadDecorativeLabelFile(qel::U16(c.path), bytes), c.result);
    EXPECT_EQ(bytes, c.result == DecorativeLabelRead::kOk ? "BM picture" : "");
  }
}

}  // namespace
