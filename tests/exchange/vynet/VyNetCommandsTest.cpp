// The VyNet command list: walking records element by element, copying lists, and VyNet
// text files read and written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ProgressControl.h"
#include "exchange/vynet/VyNetCommands.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::CVyNetCommands;
using qel::U16;
using qel::Utf16ToUtf8;

// One element as ParseSubcommand gives it, in UTF-8 for readable expectations.
struct Element {
  std::string letters;
  int code;
  std::string p1, p2, p3;
  bool operator==(const Element&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Element& e) {
  return os << e.letters << "/" << e.code << "[" << e.p1 << "," << e.p2 << "," << e.p3 << "]";
}

// Every element of the current command until ParseSubcommand refuses.
std::vector<Element> Elements(CVyNetCommands& list) {
  std::vector<Element> out;
  std::u16string letters, p1, p2, p3;
  std::uint8_t code = 0;
  while (list.ParseSubcommand(letters, code, p1, p2, p3))
    out.push_back({Utf16ToUtf8(letters), code, Utf16ToUtf8(p1), Utf16ToUtf8(p2), Utf16ToUtf8(p3)});
  return out;
}

TEST(VyNetCommands, ElementsAndParametersOfARecord) {
  const struct {
    const char* command;
    const char* data;
    std::vector<Element> expected;
  } cases[] = {
      {"!LV01|GD05|LX02", "KG|-3|1250", {{"LV", 1, "", "", ""}, {"GD", 5, "KG", "-3", "1250"}, {"LX", 2, "", "", ""}}},
      {"A!LV01|GD05|LX02", "0;1250", {{"LV", 1, "", "", ""}, {"GD", 5, "0", "1250", ""}, {"LX", 2, "", "", ""}}},
      // A device record ends only the first parameter at ';': the unit form finds no third.
      {"A!LV01|GD05|LX02", "KG;-3;1250", {{"LV", 1, "", "", ""}}},
      {"I!EV1a|ET0d|LX02", "Name", {{"EV", 0x1A, "", "", ""}, {"ET", 0x0D, "Name", "", ""}, {"LX", 2, "", "", ""}}},
      // One-parameter letters in either case, empty parameters allowed.
      {"!EL01|Ew02|et03|LX02", "a||c", {{"EL", 1, "a", "", ""}, {"Ew", 2, "", "", ""}, {"et", 3, "c", "", ""}, {"LX", 2, "", "", ""}}},
      {"!Gd10|LX02", "LB|2|7", {{"Gd", 0x10, "LB", "2", "7"}, {"LX", 2, "", "", ""}}},
      {"!GD10|GD11", "OZ|1|2|%|0|9", {{"GD", 0x10, "OZ", "1", "2"}, {"GD", 0x11, "%", "0", "9"}}},
      // "kg" is no unit: two parameters.
      {"!GD10|GD11", "kg|1|0|5", {{"GD", 0x10, "kg", "1", ""}, {"GD", 0x11, "0", "5", ""}}},
      // Missing parameters of a "D" element end the loop.
      {"!LV01|GD05|LX02", "", {{"LV", 1, "", "", ""}}},
      {"!LV01|GD05|LX02", "0", {{"LV", 1, "", "", ""}}},
      {"!LV01|GD05|LX02", "|5", {{"LV", 1, "", "", ""}}},
      // Three- or five-character elements end the loop; the rest of the record is lost.
      {"!LV01|GD0|LX02", "0|1", {{"LV", 1, "", "", ""}}},
      {"!LV01|GD005|LX02", "0|1", {{"LV", 1, "", "", ""}}},
      {"!LV01||LX02", "", {{"LV", 1, "", "", ""}}},
      // Digits that are no hexadecimal number scan as far as they go.
      {"!XXzz|XX4z|XXz4", "", {{"XX", 0, "", "", ""}, {"XX", 4, "", "", ""}, {"XX", 0, "", "", ""}}},
      {"!", "", {}},
  };
  for (const auto& c : cases) {
    CVyNetCommands list;
    list.Add(U16(c.command), U16(c.data));
    ASSERT_TRUE(list.Rewind());
    ASSERT_TRUE(list.NextCommand()) << c.command;
    EXPECT_EQ(Elements(list), c.expected) << c.command << " / " << c.data;
  }
}

TEST(VyNetCommands, NextCommandPassesOverQueriesAndOtherLines) {
  CVyNetCommands list;
  list.Add(u"A?WT0C");
  list.Add(u"A?EV17|EL12|EL1A|LX02", u"x");
  list.Add(u"!LV01|GW03|LX02", u"12");
  list.Add(u"garbage", u"");
  list.Add(u"I!SV01|LX02");
  list.Add(u"?XX01");

  ASSERT_TRUE(list.Rewind());
  ASSERT_TRUE(list.NextCommand());
  EXPECT_EQ(list.GetCurrentCommand(), u"!LV01|GW03|LX02");
  EXPECT_EQ(list.GetCurrentData(), u"12");
  EXPECT_EQ(list.GetKind(), qel::kVyNetPlainRecord);
  ASSERT_TRUE(list.NextCommand());
  EXPECT_EQ(list.GetCurrentCommand(), u"I!SV01|LX02");
  EXPECT_EQ(list.GetKind(), qel::kVyNetDeviceRecord);
  EXPECT_FALSE(list.NextCommand());

  CVyNetCommands empty;
  EXPECT_FALSE(empty.Rewind());
  EXPECT_FALSE(empty.NextCommand());
  std::u16string command = u"kept";
  EXPECT_FALSE(empty.Next(&command));
  EXPECT_EQ(command, u"kept");
}

TEST(VyNetCommands, KindAndFields) {
  CVyNetCommands list;
  EXPECT_EQ(list.GetCommandKind(u"!X"), qel::kVyNetPlainRecord);
  EXPECT_EQ(list.GetCommandKind(u"A?WT0C"), qel::kVyNetNoRecord);
  EXPECT_EQ(list.GetKind(), qel::kVyNetPlainRecord);  // a non-record leaves the kind
  EXPECT_EQ(list.GetCommandKind(u"I!"), qel::kVyNetDeviceRecord);
  EXPECT_EQ(list.GetCommandKind(u"a!"), qel::kVyNetNoRecord);

  list.Add(u"!AB", u"x;y|");
  list.Rewind();
  ASSERT_TRUE(list.NextCommand());
  EXPECT_EQ(list.NextField(CVyNetCommands::kDataText, u';'), u"x");
  EXPECT_EQ(list.NextField(CVyNetCommands::kDataText, u'|'), u"y");
  EXPECT_EQ(list.NextField(CVyNetCommands::kDataText, u'|'), u"");
  EXPECT_EQ(list.NextField(CVyNetCommands::kDataText, u'|'), u"");
  EXPECT_EQ(list.NextField(CVyNetCommands::kCommandText, u'|'), u"AB");
  EXPECT_EQ(list.NextField(CVyNetCommands::kCommandText, u'|'), u"");
}

TEST(VyNetCommands, ParseSubcommandStepsTheProgress) {
  struct Counter : qel::CProgressControl {
    int steps = 0;
    void StepIt() override { ++steps; }
  } progress;
  CVyNetCommands list;
  list.Add(u"!LV01|LX02");
  list.Rewind();
  list.NextCommand();
  std::u16string l, a, b, c;
  std::uint8_t code;
  while (list.ParseSubcommand(l, code, a, b, c, &progress)) {
  }
  EXPECT_EQ(progress.steps, 3);  // two elements and the end
}

TEST(VyNetCommands, AssignCopiesEverythingAndKeepsTheCursorsPlace) {
  CVyNetCommands source;
  // The cursor will stand at an entry that has an equal one behind it.
  source.Add(u"!GW01|LX02", u"1");
  source.Add(u"!LV01|LX02", u"");
  source.Add(u"!GW02", u"2");
  source.Add(u"!LV01|LX02", u"");
  source.Rewind();
  source.NextCommand();
  source.NextField(CVyNetCommands::kCommandText, u'|');

  CVyNetCommands copy;
  copy.Add(u"old");
  copy.Assign(source);
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(copy.GetKind(), source.GetKind());
  EXPECT_EQ(copy.GetCurrentCommand(), u"!GW01|LX02");
  EXPECT_EQ(copy.GetCurrentData(), u"1");
  // The parse position came along: the next element is the second.
  EXPECT_EQ(copy.NextField(CVyNetCommands::kCommandText, u'|'), u"LX02");
  std::vector<std::string> rest;
  std::u16string command;
  while (copy.Next(&command)) rest.push_back(Utf16ToUtf8(command));
  EXPECT_EQ(rest, (std::vector<std::string>{"!LV01|LX02", "!GW02", "!LV01|LX02"}));

  copy.ResetCursor();
  copy.Assign(copy);
  EXPECT_EQ(copy.GetCount(), 4);
  ASSERT_TRUE(copy.Next(&command));
  EXPECT_EQ(command, u"!GW01|LX02");

  // A cursor at the end stays at the end.
  while (source.Next(nullptr)) {
  }
  copy.Assign(source);
  EXPECT_FALSE(copy.Next(&command));
}

TEST(VyNetCommands, AppendCopiesOnceEvenIntoItself) {
  CVyNetCommands a, b;
  a.Add(u"!A", u"1", u"x");
  b.Add(u"!B", u"2");
  b.Add(u"!C", u"3");
  a.Append(b);
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_FALSE(b.Next(nullptr));  // b's cursor at its end
  a.Append(a);
  EXPECT_EQ(a.GetCount(), 6);
  a.ResetCursor();
  std::vector<std::string> seen;
  std::u16string command, data, extra;
  while (a.Next(&command, &data, &extra)) seen.push_back(Utf16ToUtf8(command + data + extra));
  EXPECT_EQ(seen, (std::vector<std::string>{"!A1x", "!B2", "!C3", "!A1x", "!B2", "!C3"}));

  a.RemoveAll();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetKind(), qel::kVyNetNoRecord);
  EXPECT_FALSE(a.Next(nullptr));
}

class VyNetFile : public ::testing::Test {
 protected:
  std::u16string Path(const std::string& name) const { return U16(tmp.file(name)); }
  void Write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(plat::WriteFileAtomic(tmp.file(name), bytes));
  }
  std::string Bytes(const std::string& name) const {
    std::string out;
    EXPECT_TRUE(plat::ReadWholeFile(tmp.file(name), out));
    return out;
  }
  // Every entry as "command / data".
  static std::vector<std::string> Entries(CVyNetCommands& list) {
    std::vector<std::string> out;
    list.ResetCursor();
    std::u16string command, data, extra;
    while (list.Next(&command, &data, &extra)) {
      EXPECT_TRUE(extra.empty());
      out.push_back(Utf16ToUtf8(command + u" / " + data));
    }
    return out;
  }

  qeltest::TempDir tmp;
  qeltest::CaptureMessages messages;
};

TEST_F(VyNetFile, ReadingSkipsBlankLinesAndPairsTheRest) {
  const struct {
    const char* bytes;
    std::vector<std::string> entries;
  } cases[] = {
      {"\r\n\r\n!LV01|GD05|LX02\r\nKG|-3|1250\r\n\r\n\r\nA!EV01|LX02\r\n\r\n\r\n",
       {"!LV01|GD05|LX02 / KG|-3|1250", "A!EV01|LX02 / "}},
      // LF alone ends a line too, and so does a CR alone.
      {"!A\n1\n!B\r\n2\r\n!C\r3\n", {"!A / 1", "!B / 2", "!C / 3"}},
      {"!A\r1\r!B\r\r!C\r3", {"!A / 1", "!B / ", "!C / 3"}},
      // The last command line without its data line, with and without a final line end.
      {"!A\r\n1\r\n!B", {"!A / 1", "!B / "}},
      {"!A\r\n1\r\n!B\r\n", {"!A / 1", "!B / "}},
      // A blank line where the data line belongs is the data line; a query is an entry too.
      {"!A\r\n\r\n!B\r\n2\r\nA?WT0C\r\n", {"!A / ", "!B / 2", "A?WT0C / "}},
      // Bytes above 127 are read in the ANSI code page.
      {"!ET01\r\nK\xE4se \x80\r\n", {"!ET01 / Käse €"}},
      {"\r\n\n\r\n", {}},
  };
  for (const auto& c : cases) {
    Write("in.txt", c.bytes);
    CVyNetCommands list;
    EXPECT_TRUE(list.ReadFile(Path("in.txt"))) << c.bytes;
    EXPECT_EQ(Entries(list), c.entries) << c.bytes;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(VyNetFile, DamagedLinesAreReadAsFarAsTheyGo) {
  Write("damaged.txt", std::string("!LV01|GD05\0|LX02\r\n0|1\r\n"
                                   "\xFF\xFE\x01\r\njunk\r\n"
                                   "!LV01|GW03|LX02\r\n@4\r\n"
                                   "A!GD01|GD02\r\n5;6|KG\r\n"
                                   "!EV01|ET", 84));
  CVyNetCommands list;
  ASSERT_TRUE(list.ReadFile(Path("damaged.txt")));
  EXPECT_EQ(list.GetCount(), 5);
  ASSERT_TRUE(list.Rewind());
  std::vector<std::vector<Element>> records;
  while (list.NextCommand()) records.push_back(Elements(list));
  const std::vector<std::vector<Element>> expected = {
      {{"LV", 1, "", "", ""}},  // the element with a zero byte ends the record
      {{"LV", 1, "", "", ""}, {"GW", 3, "@4", "", ""}, {"LX", 2, "", "", ""}},
      {{"GD", 1, "5", "6", ""}},  // the unit of the second has no further parameters
      {{"EV", 1, "", "", ""}},
  };
  EXPECT_EQ(records, expected);
  EXPECT_TRUE(messages.empty());
}

TEST_F(VyNetFile, ReadingAppendsAndAnEmptyFileIsNoError) {
  Write("empty.txt", "");
  Write("one.txt", "!A\r\n1\r\n");
  CVyNetCommands list;
  list.Add(u"!X", u"0");
  EXPECT_TRUE(list.ReadFile(Path("empty.txt")));
  EXPECT_TRUE(list.ReadFile(Path("one.txt")));
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"!X / 0", "!A / 1"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(VyNetFile, UnreadableFilesAreReportedAndChangeNothing) {
  CVyNetCommands list;
  list.Add(u"!X", u"0");
  EXPECT_FALSE(list.ReadFile(u""));
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(list.ReadFile(Path("missing.txt")));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find(tmp.file("missing.txt")), std::string::npos);
  std::filesystem::create_directory(tmp.file("folder"));
  EXPECT_FALSE(list.ReadFile(Path("folder")));
  EXPECT_EQ(messages.count(), 2u);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(VyNetFile, WritingPutsEachEntryOnCrLfLines) {
  CVyNetCommands list;
  list.Add(u"!LV01|GD05|LX02", u"KG|-3|1250");
  list.Add(u"A!EV01|LX02", u"", u"note");
  ASSERT_TRUE(list.WriteFile(Path("out.txt"), true));
  EXPECT_EQ(Bytes("out.txt"), "!LV01|GD05|LX02\r\nKG|-3|1250\r\n\r\nA!EV01|LX02\r\n\r\nnote\r\n\r\n");
  ASSERT_TRUE(list.WriteFile(Path("out.txt"), false));
  EXPECT_EQ(Bytes("out.txt"), "!LV01|GD05|LX02\r\nKG|-3|1250\r\nA!EV01|LX02\r\n\r\nnote\r\n");
  EXPECT_TRUE(messages.empty());

  // Read back, the extra text becomes an entry of its own, which is no record.
  CVyNetCommands back;
  ASSERT_TRUE(back.ReadFile(Path("out.txt")));
  EXPECT_EQ(Entries(back),
            (std::vector<std::string>{"!LV01|GD05|LX02 / KG|-3|1250", "A!EV01|LX02 / ", "note / "}));
  back.Rewind();
  int records = 0;
  while (back.NextCommand()) ++records;
  EXPECT_EQ(records, 2);
}

TEST_F(VyNetFile, AnEmptyListWritesAnEmptyFileAndSaysSo) {
  Write("out.txt", "old");
  CVyNetCommands list;
  EXPECT_FALSE(list.WriteFile(Path("out.txt"), true));
  EXPECT_EQ(Bytes("out.txt"), "");
  EXPECT_FALSE(list.WriteFile(u"", true));
  EXPECT_TRUE(messages.empty());
}

TEST_F(VyNetFile, AFailedWriteLeavesTheOldFileAndIsNoSuccess) {
  // A name that fits, while the file written beside it would not: the write must fail.
  const std::string name(250, 'v');
  std::ofstream(tmp.file(name), std::ios::binary) << "!OLD\r\n1\r\n";
  CVyNetCommands list;
  list.Add(u"!NEW", u"2");
  EXPECT_FALSE(list.WriteFile(Path(name), true));
  EXPECT_EQ(Bytes(name), "!OLD\r\n1\r\n");
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);

  EXPECT_FALSE(list.WriteFile(Path("no/such/out.txt"), true));
  EXPECT_EQ(messages.count(), 2u);
}

}  // namespace
