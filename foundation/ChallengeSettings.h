#pragma once
// The settings of the communication server's handshake, kept in the current user's registry
// under "SOFTWARE\HALVORN\Qelstudio\Settings":
//   "ChallengeAlphabet"    REG_SZ      32 symbols: nine digits and 23 upper-case letters, each once
//   "ChallengeFixedBytes"  REG_BINARY  exactly 5 bytes
//   "ChallengeMultiplier"  REG_DWORD
// A value that is missing or malformed keeps the engine's made-up default.

namespace qel {

// Reads the values and hands them to the engine. Nothing of them is logged.
void LoadChallengeSettings();

}  // namespace qel
