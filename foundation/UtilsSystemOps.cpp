#include "foundation/UtilsSystemOps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/AppMode.h"
#include "foundation/Message.h"
#include "foundation/ProcessList.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "platform/FileOps.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"

namespace qel {

namespace {

constexpr int kTempFolderCount = 1000;

std::string Native(const std::u16string& path) { return Utf16ToUtf8(path); }

bool IsSlash(char16_t c) { return c == u'/' || c == u'\\'; }

char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

bool EqualsNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::u16string SystemMessage(int err) { return Utf8ToUtf16(std::strerror(err)); }

// Our counterpart of the class library's standard report of a file error.
void ReportFileError(const std::u16string& path, int err) {
  QelAppMessageBox(path + u": " + SystemMessage(err), MB_OK | MB_ICONWARNING);
}

std::u16string TempFolderName(const std::u16string& base, const std::u16string& prefix, int n) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", n);
  return base + prefix + Utf8ToUtf16(number);
}

bool IsRealFolder(const std::string& path) {
  plat::FileStatus st;
  return plat::GetFileStatus(path, st) && st.kind == plat::FileKind::Directory;
}

bool RunShellOperation(int operation, const std::string& from, const std::string& to) {
  if (operation != CUtilsSystemOps::FO_DELETE && to.empty()) {
    errno = EINVAL;
    return false;
  }
  switch (operation) {
    case CUtilsSystemOps::FO_MOVE: return plat::MovePath(from, to);
    case CUtilsSystemOps::FO_COPY: return plat::CopyPath(from, to);
    case CUtilsSystemOps::FO_DELETE:
      if (plat::IsOwnFolder(from)) return plat::DeleteOwnedFolder(from) == plat::OwnedDeleteResult::Deleted;
      return plat::DeletePath(from);
    case CUtilsSystemOps::FO_RENAME: {
      // A bare new name stays in the source's folder.
      std::string target = to.find('/') == std::string::npos && to.find('\\') == std::string::npos
                               ? plat::PathJoin(plat::PathDirName(from), to)
                               : to;
      return plat::RenamePath(from, target);
    }
    default: errno = EINVAL; return false;
  }
}

}  // namespace

bool CUtilsSystemOps::IsDirectory(const std::u16string& path) {
  return plat::DirectoryExists(Native(path));
}

int CUtilsSystemOps::CountFiles(const std::u16string& mask) {
  std::string m = Native(mask);
  std::string dir = plat::PathDirName(m);
  std::string pattern = plat::PathBaseName(m);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  int count = 0;
  while (dirent* e = ::readdir(d))
    if (plat::MatchesMask(e->d_name, pattern)) ++count;
  ::closedir(d);
  return count;
}

void CUtilsSystemOps::ShowLastError(const std::u16string& text) {
  int err = errno;
  QelMessageBox(text + u": " + SystemMessage(err), u"Error", MB_OK | MB_ICONINFORMATION);
}

bool CUtilsSystemOps::StartProgram(const std::u16string& program, const std::u16string& parameters,
                                   bool wait, bool changeFolder) {
  std::string prog = Native(program);
  // The program runs in its own folder; the designer's working folder stays as it is.
  const std::string folder = changeFolder ? plat::PathDirName(prog) : std::string();
  // The child enters its folder before it starts: a relative path must not be read from there.
  if (!folder.empty() && prog.front() != '/') prog = std::filesystem::absolute(prog).string();
  pid_t pid = plat::StartProcess(prog, plat::SplitCommandLine(Native(parameters)), folder);
  if (pid < 0) {
    ShowLastError(program);
    return false;
  }
  if (wait)
    plat::WaitProcess(pid);
  else
    plat::DetachProcess(pid);
  return true;
}

bool CUtilsSystemOps::IsProcessRunning(const std::u16string& exeName) {
  CTaskManager tasks;
  tasks.Populate();
  for (int i = 0; i < tasks.GetProcessCount(); ++i)
    if (EqualsNoCase(tasks.GetProcess(i)->GetBaseName(), exeName)) return true;
  return false;
}

std::u16string CUtilsSystemOps::RemoveTrailingSlash(const std::u16string& path) {
  if (!path.empty() && IsSlash(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

std::u16string CUtilsSystemOps::AddTrailingSlash(const std::u16string& path, bool forward) {
  if (path.empty() || IsSlash(path.back())) return path;
  return path + (forward ? u'/' : u'\\');
}

int CUtilsSystemOps::ReadFileData(const std::u16string& path, std::vector<uint8_t>* buffer,
                                  uint32_t count, bool report) {
  if (!buffer || !buffer->empty()) return 0;
  std::string p = Native(path);
  uint32_t want = count;
  std::string data;
  bool ok = true;
  if (want == 0) {
    struct stat st {};
    ok = ::stat(p.c_str(), &st) == 0;
    want = static_cast<uint32_t>(st.st_size);  // low 32 bits, as the length is taken
  }
  ok = ok && plat::ReadFileHead(p, want, data);
  if (!ok) {
    if (report) ReportFileError(path, errno);
    return 0;
  }
  buffer->assign(want, 0);
  if (!data.empty()) std::memcpy(buffer->data(), data.data(), data.size());
  return static_cast<int>(data.size());
}

namespace {
bool WriteData(const std::u16string& path, const uint8_t* bytes, uint32_t count, bool sync) {
  if (!bytes && count) {
    ReportFileError(path, EINVAL);
    return false;
  }
  std::string_view data(reinterpret_cast<const char*>(bytes), bytes ? count : 0);
  if (sync ? plat::WriteFileAtomic(Native(path), data) : plat::WriteRebuildableFile(Native(path), data)) return true;
  ReportFileError(path, errno);
  return false;
}
}  // namespace

bool CUtilsSystemOps::WriteFileData(const std::u16string& path, const uint8_t* bytes, uint32_t count) {
  return WriteData(path, bytes, count, true);
}

bool CUtilsSystemOps::WriteWorkFileData(const std::u16string& path, const uint8_t* bytes, uint32_t count) {
  return WriteData(path, bytes, count, false);
}

std::u16string CUtilsSystemOps::GetTempPath() {
  std::string refused;
  std::string dir = plat::UserTempFolder(&refused);
  if (dir.empty()) {
    ShowLastError(Utf8ToUtf16(refused));
    return u"";
  }
  return AddTrailingSlash(Utf8ToUtf16(dir), true);
}

std::u16string CUtilsSystemOps::TempFolderPrefix(const std::u16string& suffix) {
  return std::u16string(u"qel") + (IsPreviewRun() ? u"pre" : u"") + suffix;
}

bool CUtilsSystemOps::CreateTempFolder(std::u16string& path, const std::u16string& suffix) {
  const std::u16string prefix = TempFolderPrefix(suffix);
  const std::u16string base = GetTempPath();
  if (base.empty()) return false;
  for (int n = 0; n < kTempFolderCount; ++n) {
    std::u16string name = TempFolderName(base, prefix, n);
    std::string native = Native(name);
    plat::FileStatus st;
    if (plat::GetFileStatus(native, st)) continue;
    if (plat::CreateOwnedFolder(native)) {
      path = name;
      return true;
    }
    if (errno == EEXIST) continue;  // another instance took this name meanwhile
    ShowLastError(name);
    std::u16string message = u"Can't create temporary folder (%s)! Please restart QEL!";
    message.replace(message.find(u"%s"), 2, name);
    QelAppMessageBox(message);
    return false;
  }
  return false;
}

void CUtilsSystemOps::DeleteTempFolders() {
  const std::u16string prefix = TempFolderPrefix(u"");
  const std::u16string base = GetTempPath();
  if (base.empty()) return;
  for (int n = 0; n < kTempFolderCount; ++n) {
    std::string name = Native(TempFolderName(base, prefix, n));
    if (!IsRealFolder(name)) continue;
    // A folder that another running instance still works in stays.
    if (plat::DeleteOwnedFolder(name) == plat::OwnedDeleteResult::Failed)
      ShowLastError(u"CUtilsSystemOps::ShellOperation()");
  }
}

void CUtilsSystemOps::DeleteStaleTempFolders() {
  const std::string base = plat::UserTempFolder();
  if (base.empty()) return;
  const std::u16string folder = AddTrailingSlash(Utf8ToUtf16(base), true);
  for (const std::u16string prefix : {u"qel", u"qelpre"}) {
    for (int n = 0; n < kTempFolderCount; ++n) {
      const std::string name = Native(TempFolderName(folder, prefix, n));
      struct stat st {};
      if (::lstat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
      if (plat::IsOwnFolder(name)) continue;
      plat::DeleteOwnedFolder(name);  // kept when a live process holds its mark
    }
  }
}

bool CUtilsSystemOps::ShellOperation(int operation, const std::u16string& from, const std::u16string& to,
                                     bool allowFolderDelete) {
  std::string source = Native(RemoveTrailingSlash(from));
  std::string target = Native(RemoveTrailingSlash(to));
  plat::FileStatus st;
  if (source.empty() || !plat::GetFileStatus(source, st)) return false;
  if (operation == FO_DELETE && st.kind == plat::FileKind::Directory && !allowFolderDelete) return false;
  if (RunShellOperation(operation, source, target)) return true;
  ShowLastError(u"CUtilsSystemOps::ShellOperation()");
  return false;
}

bool CUtilsSystemOps::SaveFileCopy(std::istream* file, const std::u16string& path) {
  if (!file || path.empty()) return false;
  file->clear();
  file->seekg(0, std::ios::end);
  std::streamoff length = file->tellg();
  file->seekg(0, std::ios::beg);
  if (!*file || length < 0) {
    ReportFileError(path, EIO);
    return false;
  }
  if (length == 0) return false;
  std::vector<uint8_t> data(static_cast<size_t>(length));
  file->read(reinterpret_cast<char*>(data.data()), length);
  if (file->gcount() != length) return false;
  return WriteFileData(path, data.data(), static_cast<uint32_t>(data.size()));
}

std::u16string CleanFileNamePart(const std::u16string& name) {
  std::u16string out;
  for (char16_t c : name) {
    if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
        c == u'>' || c == u'|')
      continue;
    out += c;
  }
  for (std::size_t at; (at = out.find(u"..")) != std::u16string::npos;) out.erase(at, 2);
  return out;
}

}  // namespace qel
