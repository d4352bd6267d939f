#pragma once
// File, process and temporary-folder helpers that every part of qel uses. Paths are UTF-16;
// a trailing separator is a slash or a backslash. No operation throws: failures give false
// or 0 and are shown to the user where the operation says so.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace qel {

class CUtilsSystemOps {
 public:
  // Operation codes of ShellOperation.
  enum : int { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };

  virtual ~CUtilsSystemOps() = default;

  static bool IsDirectory(const std::u16string& path);
  // Entries of the folder that match the mask's last part ("." and ".." included when it
  // matches them, as "*" does).
  static int CountFiles(const std::u16string& mask);
  // "Error" box with "<text>: <system message for errno>".
  static void ShowLastError(const std::u16string& text);

  // Starts program with parameters split by the Windows command-line rules, without a shell.
  // wait: block until it ends. changeFolder: the program runs in its own folder.
  static bool StartProgram(const std::u16string& program, const std::u16string& parameters,
                           bool wait, bool changeFolder);
  // A process whose executable's base name equals exeName, ignoring case, is running.
  static bool IsProcessRunning(const std::u16string& exeName);

  static std::u16string RemoveTrailingSlash(const std::u16string& path);
  static std::u16string AddTrailingSlash(const std::u16string& path, bool forward);

  // Reads the first count bytes (0: the whole file) into *buffer, which must be empty; the
  // buffer holds count bytes, zero behind what was read. Returns the bytes read.
  static int ReadFileData(const std::u16string& path, std::vector<uint8_t>* buffer, uint32_t count,
                          bool report);
  // Replaces the file whole with count bytes (written beside it, then renamed over it).
  static bool WriteFileData(const std::u16string& path, const uint8_t* bytes, uint32_t count);
  // The same for a file of a working folder, which is rebuilt from its project: not flushed
  // to disk.
  static bool WriteWorkFileData(const std::u16string& path, const uint8_t* bytes, uint32_t count);

  // Creates the next free working folder "<temp>/qel[pre][suffix]NNN" and marks it as this
  // run's. path gets it without a trailing separator.
  static bool CreateTempFolder(std::u16string& path, const std::u16string& suffix = u"");
  // Deletes the working folders without suffix of this mode, except those another running
  // instance still uses.
  static void DeleteTempFolders();
  // At a program's start: deletes the working folders without suffix, of either mode, that a
  // run which ended without cleaning up (killed, crashed) left behind: only folders of this
  // user whose mark no live process holds, never this process's own. Says nothing.
  static void DeleteStaleTempFolders();

  static bool ShellOperation(int operation, const std::u16string& from, const std::u16string& to,
                             bool allowFolderDelete);
  // Copies the whole content of the open file into a new file at path; an empty file is not copied.
  static bool SaveFileCopy(std::istream* file, const std::u16string& path);

  // The user's temporary folder with its trailing separator; empty when there is none.
  static std::u16string GetTempPath();
  // "qel", "pre" in preview mode, then the suffix.
  static std::u16string TempFolderPrefix(const std::u16string& suffix);
};

// A part of a file name built from a name the user typed or a file brought in: separators,
// "..", control characters and the characters Windows refuses in names are left out, so the
// name never leaves its folder and a package stays readable on the devices' side too.
std::u16string CleanFileNamePart(const std::u16string& name);

}  // namespace qel
