// qelelevation's project reader in this process: which elements and attributes it takes, what
// it tells the user, and what it leaves in the list.
#include "ElevationFixture.h"
#include "devres/fonts/FontRegistryUpdate.h"
#include "elevation/QelelevationApp.h"
#include "elevation/XmlSolution.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"

namespace {

using qel::U16;
using qeltest::FontPairs;
using qeltest::RegisteredFonts;

constexpr char kNotInstalled[] =
    "TrueType-Datei wurde nicht gefunden. WinPYM wird diese Schrift nicht verwenden können.";

class ElevationReader : public qeltest::ElevationFixture {};

TEST_F(ElevationReader, NamesAndCasesAsTheFileWritesThem) {
  const std::string project = Project("cases.qel",
      "<GROUP><VERBUND NAME=\"Waagen\" DEVICE_TYPE=\"16\" BUILD=\"147\">"  // at any depth
      "<font id=\"60\" wndfnt_name=\"Qel Alpha\" Wndfnt_Size=\"95\" WNDFNT_weight=\"401\"/>"
      "<Font ID=\"61\" WNDFNT_NAME=\"Qel Beta\" WNDFNT_SIZE=\"1000\" WNDFNT_FMT=\"6\"/>"
      "<LOGO><FONT ID=\"99\" WNDFNT_NAME=\"Qel Alpha\"/></LOGO>"  // not a direct child
      "</VERBUND></GROUP>"
      "<verbund DEVICE_TYPE=\"2\"><FONT ID=\"1\" WNDFNT_NAME=\"Qel Alpha\"/></verbund>"  // capitals only
      "<VERBUND NAME=\"Zweite\">"  // keeps DEVICE_TYPE and BUILD of the one before it
      "<FONT ID=\"65597\" WNDFNT_NAME=\"Qel Alpha\" WNDFNT_SIZE=\"120\"/>"  // 16-bit number: 61
      "<FONT ID=\"62\" WNDFNT_NAME=\"Qel Alpha\" WNDFNT_SIZE=\"120\"/>"
      "<FONT ID=\"62\" WNDFNT_NAME=\"Qel Beta\" WNDFNT_SIZE=\"129\"/>"  // same name: the later face
      "</VERBUND>");
  elev::CXmlSolution reader;
  qeltest::CaptureMessages messages;
  ASSERT_EQ(reader.Read(U16(project)), ProjectFontsRead::kRead);
  EXPECT_EQ(RegisteredFonts(), kOld);  // reading writes nothing
  EXPECT_EQ(reader.GetCombinationName(), u"Zweite");
  EXPECT_EQ(reader.GetDeviceType(), 16);
  EXPECT_EQ(reader.GetBuild(), 147);

  EXPECT_EQ(reader.Load(U16(project)), 1);
  EXPECT_TRUE(reader.Rebuilt());
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"qo61 12 nn", "Qel Alpha"}, {"qo62 12 nn", "Qel Beta"}}));
  EXPECT_TRUE(messages.empty());

  const std::string first = Project("first.qel",
      "<VERBUND DEVICE_TYPE=\"16\"><font id=\"60\" wndfnt_name=\"Qel Alpha\" Wndfnt_Size=\"95\" WNDFNT_weight=\"401\"/>"
      "<Font ID=\"61\" WNDFNT_NAME=\"Qel Beta\" WNDFNT_SIZE=\"1000\" WNDFNT_FMT=\"6\"/></VERBUND>");
  ASSERT_EQ(reader.Load(U16(first)), 1);
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"qo60 09 fn", "Qel Alpha"}, {"qo61 100 nk", "Qel Beta"}}));
}

// A face that is not installed is named in no entry; the user is told once per font.
TEST_F(ElevationReader, FacesThatAreNotInstalledAreLeftOut) {
  const std::string project = Project("faces.qel",
      "<VERBUND DEVICE_TYPE=\"2\">"
      "<FONT ID=\"61\" WNDFNT_NAME=\"Qel Alpha\"/>"
      "<FONT ID=\"62\" WNDFNT_NAME=\"qel alpha\"/>"  // the face's case counts
      "<FONT ID=\"63\" WNDFNT_NAME=\"Arial\"/>"
      "<FONT ID=\"64\"/>"
      "</VERBUND>");
  qeltest::CaptureMessages messages;
  EXPECT_EQ(elev::CqelelevationApp().InitInstance({project}), kElevationRebuilt);
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy61 00 nn", "Qel Alpha"}}));
  ASSERT_EQ(messages.count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(messages.text(i), kNotInstalled);
    EXPECT_EQ(messages.caption(i), "qelelevation");
  }
}

// An installed face whose name holds a line feed is not written, one whose name holds the
// hive file's separators is written and read back as it was.
TEST_F(ElevationReader, FaceNamesAreChecked) {
  const std::string quoted = "Qel \"Q\" [x] = ; \\ y";
  fonts_.Add("broken.ttf", Face("Qel\nBroken"));
  fonts_.Add("quoted.ttf", Face(quoted));
  ASSERT_TRUE(fonts_.Activate());
  const std::string project = Project("checked.qel",
      "<VERBUND DEVICE_TYPE=\"2\">"
      "<FONT ID=\"61\" WNDFNT_NAME=\"Qel&#10;Broken\"/>"
      "<FONT ID=\"62\" WNDFNT_NAME=\"Qel &quot;Q&quot; [x] = ; \\ y\"/>"
      "</VERBUND>");
  qeltest::CaptureMessages messages;
  EXPECT_EQ(elev::CqelelevationApp().InitInstance({project}), kElevationRebuilt);
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy62 00 nn", quoted}}));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("'vy61 00 nn' (TrueType-Schrift 'Qel?Broken') wird nicht eingetragen"),
            std::string::npos) << messages.text(0);
}

TEST_F(ElevationReader, AHiveThatCannotBeWrittenEndsWithKept) {
  const std::string project = Project("one.qel", "<VERBUND DEVICE_TYPE=\"2\"><FONT ID=\"61\" WNDFNT_NAME=\"Qel Alpha\"/></VERBUND>");
  const std::string lock = tmp_.file("registry-machine.hive.lock");
  std::filesystem::remove(lock);
  std::filesystem::create_directory(lock);
  qeltest::CaptureMessages messages;
  EXPECT_EQ(elev::CqelelevationApp().InitInstance({project}), kElevationKept);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("konnte nicht geschrieben werden"), std::string::npos);
  std::filesystem::remove(lock);
  EXPECT_EQ(RegisteredFonts(), kOld);
}

}  // namespace
