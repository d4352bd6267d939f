#include "project/SolutionImportSteps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/Message.h"
#include "foundation/ProgressControl.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "project/Solution.h"

namespace qel_import {

std::u16string Num(int64_t n) { return qel::Utf8ToUtf16(std::to_string(n)); }

std::u16string TwoDigits(int n) {
  std::u16string s = Num(n);
  return s.size() < 2 ? u"0" + s : s;
}

// The whole file; an unreadable one is reported.
bool ReadDeviceFile(const std::u16string& path, std::string& bytes) {
  if (plat::ReadWholeFile(qel::Utf16ToUtf8(path), bytes)) return true;
  qel::QelAppMessageBox(u"'" + path + u"': " + qel::Utf8ToUtf16(std::strerror(errno)), qel::MB_OK | qel::MB_ICONERROR);
  return false;
}

// The files of the folder whose names start with prefix ("" for all), sorted; with an
// extension given, only files of that extension (ignoring case).
std::vector<std::u16string> FolderFiles(const std::u16string& folder, const std::string& prefix, const std::string& ext) {
  std::vector<std::u16string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(qel::Utf16ToUtf8(folder), ec)) {
    const std::string name = entry.path().filename().string();
    // Names are matched ignoring case, as the folder scan does.
    if (!entry.is_regular_file(ec) || name.size() < prefix.size() ||
        !qel::EqualsNoCase(qel::Utf8ToUtf16(name.substr(0, prefix.size())), qel::Utf8ToUtf16(prefix)))
      continue;
    if (!ext.empty() && !qel::EqualsNoCase(qel::Utf8ToUtf16(entry.path().extension().string()), qel::Utf8ToUtf16(ext)))
      continue;
    files.push_back(qel::Utf8ToUtf16(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Starts the window's bar for count files.
void StartProgress(CImportWindow* window, size_t count) {
  qel::CRangeProgressControl* progress = window ? window->GetProgress() : nullptr;
  if (!progress) return;
  progress->SetRange(0, static_cast<int>(10 * count));
  progress->SetStep(10);
  progress->SetPos(0);
}

void StepProgress(CImportWindow* window, const std::u16string& name) {
  if (!window) return;
  if (qel::CRangeProgressControl* progress = window->GetProgress()) progress->StepIt();
  window->SetItemName(name);
}

void EndProgress(CImportWindow* window) {
  if (qel::CRangeProgressControl* progress = window ? window->GetProgress() : nullptr) progress->SetPos(0);
}

}  // namespace qel_import
