// The font resource: renumbering rewrites the font file under its new number word and never
// loses the old file when a step fails; importing clamps the number and rewrites the file.
#include "devres/resources/HalvornFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "devres/DeviceFontFixture.h"
#include "devres/FontconfigAtExit.h"
#include "devres/folder/ResourceFolder.h"
#include "devres/fonts/VyFont.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class FontResource : public ::testing::Test {
 protected:
  void SetUp() override {
    fonttest::ConvertOptions o;
    o.size = 80;
    o.first = 0x20;
    o.last = 0x7F;
    auto converted = fonttest::Convert(o);
    ascent_ = converted->GetAscent();
    original_ = converted->GetImage();
    path_ = dir_.file(FileName(60));
    ASSERT_TRUE(converted->WriteBinary(qel::Utf8ToUtf16(path_)));
    font_ = Add(60, path_);
  }

  // The font number word of resource number n and its file name.
  int Word(int number) const { return (number - 59) * 1024 + ascent_; }
  std::string FileName(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "fnt%05d", Word(number));
    return name;
  }

  CHalvornFont* Add(int number, const std::string& file) {
    auto* f = new CHalvornFont;
    f->SetNumber(number);
    f->SetName(u"DejaVu");
    f->SetFileName(qel::Utf8ToUtf16(file));
    EXPECT_TRUE(folder_.AddResource(f, nullptr));
    return f;
  }

  static std::unique_ptr<CVyFont> Read(const std::string& path) {
    auto f = std::make_unique<CVyFont>();
    return f->ReadFile(qel::Utf8ToUtf16(path)) ? std::move(f) : nullptr;
  }

  qeltest::TempDir dir_;
  qeltest::CaptureMessages messages_;
  CResourceFolder folder_{kDeviceVy, qel::Utf8ToUtf16(dir_.str())};
  CHalvornFont* font_ = nullptr;
  int ascent_ = 0;
  std::vector<std::uint8_t> original_;
  std::string path_;
};

TEST_F(FontResource, RenumberingWritesTheFileUnderItsNewNumberWord) {
  EXPECT_FALSE(font_->Rename(u"DejaVu", 60)) << "nothing to change";
  EXPECT_FALSE(font_->Rename(u"DejaVu", 59));
  EXPECT_FALSE(font_->Rename(u"DejaVu", 79));
  EXPECT_EQ(font_->GetNumber(), 60);

  ASSERT_TRUE(font_->Rename(u"DejaVu", 78));
  EXPECT_EQ(font_->GetNumber(), 78);
  EXPECT_EQ(qel::Utf16ToUtf8(font_->GetFileName()), FileName(78));
  EXPECT_FALSE(fs::exists(path_)) << "the old file goes once the new one is there";
  EXPECT_FALSE(fs::exists(dir_.file(FileName(78) + ".tmp")));
  auto moved = Read(dir_.file(FileName(78)));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(static_cast<std::uint16_t>(moved->GetFontNumber()), Word(78));
  if (ascent_ == 24) EXPECT_EQ(Word(60), 1048);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FontResource, ANewNameAloneRewritesTheFileInPlace) {
  ASSERT_TRUE(font_->Rename(u"Neu", 60));
  EXPECT_EQ(font_->GetName(), u"Neu");
  auto read = Read(path_);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetHeaderName(), u"Neu");
  EXPECT_EQ(static_cast<std::uint16_t>(read->GetFontNumber()), Word(60));
}

TEST_F(FontResource, ANumberAnotherFontHasIsRefused) {
  Add(61, "");
  EXPECT_FALSE(font_->Rename(u"DejaVu", 61));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0), "Eine Ressource mit dieser Id existiert bereits!");
  EXPECT_EQ(font_->GetNumber(), 60);
  EXPECT_TRUE(fs::exists(path_));
}

// A write or a rename that cannot finish leaves the old file, the number and the file name.
TEST_F(FontResource, AFailedStepKeepsTheOldFont) {
  struct Case {
    const char* what;
    std::string blocker;  // a folder where a file should go
  };
  for (const Case& c : {Case{"temporary file", FileName(70) + ".tmp"}, Case{"rename", FileName(70)}}) {
    SCOPED_TRACE(c.what);
    fs::create_directories(dir_.path() / c.blocker / "inside");
    EXPECT_FALSE(font_->Rename(u"DejaVu", 70));
    EXPECT_EQ(font_->GetNumber(), 60);
    EXPECT_EQ(qel::Utf16ToUtf8(font_->GetFileName()), FileName(60));
    EXPECT_EQ(fonttest::ReadBytes(path_), std::string(original_.begin(), original_.end()));
    EXPECT_FALSE(fs::is_regular_file(dir_.file(FileName(70) + ".tmp"))) << "no temporary file is left";
    fs::remove_all(dir_.path() / c.blocker);
  }
  ASSERT_TRUE(font_->Rename(u"DejaVu", 70)) << "and once the way is free it works";
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(FontResource, AnUnreadableFileChangesNothing) {
  fs::remove(path_);
  EXPECT_FALSE(font_->Rename(u"Neu", 65));
  EXPECT_EQ(font_->GetName(), u"DejaVu");
  EXPECT_EQ(font_->GetNumber(), 60);
}

TEST_F(FontResource, ImportClampsTheNumberAndRewritesTheFile) {
  qeltest::TempDir other;
  struct Case {
    int wanted, stored;
  };
  for (const Case& c : {Case{5, 60}, Case{100, 78}, Case{-1, 78}, Case{66, 66}}) {
    SCOPED_TRACE(c.wanted);
    CHalvornFont copy;
    font_->WNDFNT_NAME = u"DejaVu Sans";
    font_->SetTzaFormat(0);
    copy.ImportFrom(font_, c.wanted, qel::Utf8ToUtf16(other.str()));
    EXPECT_EQ(copy.GetNumber(), c.stored);
    EXPECT_EQ(copy.WNDFNT_NAME, u"DejaVu Sans");
    EXPECT_EQ(qel::Utf16ToUtf8(copy.GetFileName()), FileName(c.stored));
    auto written = Read(other.file(FileName(c.stored)));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(copy.GetFileData(), written->GetImage());
  }
  fs::remove(path_);
  CHalvornFont orphan;
  orphan.ImportFrom(font_, 62, qel::Utf8ToUtf16(other.str()));
  EXPECT_EQ(orphan.GetNumber(), 62);
  EXPECT_FALSE(orphan.HasFileName());
  EXPECT_TRUE(orphan.GetFileData().empty());
}

TEST(FontResourceArchive, RoundTripKeepsSettingsNotBytes) {
  CHalvornFont font;
  font.SetNumber(64);
  font.SetName(u"Schrift");
  font.SetFileName(u"/x/fnt05144");
  font.VEKT_TBL = 1;
  font.WNDFNT_NAME = u"DejaVu Sans";
  font.WNDFNT_SIZE = 120;
  font.WNDFNT_FMT = 2;
  font.WNDFNT_WEIGHT = 700;
  font.SetTzaFormat(1);
  const std::uint8_t bytes[] = {1, 2, 3};
  font.SetFileData(bytes, 3);
  qel::CArchive ar;
  ASSERT_TRUE(font.Serialize(ar));
  const std::vector<std::uint8_t> buffer = ar.GetBuffer();
  CHalvornFont back;
  qel::CArchive in(buffer);
  ASSERT_TRUE(back.Serialize(in));
  EXPECT_EQ(back.GetNumber(), 64);
  EXPECT_EQ(back.GetFileName(), u"fnt05144");
  EXPECT_EQ(back.WNDFNT_NAME, u"DejaVu Sans");
  EXPECT_EQ(back.WNDFNT_SIZE, 120);
  EXPECT_EQ(back.WNDFNT_FMT, 2);
  EXPECT_EQ(back.WNDFNT_WEIGHT, 700);
  EXPECT_EQ(back.VEKT_TBL, 1);
  EXPECT_EQ(back.GetTzaFormat(), 1);
  EXPECT_TRUE(back.GetFileData().empty());
  EXPECT_EQ(back.GetUniqueId(), 0xF0050040u);
}

}  // namespace
