#include "engine/util/Challenge.h"

#include <algorithm>
#include <cstring>

#include "engine/util/Crc8.h"

namespace {

// Made up for this system; a site sets its own through GofChallengeSetParams.
constexpr char kMadeUpAlphabet[] = "123456789ABCDEFGHJKLMNPQRTUVWXYZ";
constexpr std::uint8_t kMadeUpFixedBytes[kGofChallengeFixedBytes] = {0x5A, 0x3C, 0x96, 0x0F, 0xE1};
constexpr std::uint32_t kMadeUpMultiplier = 0x9E3779B1u;
static_assert(sizeof kMadeUpAlphabet == kGofChallengeSymbols + 1);

constexpr std::uint32_t kNumberMin = 1;
constexpr std::uint32_t kNumberMax = 99;
constexpr int kRounds = 16;
constexpr unsigned kSymbolBits = 5;
constexpr unsigned kFirstSymbolLimit = 16;  // the first symbol carries 4 bits

GofChallengeParams gParams = GofChallengeMadeUpDefaults();

bool AlphabetValid(const char* alphabet) {
  int digits = 0;
  int letters = 0;
  for (std::size_t i = 0; i < kGofChallengeSymbols; ++i) {
    char c = alphabet[i];
    if (c >= '0' && c <= '9') ++digits;
    else if (c >= 'A' && c <= 'Z') ++letters;
    else return false;
    if (std::find(alphabet, alphabet + i, c) != alphabet + i) return false;
  }
  return digits == 9 && letters == 23;
}

// The symbol's value, or -1.
int SymbolValue(char c) {
  const char* begin = gParams.alphabet;
  const char* end = begin + kGofChallengeSymbols;
  const char* at = std::find(begin, end, c);
  return c != '\0' && at != end ? static_cast<int>(at - begin) : -1;
}

bool DecodeSymbols(const char* text, std::uint64_t* value) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < kGofChallengeLength; ++i) {
    int s = SymbolValue(text[i]);
    if (s < 0 || (i == 0 && s >= static_cast<int>(kFirstSymbolLimit))) return false;
    v = (v << kSymbolBits) | static_cast<unsigned>(s);
  }
  *value = v;
  return true;
}

void EncodeSymbols(std::uint64_t value, char* text) {
  for (std::size_t i = kGofChallengeLength; i-- > 0;) {
    text[i] = gParams.alphabet[value & (kGofChallengeSymbols - 1)];
    value >>= kSymbolBits;
  }
  text[kGofChallengeLength] = '\0';
}

// Upper-cases up to the first zero, so a short text is never read past its end.
void UpperCase(char* text) {
  for (std::size_t i = 0; i < kGofChallengeLength && text[i] != '\0'; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

std::uint8_t ByteOf(std::uint64_t value, int index) {  // index 0 is the most significant
  return static_cast<std::uint8_t>(value >> (56 - 8 * index));
}

std::uint64_t Scramble(std::uint64_t challenge, std::uint32_t number) {
  std::uint8_t b[8];
  b[1] = ByteOf(challenge, 0) ^ ByteOf(challenge, 1) ^ ByteOf(challenge, 2) ^ ByteOf(challenge, 3);
  b[2] = ByteOf(challenge, 4) ^ ByteOf(challenge, 5) ^ ByteOf(challenge, 6) ^ ByteOf(challenge, 7);
  std::memcpy(b + 3, gParams.fixedBytes, kGofChallengeFixedBytes);
  std::uint8_t backwards[7];
  std::reverse_copy(b + 1, b + 8, backwards);
  b[0] = 0;
  UtilCrc8OneWire(backwards, sizeof backwards, &b[0]);

  for (int round = 1; round <= kRounds; ++round) {
    std::uint32_t w = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                      (std::uint32_t{b[2]} << 8) | b[3];
    w = number * w * gParams.multiplier;
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    if (round < kRounds) std::rotate(b, b + 1, b + 8);
  }
  std::uint64_t out = 0;
  for (std::uint8_t byte : b) out = (out << 8) | byte;
  return out;
}

}  // namespace

GofChallengeParams GofChallengeMadeUpDefaults() {
  GofChallengeParams p;
  std::memcpy(p.alphabet, kMadeUpAlphabet, kGofChallengeSymbols);
  std::memcpy(p.fixedBytes, kMadeUpFixedBytes, kGofChallengeFixedBytes);
  p.multiplier = kMadeUpMultiplier;
  return p;
}

GofError GofChallengeSetParams(const GofChallengeParams* params) {
  if (!params || !AlphabetValid(params->alphabet)) return kGofBadArgument;
  gParams = *params;
  return kGofOk;
}

GofError GofChallengeAnswer(GofChallengeRequest* request) {
  if (!request || !request->challenge || !request->answer) return kGofBadArgument;
  UpperCase(request->challenge);
  std::uint64_t challenge = 0;
  if (!DecodeSymbols(request->challenge, &challenge)) return kGofChallengeInvalid;
  if (request->number < kNumberMin || request->number > kNumberMax) return kGofChallengeBadNumber;
  std::uint64_t answer = Scramble(challenge, request->number);
  EncodeSymbols(answer, request->answer);
  return answer == 0 ? kGofChallengeInvalid : kGofOk;
}
