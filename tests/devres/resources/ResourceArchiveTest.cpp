#include "devres/resources/ResourceArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeCombination.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornResource.h"
#include "foundation/TextConv.h"

namespace {

using qel::CArchive;
using restest::FakeCombination;
using restest::TestResource;
using Bytes = std::vector<uint8_t>;

Bytes Store(CHalvornResource& r) {
  CArchive w;
  EXPECT_TRUE(r.Serialize(w));
  return w.TakeBuffer();
}

TEST(ResourceArchive, BaseRecordBytes) {
  TestResource logo(kResourceLogo);
  logo.SetInternal(1);
  logo.SetSendEntry(5, u"A");
  logo.SetName(u"Lö");
  logo.SetNumber(12);
  const Bytes want = {
      0x01, 0x00, 0x00, 0x00,                          // INTERNAL
      0x00, 0x00, 0x00, 0x00,                          // READ_ONLY
      0x01, 0x00, 0x00, 0x00,                          // SENDSELECT
      0x05, 0x00, 0x00, 0x00,                          // send number
      0xFF, 0xFE, 0xFF, 0x01, 'A', 0x00,               // send name
      0xFF, 0xFE, 0xFF, 0x02, 'L', 0x00, 0xF6, 0x00,   // name
      0x0C, 0x00, 0x00, 0x00,                          // number
  };
  EXPECT_EQ(Store(logo), want);
}

TEST(ResourceArchive, BaseRecordRoundTrip) {
  FakeCombination combi;
  CHalvornResource* source = combi.Make(kResourceFont, 0x12345);
  source->SetName(std::u16string(300, u'\x20AC'));
  source->SetReadOnly(-7);
  source->SetSendSelect(0);
  source->SetSendEntry(-1, u"");
  source->AddRefId(0xF0030001);
  const Bytes bytes = Store(*source);

  TestResource back(kResourceFont);
  CArchive r(bytes);
  ASSERT_TRUE(back.Serialize(r));
  EXPECT_TRUE(r.IsAtEnd());
  EXPECT_EQ(back.GetName(), source->GetName());
  EXPECT_EQ(back.GetNumber(), 0x2345);
  EXPECT_EQ(back.GetInternal(), 0);
  EXPECT_EQ(back.GetReadOnly(), -7);
  EXPECT_EQ(back.GetSendSelect(), 0);
  EXPECT_EQ(back.GetSendNumber(), -1);
  EXPECT_EQ(back.GetSendName(), u"");
  // Owner, users and reference ids are not part of the archive.
  EXPECT_EQ(back.GetOwner(), nullptr);
  std::vector<ResourceUid> ids;
  EXPECT_EQ(back.GetRefIds(&ids), 0u);

  // A resource archived before it had a number keeps -1.
  TestResource fresh(kResourceLogo);
  const Bytes freshBytes = Store(fresh);
  TestResource numbered(kResourceLogo);
  numbered.SetNumber(4);
  CArchive r2(freshBytes);
  ASSERT_TRUE(numbered.Serialize(r2));
  EXPECT_EQ(numbered.GetNumber(), -1);
  EXPECT_EQ(numbered.GetUniqueId(), 0xF004FFFFu);
}

TEST(ResourceArchive, ShortOrDamagedBaseRecordLeavesTheResource) {
  TestResource source(kResourceCode);
  source.SetName(u"Artikelcode");
  source.SetNumber(1001);
  source.SetSendEntry(3, u"Code");
  Bytes bytes = Store(source);

  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    TestResource target(kResourceCode);
    target.SetName(u"alt");
    target.SetNumber(5);
    const Bytes part(bytes.begin(), bytes.begin() + cut);
    CArchive r(part);
    EXPECT_FALSE(target.Serialize(r));
    EXPECT_EQ(target.GetName(), u"alt");
    EXPECT_EQ(target.GetNumber(), 5);
    EXPECT_EQ(target.GetSendName(), u"-");
    EXPECT_EQ(target.GetSendNumber(), -1);
  }

  // A second UTF-16 marker in the send name.
  const size_t sendName = 16;
  bytes.insert(bytes.begin() + sendName + 3, {0xFF, 0xFE, 0xFF});
  TestResource target(kResourceCode);
  CArchive r(bytes);
  EXPECT_FALSE(target.Serialize(r));
  EXPECT_EQ(r.GetError(), qel::ArchiveError::kBadFormat);
  EXPECT_EQ(target.GetName(), u"-");
}

// Names from an older 8-bit archive are taken in code page 1252.
TEST(ResourceArchive, EightBitNamesAreRead) {
  CArchive w;
  for (int32_t v : {0, 0, 1, 2}) w.WriteInt32(v);
  w.WriteAnsiString(u"x");
  w.WriteAnsiString(qel::U16("Größe"));
  w.WriteInt32(9);
  TestResource back(kResourceLogo);
  CArchive r(w.GetBuffer());
  ASSERT_TRUE(back.Serialize(r));
  EXPECT_EQ(back.GetName(), qel::U16("Größe"));
  EXPECT_EQ(back.GetNumber(), 9);
}

// Each kind's record against the same fields written one by one in their archive order.
template <typename Record>
void ExpectRecordForm(Record record, const Bytes& want) {
  CArchive w;
  ASSERT_TRUE(record.Serialize(w));
  EXPECT_EQ(w.GetBuffer(), want);

  Record back;
  CArchive r(w.GetBuffer());
  ASSERT_TRUE(back.Serialize(r));
  EXPECT_TRUE(r.IsAtEnd());
  EXPECT_EQ(back, record);

  for (size_t cut = 0; cut < want.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(want.begin(), want.begin() + cut);
    Record target;
    CArchive rc(part);
    EXPECT_FALSE(target.Serialize(rc));
    EXPECT_EQ(target, Record());
  }
}

// Writes ints and texts in the given order.
struct Expected {
  CArchive w;
  Expected& I(int32_t v) {
    w.WriteInt32(v);
    return *this;
  }
  Expected& T(std::u16string_view s) {
    w.WriteString(s);
    return *this;
  }
  Bytes bytes() const { return w.GetBuffer(); }
};

TEST(ResourceArchive, LogoRecord) {
  TYLogoArchive r{u"icn00012", 120, 80, 2, 1234};
  ExpectRecordForm(r, Expected().T(u"icn00012").I(120).I(80).I(2).I(1234).bytes());
}

TEST(ResourceArchive, FontRecord) {
  TYFontArchive r{u"fnt00060", 3, u"Arial", 24, 5, 700, 1};
  ExpectRecordForm(r, Expected().T(u"fnt00060").I(3).T(u"Arial").I(24).I(5).I(700).I(1).bytes());
}

// The file name a resource of type R reads back from a base record and then the record.
template <class R, class Record>
std::u16string ArchivedFileName(ResourceKind kind, Record record) {
  TestResource base(kind);
  CArchive w;
  EXPECT_TRUE(base.CHalvornResource::Serialize(w));
  EXPECT_TRUE(record.Serialize(w));
  const Bytes bytes = w.TakeBuffer();
  CArchive in(bytes);
  R back;
  EXPECT_TRUE(back.Serialize(in));
  return back.GetFileName();
}

// An archive names a logo's or a font's file in the device folder only: a folder part or a
// name of the folder itself is not taken, so a later delete cannot reach outside.
TEST(ResourceArchive, ArchivedFileNamesStayInTheDeviceFolder) {
  struct Case {
    const char16_t* archived;
    const char16_t* name;
  } cases[] = {{u"icn00012", u"icn00012"},
               {u"../../victim/doc.txt", u"doc.txt"},
               {u"/etc/passwd", u"passwd"},
               {u"..\\bild.bmp", u"bild.bmp"},
               {u"..", u""},
               {u".", u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(qel::Utf16ToUtf8(c.archived));
    EXPECT_EQ(ArchivedFileName<CHalvornLogo>(kResourceLogo, TYLogoArchive{c.archived, 16, 4, 0, 0}), c.name);
    EXPECT_EQ(ArchivedFileName<CHalvornFont>(kResourceFont, TYFontArchive{c.archived, 0, u"", 0, 0, 0, 0}), c.name);
  }
}

TEST(ResourceArchive, CodeRecord) {
  TYCodeArchive r{u"<dataroot/>"};
  ExpectRecordForm(r, Expected().T(u"<dataroot/>").bytes());
}

TEST(ResourceArchive, LabelRecord) {
  TYLabelArchive r{2, 17, 1, 0, 1, 3, u"<l/>", u"<s/>"};
  ExpectRecordForm(r, Expected().I(2).I(17).I(1).I(0).I(1).I(3).T(u"<l/>").T(u"<s/>").bytes());
}

TEST(ResourceArchive, VyDeviceRecord) {
  TYDeviceVyArchive r{940, 1, u"9.40", u"in.txt", u"recv.txt", 1, u"sys.ini", u"Waage 1", u"VY"};
  ExpectRecordForm(r, Expected()
                          .I(940)
                          .I(1)
                          .T(u"9.40")
                          .T(u"in.txt")
                          .T(u"recv.txt")
                          .I(1)
                          .T(u"sys.ini")
                          .T(u"Waage 1")
                          .T(u"VY")
                          .bytes());
}

TEST(ResourceArchive, QoDeviceRecord) {
  TYDeviceQoArchive r{u"down.bat", u"exp", u"up.bat", u"imp", int32_t(0xC0A80001), 1, 4, 1};
  ExpectRecordForm(r, Expected()
                          .T(u"down.bat")
                          .T(u"exp")
                          .T(u"up.bat")
                          .T(u"imp")
                          .I(int32_t(0xC0A80001))
                          .I(1)
                          .I(4)
                          .I(1)
                          .bytes());
}

// How a kind puts its record behind the base record, as the resources do.
class ArchivedLogo : public TestResource {
 public:
  ArchivedLogo() : TestResource(kResourceLogo) {}
  TYLogoArchive data;
  bool Serialize(CArchive& ar) override { return TestResource::Serialize(ar) && data.Serialize(ar); }
};

TEST(ResourceArchive, KindRecordFollowsTheBaseRecord) {
  ArchivedLogo logo;
  logo.SetNumber(12);
  logo.SetName(u"Logo");
  logo.data = {u"icn00012", 10, 20, 1, 400};
  CArchive w;
  ASSERT_TRUE(logo.Serialize(w));
  const size_t base = 4 * 4 + 4 + 1 * 2 + 4 + 4 * 2 + 4;
  EXPECT_EQ(w.GetPosition(), base + 4 + 8 * 2 + 4 * 4);

  ArchivedLogo back;
  CArchive r(w.GetBuffer());
  ASSERT_TRUE(back.Serialize(r));
  EXPECT_EQ(back.GetName(), u"Logo");
  EXPECT_EQ(back.GetUniqueId(), 0xF004000Cu);
  EXPECT_EQ(back.data, logo.data);
}

}  // namespace
