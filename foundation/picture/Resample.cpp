#include "foundation/picture/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

constexpr double kCubicA = -0.5;

// For every new position along one direction: the old positions it takes and their weights.
struct AxisWeights {
  std::vector<std::uint32_t> first;   // per new position, its first entry in index and weight
  std::vector<std::int32_t> index;
  std::vector<float> weight;

  void Add(std::int32_t i, double w) {
    index.push_back(i);
    weight.push_back(static_cast<float>(w));
  }
};

double Cubic(double d) {
  d = std::fabs(d);
  if (d <= 1) return ((kCubicA + 2) * d - (kCubicA + 3)) * d * d + 1;
  if (d < 2) return ((kCubicA * d - 5 * kCubicA) * d + 8 * kCubicA) * d - 4 * kCubicA;
  return 0;
}

AxisWeights MakeWeights(std::int32_t from, std::int32_t to) {
  AxisWeights a;
  const double scale = static_cast<double>(from) / to;
  for (std::int32_t i = 0; i < to; ++i) {
    a.first.push_back(static_cast<std::uint32_t>(a.index.size()));
    if (to == from) {
      a.Add(i, 1);
    } else if (to < from) {
      // The area [i·scale, (i+1)·scale) of old pixels, each by the part of it that lies inside.
      const double begin = i * scale, end = (i + 1) * scale;
      const auto last = std::min<std::int32_t>(from - 1, static_cast<std::int32_t>(std::ceil(end)) - 1);
      for (auto j = static_cast<std::int32_t>(std::floor(begin)); j <= last; ++j) {
        const double part = std::min<double>(end, j + 1) - std::max<double>(begin, j);
        if (part > 0) a.Add(j, part / scale);
      }
    } else {
      // Pixel centres of the new picture mapped onto the old one.
      const double x = (i + 0.5) * scale - 0.5;
      const auto base = static_cast<std::int32_t>(std::floor(x));
      for (std::int32_t k = -1; k <= 2; ++k) a.Add(std::clamp(base + k, 0, from - 1), Cubic(x - (base + k)));
    }
  }
  a.first.push_back(static_cast<std::uint32_t>(a.index.size()));
  return a;
}

// Row y of the picture as 1 (grey) or 3 (blue, green, red) bytes a pixel.
void SampleRow(const PixelBitmap& in, std::int32_t y, int channels, std::uint8_t* out) {
  const std::uint8_t* row = in.bits.data() + static_cast<std::size_t>(y) * in.stride;
  if (in.bitsPerPixel == 24) {
    std::copy_n(row, static_cast<std::size_t>(in.width) * 3, out);
    return;
  }
  for (std::int32_t x = 0; x < in.width; ++x) {
    const PaletteColour& c = in.colours[GetPixelIndex(row, x, in.bitsPerPixel)];
    if (channels == 1) {
      out[x] = c.red;
    } else {
      out[3 * x] = c.blue;
      out[3 * x + 1] = c.green;
      out[3 * x + 2] = c.red;
    }
  }
}

// One row across: every new pixel the weighted sum of the old pixels it takes.
template <int kChannels>
void Across(const AxisWeights& a, const std::uint8_t* source, std::int32_t width, float* dst) {
  for (std::int32_t x = 0; x < width; ++x) {
    float sum[kChannels] = {};
    for (std::uint32_t k = a.first[x]; k < a.first[x + 1]; ++k) {
      const float w = a.weight[k];
      const std::uint8_t* s = source + static_cast<std::size_t>(a.index[k]) * kChannels;
      for (int c = 0; c < kChannels; ++c) sum[c] += w * s[c];
    }
    for (int c = 0; c < kChannels; ++c) dst[x * kChannels + c] = sum[c];
  }
}

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::floor(v + 0.5f), 0.0f, 255.0f)); }

// The old rows resampled across, kept only while new rows still take them: as many as the
// widest span of old rows that one new row takes.
class AcrossRows {
 public:
  AcrossRows(const PixelBitmap& in, const AxisWeights& across, const AxisWeights& down, std::int32_t width,
             int channels)
      : m_in(in), m_across(across), m_width(width), m_channels(channels),
        m_rowSize(static_cast<std::size_t>(width) * channels), m_source(static_cast<std::size_t>(in.width) * channels) {
    std::int32_t span = 1;
    for (std::size_t y = 0; y + 1 < down.first.size(); ++y) {
      const auto [low, high] = std::minmax_element(down.index.begin() + down.first[y], down.index.begin() + down.first[y + 1]);
      span = std::max(span, *high - *low + 1);
    }
    m_slots = static_cast<std::size_t>(span);
    m_rows.resize(m_slots * m_rowSize);
    m_held.assign(m_slots, -1);
  }

  // Old row y across; valid until a row span or more further on is asked for.
  const float* Row(std::int32_t y) {
    const std::size_t slot = static_cast<std::size_t>(y) % m_slots;
    float* row = m_rows.data() + slot * m_rowSize;
    if (m_held[slot] != y) {
      SampleRow(m_in, y, m_channels, m_source.data());
      if (m_channels == 1)
        Across<1>(m_across, m_source.data(), m_width, row);
      else
        Across<3>(m_across, m_source.data(), m_width, row);
      m_held[slot] = y;
    }
    return row;
  }

  std::size_t RowSize() const { return m_rowSize; }

 private:
  const PixelBitmap& m_in;
  const AxisWeights& m_across;
  std::int32_t m_width;
  int m_channels;
  std::size_t m_rowSize;
  std::size_t m_slots = 1;
  std::vector<std::uint8_t> m_source;
  std::vector<float> m_rows;
  std::vector<std::int32_t> m_held;  // the old row each slot holds, -1 for none
};

}  // namespace

PictureError ResamplePicture(const PixelBitmap& in, std::int32_t width, std::int32_t height,
                             const PictureLimits& limits, PixelBitmap& out) {
  if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0) return PictureError::kBadSize;
  const bool grey = in.bitsPerPixel <= 8 && HasGreyColours(in);
  const int channels = grey ? 1 : 3;
  const std::uint16_t bits = grey ? 8 : 24;
  if (const PictureError e = CheckPictureSize(width, height, bits, limits); e != PictureError::kNone) return e;

  const AxisWeights across = MakeWeights(in.width, width);
  const AxisWeights down = MakeWeights(in.height, height);
  AcrossRows rows(in, across, down, width, channels);
  PixelBitmap result = MakePicture(width, height, bits);
  if (grey) SetGreyColours(result);
  std::vector<float> sum(rows.RowSize());
  for (std::int32_t y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    float* __restrict acc = sum.data();
    for (std::uint32_t k = down.first[y]; k < down.first[y + 1]; ++k) {
      const float w = down.weight[k];
      const float* __restrict s = rows.Row(down.index[k]);
      for (std::size_t i = 0; i < sum.size(); ++i) acc[i] += w * s[i];
    }
    std::uint8_t* row = result.bits.data() + static_cast<std::size_t>(y) * result.stride;
    for (std::size_t i = 0; i < sum.size(); ++i) row[i] = ToByte(acc[i]);
  }
  out = std::move(result);
  return PictureError::kNone;
}

}  // namespace qel
