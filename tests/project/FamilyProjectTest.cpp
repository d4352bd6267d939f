// A project of every device family, built through the model (folder, label with fields,
// device, logo, font, code structure), saved, loaded and saved again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsGeneral.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "project/Combination.h"
#include "project/file/XmlSolutionRsc.h"
#include "support/CaptureMessages.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/SourceDir.h"

namespace {

using qel::U16;
namespace fs = std::filesystem;

// Checks that a project file settles: once loaded and written, another load and save must give the
// same bytes. The test fills one combination through AddLabel and with raw logo and font files put
// in its device folder, then sends it through two reloads that share nothing but the file on disk.
// The last two files are compared, and the last is also validated and searched for its content.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A label of the combination with one field of each of a few kinds its variables offer.
void AddLabel(CCombination& comb, int32_t number) {
  qel::CLayoutAttrs attrs;
  attrs.DEVICE_TYPE = comb.GetDeviceType();
  attrs.ID = number;
  attrs.NAME = u"Etikett " + U16(std::to_string(number));
  qel::CLabel label(attrs, &comb);
  std::vector<CLayoutFieldVar*> variables;
  comb.ListVariables(variables);
  std::vector<std::int32_t> kinds;
  int y = 2000;
  // Takes the first variable of each accepted kind, so a label gets at most four fields. They are
  // 6000 high and start 7000 apart, 2000 to 8000, then 9000 to 15000, and so never overlap.
  for (const CLayoutFieldVar* v : variables) {
    if (std::find(kinds.begin(), kinds.end(), v->GetKind()) != kinds.end()) continue;
    if (v->GetKind() != 1 && v->GetKind() != 2 && v->GetKind() != 4 && v->GetKind() != 11) continue;
    kinds.push_back(v->GetKind());
    label.CreateField(v->GetVariableId(), qel::Rect{2000, y, 30000, y + 6000});
    y += 7000;
  }
  label.RedoCommands();
  std::u16string xml;
  ASSERT_TRUE(qel::CXmlLabel().GetXml(&label, &xml));
  auto* resource = new CHalvornLabel;
  resource->SetNumber(number);
  resource->SetName(attrs.NAME);
  resource->SetLayoutXml(xml);
  resource->SetStoredLayoutAttrs(label.GetLayoutAttrs());
  resource->FIELD_CNT = label.GetFieldCount(true);
  ASSERT_TRUE(comb.AddResource(resource, nullptr));
}

void ExpectSameFile(const std::string& a, const std::string& b) {
  const std::string x = Slurp(a), y = Slurp(b);
  if (x == y) return;
  std::size_t at = 0;
  while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
  // Shows up to 60 bytes before the difference: at 100 the excerpt is bytes 40 to 199, at 20 it
  // starts at 0, as the unsigned subtraction would wrap.
  const std::size_t from = at > 60 ? at - 60 : 0;
  ADD_FAILURE() << a << " and " << b << " differ at byte " << at << ":\n"
                << x.substr(from, 160) << "\n" << y.substr(from, 160);
}

class FamilyProjectTest : public ::testing::TestWithParam<DeviceType> {
 protected:
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
};

TEST_P(FamilyProjectTest, SavedLoadedSavedAgain) {
  const DeviceType type = GetParam();
  auto comb = std::make_unique<CCombination>(u"", u"Familie", type);
  ASSERT_TRUE(comb->BuildDeviceResources(true, 0, 0));
  int32_t first = 1;
  qel::CUtilsGeneral::GetLabelNumberRange(type, &first, nullptr);
  AddLabel(*comb, type == kDeviceRy ? 17 : first);
  const std::string folder = qel::Utf16ToUtf8(comb->GetDeviceFolder());
  // The explicit length keeps the zero bytes, where a plain literal would end at the first. The
  // temporary stream closes with the statement, so the file is complete before AddResource.
  std::ofstream(folder + "/icn00007", std::ios::binary) << std::string("\0\x10\0\x02\xAA\x55\x55\xAA", 8);
  auto* logo = new CHalvornLogo;
  logo->SetNumber(7);
  logo->SetFileName(u"icn00007");
  ASSERT_TRUE(comb->AddResource(logo, nullptr));
  std::ofstream(folder + "/fnt01048", std::ios::binary) << std::string(300, '\x5A');
  auto* font = new CHalvornFont;
  font->SetNumber(61);
  font->SetFileName(u"fnt01048");
  font->WNDFNT_NAME = u"DejaVu Sans";
  font->WNDFNT_SIZE = 120;
  ASSERT_TRUE(comb->AddResource(font, nullptr));
  // The number must match the one given to AddLabel, 17 for kDeviceRy, or the lookup misses the
  // label.
  logo->AddUser(comb->FindResource(kResourceLabel, type == kDeviceRy ? 17 : first));
  auto* device = GetDevicePlatform(type) == 1 ? static_cast<CHalvornDevice*>(new CHalvornDeviceQo)
                                              : static_cast<CHalvornDevice*>(new CHalvornDeviceVy);
  device->SetName(u"Gerät");
  device->SetNumber(1);
  ASSERT_TRUE(comb->AddResource(device, nullptr));

  const std::string p1 = dir.file("1.qel"), p2 = dir.file("2.qel"), p3 = dir.file("3.qel");
  ASSERT_TRUE(CXmlSolutionRsc().Save(U16(p1), {comb.get()}));
  // The built model is gone before the first load, so everything from here on comes from the file.
  comb.reset();
  auto reload = [](const std::string& from, const std::string& to) {
    CombinationList list;
    ASSERT_TRUE(CXmlSolutionRsc().Load(U16(from), &list));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_TRUE(list.front()->BuildDeviceResources(true, 0, 0));
    ASSERT_TRUE(CXmlSolutionRsc().Save(U16(to), {list.front().get()}));
  };
  reload(p1, p2);
  reload(p2, p3);
  // The first file is left out because it may hold defaults that a load does not give back.
  ExpectSameFile(p2, p3);
  qeltest::ProgramFiles files;
  files.err = dir.file("lint");
  const std::string schema = qeltest::ProjectSchema();
  EXPECT_EQ(qeltest::RunProgram({"xmllint", "--noout", "--nonet", "--relaxng", schema, p3}, files), 0)
      << Slurp(files.err).substr(0, 2000);
  // Two equal files could both have lost the same content, so the label, its field, the font and
  // the device are looked for as well.
  const std::string text = Slurp(p3);
  EXPECT_NE(text.find("<LAYOUT"), std::string::npos);
  EXPECT_NE(text.find("<FIELD"), std::string::npos);
  // The 300 bytes written above fill one part of 256 and leave 44 for a second.
  EXPECT_NE(text.find("FILENAME=\"fnt01048\" SIZE=\"300\" PARTS=\"2\""), std::string::npos);
  EXPECT_NE(text.find("<DEVICE NAME=\"Gerät\""), std::string::npos);
  // Capturing begins with the fixture, so a message from building the model fails the test too.
  for (const qel::Message& m : messages.messages()) ADD_FAILURE() << qel::Utf16ToUtf8(m.text);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyProjectTest,
                         ::testing::Values(kDeviceQo, kDeviceVy, kDeviceLabelPrinter, kDeviceRy, kDeviceFe2,
                                           kDeviceTzaChina, kDeviceTzaKorea, kDeviceTzaThailand));

}  // namespace
