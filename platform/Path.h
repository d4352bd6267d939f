#pragma once
// File paths. Stored files and callers may hand us Windows paths; on disk we use POSIX ones.
#include <string>
#include <string_view>

namespace plat {

// Turns every backslash into '/', so that "C:\x\y" style paths read from stored files work.
std::string ToPosixPath(std::string_view path);

// Joins two path parts with exactly one '/' between them.
std::string PathJoin(std::string_view dir, std::string_view name);

// Last component, accepting both separators ("a/b\\c.txt" -> "c.txt").
std::string PathBaseName(std::string_view path);

// Everything before the last separator, "" when there is none.
std::string PathDirName(std::string_view path);

// Extension without the dot, "" when there is none.
std::string PathExtension(std::string_view path);

// ASCII comparison ignoring case, as Windows compares file names.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Matches a file name against a mask with '*' and '?', ignoring case.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace plat
