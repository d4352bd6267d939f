#pragma once
// CDefaultAttributes: the settings of qel that outlive a run, kept in the registry, and the
// default layout of a new label per device type. One object lives for the whole run
// (QelGetDefaults); other parts read and change its members directly and call Save. A
// missing or unreadable value gives the built-in default, a failed write is ignored.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/DeviceType.h"

namespace qel {

// The user's settings; the default layouts lie below it, one sub-key per device type.
inline constexpr std::u16string_view kQelSettingsKey = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";

class CLayoutAttrs;

class CDefaultAttributes {
 public:
  CDefaultAttributes() = default;
  virtual ~CDefaultAttributes() = default;

  // Writes the user values below HKEY_CURRENT_USER; the machine values AppPath and
  // WinPYMExchange are never written. Always true.
  virtual bool Save();
  // Reads every member; values the registry lacks take the defaults of a load, which for a
  // few members differ from the constructor's. Always true.
  virtual bool Load();
  // Empties text, then reads the text value below HKEY_LOCAL_MACHINE.
  virtual bool ReadMachineString(std::u16string_view subKey, std::u16string_view valueName,
                                 std::u16string& text);

  // The layout of a new label of attrs->DEVICE_TYPE, under "Settings\<type>". False
  // only for no attrs. Both live with the label model (label/LayoutDefaults.cpp), which
  // knows the attributes of a layout.
  static bool SaveLayoutDefaults(const CLayoutAttrs* attrs);
  // Sets attrs to deviceType and reads its stored layout; what is missing takes the value of
  // a new CLayoutAttrs. HEAD_LENGTH and ROTATION are not stored and keep their values.
  static bool LoadLayoutDefaults(CLayoutAttrs* attrs, DeviceType deviceType);

  int StatusBarUnit = 1;
  int LastUsedUnit = 0;
  int GridWidth = 1000;  // micrometres
  bool AlignToGrid = false;
  bool ShowFrame = true;
  int MinFieldWidth = 1000;  // micrometres
  int MinFieldHeight = 1000;
  bool ShowCross = false;
  bool ShowGrid = false;
  bool ChangeSaveFolder = false;
  bool ScanOnLoad = false;
  bool OnChangeOpen = true;
  DeviceTypeMask ShownDevices = 0xFFFF;
  std::u16string AppPath;
  std::u16string SaveFolder;
  std::u16string LanguageDLL;
  std::u16string LastSchmucketikettFile;
  std::u16string KibApp;
  std::u16string VyRecordApp;
  bool LaunchCommApp = true;
  std::u16string WinPYMExchange;
  std::u16string WinPYMStandard;
};

// The application defaults of this run.
CDefaultAttributes& QelGetDefaults();

}  // namespace qel
