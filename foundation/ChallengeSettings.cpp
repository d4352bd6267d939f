#include "foundation/ChallengeSettings.h"

#include <cstring>
#include <string>

#include "engine/util/Challenge.h"
#include "foundation/Registry.h"

namespace qel {

namespace {

constexpr char16_t kSettingsKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";
constexpr char16_t kAlphabetValue[] = u"ChallengeAlphabet";
constexpr char16_t kFixedBytesValue[] = u"ChallengeFixedBytes";
constexpr char16_t kMultiplierValue[] = u"ChallengeMultiplier";

// The text as 32 ASCII characters; whether they form an alphabet is the engine's check.
bool ReadAlphabet(CRegistry& reg, char* alphabet) {
  std::u16string text;
  if (!reg.ReadString(kSettingsKey, kAlphabetValue, text) || text.size() != kGofChallengeSymbols)
    return false;
  for (char16_t c : text)
    if (c == 0 || c > 0x7F) return false;
  for (std::size_t i = 0; i < kGofChallengeSymbols; ++i) alphabet[i] = static_cast<char>(text[i]);
  return true;
}

bool ReadFixedBytes(CRegistry& reg, std::uint8_t* bytes) {
  CRegistryValue value;
  if (!reg.ReadValue(kSettingsKey, kFixedBytesValue, value) || value.Type() != REG_BINARY ||
      value.Size() != kGofChallengeFixedBytes)
    return false;
  std::memcpy(bytes, value.Data(), kGofChallengeFixedBytes);
  return true;
}

bool ReadMultiplier(CRegistry& reg, std::uint32_t* multiplier) {
  CRegistryValue value;
  return reg.ReadValue(kSettingsKey, kMultiplierValue, value) && value.Type() == REG_DWORD &&
         value.GetDword(*multiplier);
}

}  // namespace

void LoadChallengeSettings() {
  const GofChallengeParams defaults = GofChallengeMadeUpDefaults();
  GofChallengeParams params = defaults;
  CRegistry reg(HKEY_CURRENT_USER);
  ReadFixedBytes(reg, params.fixedBytes);
  ReadMultiplier(reg, &params.multiplier);
  bool ownAlphabet = ReadAlphabet(reg, params.alphabet);
  if (GofChallengeSetParams(&params) == kGofOk || !ownAlphabet) return;
  std::memcpy(params.alphabet, defaults.alphabet, kGofChallengeSymbols);
  GofChallengeSetParams(&params);
}

}  // namespace qel
