/*
 * Reads a project file's device fonts by checking that the file exists, loading its combinations
 * and giving the first one the list of installed fonts to work with; every early return has its
 * own status and leaves fonts untouched.
 */
#include "project/ProjectFontReader.h"

#include "devres/fonts/UtilsTtf.h"
#include "foundation/TextConv.h"
#include "platform/FileOps.h"
#include "project/Combination.h"
#include "project/file/XmlSolution.h"

ProjectFontsRead CProjectFontReader::ReadDeviceFonts(const std::u16string& projectPath,
                                                     std::vector<DeviceFontEntry>& fonts) {
  plat::FileStatus st;
  if (!plat::GetFileStatus(qel::Utf16ToUtf8(projectPath), st) || st.kind != plat::FileKind::File)
    return ProjectFontsRead::kNoFile;
  CombinationList list;
  if (!CXmlSolution().Load(projectPath, &list)) return ProjectFontsRead::kUnreadable;
  if (list.empty()) return ProjectFontsRead::kNoCombination;
  CUtilsTtf installed;
  installed.EnumInstalledFonts();
  fonts = list.front()->DeviceFontEntries(installed);
  return ProjectFontsRead::kRead;
}
