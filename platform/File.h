#pragma once
// Whole-file reading and writing. A file we write is written whole or not at all.
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Reads the whole file into out; false (errno kept) when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// Writes data beside path, flushes it to disk, then renames it over path. On failure the
// old file is untouched and no temporary file is left behind.
bool WriteFileAtomic(const std::string& path, std::string_view data);

// The same for data made piece by piece: produce hands each piece to its writer, which is
// false once a write failed; nothing replaces path unless produce and every write succeed.
using PieceWriter = std::function<bool(std::string_view)>;
bool WriteFileAtomicPieces(const std::string& path, const std::function<bool(const PieceWriter&)>& produce);

// The same, whole by rename but not flushed to disk: for files rebuilt from elsewhere (a
// working folder is rebuilt from its project), which a power loss may leave empty.
bool WriteRebuildableFile(const std::string& path, std::string_view data);

// Reads at most count bytes from the start of the file (fewer when it is shorter).
bool ReadFileHead(const std::string& path, size_t count, std::string& out);

// Copies a regular file with its mode, written beside the target and renamed over it.
bool CopyFileAtomic(const std::string& from, const std::string& to);
// The same without the flush to disk, as WriteRebuildableFile.
bool CopyRebuildableFile(const std::string& from, const std::string& to);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

}  // namespace plat
