// Application defaults and the per-device-type layout defaults, read from and written to
// a registry in a temporary folder.
#include "foundation/DefaultAttributes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "foundation/DataFolder.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";
constexpr char16_t kPathes[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";

// Sets an environment variable for the test's lifetime.
class EnvVar {
 public:
  EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Defaults : public ::testing::Test {
 protected:
  std::string Home() const { return dir_.file("home"); }
  std::u16string Documents() const { return Utf8ToUtf16(Home() + "/Documents"); }

  qeltest::TempDir dir_;  // also points both registry roots into itself
  EnvVar home_{"HOME", dir_.file("home")};
  EnvVar config_{"XDG_CONFIG_HOME", std::nullopt};
  EnvVar data_{kDataFolderVariable, std::nullopt};
  CRegistry user_{HKEY_CURRENT_USER};
  CRegistry machine_{HKEY_LOCAL_MACHINE};
};

TEST_F(Defaults, ConstructorAndEmptyRegistryGiveTheirOwnDefaults) {
  const CDefaultAttributes built;
  EXPECT_EQ(built.StatusBarUnit, 1);
  EXPECT_EQ(built.GridWidth, 1000);
  EXPECT_EQ(built.ShownDevices, 0xFFFFu);
  EXPECT_TRUE(built.ShowFrame);
  EXPECT_TRUE(built.OnChangeOpen);
  EXPECT_TRUE(built.LaunchCommApp);
  EXPECT_TRUE(built.AppPath.empty());
  EXPECT_TRUE(built.SaveFolder.empty());

  CDefaultAttributes d;
  ASSERT_TRUE(d.Load());
  EXPECT_EQ(d.StatusBarUnit, 0);  // not the constructor's 1
  EXPECT_EQ(d.LastUsedUnit, 0);
  EXPECT_EQ(d.GridWidth, 5000);  // not the constructor's 1000
  EXPECT_FALSE(d.AlignToGrid);
  EXPECT_TRUE(d.ShowFrame);
  EXPECT_EQ(d.MinFieldWidth, 1000);
  EXPECT_EQ(d.MinFieldHeight, 1000);
  EXPECT_FALSE(d.ShowCross);
  EXPECT_FALSE(d.ShowGrid);
  EXPECT_FALSE(d.ChangeSaveFolder);
  EXPECT_FALSE(d.ScanOnLoad);
  EXPECT_TRUE(d.OnChangeOpen);
  EXPECT_EQ(d.ShownDevices, 0xFFFFu);
  // The program's own data folder, never the current one.
  EXPECT_EQ(d.AppPath, GetDataFolder());
  EXPECT_NE(d.AppPath, u".");
  EXPECT_EQ(d.WinPYMExchange, d.AppPath);
  EXPECT_EQ(d.WinPYMStandard, u"");
  EXPECT_EQ(d.SaveFolder, Documents());
  EXPECT_TRUE(std::filesystem::is_directory(Home() + "/Documents"));  // made when missing
  EXPECT_EQ(d.LanguageDLL, u"");
  EXPECT_EQ(d.LastSchmucketikettFile, u"");
  EXPECT_EQ(d.KibApp, u"");
  EXPECT_EQ(d.VyRecordApp, u"");
  EXPECT_TRUE(d.LaunchCommApp);
}

TEST_F(Defaults, StoredValuesAreReadSwitchesNormalised) {
  for (const char16_t* name : {u"AlignToGrid", u"ShowCross", u"ShowGrid", u"ScanOnLoad", u"ChangeSaveFolder"})
    user_.WriteDword(kSettings, name, 5);
  user_.WriteDword(kSettings, u"ShowFrame", 0);
  user_.WriteDword(kSettings, u"OnChangeOpen", 0);
  user_.WriteDword(kSettings, u"LaunchCommApp", 0);
  user_.WriteDword(kSettings, u"ShownDevices", 6);
  user_.WriteDword(kSettings, u"StatusBarUnit", 1);
  user_.WriteDword(kSettings, u"LastUsedUnit", 1);
  user_.WriteDword(kSettings, u"GridWidth", 2500);
  user_.WriteDword(kSettings, u"MinFieldWidth", 300);
  user_.WriteDword(kSettings, u"MinFieldHeight", 400);
  user_.WriteString(kSettings, u"LanguageDLL", u"qelenu.dll");
  user_.WriteString(kSettings, u"LastSchmucketikettFile", u"/bilder/rahmen.png");
  user_.WriteString(kPathes, u"SaveFolder", u"/daten/etiketten\\");
  user_.WriteString(kPathes, u"WinPYMStandard", u"/pym/std.qel");
  machine_.WriteString(kPathes, u"AppPath", u"/opt/qel/");
  machine_.WriteString(kPathes, u"WinPYMExchange", u"/pym/exchange");

  CDefaultAttributes d;
  d.Load();
  EXPECT_TRUE(d.AlignToGrid && d.ShowCross && d.ShowGrid && d.ScanOnLoad && d.ChangeSaveFolder);
  EXPECT_FALSE(d.ShowFrame || d.OnChangeOpen || d.LaunchCommApp);
  EXPECT_EQ(d.ShownDevices, 6u);
  EXPECT_EQ(d.StatusBarUnit, 1);
  EXPECT_EQ(d.LastUsedUnit, 1);
  EXPECT_EQ(d.GridWidth, 2500);
  EXPECT_EQ(d.MinFieldWidth, 300);
  EXPECT_EQ(d.MinFieldHeight, 400);
  EXPECT_EQ(d.LanguageDLL, u"qelenu.dll");
  EXPECT_EQ(d.LastSchmucketikettFile, u"/bilder/rahmen.png");
  EXPECT_EQ(d.SaveFolder, u"/daten/etiketten");
  EXPECT_EQ(d.WinPYMStandard, u"/pym/std.qel");
  EXPECT_EQ(d.AppPath, u"/opt/qel");
  EXPECT_EQ(d.WinPYMExchange, u"/pym/exchange");

  // A second load resets what the registry no longer holds.
  user_.Delete(kSettings);
  machine_.Delete(kPathes, u"WinPYMExchange");
  d.Load();
  EXPECT_FALSE(d.AlignToGrid);
  EXPECT_TRUE(d.ShowFrame);
  EXPECT_EQ(d.GridWidth, 5000);
  EXPECT_EQ(d.ShownDevices, 0xFFFFu);
  EXPECT_EQ(d.LanguageDLL, u"");
  EXPECT_TRUE(d.LaunchCommApp);
  EXPECT_EQ(d.WinPYMExchange, u"/opt/qel/");  // the machine's AppPath as it stands
}

TEST_F(Defaults, ValuesOfTheWrongTypeCountAsMissing) {
  user_.WriteString(kSettings, u"GridWidth", u"2500");
  user_.WriteDword(kSettings, u"LanguageDLL", 7);
  CDefaultAttributes d;
  d.Load();
  EXPECT_EQ(d.GridWidth, 5000);
  EXPECT_EQ(d.LanguageDLL, u"");
}

TEST_F(Defaults, TransferProgramsFallBackToTheirInstallFolders) {
  constexpr char16_t kKib[] = u"SOFTWARE\\HALVORN\\KEX\\FileInterface\\Settings";
  constexpr char16_t kVyRecord[] = u"SOFTWARE\\HALVORN\\VaVuriv";
  CDefaultAttributes d;
  machine_.WriteString(kKib, u"Path", u"/opt/kib");
  machine_.WriteString(kVyRecord, u"BaseDir", u"/opt/vyrecord/");
  d.Load();
  EXPECT_EQ(d.KibApp, u"/opt/kib/KIB.exe");
  EXPECT_EQ(d.VyRecordApp, u"/opt/vyrecord/VyRecord.exe");

  user_.WriteString(kPathes, u"KibApp", u"/home/k/kib2.exe");
  user_.WriteString(kPathes, u"VyRecordApp", u"");  // set, even if empty
  d.Load();
  EXPECT_EQ(d.KibApp, u"/home/k/kib2.exe");
  EXPECT_EQ(d.VyRecordApp, u"");

  std::u16string text = u"old";
  EXPECT_TRUE(d.ReadMachineString(kKib, u"Path", text));
  EXPECT_EQ(text, u"/opt/kib");
  EXPECT_FALSE(d.ReadMachineString(kKib, u"Missing", text));
  EXPECT_EQ(text, u"");  // emptied, not kept
}

TEST_F(Defaults, DocumentsFolderFromTheUserDirsFile) {
  std::filesystem::create_directories(Home() + "/.config");
  std::ofstream(Home() + "/.config/user-dirs.dirs") << "# user dirs\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                     << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  CDefaultAttributes d;
  d.Load();
  EXPECT_EQ(d.SaveFolder, Utf8ToUtf16(Home() + "/Dokumente"));
  EXPECT_TRUE(std::filesystem::is_directory(Home() + "/Dokumente"));
}

TEST_F(Defaults, WithoutADocumentsFolderTheProgramFolderServes) {
  machine_.WriteString(kPathes, u"AppPath", u"/opt/qel\\");
  EnvVar noHome("HOME", std::nullopt);
  CDefaultAttributes d;
  d.Load();
  EXPECT_EQ(d.SaveFolder, u"/opt/qel");
}

TEST_F(Defaults, SaveWritesTheUserValuesOnly) {
  CDefaultAttributes d;
  d.StatusBarUnit = 0, d.LastUsedUnit = 1, d.GridWidth = 1250, d.AlignToGrid = true, d.ShowFrame = false;
  d.MinFieldWidth = 2000, d.MinFieldHeight = 3000, d.ShowCross = true, d.ShowGrid = true;
  d.ChangeSaveFolder = true, d.ScanOnLoad = true, d.OnChangeOpen = false, d.ShownDevices = 0x83;
  d.AppPath = u"/nicht/schreiben", d.WinPYMExchange = u"/auch/nicht";
  d.SaveFolder = u"/daten", d.LanguageDLL = u"qelfra.dll", d.LastSchmucketikettFile = u"/b.png";
  d.KibApp = u"/k/KIB.exe", d.VyRecordApp = u"/v/VyRecord.exe", d.LaunchCommApp = false;
  d.WinPYMStandard = u"/pym/s.qel";
  ASSERT_TRUE(d.Save());

  for (const char16_t* name : {u"AppPath", u"WinPYMExchange"}) {
    CRegistryValue v;
    EXPECT_FALSE(user_.ReadValue(kPathes, name, v)) << Utf16ToUtf8(name);
    EXPECT_FALSE(machine_.ReadValue(kPathes, name, v)) << Utf16ToUtf8(name);
  }
  CRegistryValue grid;
  ASSERT_TRUE(user_.ReadValue(kSettings, u"GridWidth", grid));
  EXPECT_EQ(grid.Type(), REG_DWORD);
  CRegistryValue folder;
  ASSERT_TRUE(user_.ReadValue(kPathes, u"SaveFolder", folder));
  EXPECT_EQ(folder.Type(), REG_SZ);

  CDefaultAttributes back;
  back.Load();
  EXPECT_EQ(back.StatusBarUnit, 0);
  EXPECT_EQ(back.LastUsedUnit, 1);
  EXPECT_EQ(back.GridWidth, 1250);
  EXPECT_TRUE(back.AlignToGrid);
  EXPECT_FALSE(back.ShowFrame);
  EXPECT_EQ(back.MinFieldWidth, 2000);
  EXPECT_EQ(back.MinFieldHeight, 3000);
  EXPECT_TRUE(back.ShowCross && back.ShowGrid && back.ChangeSaveFolder && back.ScanOnLoad);
  EXPECT_FALSE(back.OnChangeOpen);
  EXPECT_EQ(back.ShownDevices, 0x83u);
  EXPECT_EQ(back.SaveFolder, u"/daten");
  EXPECT_EQ(back.LanguageDLL, u"qelfra.dll");
  EXPECT_EQ(back.LastSchmucketikettFile, u"/b.png");
  EXPECT_EQ(back.KibApp, u"/k/KIB.exe");
  EXPECT_EQ(back.VyRecordApp, u"/v/VyRecord.exe");
  EXPECT_FALSE(back.LaunchCommApp);
  EXPECT_EQ(back.WinPYMStandard, u"/pym/s.qel");
  EXPECT_EQ(back.AppPath, GetDataFolder());
  EXPECT_EQ(back.WinPYMExchange, GetDataFolder());
}

TEST_F(Defaults, TheEnvironmentMovesTheDataFolder) {
  machine_.WriteString(kPathes, u"AppPath", u"/opt/qel");
  EnvVar moved(kDataFolderVariable, dir_.file("daten/"));
  CDefaultAttributes d;
  d.Load();
  EXPECT_EQ(d.AppPath, Utf8ToUtf16(dir_.file("daten")));
}

TEST_F(Defaults, TheRunsObjectIsOne) { EXPECT_EQ(&QelGetDefaults(), &QelGetDefaults()); }

}  // namespace
