#pragma once
// Helpers of dialog items that are not windows themselves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DeviceType.h"

class wxItemContainer;
class wxTreeCtrl;
class wxTreeItemId;
class CLayoutFieldVar;
class CVarFieldGroup;

namespace qel {

class CLabel;

// One entry of a list a dialog shows: its text and the number it stands for.
struct DlgItemEntry {
  std::u16string text;
  std::int64_t data = 0;
};

// The device variables and their groups as the variable trees show them.
struct FieldTreeGroup {
  std::int32_t id = 0;
  std::int32_t parent = 0;  // 0 at the top
  std::u16string name;
};
struct FieldTreeVariable {
  std::int32_t id = 0;
  std::u16string name;
  std::int32_t group = 0;
  std::int32_t kind = 0;  // LayFieldKind
};
// A tree item: a group (data 0) or a variable (data its id); children sorted by text.
struct FieldTreeNode {
  std::u16string text;
  bool isGroup = false;
  std::int32_t id = 0;
  std::vector<FieldTreeNode> children;
};
struct FieldTreePlan {
  std::vector<FieldTreeNode> roots;
  std::int32_t groupsPlaced = 0;
  std::vector<std::size_t> selected;  // child indices from the root level down; empty for none
};

// A language library the program can show its texts from.
struct LanguageLibrary {
  std::u16string name;      // the language's name from the library's version record
  std::u16string path;
  std::int32_t fileIndex = 0;  // position among the files found
  std::uint16_t language = 0;  // its Windows language id; 0 when unknown
};
struct LanguageLibraryList {
  std::vector<LanguageLibrary> libraries;  // in list order
  std::vector<std::u16string> files;       // every file found, by fileIndex; unlisted ones empty
  std::int32_t selected = -1;              // index into libraries
};

class CUtilsDlgItems {
 public:
  // A Vy device's program version, major × 100 + minor: "9.40", "9,4" and "94" give 940,
  // "12.34" 1234; never below 660 (a text without digits gives 660). text receives the
  // result as "%d.%02d" when given.
  static std::int32_t ParseProgramVersion(const std::u16string& text, std::u16string* normalised = nullptr);
  // The name of a device mode ("Vy-Auszeichnermodus"); "not defined" for an unknown type.
  static std::u16string GetDeviceModeName(DeviceType type);
  // "%s.%s" of the first words of the application text (high nibble) and the function text
  // (low nibble) of a Ry registration code: 0x12 gives "VRD1.11P". An unknown part gives an
  // empty word.
  static std::u16string GetRegistrationText(std::int32_t code);
  // "GOF_TYPE_TEXT" and so on for a LayFieldKind; empty for an unknown kind.
  static std::u16string GetFieldTypeName(std::int32_t kind);

  // The entries of the lists below, in the order they are shown.
  static std::vector<DlgItemEntry> DotsPerMeterEntries();
  static std::vector<DlgItemEntry> LabelNumberEntries(DeviceType deviceType);
  static std::vector<DlgItemEntry> ApplicationEntries();
  static std::vector<DlgItemEntry> RegistrationFunctionEntries();
  // application × 16 + function.
  static std::int32_t MakeRegistrationCode(std::int64_t application, std::int64_t function);

  // The variable tree: top groups, then groups under placed parents (groups whose parent is
  // never placed are left out), then the variables below 900 (of fieldKind unless 0) under
  // their groups; the empty groups 1..placed are dropped. The selection is selectedVariable,
  // else group 1.
  static FieldTreePlan PlanFieldTree(std::vector<FieldTreeGroup> groups, const std::vector<FieldTreeVariable>& variables,
                                     std::int32_t selectedVariable, std::int32_t fieldKind);
  static FieldTreePlan PlanFieldTree(const std::vector<CVarFieldGroup*>& groups,
                                     const std::vector<CLayoutFieldVar*>& variables, std::int32_t selectedVariable,
                                     std::int32_t fieldKind);

  // The files "qel_*.dll" in folder (path order) whose version equals programVersion; the one
  // named currentDll is selected, else the one of userLanguage, else the first.
  static LanguageLibraryList ListLanguageLibraries(const std::u16string& folder, const std::u16string& programVersion,
                                                   std::uint16_t userLanguage, const std::u16string& currentDll);
  // The Windows language id of the user's locale (LC_ALL, LC_MESSAGES, LANG); 0 when unknown.
  static std::uint16_t UserDefaultLanguage();
  // The same of a locale name ("de_AT", "en_GB.UTF-8", "fr"); 0 when unknown.
  static std::uint16_t LanguageOfLocale(std::string_view locale);
  // Which entry a language list selects: the one of path current (when not empty), else
  // the one of the user's language, else the first; -1 for an empty list.
  static std::int32_t SelectLanguageEntry(const std::vector<LanguageLibrary>& libraries, const std::u16string& current,
                                          std::uint16_t userLanguage);

  // The fillers of dialog controls; they live with the windows (foundation/ui) and work on
  // wxChoice, wxComboBox and wxListBox alike. Item data are numbers (ItemNumber reads them).
  static bool FillDotsPerMeterCombo(wxItemContainer* combo, std::int32_t dotsPerMetre);
  static bool FillLabelNumberCombo(wxItemContainer* combo, DeviceType deviceType, std::int32_t number);
  static bool FillFontPageCombo(wxItemContainer* combo, std::int32_t page, DeviceType deviceType);
  static void FillApplicationCombo(wxItemContainer* combo, std::int32_t code);
  static void FillRegistrationFunctionCombo(wxItemContainer* combo, std::int32_t code);
  static std::int32_t GetRegistrationCode(const wxItemContainer* applicationCombo, const wxItemContainer* functionCombo);
  // The trees want wxTR_HIDE_ROOT: the plan's top level goes under a hidden root.
  static bool FillFieldSelectionTree(wxTreeCtrl* tree, const std::vector<CLayoutFieldVar*>& variables,
                                     const std::vector<CVarFieldGroup*>& groups, std::int32_t selectedVariable,
                                     std::int32_t fieldKind);
  static bool FillLabelFieldTree(wxTreeCtrl* tree, const CLabel* label, std::int32_t selectedVariable,
                                 std::int32_t fieldKind);
  // The languages by name, each with its list position as item data, and the entry of
  // SelectLanguageEntry for the user's locale selected; that entry, -1 for none.
  static std::int32_t FillLanguageList(wxItemContainer* listBox, const std::vector<LanguageLibrary>& libraries,
                                       const std::u16string& current);
  // The number of entry index (-1 for none selected gives -1), and of a tree item (0 for a group).
  static std::int64_t ItemNumber(const wxItemContainer* combo, int index);
  static std::int64_t SelectedNumber(const wxItemContainer* combo);
  static std::int64_t TreeItemNumber(const wxTreeCtrl* tree, const wxTreeItemId& item);
};

}  // namespace qel
