#pragma once
// The check digits of code strings: the modulo-10 digit of EAN and UPC, and the GS1 price
// check digit of 4 and 5 digits (with its 6-digit companion) that a middle check digit
// stands for. The label model uses them for price fields as well.
#include <cstdint>

// The modulo-10 check digit of the first length - 1 characters (weights 3, 1, 3, ... from
// the right), written as a digit into the last of them. Returns the length; nothing is
// written for a length below 1.
std::int16_t EanCheckDigit(char* buffer, std::int16_t length);

// buffer[0] receives the price check digit of the zero-terminated digits from buffer[1]:
// 4, 5 or 6 of them. False, and nothing written, for another count or a character that is
// no digit.
bool CalcPriceCheckDigit(char* buffer);
