// Device resources: defaults, the name rule of a combination, the option dialogs through
// copies, and paths that came from a project file marked as such.
#include "devres/resources/HalvornDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "FakeCombination.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using restest::FakeCombination;

CHalvornDeviceVy* AddVy(FakeCombination& c, const char16_t* name, int number) {
  auto* d = new CHalvornDeviceVy;
  d->SetName(name);
  d->SetNumber(number);
  EXPECT_TRUE(c.AddResource(d, nullptr));
  return d;
}

// Answers the dialogs by changing the copies they are given.
class ScriptedEditor : public CDeviceOptionsEditor {
 public:
  bool ok = true;
  std::u16string name = u"Neu";
  bool EditVy(CHalvornDeviceVy& copy, DeviceType type, bool newDevice) override {
    seenType = type;
    seenNew = newDevice;
    copy.SetName(name);
    copy.VYINPUT = u"/tmp/vy.txt";
    copy.RVT = 1010;
    copy.NUX_DEVTYPE = u"changed by the dialog";
    return ok;
  }
  bool EditQo(CHalvornDeviceQo& copy, DeviceType) override {
    copy.SetName(name);
    copy.QOCOMDOWN = u"/tmp/down.bat";
    copy.PYM_STORE = 7;
    return ok;
  }
  DeviceType seenType = 0;
  bool seenNew = false;
};

TEST(HalvornDevice, NewDevicesHaveTheirDefaults) {
  CHalvornDeviceVy vy;
  EXPECT_EQ(vy.RVT, 940);
  EXPECT_EQ(vy.COMMTYPE, 1);
  EXPECT_EQ(vy.RVT_USER_CHANGE, 0);
  for (const std::u16string* t : {&vy.NUX_DEVTYPE, &vy.RVTSTRING, &vy.VYINPUT, &vy.VYRECVINPUT, &vy.SYSINIFILE, &vy.NUX_NAME})
    EXPECT_TRUE(t->empty());
  EXPECT_EQ(vy.GetKind(), kResourceDevice);
  EXPECT_FALSE(vy.ArePathsFromFile());
  EXPECT_TRUE(vy.ExportVyNetFile());
}

TEST(HalvornDevice, QoPathsPointAtTheFolderBesideTheApplication) {
  qeltest::TempDir dir;
  const auto app = dir.path() / "A" / "bin";
  std::filesystem::create_directories(app);
  qel::CDefaultAttributes& defaults = qel::QelGetDefaults();
  const std::u16string saved = defaults.AppPath;
  defaults.AppPath = qel::Utf8ToUtf16(app.string() + "/");
  {
    CHalvornDeviceQo without;
    EXPECT_TRUE(without.QOCOMDOWN.empty() && without.QOEXPORT.empty() && without.QOCOMUP.empty() &&
                without.QOIMPORT.empty());
  }
  const auto folder = dir.path() / "A" / "DEDoz QEL";
  std::filesystem::create_directories(folder);
  CHalvornDeviceQo qo;
  EXPECT_EQ(qel::Utf16ToUtf8(qo.QOCOMDOWN), (folder / "KWTCP_DOWN.bat").string());
  EXPECT_EQ(qel::Utf16ToUtf8(qo.QOCOMUP), (folder / "KWTCP_UP.bat").string());
  EXPECT_EQ(qel::Utf16ToUtf8(qo.QOEXPORT), folder.string());
  EXPECT_EQ(qel::Utf16ToUtf8(qo.QOIMPORT), folder.string());
  defaults.AppPath = saved;
}

TEST(HalvornDevice, NamesAreUniqueWhateverTheLetterCase) {
  qeltest::CaptureMessages messages;
  FakeCombination c;
  CHalvornDeviceVy* a = AddVy(c, u"Waage", 1);
  AddVy(c, u"Drucker", 2);
  EXPECT_FALSE(a->Rename(u"DRUCKER", 5));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Gerät 'DRUCKER' existiert schon!");
  EXPECT_EQ(a->GetName(), u"Waage");
  EXPECT_TRUE(a->Rename(u"WAAGE", 5)) << "its own name in other letter case";
  EXPECT_EQ(a->GetName(), u"WAAGE");
  EXPECT_EQ(a->GetNumber(), 1) << "the number never changes";
  CHalvornDeviceVy loose;
  EXPECT_FALSE(loose.Rename(u"x", 1));
}

TEST(HalvornDevice, TheDialogsWorkOnCopies) {
  qeltest::CaptureMessages messages;
  FakeCombination c;
  ScriptedEditor editor;
  SetDeviceOptionsEditor(&editor);
  CHalvornDeviceVy* vy = AddVy(c, u"Vy", 1);
  vy->NUX_DEVTYPE = u"kept";
  ASSERT_TRUE(vy->EditProperties(kDeviceLabelPrinter));
  EXPECT_EQ(editor.seenType, kDeviceLabelPrinter);
  EXPECT_FALSE(editor.seenNew) << "an existing device's properties";
  EXPECT_EQ(vy->GetName(), u"Neu");
  EXPECT_EQ(vy->VYINPUT, u"/tmp/vy.txt");
  EXPECT_EQ(vy->RVT, 1010);
  EXPECT_EQ(vy->NUX_DEVTYPE, u"kept") << "the dialog does not change it";

  auto* qo = new CHalvornDeviceQo;
  qo->SetName(u"Qo");
  ASSERT_TRUE(c.AddResource(qo, nullptr));
  editor.name = u"NEU";  // Vy has it
  EXPECT_FALSE(qo->EditProperties(0));
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_EQ(qo->GetName(), u"Qo");
  EXPECT_NE(qo->QOCOMDOWN, u"/tmp/down.bat") << "nothing is taken when the name is taken";
  editor.name = u"Qo 2";
  ASSERT_TRUE(qo->EditProperties(0));
  EXPECT_EQ(qo->QOCOMDOWN, u"/tmp/down.bat");
  EXPECT_EQ(qo->PYM_STORE, 0) << "the dialog's store flag is not taken";
  editor.ok = false;
  EXPECT_FALSE(qo->EditProperties(0));
  SetDeviceOptionsEditor(nullptr);
  EXPECT_FALSE(qo->EditProperties(0));
}

// Batch files and transfer files read from a project file may come from anyone: they are
// kept, and marked, until the user confirms them in the dialog.
TEST(HalvornDevice, PathsReadFromAFileAreMarked) {
  FakeCombination c;
  CHalvornDeviceQo qo;
  qo.QOCOMDOWN = u"/elsewhere/down.bat";
  qo.QOIPADR = 0x7F000001;
  qel::CArchive out;
  ASSERT_TRUE(qo.Serialize(out));
  const std::vector<std::uint8_t> bytes = out.GetBuffer();
  auto* read = new CHalvornDeviceQo;
  qel::CArchive in(bytes);
  ASSERT_TRUE(read->Serialize(in));
  EXPECT_EQ(read->QOCOMDOWN, u"/elsewhere/down.bat");
  EXPECT_EQ(read->QOIPADR, 0x7F000001);
  EXPECT_TRUE(read->ArePathsFromFile());
  CHalvornDeviceQo copy;
  copy.Assign(*read);
  EXPECT_TRUE(copy.ArePathsFromFile()) << "a copy keeps the mark";
  ScriptedEditor editor;
  SetDeviceOptionsEditor(&editor);
  read->SetName(u"Qo");
  ASSERT_TRUE(c.AddResource(read, nullptr));
  ASSERT_TRUE(read->EditProperties(0));
  EXPECT_FALSE(read->ArePathsFromFile()) << "confirmed in the dialog";
  SetDeviceOptionsEditor(nullptr);

  CHalvornDeviceVy vy;
  vy.SYSINIFILE = u"/elsewhere/sys.ini";
  qel::CArchive vout;
  ASSERT_TRUE(vy.Serialize(vout));
  const std::vector<std::uint8_t> vbytes = vout.GetBuffer();
  CHalvornDeviceVy vread;
  qel::CArchive vin(vbytes);
  ASSERT_TRUE(vread.Serialize(vin));
  EXPECT_EQ(vread.SYSINIFILE, u"/elsewhere/sys.ini");
  EXPECT_TRUE(vread.ArePathsFromFile());
}

}  // namespace
