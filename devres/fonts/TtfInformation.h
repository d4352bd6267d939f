#pragma once
// One installed font as the family enumeration reported it.
#include <cstdint>
#include <string>

class CTtfInformation {
 public:
  CTtfInformation() = default;
  virtual ~CTtfInformation() = default;

  std::u16string faceName;
  std::int32_t weight = 0;  // 400 normal, 700 bold
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
};
