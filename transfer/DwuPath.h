#pragma once
// File names as dwuwin receives them (batch lines, device file, settings) turned into paths
// on disk: backslashes become '/', and an existing file is found ignoring case, as Windows does.
#include <string>

std::string dwu_openpath(const char* name);
std::string dwu_joinpath(const char* dir, const char* name);
