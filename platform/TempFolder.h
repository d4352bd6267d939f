#pragma once
// The user's temporary folder and working folders that carry their owner's mark.
#include <string>

namespace plat {

// TMPDIR when it is set and not empty, else PrivateTempFolder("/tmp"). No trailing '/'.
// Empty, with errno set, when the private folder cannot be had safely; refused then names it.
std::string UserTempFolder(std::string* refused = nullptr);

// parent/qel-<uid>, created with mode 0700 when missing. Refused (empty, EPERM) when that
// name is a link, not a folder, or not owned by this user: another user could otherwise
// read or replace what we keep there.
std::string PrivateTempFolder(const std::string& parent);

// Creates the folder and marks it as used by this process for as long as the process lives
// (a lock on "<path>.lock" beside it). False with EEXIST when the name is taken, when what
// has the mark's name is not a plain file of ours (a link, a folder: never followed), or when
// another live process holds the mark. Programs started through StartProcess do not inherit the mark;
// a child forked without exec shares it until it ends.
bool CreateOwnedFolder(const std::string& path);

enum class OwnedDeleteResult { Deleted, InUse, Failed };

// Deletes the folder tree and its mark unless another live process holds the mark or the mark
// is not ours (both InUse). A folder of this process is released first; one whose owner has
// ended (a crash) is deleted.
OwnedDeleteResult DeleteOwnedFolder(const std::string& path);

// True when this process created the folder with CreateOwnedFolder and still holds it.
bool IsOwnFolder(const std::string& path);

// True when some live process other than this one holds the folder's mark.
bool IsFolderInUseByOther(const std::string& path);

}  // namespace plat
