// qel's way to the rebuilt list with qelelevation's own reader: the work in this process, and
// the argument vector that pkexec would get, run here without pkexec.
#include <filesystem>

#include "ElevationFixture.h"
#include "devres/fonts/FontRegistryUpdate.h"
#include "elevation/XmlSolution.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"

namespace {

using qel::U16;
using qeltest::FontPairs;
using qeltest::RegisteredFonts;

// The reduced reader standing in for the project layer's.
class ElevationReaderAdapter : public CDeviceFontReader {
 public:
  ProjectFontsRead ReadDeviceFonts(const std::u16string& projectPath,
                                   std::vector<DeviceFontEntry>& fonts) override {
    elev::CXmlSolution reader;
    const ProjectFontsRead read = reader.Read(projectPath);
    fonts = reader.Fonts();
    return read;
  }
};

class StartPath : public qeltest::ElevationFixture {
 protected:
  std::string Good() {
    return Project("Standard Projekt.qel",
                   "<VERBUND DEVICE_TYPE=\"2\"><FONT ID=\"61\" WNDFNT_NAME=\"Qel Alpha\" "
                   "WNDFNT_SIZE=\"120\" WNDFNT_WEIGHT=\"700\"/></VERBUND>");
  }
  ElevationReaderAdapter reader_;
};

// The tests may write the machine hive, so qel does the work itself.
TEST_F(StartPath, InProcessWhereTheHiveMayBeWritten) {
  qeltest::CaptureMessages messages;
  const FontRegistryResult result = UpdateFontRegistry(U16(Good()), reader_);
  EXPECT_EQ(result.way, FontRegistryWay::kInProcess);
  EXPECT_TRUE(result.rebuilt);
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy61 12 fn", "Qel Alpha"}}));
  EXPECT_TRUE(messages.empty());

  const std::string damaged = tmp_.file("damaged.qel");
  std::ofstream(damaged) << "<dataroot><VERBUND>";
  EXPECT_FALSE(UpdateFontRegistry(U16(damaged), reader_).rebuilt);
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy61 12 fn", "Qel Alpha"}}));
  ASSERT_EQ(messages.count(), 2u);  // the parse error, then that the list stays
  EXPECT_EQ(messages.caption(0), "Parse Error");
  EXPECT_NE(messages.text(1).find("bleibt, wie sie war"), std::string::npos);
}

// Without the rights: pkexec, qelelevation's path and the project, nothing else. Run without
// pkexec, the rest of the vector rebuilds the list.
TEST_F(StartPath, ElevatedArgumentVector) {
  const std::string project = Good();
  FontRegistryPlan plan = PlanFontRegistryUpdate(U16(project), {false, false}, QELELEVATION_PATH);
  ASSERT_EQ(plan.way, FontRegistryWay::kElevated);
  ASSERT_EQ(plan.argv, (std::vector<std::string>{"pkexec", QELELEVATION_PATH,
                                                  std::filesystem::canonical(project).string()}));
  plan.argv.erase(plan.argv.begin());
  qeltest::CaptureMessages messages;
  const FontRegistryResult result = RunFontRegistryUpdate(plan, reader_);
  EXPECT_EQ(result.exitCode, kElevationRebuilt);
  EXPECT_TRUE(result.rebuilt);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy61 12 fn", "Qel Alpha"}}));

  // The program's own failure: the old list stays and qel says so.
  const std::string empty = Project("leer.qel", "");
  plan = PlanFontRegistryUpdate(U16(empty), {false, false}, QELELEVATION_PATH);
  plan.argv.erase(plan.argv.begin());
  const FontRegistryResult kept = RunFontRegistryUpdate(plan, reader_);
  EXPECT_EQ(kept.exitCode, kElevationKept);
  EXPECT_FALSE(kept.rebuilt);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("bleibt, wie sie war"), std::string::npos);
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy61 12 fn", "Qel Alpha"}}));
}

}  // namespace
