#pragma once
// The answer to the communication server's challenge. Challenge and answer are 13 symbols
// each, a 64-bit number in base 32 (the first symbol carries only the top 4 bits).
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::size_t kGofChallengeLength = 13;
inline constexpr std::size_t kGofChallengeSymbols = 32;
inline constexpr std::size_t kGofChallengeFixedBytes = 5;

struct GofChallengeRequest {
  char* challenge = nullptr;  // 13 characters; lower-case letters are upper-cased in place
  std::uint32_t number = 0;   // 1-99
  std::uint32_t flags = 0;    // not read
  char* answer = nullptr;     // 14 bytes: 13 symbols and a terminating zero
};

// The handshake's settings, the same on both sides of the exchange.
struct GofChallengeParams {
  char alphabet[kGofChallengeSymbols];  // a symbol's position is its value
  std::uint8_t fixedBytes[kGofChallengeFixedBytes];
  std::uint32_t multiplier;
};

// Made-up settings, in use until GofChallengeSetParams is called.
GofChallengeParams GofChallengeMadeUpDefaults();

// 18, and the settings stay as they were, when the alphabet is not nine digits and 23
// upper-case letters, each once.
GofError GofChallengeSetParams(const GofChallengeParams* params);

// 0 with the answer written. 6682 when a challenge character is not a symbol (a zero ends the
// challenge early and counts as such) or the first stands for 16 or more: no answer is
// written; 6682 also when the answer's 64 bits are all 0, though it is written. 6653 when
// the number is not 1-99. 18 for a missing text or buffer.
GofError GofChallengeAnswer(GofChallengeRequest* request);
