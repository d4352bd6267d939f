#pragma once
// The name of a Windows language id, as the system's German user interface shows it.
#include <cstdint>
#include <string>

namespace qel {

// Empty for an id we do not know.
std::u16string LanguageName(std::uint16_t languageId);

}  // namespace qel
