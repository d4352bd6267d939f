#pragma once
// The records in which a device logo hands out its description and its compressed form. The
// compression modes are the engine codec's (engine/logo/Logo.h): kLogoUncompressed,
// kLogoRowRuns ("Zeilenweise") and kLogoImageRuns ("Über das Gesamte").
#include <cstdint>
#include <string>

struct TYLogoInfo {
  int32_t number = 0;       // 1 to 9999 for the user's logos
  std::u16string name;
  int32_t width = 0;        // pixels
  int32_t height = 0;
  int32_t compression = 0;  // the mode in which the logo travels to a device
  int32_t size = 0;         // bytes of the logo data in that mode
};

// A compressed logo as CGofLogo::Compress gives it.
struct TYLogoPacked {
  int32_t width = 0;
  int32_t height = 0;
  int16_t compression = 0;  // the mode actually used
  int32_t size = 0;         // bytes of data
  uint8_t* data = nullptr;  // the caller's buffer, or none
  uint32_t capacity = 0;    // bytes the buffer holds; data that do not fit are not copied
};
