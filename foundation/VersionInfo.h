#pragma once
// The version record of a program or library: file and product version as "%u,%u,%u,%u",
// the language and its name, and on request one value of the string table.
//
// Our binaries carry the record as text in the ELF section ".qelversion":
//   QELVERSION 1
//   FILEVERSION a,b,c,d            four 16-bit parts, most significant first
//   PRODUCTVERSION a,b,c,d
//   TRANSLATION llll cccc          language id and code page in hex
//   STRING <block>\<key>=<value>   as often as needed; block e.g. "040704b0"
// one entry per line. A file without such a record has no version.
#include <cstdint>
#include <string>

namespace qel {

// Stands in for a module handle: any address inside the program or library.
using ModuleAddress = const void*;

class CVersionInfo {
 public:
  // The record of the running program.
  CVersionInfo();
  CVersionInfo(const std::u16string& path, const std::u16string& block, const std::u16string& key);
  virtual ~CVersionInfo() = default;

  // Reads the record of the file that holds module; nothing for no module.
  virtual void LoadFromModule(ModuleAddress module, const std::u16string& block, const std::u16string& key);
  // Empties every member, then fills what the file's record holds; stringValue from
  // "\StringFileInfo\<block>\<key>" when block or key is given.
  virtual void LoadFromFile(const std::u16string& path, const std::u16string& block, const std::u16string& key);

  std::u16string stringValue;
  std::u16string fileVersion;
  std::u16string productVersion;
  std::uint16_t language = 0;
  std::u16string languageName;
};

}  // namespace qel
