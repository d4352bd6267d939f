#pragma once
// The file names a project file may give for the files of a combination's folder. A project
// file is outside input: a name it gives is taken only when it is the plain device file name
// of its kind, so that it can neither reach nor write a file outside the folder.
#include <string_view>

enum class DeviceFileKind { kLogo, kFont, kSizeTable };

// "icn" (logos) or "fnt" (fonts), letters in any case, and five digits; "gofzgr.bin" in any
// case for the character-size table.
bool IsDeviceFileName(std::u16string_view name, DeviceFileKind kind);
