// The installed TrueType families (judged by fc-list) and the machine-wide device-font list.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "InstalledFixtureFonts.h"
#include "devres/fonts/InstalledTtfFaces.h"
#include "devres/fonts/UtilsTtf.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::U16;
using qel::Utf16ToUtf8;

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// fc-list's rows "families<TAB>format<TAB>index", the families split at unescaped commas.
struct FcRow {
  std::vector<std::string> families;
  std::string format;
  int index = 0;
};

std::vector<FcRow> FcList(const std::string& env) {
  std::vector<FcRow> rows;
  std::istringstream in(RunCommand(env + "fc-list --format '%{family}\\t%{fontformat}\\t%{index}\\n'"));
  for (std::string line; std::getline(in, line);) {
    const auto t1 = line.find('\t'), t2 = line.rfind('\t');
    if (t1 == std::string::npos || t1 == t2) continue;
    FcRow row;
    std::string name;
    for (std::size_t i = 0; i < t1; ++i) {
      if (line[i] == '\\' && i + 1 < t1) {
        name += line[++i];
      } else if (line[i] == ',') {
        row.families.push_back(name);
        name.clear();
      } else {
        name += line[i];
      }
    }
    row.families.push_back(name);
    row.format = line.substr(t1 + 1, t2 - t1 - 1);
    row.index = std::atoi(line.c_str() + t2 + 1);
    rows.push_back(row);
  }
  return rows;
}

bool IsSfntRow(const FcRow& row) {
  return (row.format == "TrueType" || row.format == "CFF") && (row.index >> 16) == 0;
}

// fc-list must see exactly what we see: every TrueType/OpenType font has one of its family
// names among our faces, and every face of ours is a family name of such a font.
void ExpectAgreesWithFcList(const std::vector<qel::InstalledTtfFace>& faces,
                            const std::vector<FcRow>& rows) {
  std::set<std::string> ours;
  for (const auto& f : faces) ours.insert(Utf16ToUtf8(f.faceName));
  std::set<std::string> theirs;
  for (const FcRow& row : rows) {
    if (!IsSfntRow(row)) continue;
    bool found = false;
    for (const std::string& family : row.families) {
      const std::string cut = Utf16ToUtf8(U16(family).substr(0, 31));
      theirs.insert(cut);
      found = found || ours.count(cut);
    }
    EXPECT_TRUE(found) << "fc-list font of family " << row.families.front() << " is missing";
  }
  for (const std::string& face : ours) EXPECT_TRUE(theirs.count(face)) << face << " is not known to fc-list";
}

// fontconfig in this process and fc-list both see only the fonts of one folder.
class FixtureFonts : public qeltest::InstalledFixtureFonts {
 public:
  using InstalledFixtureFonts::InstalledFixtureFonts;
  std::vector<FcRow> FcListRows() const { return FcList("FONTCONFIG_FILE='" + conf() + "' "); }
};

qeltest::TtfFixtureSpec Spec(std::string family, std::uint16_t weight = 400, bool italic = false,
                             std::uint32_t codePages = 1) {
  qeltest::TtfFixtureSpec s;
  s.family = std::move(family);
  s.weight = weight;
  s.italic = italic;
  s.codePages = codePages;
  s.subfamily = weight >= 700 ? (italic ? "Bold Italic" : "Bold") : (italic ? "Italic" : "Regular");
  return s;
}

struct Entry {
  std::string face;
  std::int32_t weight;
  int italic;
  int charSet;
  bool operator==(const Entry& o) const {
    return face == o.face && weight == o.weight && italic == o.italic && charSet == o.charSet;
  }
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.face << ", " << e.weight << ", " << e.italic << ", " << e.charSet << "}";
}

std::vector<Entry> Entries(const CUtilsTtf& ttf) {
  std::vector<Entry> out;
  for (const auto& f : ttf.GetFonts()) {
    EXPECT_EQ(f->underline, 0);
    EXPECT_EQ(f->strikeOut, 0);
    out.push_back({Utf16ToUtf8(f->faceName), f->weight, f->italic, f->charSet});
  }
  return out;
}

TEST(UtilsTtf, SwapsBytes) {
  CUtilsTtf ttf;
  EXPECT_EQ(ttf.Swap16(0x1234), 0x3412);
  EXPECT_EQ(ttf.Swap16(0xFF00), 0x00FF);
  EXPECT_EQ(ttf.Swap32(0x12345678u), 0x78563412u);
  EXPECT_EQ(ttf.Swap32(0xFF000080u), 0x800000FFu);
}

// Families as the Windows enumeration gives them: one entry per family and character set,
// shown by its upright normal member, named by its legacy family name.
TEST(UtilsTtf, EnumeratesFixtureFamiliesPerCharacterSet) {
  qeltest::TempDir tmp;
  FixtureFonts fonts(tmp);
  // Latin 1, Latin 2, Cyrillic, Greek.
  fonts.Add("alpha.ttf", Spec("Qel Alpha", 400, false, 0x0F));
  fonts.Add("alpha-b.ttf", Spec("Qel Alpha", 700, false, 0x0F));
  fonts.Add("alpha-i.ttf", Spec("Qel Alpha", 400, true, 0x0F));
  fonts.Add("beta-bi.ttf", Spec("Qel Beta", 700, true, 1));
  fonts.Add("beta-b.ttf", Spec("Qel Beta", 700, false, 1));
  qeltest::TtfFixtureSpec condensed = Spec("Qel Gamma Condensed");
  condensed.typographicFamily = "Qel Gamma";
  fonts.Add("gamma-cond.ttf", condensed);
  qeltest::TtfFixtureSpec bare = Spec("Qel Delta");
  bare.withOs2 = false;
  fonts.Add("delta.ttf", bare);
  // Symbol, Japanese, Thai; the Macintosh and OEM bits give nothing.
  fonts.Add("eps.ttf", Spec("Qel Epsilon", 900, false, 0x80000000u | 0x00020000u | 0x00010000u | 0x60000000u));
  fonts.Add("long.ttf", Spec("Qel A Family Name Far Longer Than Windows Allows"));
  fonts.Add("broken.ttf", std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 'j', 'u', 'n', 'k'});
  ASSERT_TRUE(fonts.Activate());

  CUtilsTtf ttf;
  const std::int32_t n = ttf.EnumInstalledFonts();
  const std::vector<Entry> want = {
      {"Qel A Family Name Far Longer Th", 400, 0, 0},  // cut to 31 units
      {"Qel Alpha", 400, 0, 0},
      {"Qel Alpha", 400, 0, 238},
      {"Qel Alpha", 400, 0, 204},
      {"Qel Alpha", 400, 0, 161},
      {"Qel Beta", 700, 0, 0},
      {"Qel Delta", 400, 0, 0},
      {"Qel Epsilon", 900, 0, 222},
      {"Qel Epsilon", 900, 0, 128},
      {"Qel Epsilon", 900, 0, 2},
      {"Qel Gamma Condensed", 400, 0, 0},
  };
  EXPECT_EQ(Entries(ttf), want);
  EXPECT_EQ(n, static_cast<std::int32_t>(want.size()));

  std::vector<qel::InstalledTtfFace> faces;
  std::string error;
  ASSERT_TRUE(qel::ListInstalledTtfFaces(faces, error)) << error;
  const std::vector<FcRow> rows = fonts.FcListRows();
  ASSERT_FALSE(rows.empty()) << "fc-list saw none of the fixture fonts";
  ExpectAgreesWithFcList(faces, rows);
}

TEST(UtilsTtf, FaceNamesCompareExactly) {
  qeltest::TempDir tmp;
  FixtureFonts fonts(tmp);
  fonts.Add("arial.ttf", Spec("Arial"));
  ASSERT_TRUE(fonts.Activate());
  CUtilsTtf ttf;
  EXPECT_FALSE(ttf.IsFontInstalled(u"Arial"));  // nothing enumerated yet
  ASSERT_EQ(ttf.EnumInstalledFonts(), 1);
  struct Case {
    std::u16string face;
    bool installed;
  };
  for (const Case& c : {Case{u"Arial", true}, Case{u"arial", false}, Case{u"ARIAL", false},
                        Case{u"Arial ", false}, Case{u"Aria", false}, Case{u"", false}})
    EXPECT_EQ(ttf.IsFontInstalled(c.face), c.installed) << Utf16ToUtf8(c.face);

  // A new enumeration replaces the old list.
  std::filesystem::remove(tmp.file("fonts/arial.ttf"));
  FixtureFonts other(tmp);
  other.Add("courier.ttf", Spec("Courier Fixture"));
  ASSERT_TRUE(other.Activate());
  ASSERT_EQ(ttf.EnumInstalledFonts(), 1);
  EXPECT_FALSE(ttf.IsFontInstalled(u"Arial"));
  EXPECT_TRUE(ttf.IsFontInstalled(u"Courier Fixture"));
}

TEST(UtilsTtf, NoFontsInstalledGivesAnEmptyList) {
  qeltest::TempDir tmp;
  FixtureFonts fonts(tmp);
  ASSERT_TRUE(fonts.Activate());
  qeltest::CaptureMessages messages;
  CUtilsTtf ttf;
  EXPECT_EQ(ttf.EnumInstalledFonts(), 0);
  EXPECT_TRUE(ttf.GetFonts().empty());
  EXPECT_TRUE(messages.empty());
}

// The machine's own fonts, as fc-list reports them.
TEST(UtilsTtf, EnumerationAgreesWithFcListOnTheMachine) {
  const std::vector<FcRow> rows = FcList("");
  bool anySfnt = false;
  for (const FcRow& row : rows) anySfnt = anySfnt || IsSfntRow(row);
  if (!anySfnt) GTEST_SKIP() << "no TrueType or OpenType font installed";
  std::vector<qel::InstalledTtfFace> faces;
  std::string error;
  ASSERT_TRUE(qel::ListInstalledTtfFaces(faces, error)) << error;
  ExpectAgreesWithFcList(faces, rows);
  for (const auto& f : faces) {
    EXPECT_LE(f.faceName.size(), 31u);
    EXPECT_GT(f.weight, 0);
    EXPECT_LE(f.weight, 1000);
  }
}

class DeviceFontList : public ::testing::Test {
 protected:
  std::vector<std::u16string> Registered() {
    std::vector<std::u16string> names;
    const std::int32_t n = ttf_.GetRegisteredFonts(names);
    EXPECT_EQ(n, static_cast<std::int32_t>(names.size()));
    return names;
  }
  std::u16string Data(std::u16string_view name) {
    std::u16string text = u"<none>";
    machine_.ReadString(kDeviceFontsKey, name, text);
    return text;
  }

  qeltest::TempDir tmp_;
  CUtilsTtf ttf_;
  qel::CRegistry machine_{qel::HKEY_LOCAL_MACHINE};
};

TEST_F(DeviceFontList, WrittenAndReadBackInOrder) {
  // Names as the elevated program and the combination build them, and names that need
  // quoting in the hive file.
  const std::vector<std::pair<std::u16string, std::u16string>> fonts = {
      {u"vy61 12 fn", u"Arial"},
      {u"qo60 08 nk", u"Times New Roman"},
      {u"unknown 100 nn", u"Schrift \"Grün\" \\ Ä"},
      {u"qo62 10 nn\nzwei", u""},
  };
  for (const auto& [name, face] : fonts) ASSERT_TRUE(ttf_.RegisterFont(name, face)) << Utf16ToUtf8(name);

  std::vector<std::u16string> names = {u"stale entry"};
  ASSERT_EQ(ttf_.GetRegisteredFonts(names), 4);
  ASSERT_EQ(names.size(), 4u);
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    EXPECT_EQ(names[i], fonts[i].first);
    EXPECT_EQ(Data(fonts[i].first), fonts[i].second);
    qel::CRegistryValue value;
    ASSERT_TRUE(machine_.ReadValue(kDeviceFontsKey, fonts[i].first, value));
    EXPECT_EQ(value.Type(), qel::REG_SZ);
  }

  // The same name again: the later face stays, in the old place.
  ASSERT_TRUE(ttf_.RegisterFont(u"vy61 12 fn", u"Arial Black"));
  EXPECT_EQ(Registered().size(), 4u);
  EXPECT_EQ(Registered().front(), u"vy61 12 fn");
  EXPECT_EQ(Data(u"vy61 12 fn"), u"Arial Black");
  // Value names compare ignoring case, as in the Windows registry.
  ASSERT_TRUE(ttf_.RegisterFont(u"VY61 12 FN", u"Verdana"));
  EXPECT_EQ(Registered().size(), 4u);
  EXPECT_EQ(Data(u"vy61 12 fn"), u"Verdana");
}

TEST_F(DeviceFontList, DeletedAndRebuilt) {
  std::vector<std::u16string> names = {u"left over"};
  EXPECT_EQ(ttf_.GetRegisteredFonts(names), 0);  // no key yet
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(ttf_.DeleteFontKey());

  ASSERT_TRUE(ttf_.RegisterFont(u"vy61 12 fn", u"Arial"));
  ASSERT_TRUE(ttf_.RegisterFont(u"vy62 10 nn", u"Arial"));
  // Other machine values stay where they are.
  ASSERT_TRUE(machine_.WriteString(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"AppPath", u"/opt/qel"));
  EXPECT_TRUE(ttf_.DeleteFontKey());
  EXPECT_TRUE(Registered().empty());
  EXPECT_FALSE(ttf_.DeleteFontKey());
  std::u16string app;
  EXPECT_TRUE(machine_.ReadString(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"AppPath", app));
  EXPECT_EQ(app, u"/opt/qel");

  // Enumerating the installed fonts drops the list too, so that what the caller registers
  // afterwards is all the list holds.
  ASSERT_TRUE(ttf_.RegisterFont(u"stale 10 nn", u"Old Face"));
  FixtureFonts fonts(tmp_);
  fonts.Add("arial.ttf", Spec("Arial"));
  ASSERT_TRUE(fonts.Activate());
  ASSERT_EQ(ttf_.EnumInstalledFonts(), 1);
  EXPECT_TRUE(Registered().empty());
  ASSERT_TRUE(ttf_.IsFontInstalled(u"Arial"));
  ASSERT_TRUE(ttf_.RegisterFont(u"vy61 12 fn", u"Arial"));
  EXPECT_EQ(Registered(), std::vector<std::u16string>{u"vy61 12 fn"});
}

TEST_F(DeviceFontList, SubKeyEndsTheListing) {
  ASSERT_TRUE(ttf_.RegisterFont(u"vy61 12 fn", u"Arial"));
  ASSERT_TRUE(machine_.WriteString(std::u16string(kDeviceFontsKey) + u"\\Extra", u"inner", u"x"));
  ASSERT_TRUE(ttf_.RegisterFont(u"vy62 10 nn", u"Arial"));
  // The key's own values come first, then the walk stops at the sub-key: its values are not
  // device fonts.
  EXPECT_EQ(Registered(), (std::vector<std::u16string>{u"vy61 12 fn", u"vy62 10 nn"}));
  // Deleting the list takes the sub-key with it.
  EXPECT_TRUE(ttf_.DeleteFontKey());
  std::u16string text;
  EXPECT_FALSE(machine_.ReadString(std::u16string(kDeviceFontsKey) + u"\\Extra", u"inner", text));
}

// Values that another program left in the key in a form of its own are still listed by name;
// reading their face as text fails cleanly.
TEST_F(DeviceFontList, ValuesOfOtherTypesAreListedButHoldNoFace) {
  ASSERT_TRUE(ttf_.RegisterFont(u"vy61 12 fn", u"Arial"));
  ASSERT_TRUE(machine_.WriteDword(kDeviceFontsKey, u"count", 7));
  qel::CRegistryValue binary;
  binary.SetType(qel::REG_BINARY);
  std::uint8_t* p = binary.Allocate(3);
  ASSERT_NE(p, nullptr);
  p[0] = 0x41;
  p[1] = 0x00;
  p[2] = 0xFF;
  ASSERT_TRUE(machine_.WriteValue(kDeviceFontsKey, u"blob", binary));
  ASSERT_TRUE(machine_.WriteString(kDeviceFontsKey, u"", u"default value"));

  EXPECT_EQ(Registered(), (std::vector<std::u16string>{u"vy61 12 fn", u"count", u"blob", u""}));
  EXPECT_EQ(Data(u"count"), u"<none>");
  EXPECT_EQ(Data(u"blob"), u"<none>");
  EXPECT_EQ(Data(u"vy61 12 fn"), u"Arial");
}

TEST_F(DeviceFontList, DamagedHiveIsReportedAndKept) {
  ASSERT_TRUE(ttf_.RegisterFont(u"vy61 12 fn", u"Arial"));
  const std::string hive = tmp_.file("registry-machine.hive");
  ASSERT_TRUE(std::filesystem::exists(hive));
  std::ofstream(hive, std::ios::trunc) << "QELSTUDIO REGISTRY HIVE 1\n[SOFTWARE\\HALVORN\ngarbage\n";

  qeltest::CaptureMessages messages;
  std::vector<std::u16string> names = {u"left over"};
  EXPECT_EQ(ttf_.GetRegisteredFonts(names), 0);
  EXPECT_TRUE(names.empty());
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("registry-machine.hive"), std::string::npos) << messages.text(0);
  EXPECT_EQ(messages.messages()[0].flags & qel::MB_ICONMASK, qel::MB_ICONERROR);

  // Writing again starts a sound hive and keeps the damaged one beside it.
  ASSERT_TRUE(ttf_.RegisterFont(u"vy62 10 nn", u"Arial"));
  EXPECT_EQ(Registered(), std::vector<std::u16string>{u"vy62 10 nn"});
  bool kept = false;
  for (const auto& entry : std::filesystem::directory_iterator(tmp_.path()))
    kept = kept || entry.path().filename().string().rfind("registry-machine.hive.damaged-", 0) == 0;
  EXPECT_TRUE(kept);
}

TEST_F(DeviceFontList, NoWriteAccessFailsQuietly) {
  // A machine hive folder that cannot be made stands for a registry we may not write.
  std::ofstream(tmp_.file("plain-file")) << "x";
  setenv("QEL_REGISTRY_MACHINE_DIR", tmp_.file("plain-file/machine").c_str(), 1);
  qeltest::CaptureMessages messages;
  EXPECT_FALSE(ttf_.RegisterFont(u"vy61 12 fn", u"Arial"));
  EXPECT_FALSE(ttf_.DeleteFontKey());
  EXPECT_TRUE(messages.empty());
  // Listing a hive that cannot be read at all is reported.
  EXPECT_TRUE(Registered().empty());
  EXPECT_EQ(messages.count(), 1u);
}

}  // namespace
