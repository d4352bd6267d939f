#pragma once
// Reads numbers out of a picture file in memory without ever looking past its end: a read
// that does not fit leaves the reader failed, and every later read fails too.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/ByteOrder.h"

namespace qel {

class CByteReader {
 public:
  explicit CByteReader(std::span<const std::uint8_t> data, std::size_t position = 0)
      : m_data(data), m_position(position), m_ok(position <= data.size()) {}

  bool Ok() const { return m_ok; }
  std::size_t Position() const { return m_position; }
  std::size_t Remaining() const { return m_ok ? m_data.size() - m_position : 0; }

  bool Skip(std::size_t count) { return Take(count) != nullptr; }
  bool Seek(std::size_t position) {
    if (!m_ok || position > m_data.size()) return m_ok = false;
    m_position = position;
    return true;
  }

  // The next count bytes, or null (and the reader failed) when fewer remain.
  const std::uint8_t* Take(std::size_t count) {
    if (!m_ok || count > m_data.size() - m_position) {
      m_ok = false;
      return nullptr;
    }
    const std::uint8_t* p = m_data.data() + m_position;
    m_position += count;
    return p;
  }

  std::uint8_t U8() {
    const std::uint8_t* p = Take(1);
    return p ? p[0] : 0;
  }
  std::uint16_t U16le() {
    const std::uint8_t* p = Take(2);
    return p ? plat::GetLe16(p) : 0;
  }
  std::uint32_t U32le() {
    const std::uint8_t* p = Take(4);
    return p ? plat::GetLe32(p) : 0;
  }
  std::int32_t S32le() { return static_cast<std::int32_t>(U32le()); }

 private:
  std::span<const std::uint8_t> m_data;
  std::size_t m_position;
  bool m_ok;
};

}  // namespace qel
