#include "codes/structures/CheckDigits.h"

#include <cstdlib>

namespace {

// The weights per digit count, and the weight of the check digit itself.
struct PriceWeights {
  int count;
  int digits[6];
  int check;
};

constexpr PriceWeights kPriceWeights[] = {
    {4, {-2, -2, 3, -5}, 3},
    {5, {5, -2, -5, 5, -2}, -5},
    {6, {-5, -2, 5, -5, -2, 5}, 5},
};

constexpr int kMaxPriceDigits = 7;  // counting stops here: more is never a price

// The weighted product of a digit: the units of |v d| plus its tens taken with the sign of
// v d (the 2-, 5+ and 5- factors of GS1); the factor 3 keeps only the units.
int WeightedProduct(int digit, int weight) {
  const int x = weight * digit;
  const int tens = weight == 3 ? 0 : x / 10;
  return (std::abs(x) + tens) % 10;
}

}  // namespace

std::int16_t EanCheckDigit(char* buffer, std::int16_t length) {
  if (!buffer || length < 1) return length;
  int sum = 0;
  int weight = 3;
  for (int i = length - 2; i >= 0; --i) {
    sum += (buffer[i] - '0') * weight;
    weight = 4 - weight;
  }
  const int digit = (10 - sum % 10) % 10;
  buffer[length - 1] = static_cast<char>('0' + digit);
  return length;
}

bool CalcPriceCheckDigit(char* buffer) {
  if (!buffer) return false;
  int count = 0;
  while (count < kMaxPriceDigits && buffer[1 + count] != '\0') ++count;
  const PriceWeights* weights = nullptr;
  for (const PriceWeights& w : kPriceWeights)
    if (w.count == count) weights = &w;
  if (!weights) return false;
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    const char c = buffer[1 + i];
    if (c < '0' || c > '9') return false;
    sum += WeightedProduct(c - '0', weights->digits[i]);
  }
  const int target = (10 - sum % 10) % 10;
  for (int c = 0; c <= 9; ++c) {
    if (WeightedProduct(c, weights->check) == target) {
      buffer[0] = static_cast<char>('0' + c);
      return true;
    }
  }
  return false;
}
