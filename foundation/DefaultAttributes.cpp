#include "foundation/DefaultAttributes.h"

#include <string>

#include "foundation/DataFolder.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "foundation/UserFolders.h"
#include "foundation/UtilsSystemOps.h"

namespace qel {

namespace {

constexpr std::u16string_view kSettings = kQelSettingsKey;
constexpr char16_t kPathes[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";
// Where the two transfer programs of Vy devices note their install folders.
constexpr char16_t kKibKey[] = u"SOFTWARE\\HALVORN\\KEX\\FileInterface\\Settings";
constexpr char16_t kKibValue[] = u"Path";
constexpr char16_t kKibExe[] = u"KIB.exe";
constexpr char16_t kVyRecordKey[] = u"SOFTWARE\\HALVORN\\VaVuriv";
constexpr char16_t kVyRecordValue[] = u"BaseDir";
constexpr char16_t kVyRecordExe[] = u"VyRecord.exe";

// A number of the Settings key, with the value a load gives it when the registry has none.
struct NumberSetting {
  const char16_t* name;
  int CDefaultAttributes::*member;
  int loadDefault;
};
struct SwitchSetting {
  const char16_t* name;
  bool CDefaultAttributes::*member;
  bool loadDefault;
};

}  // namespace

bool CDefaultAttributes::ReadMachineString(std::u16string_view subKey, std::u16string_view valueName,
                                           std::u16string& text) {
  text.clear();
  CRegistry reg(HKEY_LOCAL_MACHINE);
  return reg.ReadString(subKey, valueName, text);
}

bool CDefaultAttributes::Load() {
  CRegistry machine(HKEY_LOCAL_MACHINE);
  CRegistry user(HKEY_CURRENT_USER);

  // The data folder; the machine's value may place it, QEL_DATA_DIR moves it.
  const std::u16string machineAppPath = machine.ReadStringOr(kPathes, u"AppPath", u"");
  AppPath = GetDataFolder(machineAppPath);
  WinPYMExchange = machine.ReadStringOr(kPathes, u"WinPYMExchange", machineAppPath.empty() ? AppPath : machineAppPath);
  WinPYMStandard = user.ReadStringOr(kPathes, u"WinPYMStandard", u"");

  if (!user.ReadString(kPathes, u"SaveFolder", SaveFolder)) {
    SaveFolder = GetPersonalFolder(true);
    if (SaveFolder.empty()) SaveFolder = AppPath;
  }
  SaveFolder = CUtilsSystemOps::RemoveTrailingSlash(SaveFolder);

  // A program path not set by the user falls back to the program's own install folder.
  // Joined with '/', the separator of the paths this system runs programs from.
  auto loadProgram = [&](const char16_t* key, const char16_t* value, const char16_t* userValue,
                         const char16_t* exe) {
    std::u16string folder;
    const bool installed = ReadMachineString(key, value, folder);
    std::u16string path;
    if (!user.ReadString(kPathes, userValue, path))
      path = installed ? CUtilsSystemOps::AddTrailingSlash(folder, true) + exe : u"";
    return path;
  };
  KibApp = loadProgram(kKibKey, kKibValue, u"KibApp", kKibExe);
  VyRecordApp = loadProgram(kVyRecordKey, kVyRecordValue, u"VyRecordApp", kVyRecordExe);

  LaunchCommApp = user.ReadDwordOr(kSettings, u"LaunchCommApp", 1) != 0;
  LastSchmucketikettFile = user.ReadStringOr(kSettings, u"LastSchmucketikettFile", u"");
  LanguageDLL = user.ReadStringOr(kSettings, u"LanguageDLL", u"");

  static constexpr NumberSetting kNumbers[] = {
      {u"StatusBarUnit", &CDefaultAttributes::StatusBarUnit, 0},
      {u"LastUsedUnit", &CDefaultAttributes::LastUsedUnit, 0},
      {u"GridWidth", &CDefaultAttributes::GridWidth, 5000},
  };
  static constexpr SwitchSetting kSwitches1[] = {
      {u"AlignToGrid", &CDefaultAttributes::AlignToGrid, false},
      {u"ShowFrame", &CDefaultAttributes::ShowFrame, true},
  };
  static constexpr NumberSetting kNumbers2[] = {
      {u"MinFieldHeight", &CDefaultAttributes::MinFieldHeight, 1000},
      {u"MinFieldWidth", &CDefaultAttributes::MinFieldWidth, 1000},
  };
  static constexpr SwitchSetting kSwitches2[] = {
      {u"ShowCross", &CDefaultAttributes::ShowCross, false},
      {u"ShowGrid", &CDefaultAttributes::ShowGrid, false},
      {u"ScanOnLoad", &CDefaultAttributes::ScanOnLoad, false},
      {u"OnChangeOpen", &CDefaultAttributes::OnChangeOpen, true},
      {u"ChangeSaveFolder", &CDefaultAttributes::ChangeSaveFolder, false},
  };
  auto numbers = [&](const auto& table) {
    for (const NumberSetting& s : table)
      this->*s.member = static_cast<int>(user.ReadDwordOr(kSettings, s.name, static_cast<std::uint32_t>(s.loadDefault)));
  };
  auto switches = [&](const auto& table) {
    for (const SwitchSetting& s : table) this->*s.member = user.ReadDwordOr(kSettings, s.name, s.loadDefault) != 0;
  };
  numbers(kNumbers);
  switches(kSwitches1);
  ShownDevices = user.ReadDwordOr(kSettings, u"ShownDevices", 0xFFFF);
  numbers(kNumbers2);
  switches(kSwitches2);
  return true;
}

bool CDefaultAttributes::Save() {
  CRegistry user(HKEY_CURRENT_USER);
  auto number = [&](const char16_t* name, std::uint32_t value) { user.WriteDword(kSettings, name, value); };
  user.WriteString(kPathes, u"SaveFolder", SaveFolder);
  user.WriteString(kPathes, u"KibApp", KibApp);
  user.WriteString(kPathes, u"VyRecordApp", VyRecordApp);
  number(u"LaunchCommApp", LaunchCommApp ? 1 : 0);
  user.WriteString(kPathes, u"WinPYMStandard", WinPYMStandard);
  user.WriteString(kSettings, u"LastSchmucketikettFile", LastSchmucketikettFile);
  user.WriteString(kSettings, u"LanguageDLL", LanguageDLL);
  number(u"StatusBarUnit", static_cast<std::uint32_t>(StatusBarUnit));
  number(u"LastUsedUnit", static_cast<std::uint32_t>(LastUsedUnit));
  number(u"GridWidth", static_cast<std::uint32_t>(GridWidth));
  number(u"AlignToGrid", AlignToGrid ? 1 : 0);
  number(u"ShowFrame", ShowFrame ? 1 : 0);
  number(u"MinFieldHeight", static_cast<std::uint32_t>(MinFieldHeight));
  number(u"MinFieldWidth", static_cast<std::uint32_t>(MinFieldWidth));
  number(u"ShowCross", ShowCross ? 1 : 0);
  number(u"ShowGrid", ShowGrid ? 1 : 0);
  number(u"ShownDevices", ShownDevices);
  number(u"ScanOnLoad", ScanOnLoad ? 1 : 0);
  number(u"OnChangeOpen", OnChangeOpen ? 1 : 0);
  number(u"ChangeSaveFolder", ChangeSaveFolder ? 1 : 0);
  return true;
}

CDefaultAttributes& QelGetDefaults() {
  static CDefaultAttributes defaults;
  return defaults;
}

}  // namespace qel
