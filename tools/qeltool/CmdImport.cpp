// qeltool import PROJECT.qel FOLDER|FILE...: adds resource files to the project's current
// combination as the import dialog does, without asking: a number the project holds already
// is left out. A folder brings its device logos ("icn" and five digits), device fonts ("fnt"
// and five digits) and label files ("*.lay"); a file is taken by its name: a label file, a
// device logo or font file, or an older code file ("*.xml"). A label file that does not read
// (an empty one too) fails the run before anything is added. Prints the import report and
// writes the project back; a project that cannot be written stays as it was.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "devres/fonts/TzaFontMark.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "label/Label.h"
#include "label/LabelArchive.h"
#include "project/Combination.h"
#include "project/Solution.h"
#include "project/SolutionImportSteps.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolProject.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {

// The answer a run without user gives: "Nein", and never again asked.
class NoReplaceHost : public CSolutionHost {
 public:
  int AskReplace(const std::u16string&) override { return kReplaceNo | kReplaceDontAskAgain; }
  bool ShowModeHint(const std::u16string&) override { return true; }
};

enum class FileKind { kNone, kLabel, kLogo, kFont, kCodes };

FileKind KindOf(const std::string& path) {
  const std::string name = plat::PathBaseName(path);
  auto endsWith = [&name](const char* ext) {
    const std::string e(ext);
    if (name.size() < e.size()) return false;
    std::string tail = name.substr(name.size() - e.size());
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == e;
  };
  if (endsWith(".lay")) return FileKind::kLabel;
  if (endsWith(".xml")) return FileKind::kCodes;
  // Device file names in any letter case, as the folder scan takes them.
  std::string head = name.substr(0, 3);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() == 8 && head == "icn") return FileKind::kLogo;
  if (name.size() == 8 && head == "fnt") return FileKind::kFont;
  // A Tza font file is known by its mark, whatever its name.
  std::string bytes;
  if (plat::ReadWholeFile(path, bytes) &&
      IsTzaFontFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
    return FileKind::kFont;
  return FileKind::kNone;
}

// Added (or replaced) items of one argument.
int ImportOne(CSolution& solution, const std::string& arg, int count, std::u16string& report) {
  const std::u16string path = qel::Utf8ToUtf16(arg);
  if (plat::DirectoryExists(arg))
    return solution.AddLogosFromFolder(path, false, &report) + solution.AddFontsFromFolder(path, false, &report) +
           solution.AddLabelsFromFolder(path, &report, nullptr);
  std::u16string text;
  solution.CheckDeviceFileName(path, count, text);
  solution.ResetImportCounters();
  switch (KindOf(arg)) {
    case FileKind::kLabel: return solution.AddLabel(path, text, nullptr, &report) ? 1 : 0;
    case FileKind::kLogo: return solution.ImportLogoFile(path, text, &report, nullptr) ? 1 : 0;
    case FileKind::kFont: return solution.ImportFontFile(path, text, &report) ? 1 : 0;
    case FileKind::kCodes: return solution.ImportOldCodeFile(path, &report, nullptr);
    case FileKind::kNone: break;
  }
  return 0;
}

// The label files the arguments bring: those named and the "*.lay" files of the folders.
std::vector<std::u16string> LabelFiles(int argc, char** argv) {
  std::vector<std::u16string> files;
  for (int i = 1; i < argc; ++i) {
    const std::u16string path = qel::Utf8ToUtf16(argv[i]);
    if (plat::DirectoryExists(argv[i])) {
      for (std::u16string& f : qel_import::FolderFiles(path, "", ".lay")) files.push_back(std::move(f));
    } else if (KindOf(argv[i]) == FileKind::kLabel) {
      files.push_back(path);
    }
  }
  return files;
}

// The reason the first label file that does not read gives; empty when all read. An empty
// file is no label either.
std::string UnreadableLabel(CCombination& c, const std::vector<std::u16string>& files) {
  for (const std::u16string& file : files) {
    CollectMessages messages;
    qel::CLabel label(c.GetDeviceType(), &c);
    if (!qel::ImportLabelFile(label, file))
      return qel::Utf16ToUtf8(file) + ": not a label file that can be read" +
             (messages.FirstLine().empty() ? "" : ": " + messages.FirstLine());
  }
  return {};
}

}  // namespace

int RunImport(int argc, char** argv) {
  if (argc < 2) return Usage("import PROJECT.qel FOLDER|FILE...");
  CollectMessages messages;
  const std::string project = argv[0];
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (plat::DirectoryExists(arg)) continue;
    if (!plat::FileExists(arg)) return Fail(arg + ": no such file or folder");
    if (KindOf(arg) == FileKind::kNone)
      return Fail(arg + ": neither a label file, a device logo or font file nor a code file");
  }
  NoReplaceHost host;
  // What the import leaves alone stays in the stored text until the save.
  ToolSolution solution(true);
  solution.SetHost(&host);
  if (!solution.Load(qel::Utf8ToUtf16(project)))
    return Fail(project + ": the project does not read" + (messages.FirstLine().empty() ? "" : ": " + messages.FirstLine()));
  // A label file that does not read fails the import before anything is added.
  if (std::string why = UnreadableLabel(*solution.GetCombination(), LabelFiles(argc, argv)); !why.empty()) return Fail(why);
  std::u16string report;
  int added = 0;
  for (int i = 1; i < argc; ++i) added += ImportOne(solution, argv[i], i, report);
  std::fputs(qel::Utf16ToUtf8(report).c_str(), stdout);
  std::printf("%d added\n", added);
  if (!solution.Save(qel::Utf8ToUtf16(project))) return Fail(project + ": cannot write the project");
  return FinishDamaged(solution.GetDamagedFiles(), kExitOk);
}

}  // namespace qeltool
