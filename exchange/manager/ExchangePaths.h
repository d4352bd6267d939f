#pragma once
// Paths of a device that came from a project file may be someone else's: a batch there runs,
// a transfer file or table text there is overwritten. Such paths are used as they stand only
// when they lie under a folder the user set in the preferences; any other is shown and used
// only after the user agreed.
#include <initializer_list>
#include <string>
#include <vector>

namespace qel {

// The setting: folders separated by ';' (REG_SZ under SOFTWARE\HALVORN\Qelstudio\Settings).
inline constexpr char16_t kTrustedExchangeFoldersValue[] = u"TrustedExchangeFolders";

std::vector<std::u16string> TrustedExchangeFolders();
// True when path lies under folder, compared by whole path components after "." and ".."
// are resolved.
bool IsPathUnder(const std::u16string& path, const std::u16string& folder);
// True when every non-empty path may be used: not from a project file, under a trusted
// folder, or the user answered Yes to message 28101.
bool ConfirmDevicePaths(const std::u16string& device, bool fromFile, std::initializer_list<std::u16string> paths);

}  // namespace qel
