#pragma once
// Steps that the adding runs of the project share: the files of a folder, the import
// window's progress bar, reading one file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CImportWindow;

namespace qel_import {

std::u16string Num(int64_t n);
// "%02d".
std::u16string TwoDigits(int n);

// The files of the folder whose names start with prefix ("" for all), sorted; with an
// extension given, only files of that extension (ignoring case).
std::vector<std::u16string> FolderFiles(const std::u16string& folder, const std::string& prefix, const std::string& ext);
// The window's bar set for count files (ten steps each), stepped with the item's name, reset.
void StartProgress(CImportWindow* window, size_t count);
void StepProgress(CImportWindow* window, const std::u16string& name);
void EndProgress(CImportWindow* window);
// The whole file; an unreadable one is reported.
bool ReadDeviceFile(const std::u16string& path, std::string& bytes);

}  // namespace qel_import
