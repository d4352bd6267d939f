#pragma once
// Rebuilding the machine-wide list of device fonts (kDeviceFontsKey) as a whole. The list is
// replaced in one write of the machine hive, so that its readers (qel's store-software
// preferences, the store software) see the old list or the new one and never a part, and
// only once a project was read whole: a project that cannot be read, or that holds no
// combination, leaves the old list as it was. Entries that the list's readers would misread
// are left out.
#include <string>
#include <string_view>
#include <vector>

// One value of the list.
struct DeviceFontEntry {
  std::u16string name;  // DeviceFontName
  std::u16string face;  // the TrueType face the device font was made from (WNDFNT_NAME)
};

// What became of reading a project for the list.
enum class ProjectFontsRead {
  kRead,           // read whole: the list is rebuilt from it
  kNoFile,         // the path names no existing regular file
  kUnreadable,     // not well-formed, or a failure while walking it
  kNoCombination,  // read, but without a single combination ("VERBUND")
};

// False for an empty name, and for a name or face holding a character that would break a
// line or an entry for a reader of the list: a control character (line feed, carriage
// return, tab, ...), DEL, a line or paragraph separator, or half of a surrogate pair.
bool IsListableDeviceFont(const DeviceFontEntry& entry);

// Replaces the list by the entries in one write; no entries remove the key. Each entry that
// IsListableDeviceFont refuses is left out and shown. A later entry of a name already given
// (names compare ignoring case) gives its face to the earlier one. False when the machine
// hive could not be written: shown, and the old list stays.
bool ReplaceDeviceFontList(const std::vector<DeviceFontEntry>& entries);

// Tells the user that the list was not rebuilt from the project and stays as it was.
void ShowDeviceFontListKept(std::u16string_view projectPath, ProjectFontsRead why);
