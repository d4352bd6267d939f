#pragma once
// The text form of a hive file, readable and editable by hand:
//
//   QELSTUDIO REGISTRY HIVE 1
//   ; comment lines start with ';'
//   [SOFTWARE\HALVORN\Qelstudio\Settings]
//   "LastFolder" = sz:"/home/anna/labels"
//   "Flags" = dword:0000002a
//
// The first line names the format. Every key has a line "[path]" (the root key "[]", written
// only when it holds values), followed by one line per value: the quoted name, '=', the type
// and the data. Types: sz, expand_sz, link (quoted text), multi_sz (quoted texts separated by
// commas), dword and dword_be (the number, up to 8 hexadecimal digits), binary (two
// hexadecimal digits per byte), and hex(<type number>) for any other type or for a payload
// that the typed form cannot hold (a DWORD that is not 4 bytes long, say).
// Quoted texts are UTF-8 with the escapes \\ \" \n \r \t \0 and \xHH for every other control
// byte, DEL and every byte that is not valid UTF-8; in key paths '%', '[', ']' and such bytes
// are written %HH. Lines end in LF; CR LF is read as well.
#include <string>
#include <string_view>

#include "platform/RegistryHive.h"

namespace plat {

inline constexpr std::string_view kHiveHeader = "QELSTUDIO REGISTRY HIVE 1";

// Serialises the whole hive; title goes into the comment under the header.
std::string FormatHive(const RegHive& hive, std::string_view title);

// Parses a hive file. An empty file is an empty hive. On failure out is unspecified and
// error says which line is wrong and why.
bool ParseHive(std::string_view text, RegHive& out, std::string& error);

}  // namespace plat
