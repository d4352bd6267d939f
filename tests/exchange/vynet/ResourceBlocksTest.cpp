// Fonts and logos as VyNet resource records: what the writer puts out (read by the test's own
// decoder), fonts read back into the same file image, logos judged by the engine's codec and
// read back from device replies, hostile replies refused, and the resource-list replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyNetRecordDecoder.h"
#include "devres/DeviceFontFixture.h"
#include "devres/logos/GofLogo.h"
#include "engine/EngineFixture.h"
#include "engine/font/FontRegistry.h"
#include "engine/logo/Logo.h"
#include "exchange/vynet/ParserVyResourcen.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/TextConv.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::CParserVyResourcen;
using qel::CVyNetCommands;
using qel::U16;
using qel::VyNetResourceError;
using vynettest::Record;

// Goes through a real file, so the checks see the bytes a transfer file would hold. The checks in
// here are EXPECT because ASSERT needs a function that returns void; after a failed write or read
// the decoder still runs on whatever bytes there are.
std::vector<Record> Decoded(const CVyNetCommands& commands) {
  qeltest::TempDir dir;
  const std::string path = dir.str() + "/out.txt";
  EXPECT_TRUE(commands.WriteFile(U16(path), true));
  std::string bytes;
  EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
  return vynettest::DecodeFile(bytes);
}

// A logo of width x height with a diagonal and a frame.
CGofLogo MakeLogo(int width, int height, int compression, int number = 17) {
  const std::size_t row = LogoRowBytes(static_cast<std::uint32_t>(width));
  // The image starts with a four-byte header, width then height, both big-endian, and the rows
  // follow at offset 4.
  std::vector<std::uint8_t> image(4 + row * static_cast<std::size_t>(height), 0);
  plat::PutBe16(image.data(), static_cast<std::uint16_t>(width));
  plat::PutBe16(image.data() + 2, static_cast<std::uint16_t>(height));
  // The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in byte 1 of the row. The
  // diagonal starts again at the left after width rows, and the modulo 11 term scatters extra dots
  // over the rest.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x == y % width || y == 0 || x == 0 || (x * 7 + y * 3) % 11 == 0)
        image[4 + y * row + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  CGofLogo logo;
  EXPECT_TRUE(logo.SetData(image.data(), image.size(), number, u"Logo1"));
  logo.ChooseCompression(compression, false);
  return logo;
}

// The data bytes of the logo records, in order.
std::string LogoData(const std::vector<Record>& records) {
  // Only ET00 carries image bytes. ET01 in the first record holds the name and must stay out of
  // the joined data.
  std::string data;
  for (const Record& r : records)
    for (const auto& e : r.elements)
      if (e.name == "ET00") data += e.params.at(0);
  return data;
}

TEST(LogoRecords, PiecesOfAThousandBytes) {
  const struct {
    int width, height;
    // The opening element expected for each record. EV10 stands alone when all fits in 1000 bytes;
    // otherwise EV14 opens the first piece, EV16 the last and EV15 those between. 2002 bytes give
    // pieces of 1000, 1000 and 2, while exactly 2000 must not leave an empty third.
    std::vector<std::string> openers;
  } cases[] = {
      {16, 499, {"EV10"}},                  // 998 bytes
      {16, 500, {"EV10"}},                  // 1000
      {16, 1000, {"EV14", "EV16"}},         // 2000
      {16, 1001, {"EV14", "EV15", "EV16"}},         // 2002
      {32, 1000, {"EV14", "EV15", "EV15", "EV16"}}, // 4000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    const CGofLogo logo = MakeLogo(c.width, c.height, kLogoUncompressed);
    CVyNetCommands commands;
    ASSERT_TRUE(CParserVyResourcen(2, &commands).WriteLogo(&logo, kDeviceVy, 940));
    const auto records = Decoded(commands);
    // The counts must agree before the loop, which uses the record index for openers too.
    ASSERT_EQ(records.size(), c.openers.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].prefix, "A!");
      EXPECT_EQ(records[i].elements.front().name, c.openers[i]);
      EXPECT_EQ(records[i].elements.back().name, "LX02");
      // Continuation records count from 1 in EW0E. The first record has no such element; its
      // second one is the logo number.
      if (i > 0) {
        EXPECT_EQ(records[i].elements[1].name, "EW0E");
        EXPECT_EQ(records[i].elements[1].params[0], std::to_string(i));
      }
    }
    EXPECT_EQ(vynettest::Names(records[0]),
              (std::vector<std::string>{c.openers[0], "EL12", "EL10", "EL11", "EW10", "ET01", "ET00", "LX02"}));
    EXPECT_EQ(records[0].elements[1].params[0], "17");
    // The length is given because a plain literal would end at the zero byte. "Logo1" has five
    // characters, so one zero makes six.
    EXPECT_EQ(records[0].elements[5].params[0], std::string("Logo1\0", 6)) << "padded to an even count";
    const std::vector<std::uint8_t> rows = logo.GetRows();
    // With no compression the data pieces joined in order must be the rows themselves, so a lost,
    // repeated or swapped piece shows here.
    EXPECT_EQ(LogoData(records), std::string(rows.begin(), rows.end()));
  }
}

// The compressed data that travels decodes, by the engine's own codec, into the logo's rows.
TEST(LogoRecords, EngineDecodesWhatTravels) {
  for (int mode : {kLogoRowRuns, kLogoImageRuns}) {
    const CGofLogo logo = MakeLogo(40, 300, mode);
    CVyNetCommands commands;
    ASSERT_TRUE(CParserVyResourcen(1, &commands).WriteLogo(&logo, kDeviceVy, 2000));
    const auto records = Decoded(commands);
    std::string data = LogoData(records);
    ASSERT_EQ(records[0].prefix, "!");
    // The fifth element is EW10 in the order checked in the test above. It is compared with the
    // compression the logo itself reports, not with the mode that was asked for.
    const std::uint32_t used = static_cast<std::uint32_t>(std::stoi(records[0].elements[4].params[0]));
    EXPECT_EQ(used, static_cast<std::uint32_t>(logo.GetInfo().compression));
    // The packed description only points into data, so that string must stay alive and unchanged
    // until decoding is done.
    LogoPacked packed{40, 300, used, static_cast<std::uint32_t>(data.size()),
                      reinterpret_cast<std::uint8_t*>(data.data())};
    // The decoder gets a bare pointer, so the buffer must have room for all 300 rows beforehand.
    std::vector<std::uint8_t> rows(LogoRowBytes(40) * 300);
    LogoImage image{0, 0, rows.data()};
    ASSERT_EQ(LogoDecompress(&packed, &image), kGofOk);
    EXPECT_EQ(rows, logo.GetRows()) << "mode " << mode;
  }
}

TEST(LogoRecords, TooLargeForOlderPrograms) {
  qeltest::CaptureMessages messages;
  const CGofLogo logo = MakeLogo(1024, 520, kLogoUncompressed);  // 66560 bytes
  CVyNetCommands commands;
  // The last argument decides: 959 refuses these 66560 bytes, which are more than 16 bits can
  // count, and 960 takes them. A refusal must add no record and give exactly one message.
  EXPECT_FALSE(CParserVyResourcen(2, &commands).WriteLogo(&logo, kDeviceVy, 959));
  EXPECT_EQ(commands.GetCount(), 0);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Bitmap ist für eine Übertragung zu groß.");
  EXPECT_TRUE(CParserVyResourcen(2, &commands).WriteLogo(&logo, kDeviceVy, 960));
}

// A device's logo reply: a name block, then data blocks of at most 1000 bytes.
std::string ReplyBlock(std::uint16_t number, std::uint16_t kind, std::uint16_t w, std::uint16_t h,
                       const std::string& body, int count = -1) {
  // Ten header bytes come before the body: number, kind, width, height and byte count, each a
  // big-endian 16-bit word.
  std::string b(10, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(b.data());
  plat::PutBe16(p, number);
  plat::PutBe16(p + 2, kind);
  plat::PutBe16(p + 4, w);
  plat::PutBe16(p + 6, h);
  // A negative count means the true body size. Passing a count lets a test claim more bytes than
  // the block holds.
  plat::PutBe16(p + 8, static_cast<std::uint16_t>(count < 0 ? body.size() : count));
  return b + body;
}

// Record data is text, so raw bytes such as zeros travel as "@" and two hexadecimal digits.
std::u16string Escaped(const std::string& bytes) {
  return qel::CParserVy(0).EscapeData(bytes.data(), bytes.size());
}

void AddReply(CVyNetCommands& replies, const std::string& block) {
  replies.Add(u"A!SV10|ST10|LX02", Escaped(block));
}

TEST(LogoReplies, ReadIntoTheLogo) {
  const CGofLogo original = MakeLogo(24, 90, kLogoUncompressed, 321);
  const std::vector<std::uint8_t> rows = original.GetRows();
  CVyNetCommands replies;
  // The name block is of kind 0, and its body is the number in four digits, then the name, then a
  // zero. Only "Kiste" may end up as the name.
  AddReply(replies, ReplyBlock(321, 0, 24, 90, std::string("0321Kiste") + '\0'));
  // Pieces of 100 bytes force the reader to join several blocks of kind 1; the last one is cut to
  // what is left of the rows.
  for (std::size_t at = 0; at < rows.size(); at += 100)
    AddReply(replies, ReplyBlock(321, 1, 24, 90, std::string(rows.begin() + at, rows.begin() + std::min(at + 100, rows.size()))));
  replies.Add(u"A!SW00|LX02", u"0");
  CGofLogo read;
  CParserVyResourcen reader(0, &replies);
  ASSERT_TRUE(reader.ReadLogo(&read)) << qel::VyNetResourceErrorText(reader.GetError());
  // The names differ here, "Logo1" and "Kiste", yet the file bytes must agree. Number and name are
  // therefore checked on their own below.
  EXPECT_EQ(read.GetFileBytes(), original.GetFileBytes());
  EXPECT_EQ(read.GetInfo().number, 321);
  EXPECT_EQ(read.GetInfo().name, u"Kiste");
  // A second read of the same list must succeed as well, here with no logo to fill.
  EXPECT_TRUE(reader.ReadLogo(nullptr)) << "a whole reply";
}

// Replies that would make the reader take bytes the block does not hold, or that are damaged,
// are refused and the logo or font keeps what it had.
TEST(HostileReplies, Refused) {
  const CGofLogo original = MakeLogo(16, 4, kLogoUncompressed);
  const std::vector<std::uint8_t> rows = original.GetRows();
  const std::string body(rows.begin(), rows.end());
  const struct {
    const char* what;
    std::u16string data;
    // The error each reply must give. In the last case the count of 8 is true and the block is
    // whole, but 16 x 5 needs 10 bytes of rows, so the refusal comes only when the logo is to take
    // them.
    VyNetResourceError error;
  } cases[] = {
      {"count beyond the block", Escaped(ReplyBlock(1, 1, 16, 4, body, 60000)), VyNetResourceError::kCountBeyondBlock},
      {"truncated header", Escaped(std::string("\0\1\0\1\0", 5)), VyNetResourceError::kTruncatedBlock},
      {"escape cut short", Escaped(ReplyBlock(1, 1, 16, 4, body)) + u"@4", VyNetResourceError::kBadEscape},
      {"escape not hexadecimal", u"@0G" + Escaped(ReplyBlock(1, 1, 16, 4, body)), VyNetResourceError::kBadEscape},
      {"rows of another size", Escaped(ReplyBlock(1, 1, 16, 5, body)), VyNetResourceError::kRejected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CVyNetCommands replies;
    replies.Add(u"A!SV10|ST10|LX02", c.data);
    // A copy that already holds an image, so that a partial overwrite by a refused reply would
    // show.
    CGofLogo logo = original;
    CParserVyResourcen reader(0, &replies);
    EXPECT_FALSE(reader.ReadLogo(&logo));
    EXPECT_EQ(reader.GetError(), c.error);
    EXPECT_EQ(logo.GetFileBytes(), original.GetFileBytes());
    auto font = fonttest::Convert(fonttest::ConvertOptions{});
    const std::vector<std::uint8_t> image = font->GetImage();
    CParserVyResourcen fontReader(0, &replies);
    // Damage to the block or its escapes must be refused alike for fonts. The wrong row count is a
    // matter of logos only, so no font result is expected for it; the font must still be
    // unchanged.
    if (c.error != VyNetResourceError::kRejected) {
      EXPECT_FALSE(fontReader.ReadFont(font.get()));
      EXPECT_EQ(fontReader.GetError(), c.error);
    }
    EXPECT_EQ(font->GetImage(), image);
  }
  // A list without entries has an error of its own, distinct from damaged data.
  CVyNetCommands empty;
  CParserVyResourcen reader(0, &empty);
  EXPECT_FALSE(reader.ReadLogo(nullptr));
  EXPECT_EQ(reader.GetError(), VyNetResourceError::kNoRecords);
}

class FontRecords : public ::testing::Test {
 protected:
  qeltest::TempDir dir_;
  // Members are built in the order declared and destroyed in reverse. dir_ must stay first,
  // because the engine is given its path and has to be gone before the folder is.
  enginetest::RunningEngine engine_{dir_.str()};
  std::unique_ptr<CVyFont> font_ = fonttest::Convert(fonttest::ConvertOptions{});
};

TEST_F(FontRecords, BlocksAndDescription) {
  const std::vector<std::uint8_t> image = font_->GetImage();
  CVyNetCommands commands;
  ASSERT_TRUE(CParserVyResourcen(2, &commands).WriteFont(font_.get()));
  const auto records = Decoded(commands);
  // There is always one block more than full ones. An image of 1856 bytes would give three blocks,
  // the last with a count of 0.
  const std::size_t blocks = image.size() / 928 + 1;
  ASSERT_EQ(records.size(), blocks + 1);
  std::string joined;
  for (std::size_t i = 0; i < blocks; ++i) {
    const Record& r = records[i];
    EXPECT_EQ(vynettest::Names(r), (std::vector<std::string>{"SV10", "SL10", "ST10", "LX02"}));
    EXPECT_EQ(r.elements[1].params[0], "1179602516") << "an even count: no zero added";
    const std::string& block = r.elements[2].params[0];
    // Each block has the same length, even the last: 10 header bytes, 928 of data and 34 zeros. A
    // short last block has more zeros instead.
    ASSERT_EQ(block.size(), 972u);
    const auto* b = reinterpret_cast<const std::uint8_t*>(block.data());
    EXPECT_EQ(plat::GetBe16(b), static_cast<std::uint16_t>(font_->GetFontNumber()));
    // The flag is 1 while more blocks follow and 0 on the last one.
    EXPECT_EQ(plat::GetBe16(b + 2), i + 1 < blocks ? 1 : 0);
    // Bytes 4 to 7 hold the size of the whole image, where a logo block has width and height.
    EXPECT_EQ(plat::GetBe32(b + 4), image.size());
    const std::size_t count = plat::GetBe16(b + 8);
    EXPECT_EQ(count, i + 1 < blocks ? 928u : image.size() % 928);
    joined += block.substr(10, count);
    EXPECT_EQ(block.find_first_not_of('\0', 10 + count), std::string::npos) << "zeros after the bytes";
  }
  EXPECT_EQ(joined, std::string(image.begin(), image.end()));
  const Record& d = records.back();
  EXPECT_EQ(d.elements.front().name, "EV11");
  EXPECT_EQ(d.elements[1].name, "EL13");
  // The device number of a font is its index plus 59; the font list test below relies on the same
  // offset.
  EXPECT_EQ(d.elements[1].params[0], std::to_string(font_->GetFontIndex() + 59));
  EXPECT_EQ(d.elements[2].params[0], std::to_string(font_->GetFontIndex()));
  EXPECT_EQ(d.elements[3].params[0], std::to_string(font_->GetAscent()));
}

TEST_F(FontRecords, ReadBackIntoTheSameImage) {
  CVyNetCommands commands;
  ASSERT_TRUE(CParserVyResourcen(2, &commands).WriteFont(font_.get()));
  // Through a file, as a transfer file would carry it.
  ASSERT_TRUE(commands.WriteFile(U16(dir_.str() + "/font.txt"), true));
  CVyNetCommands read;
  ASSERT_TRUE(read.ReadFile(U16(dir_.str() + "/font.txt")));
  CVyFont back;
  qel::CVyNetFontCommands list(read);
  ASSERT_TRUE(back.ImportVyNet(&list, nullptr));
  EXPECT_EQ(back.GetImage(), font_->GetImage());
  // The engine takes the image it got back as it takes the original.
  const std::vector<std::uint8_t> image = back.GetImage();
  // Only the low 16 bits of the result are compared with the status. The image is kept in a local
  // so that pointer and size belong to one living buffer.
  EXPECT_EQ(FontRegister(0, 1, nullptr, image.data(), image.size()) & 0xFFFF, kGofOk);
}

TEST(ResourceLists, Replies) {
  qel::CParserVyInformationen info(2);
  qel::VyNetNameMap names;
  CVyNetCommands fonts;
  // The key is (number - 59) * 1024 plus the second value: 60 and 128 give 1152, 61 and 0 give
  // 2048. The escaped zero after "Cour" must not become part of the name.
  fonts.Add(u"A!EV13|EL13|EL19|ET01|LX02", u"60|128|Helv");
  fonts.Add(u"A!EV13|EL13|EL19|ET01|LX02", u"61|0|Cour@00");
  ASSERT_TRUE(info.ReadFontList(&fonts, &names, nullptr));
  EXPECT_EQ(names, (qel::VyNetNameMap{{1152, u"Helv"}, {2048, u"Cour"}}));

  names.clear();
  CVyNetCommands labels;
  labels.Add(u"A!EV0E|EL00|ET01|LX02", u"5|Wurst");
  // This entry must be missing from the result, although its record is well formed.
  labels.Add(u"A!EV0E|EL00|ET01|LX02", u"22|Testeti. 22");
  // "@84" is a byte of the ANSI code page and becomes U+201E.
  labels.Add(u"A!EV0E|EL00|ET01|LX02", u"7|K@84se");
  ASSERT_TRUE(info.ReadLabelList(&labels, &names, nullptr));
  EXPECT_EQ(names, (qel::VyNetNameMap{{5, u"Wurst"}, {7, u"K\u201Ese"}}));

  names.clear();
  CVyNetCommands logos;
  // The first two logos must be left out of the result, as label 22 was.
  logos.Add(u"A!EV17|EL12|ET01|LX02", u"1|Test-Logo     ");
  logos.Add(u"A!EV17|EL12|ET01|LX02", u"2|Test-Logo 2   ");
  logos.Add(u"A!EV17|EL12|ET01|LX02", u"3|Sonne");
  // The same number directly after itself makes the read fail, but the name read first stays in
  // the map.
  logos.Add(u"A!EV17|EL12|ET01|LX02", u"3|Mond");
  EXPECT_FALSE(info.ReadLogoList(&logos, &names, nullptr)) << "a number after itself ends the list";
  EXPECT_EQ(names, (qel::VyNetNameMap{{3, u"Sonne"}}));

  names.clear();
  CVyNetCommands open;
  // Without the closing LX02 the record is incomplete and the read must fail.
  open.Add(u"A!EV17|EL12|ET01", u"4|Offen");
  EXPECT_FALSE(info.ReadLogoList(&open, &names, nullptr)) << "never closed";
  CVyNetCommands again;
  again.Add(u"A!EV17|EL12|ET01|LX02", u"4|Alt");
  again.Add(u"A!EV17|EL12|ET01|LX02", u"5|Mitte");
  // Number 4 comes back after 5, not directly after itself, so this is no end of the list and the
  // later name wins.
  again.Add(u"A!EV17|EL12|ET01|LX02", u"4|Neu");
  names.clear();
  EXPECT_TRUE(info.ReadLogoList(&again, &names, nullptr));
  EXPECT_EQ(names[4], u"Neu") << "a later name replaces the earlier";
}

}  // namespace
