#pragma once
// A small bitmap device with one graphics context, for drawing tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/gr/GrBlit.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrDevice.h"
#include "support/Bitmap1.h"

namespace grtest {

class Canvas {
 public:
  Canvas(int width, int height, std::uint16_t id = 0x4001) {
    desc_.bottomRight = GofPoint{static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
    desc_.colorCount = 2;
    desc_.deviceId = id;
    EXPECT_EQ(GrDeviceCreate(&desc_, &device_), kGofOk);
    EXPECT_EQ(GrContextInit(&gc, device_), kGofOk);
  }
  ~Canvas() { GrDeviceDelete(device_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  qeltest::Bitmap1View View() const {
    const GofRect& b = device_->bounds;
    return qeltest::Bitmap1View{b.x1 - b.x0, b.y1 - b.y0, device_->stride, device_->bits};
  }
  std::string Ascii() const { return qeltest::ToAscii(View()); }
  // Sets the dots drawn as '#' in art (rows of equal length).
  void Paint(const std::string& art) {
    int x = 0, y = 0;
    for (char c : art) {
      if (c == '\n') {
        ++y;
        x = 0;
        continue;
      }
      if (c == '#') device_->bits[y * device_->stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      ++x;
    }
  }
  GrDevice* device() { return device_; }

  GrContext gc{};

 private:
  GrDescription desc_{};
  GrDevice* device_ = nullptr;
};

// An image of ASCII art rows ('#' printed), rows padded to 16 bits.
struct ArtImage {
  explicit ArtImage(const std::string& art) {
    int w = 0, x = 0;
    for (char c : art) {
      if (c == '\n') {
        w = std::max(w, x);
        x = 0;
        ++height;
      } else {
        ++x;
      }
    }
    width = w;
    stride = qeltest::RowBytes16(width);
    bytes.assign(static_cast<std::size_t>(stride) * height, 0);
    x = 0;
    int y = 0;
    for (char c : art) {
      if (c == '\n') {
        ++y;
        x = 0;
        continue;
      }
      if (c == '#') bytes[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      ++x;
    }
  }
  GrImage Image() const {
    return GrImage{bytes.data(), static_cast<std::int16_t>(stride),
                   GofRect{0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)},
                   1, bytes.size()};
  }
  int width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> bytes;
};

inline GofRect R(int x0, int y0, int x1, int y1) {
  return GofRect{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                 static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)};
}

}  // namespace grtest
