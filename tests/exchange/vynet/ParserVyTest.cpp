// The VyNet record codec: records built as key and value, data records, escapes, and texts
// of every device family carried through a VyNet file and decoded again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/vynet/ParserVy.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetText.h"
#include "foundation/TextConv.h"
#include "label/LayoutAttrs.h"
#include "platform/File.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::CParserVy;
using qel::CVyNetCommands;
using qel::U16;
using qel::Utf16ToUtf8;

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts) out.push_back(Utf16ToUtf8(t));
  return out;
}

TEST(ParserVy, DataRecordsByCodeModeAndDeviceType) {
  const struct {
    qel::VyNetWriterMode mode;
    DeviceType type;
    qel::VyNetDataCommand code;
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {1, kDeviceVy, 0x0305, "1250", "!LV01|GD05|LX02", "KG|-3|1250"},
      {2, kDeviceVy, 0x0305, "1250", "A!LV01|GD05|LX02", "KG;-3;1250"},
      {2, kDeviceLabelPrinter, 0x0310, "199", "A!LV01|GD10|LX02", "0;199"},
      {2, kDeviceRy, 0x0201, "x", "I!LV01|GL01|LX02", "x"},
      {2, kDeviceFe2, 0x0305, "1", "!LV01|GD05|LX02", "KG;-3;1"},
      {0, kDeviceVy, 0x0305, "1", "!LV01|GD05|LX02", "KG|-3|1"},
      {1, 0, 0x0310, "199", "!LV01|GD10|LX02", "0|199"},
      {1, 0, 0x330F, "5", "!LV01|PD0F|LX02", "KG|-3|5"},
      {1, 0, 0x3315, "5", "!LV01|PD15|LX02", "0|5"},
      {1, 0, 0x3325, "5", "!LV01|PD25|LX02", "KG|-3|5"},
      {1, 0, 0x01AB, "7", "!LV01|GWAB|LX02", "7"},
      {1, 0, 0x0700, "T", "!LV01|GT00|LX02", "T"},
      {1, 0, 0x3201, "a|b", "!LV01|PL01|LX02", "a@7Cb"},
      {1, 0, 0x92FF, "", "!LV01|WLFF|LX02", "@00@00"},
      {1, 0, 0x0305, "", "!LV01|GD05|LX02", "KG|-3|@00@00"},
  };
  for (const auto& c : cases) {
    CParserVy parser(c.mode);
    parser.BeginRecord(c.type);
    ASSERT_TRUE(parser.AddDataRecord(c.code, c.text)) << c.key;
    EXPECT_EQ(Utf8(parser.GetKeys()), std::vector<std::string>{c.key});
    EXPECT_EQ(Utf8(parser.GetValues()), std::vector<std::string>{c.value}) << c.key;
  }
}

TEST(ParserVy, RefusedAndRepeatedDataRecords) {
  CParserVy parser(qel::kVyNetWriterPlain);
  parser.BeginRecord(kDeviceVy);
  ASSERT_TRUE(parser.AddDataRecord(0x0305, "1"));
  for (qel::VyNetDataCommand code : {0xFFFF, 0x0405, 0x0005, 0x3405, 0x9305})
    EXPECT_FALSE(parser.AddDataRecord(static_cast<qel::VyNetDataCommand>(code), "2")) << code;
  EXPECT_FALSE(parser.AddDataRecord(0x0306, nullptr));
  // The first record of a code wins; the second is no failure.
  EXPECT_TRUE(parser.AddDataRecord(0x0305, "3"));
  EXPECT_TRUE(parser.AddDataRecord(0x0306, "4"));
  EXPECT_EQ(Utf8(parser.GetKeys()), (std::vector<std::string>{"!LV01|GD05|LX02", "!LV01|GD06|LX02"}));
  EXPECT_EQ(Utf8(parser.GetValues()), (std::vector<std::string>{"KG|-3|1", "KG|-3|4"}));
  // A data record leaves the record under construction alone.
  EXPECT_TRUE(parser.GetKey().empty());
}

TEST(ParserVy, RecordsOfElementsAndParameters) {
  CParserVy byDevice(qel::kVyNetWriterByDevice);
  const struct {
    DeviceType type;
    const char* prefix;
  } prefixes[] = {{kDeviceVy, "A!"}, {kDeviceLabelPrinter, "A!"}, {kDeviceRy, "I!"}, {kDeviceQo, "!"},
                  {kDeviceFe2, "!"}, {kDeviceTzaChina, "!"}, {0, "!"}};
  for (const auto& p : prefixes) {
    byDevice.BeginRecord(p.type);
    byDevice.AddSubcommand(u"EV", 0x0D);
    EXPECT_EQ(Utf16ToUtf8(byDevice.GetKey()), std::string(p.prefix) + "EV0D") << p.type;
  }

  CParserVy parser(qel::kVyNetWriterPlain);
  parser.BeginRecord(kDeviceVy);
  parser.AddSubcommand(u"EV", 0x00);
  parser.AddNumberParam(u"EL", 0x1A, -42);
  parser.AddTextParam(u"ET", 0x02, "ABC", -1);
  parser.AddTextParam(u"ET", 0x03, "AB", -1);
  parser.AddTextParam(u"ET", 0x04, "A!", 2);
  parser.AddTextParam(u"ET", 0x05, "", -1);  // an empty parameter
  parser.AddTextParam(u"ET", 0x06, "X", 0);  // nothing at all
  parser.AddTextParam(u"ET", 0x07, nullptr, -1);
  parser.AddTextParam(u"ET", 0x08, std::string("\0\x93", 2).c_str(), 2);
  parser.AddNumberParam(u"EW", 0xF0, 2147483647);
  parser.AddSubcommand(u"LX", 0x02);
  parser.EndRecord();
  EXPECT_EQ(Utf16ToUtf8(parser.GetKey()), "!EV00|EL1A|ET02|ET03|ET04|ET05|ET08|EWF0|LX02");
  EXPECT_EQ(Utf16ToUtf8(parser.GetValue()), "-42|ABC@00|AB|A@21||@00@93|2147483647");
  ASSERT_EQ(parser.GetKeys().size(), 1u);

  // The records go into a list in order, and read back element by element.
  parser.BeginRecord(kDeviceVy);
  parser.AddNumberParam(u"SL", 0x01, 7);
  parser.EndRecord();
  ASSERT_TRUE(parser.AddDataRecord(0x0305, "1250"));
  CVyNetCommands list;
  list.Add(u"A?WT0C");
  ASSERT_TRUE(parser.CopyTo(list));
  EXPECT_EQ(list.GetCount(), 4);
  ASSERT_TRUE(list.Rewind());
  std::vector<std::string> seen;
  std::u16string letters, p1, p2, p3;
  std::uint8_t code;
  while (list.NextCommand())
    while (list.ParseSubcommand(letters, code, p1, p2, p3))
      seen.push_back(Utf16ToUtf8(letters + u":" + p1 + u":" + p2 + u":" + p3));
  EXPECT_EQ(seen, (std::vector<std::string>{"EV:::", "EL:-42::", "ET:ABC@00::", "ET:AB::", "ET:A@21::",
                                            "ET:::", "ET:@00@93::", "EW:2147483647::", "LX:::", "SL:7::",
                                            "LV:::", "GD:KG:-3:1250", "LX:::"}));
}

TEST(ParserVy, AnEmptyFirstTextKeepsItsPlace) {
  CParserVy parser(qel::kVyNetWriterPlain);
  parser.BeginRecord(kDeviceVy);
  parser.AddSubcommand(u"EV", 0x01);
  parser.AddTextParam(u"ET", 0x01, "", -1);
  parser.AddNumberParam(u"EL", 0x02, 5);
  parser.AddSubcommand(u"LX", 0x02);
  parser.EndRecord();
  EXPECT_EQ(Utf16ToUtf8(parser.GetValue()), "|5");
  CVyNetCommands list;
  parser.CopyTo(list);
  list.Rewind();
  ASSERT_TRUE(list.NextCommand());
  std::u16string letters, p1, p2, p3;
  std::uint8_t code;
  ASSERT_TRUE(list.ParseSubcommand(letters, code, p1, p2, p3));
  ASSERT_TRUE(list.ParseSubcommand(letters, code, p1, p2, p3));
  EXPECT_EQ(letters + u":" + p1, u"ET:");
  ASSERT_TRUE(list.ParseSubcommand(letters, code, p1, p2, p3));
  EXPECT_EQ(letters + u":" + p1, u"EL:5");
  // The next record starts without a parameter.
  parser.BeginRecord(kDeviceVy);
  parser.AddNumberParam(u"EL", 0x02, 6);
  EXPECT_EQ(parser.GetValue(), u"6");
}

TEST(ParserVy, EscapesEveryByteAndBack) {
  CParserVy parser(qel::kVyNetReaderMode);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u16string escaped = parser.EscapeData(all.data(), all.size());
  for (char16_t ch : escaped) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7F) << int(ch);
  for (int b = 0; b < 256; ++b) {
    const bool plain = b >= 0x20 && b <= 0x7F && b != '!' && b != '?' && b != '@' && b != '\\' && b != '|';
    const std::u16string one = parser.EscapeChar(static_cast<std::uint8_t>(b));
    if (plain) {
      EXPECT_EQ(one, std::u16string(1, static_cast<char16_t>(b)));
    } else {
      char expected[4];
      std::snprintf(expected, sizeof expected, "@%02X", b);
      EXPECT_EQ(Utf16ToUtf8(one), expected);
    }
  }
  std::vector<std::uint8_t> back(256);
  ASSERT_EQ(parser.UnescapeText(back.data(), back.size(), escaped), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(back[b], b);
  std::u16string hex;
  parser.AppendHexByte(hex, 0xA5);
  EXPECT_EQ(hex, u"A5");
  EXPECT_EQ(parser.HexDigit(0x3C, 0), u'C');
  EXPECT_EQ(parser.HexDigit(0x3C, 1), u'3');
}

TEST(ParserVy, UnescapeTextOfHandWrittenAndForeignText) {
  const struct {
    const char* text;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"@41@4", {0x41, 0x04}},  // the last escape's scan stops at the end
      {"@zz", {0x00}},
      {"@4zA", {0x04, 'A'}},
      {"@z4A", {0x00, 'A'}},
      {"@", {0x00}},
      {"a@7c", {'a', 0x7C}},
      {"\x7F", {0x7F}},
      // Characters above 127: their ANSI byte, or their low byte when that page lacks them.
      {"Käse€", {'K', 0xE4, 's', 'e', 0x80}},
      {"ĀŁ", {0x00, 0x41}},
      {"", {}},
  };
  CParserVy parser(qel::kVyNetReaderMode);
  for (const auto& c : cases) {
    const std::u16string text = U16(c.text);
    const std::size_t count = parser.UnescapeText(nullptr, 0, text);
    ASSERT_EQ(count, c.bytes.size()) << c.text;
    std::vector<std::uint8_t> buffer(count + 2, 0xEE);
    EXPECT_EQ(parser.UnescapeText(buffer.data(), buffer.size(), text), count);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + count), c.bytes) << c.text;
    EXPECT_EQ(buffer[count], 0);  // zeroed behind the bytes
  }
  // A short buffer takes what fits and the count still measures the whole.
  std::uint8_t two[2];
  EXPECT_EQ(parser.UnescapeText(two, 2, u"ABCD"), 4u);
  EXPECT_EQ(two[0], 'A');
  EXPECT_EQ(two[1], 'B');
}

qel::CLayoutAttrs Label(DeviceType type, int fontpage) {
  qel::CLayoutAttrs attrs;
  attrs.DEVICE_TYPE = type;
  attrs.FONTPAGE = fontpage;
  return attrs;
}

TEST(ParserVy, DecodesTextsOfEveryFamily) {
  const struct {
    DeviceType type;
    int fontpage;
    const char* escaped;
    const char* text;
  } cases[] = {
      {kDeviceTzaChina, 0, "@E8@8B@B9@E6@9E@9C@00", "苹果"},
      {kDeviceTzaKorea, 0, "@C3@A4", "ä"},
      {kDeviceTzaThailand, 0, "a@0Ab", "a\nb"},  // UTF-8 keeps its line ends
      {kDeviceVy, 0, "a@0Ab@00", "a\r\nb"},
      {kDeviceRy, 0, "@C1", "€"},
      {kDeviceQo, 0, "A@85B@00C", "A B"},  // no character: a blank; a zero byte ends
  };
  CParserVy parser(qel::kVyNetReaderMode);
  for (const auto& c : cases) {
    const qel::CLayoutAttrs label = Label(c.type, c.fontpage);
    EXPECT_EQ(Utf16ToUtf8(parser.DecodeDeviceText(U16(c.escaped), &label)), c.text) << c.type;
  }
  // Without a label the ANSI code page.
  EXPECT_EQ(parser.DecodeDeviceText(u"K@E4se @80@00", nullptr), u"Käse €");
  EXPECT_EQ(parser.DecodeDeviceText(u"@00@00", nullptr), u"");
}

class ParserVyFile : public ::testing::Test {
 protected:
  qeltest::TempDir tmp;
  qeltest::CaptureMessages messages;
};

// A text of each family goes out as device bytes in a record, through a VyNet file, and
// comes back as itself.
TEST_F(ParserVyFile, TextsOfEveryFamilyTravelThroughAFile) {
  const struct {
    DeviceType type;
    int fontpage;
    const char* text;
  } cases[] = {
      {kDeviceQo, 0, "Käse 1,99 €"},      {kDeviceFe2, 0, "Brötchen"},
      {kDeviceVy, 0, "Grüße|!?@\\"},     {kDeviceVy, 1, "ЖЦШ 5"},
      {kDeviceLabelPrinter, 0, "Ä\r\nÖ"}, {kDeviceRy, 0, "Käse"},
      {kDeviceRy, 3, "ЖЦШ"},               {kDeviceTzaChina, 0, "苹果 ¥5"},
      {kDeviceTzaKorea, 0, "사과"},         {kDeviceTzaThailand, 0, "แอปเปิ้ล"},
  };
  for (const auto& c : cases) {
    const qel::CLayoutAttrs label = Label(c.type, c.fontpage);
    const std::u16string text = U16(c.text);
    bool mapped = false;
    const std::string bytes = qel::VyNetTextToBytes(text, &label, &mapped);
    ASSERT_TRUE(mapped) << c.text;

    CParserVy writer(qel::kVyNetWriterByDevice);
    writer.BeginRecord(c.type);
    writer.AddSubcommand(u"EV", 0x01);
    writer.AddTextParam(u"ET", 0x01, bytes.c_str(), -1);
    writer.AddSubcommand(u"LX", 0x02);
    writer.EndRecord();
    CVyNetCommands out;
    ASSERT_TRUE(writer.CopyTo(out));
    const std::u16string path = U16(tmp.file("label.txt"));
    ASSERT_TRUE(out.WriteFile(path, true));
    std::string file;
    ASSERT_TRUE(plat::ReadWholeFile(tmp.file("label.txt"), file));
    for (char b : file) ASSERT_LT(static_cast<unsigned char>(b), 0x80u) << c.text;

    CVyNetCommands in;
    ASSERT_TRUE(in.ReadFile(path));
    ASSERT_TRUE(in.Rewind());
    ASSERT_TRUE(in.NextCommand());
    std::u16string letters, p1, p2, p3;
    std::uint8_t code;
    ASSERT_TRUE(in.ParseSubcommand(letters, code, p1, p2, p3));
    ASSERT_TRUE(in.ParseSubcommand(letters, code, p1, p2, p3));
    EXPECT_EQ(letters, u"ET");
    CParserVy reader(qel::kVyNetReaderMode);
    EXPECT_EQ(Utf16ToUtf8(reader.DecodeDeviceText(p1, &label)), c.text) << c.type;
  }
  EXPECT_TRUE(messages.empty());
}

TEST(ParserVy, TextBytesOfEachFamily) {
  const qel::CLayoutAttrs tza = Label(kDeviceTzaChina, 0);
  EXPECT_EQ(qel::VyNetTextToBytes(u"ä", &tza), "\xC3\xA4");
  EXPECT_EQ(qel::VyNetTextToBytes(u"ä€", nullptr), "\xE4\x80");
  bool mapped = true;
  const qel::CLayoutAttrs vy = Label(kDeviceVy, 0);
  EXPECT_EQ(qel::VyNetTextToBytes(u"Цa\r\n", &vy, &mapped), "?a\n");
  EXPECT_FALSE(mapped);
  EXPECT_EQ(qel::VyNetTextToBytes(u"Ц", nullptr, &mapped), "?");
  EXPECT_FALSE(mapped);
  // Ry labels: the stored choices 3 to 5 are pages 1 to 3 of the Ry set.
  for (int stored : {3, 4, 5}) {
    const qel::CLayoutAttrs ry = Label(kDeviceRy, stored);
    qel::VyNetTextToBytes(u"A", &ry, &mapped);
    EXPECT_TRUE(mapped) << stored;
  }
}

}  // namespace
