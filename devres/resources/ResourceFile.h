#pragma once
// What the file-backed resources (logos, fonts) share: the file name they keep, where the file
// lies in the owner's device folder and reading it whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devres/resources/ResourceOwner.h"

// Name and extension of a path, each cut to 256 code units; none for "." and "..".
std::u16string ResourceFileName(std::u16string_view path);
// The file name; with the folder, the owner's device folder and a separator before it.
std::u16string ResourceFilePath(const CResourceOwner* owner, const std::u16string& fileName, bool withFolder);
// The full path in the owner's device folder; empty without a file name, owner or folder,
// where a bare name would be looked up in the current folder.
std::u16string ResourceFileLocation(const CResourceOwner* owner, const std::u16string& fileName);
// The whole file into data; false (data unchanged) when it cannot be read or is empty.
bool ReadResourceFile(const std::u16string& path, std::vector<uint8_t>& data);
// "<prefix>%05d" of the number in the folder.
std::u16string NumberedFilePath(const std::u16string& folder, const char* prefix, int number);
