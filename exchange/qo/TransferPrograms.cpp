#include "exchange/qo/TransferPrograms.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "exchange/qo/BatchRunner.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Process.h"

namespace qel {

namespace {

CTransferLogView* g_logView = nullptr;

// A log longer than this is shown by its head; the rest is in the file.
constexpr std::size_t kShownLogBytes = 4000;

std::string Native(const std::u16string& path) { return plat::ToPosixPath(Utf16ToUtf8(path)); }

std::u16string Lines(const std::vector<std::string>& lines) {
  std::u16string out;
  for (const std::string& l : lines) out += Utf8ToUtf16(l) + u"\n";
  return out;
}

}  // namespace

std::u16string FormatQelString(std::uint32_t id, std::initializer_list<std::u16string_view> inserts) {
  std::u16string text = LoadQelString(id);
  int n = 1;
  for (std::u16string_view insert : inserts) {
    const std::u16string mark = u"%" + Utf8ToUtf16(std::to_string(n++)) + u"!s!";
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::u16string::npos; at += insert.size())
      text.replace(at, mark.size(), insert);
  }
  return text;
}

void SetTransferLogView(CTransferLogView* view) { g_logView = view; }

void ShowTransferLog(const std::u16string& path) {
  if (g_logView) {
    g_logView->ShowLog(path);
    return;
  }
  std::string text;
  plat::ReadWholeFile(Native(path), text);
  if (text.size() > kShownLogBytes) text.resize(kShownLogBytes);
  QelAppMessageBox(FormatQelString(26105, {path, Cp1252ToUtf16(text)}), MB_OK | MB_ICONWARNING);
}

int RunTransferBatch(const std::u16string& batch, const std::u16string& folder) {
  const std::string dir = Native(CUtilsSystemOps::RemoveTrailingSlash(folder));
  if (::chdir(dir.c_str()) != 0) {
    CUtilsSystemOps::ShowLastError(folder);
    return 0;
  }
  // A quoted path may carry more words; the batch is the first.
  std::u16string path = batch;
  if (!batch.empty() && batch[0] == u'"') {
    const std::vector<std::string> words = plat::SplitCommandLine(Utf16ToUtf8(batch));
    path = words.empty() ? u"" : Utf8ToUtf16(words[0]);
  }
  const std::string file = Native(path);
  const std::string batchFile = !file.empty() && file[0] == '/' ? file : plat::PathJoin(dir, file);
  const std::string errorLog = plat::PathJoin(dir, "dwu_err.log");

  std::string text;
  if (path.empty() || !plat::ReadWholeFile(batchFile, text)) {
    QelAppMessageBox(FormatQelString(26103, {path}), MB_OK | MB_ICONERROR);
    return 0;
  }
  BatchPlan plan = ParseBatch(text);
  if (!plan.refused.empty()) {
    QelAppMessageBox(FormatQelString(26101, {path, Lines(plan.refused)}), MB_OK | MB_ICONERROR);
    return 0;
  }
  ResolveBatchPrograms(plan, dir);
  if (const std::vector<std::string> others = plan.OtherPrograms(); !others.empty()) {
    const int answer = QelAppMessageBox(FormatQelString(26102, {path, Lines(others)}),
                                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDYES) return 0;
  }
  const BatchRunResult run = RunBatchPlan(plan, dir);
  if (!run.ran) QelAppMessageBox(FormatQelString(26104, {Lines(run.notStarted)}), MB_OK | MB_ICONERROR);
  if (plat::FileExists(errorLog)) {
    ShowTransferLog(Utf8ToUtf16(errorLog));
    return 0;
  }
  return run.ran ? 1 : 0;
}

void DeleteQoTexts(const std::u16string& folder) {
  const std::string dir = Native(CUtilsSystemOps::RemoveTrailingSlash(folder));
  for (const char* name : {"etst.txt", "fost.txt", "lost.txt"}) ::unlink(plat::PathJoin(dir, name).c_str());
}

int RunUploadBatch(const std::u16string& batch, const std::u16string& folder) {
  DeleteQoTexts(folder);
  return RunTransferBatch(batch, folder);
}

int RunKyt(bool import, std::int32_t systemNumber, const std::u16string& folder) {
  const std::string dir = Native(CUtilsSystemOps::RemoveTrailingSlash(folder));
  if (import) DeleteQoTexts(Utf8ToUtf16(plat::PathJoin(dir, "out")));
  if (::chdir(dir.c_str()) != 0) {
    CUtilsSystemOps::ShowLastError(folder);
    return 0;
  }
  const std::string errorLog = plat::PathJoin(dir, "kyterr.log");
  ::unlink(errorLog.c_str());
  std::string program = plat::PathJoin(dir, "kyt.exe");
  if (!plat::FileExists(program)) program = plat::PathJoin(dir, "kyt");
  const std::string parameter = (import ? "/task2:" : "/task1:") + std::to_string(systemNumber);
  const pid_t pid = plat::StartProcess(program, {parameter});
  if (pid < 0) {
    CUtilsSystemOps::ShowLastError(Utf8ToUtf16(program));
    return 0;
  }
  plat::WaitProcess(pid);
  if (plat::FileExists(errorLog)) {
    ShowTransferLog(Utf8ToUtf16(errorLog));
    return 0;
  }
  return 1;
}

}  // namespace qel
