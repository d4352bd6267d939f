#pragma once
// CVarListStorage: reads and writes var-list files, the initial texts of text variables by
// their VariableId, one profile section per language and one of the user's own. No state: a
// caller makes one on the stack, calls Load or Save and drops it.
#include <cstdint>
#include <string>
#include <vector>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/ProgressControl.h"

// The sections of a var-list file, in the order of the language choice.
enum VarLanguage : std::int32_t {
  kVarLangGerman = 0,
  kVarLangEnglish = 1,
  kVarLangFrench = 2,
  kVarLangItalian = 3,
  kVarLangSpanish = 4,
  kVarLangCyrillic = 5,
  kVarLangUser = 6,
};
inline constexpr int kVarLanguageCount = 7;

// The section name of a language; empty outside 0 to 6.
std::u16string VarLanguageSection(std::int32_t language);

using qel::CRangeProgressControl;

class CVarListStorage {
 public:
  virtual ~CVarListStorage() = default;

  // Sets the default value and text of each variable of `vars` that has a non-empty value
  // in `section` (named ignoring case); with `mark`, a variable that took it as text gets
  // its data-in-field flag 1. False without a list, for a missing, unreadable or empty file,
  // or when the section names do not fit the 2048-character list; true when no section matched.
  virtual bool Load(const std::u16string& path, std::vector<CLayoutFieldVar*>* vars,
                    CRangeProgressControl* progress, const std::u16string& section, bool mark,
                    int unused1 = 0, int unused2 = 0);
  // Replaces the file by one "User defined" section with the default text of every variable
  // that has one. False without a list or when the file cannot be written; the old file then
  // stays as it was.
  virtual bool Save(const std::u16string& path, const std::vector<CLayoutFieldVar*>* vars,
                    CRangeProgressControl* progress);
};
