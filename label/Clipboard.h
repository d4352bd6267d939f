#pragma once
// The system clipboard as the model uses it: one record of bytes under one format name. The
// application fills it with the desktop's clipboard; tests and programs without windows use
// the memory clipboard. What a clipboard hands back may come from another process and is
// read as outside input.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class CClipboard {
 public:
  virtual ~CClipboard() = default;
  virtual bool SetData(std::u16string_view format, std::vector<std::uint8_t> bytes) = 0;
  // False when the clipboard holds nothing of that format.
  virtual bool GetData(std::u16string_view format, std::vector<std::uint8_t>& bytes) = 0;
};

// A clipboard in memory, process-local.
class CMemoryClipboard : public CClipboard {
 public:
  bool SetData(std::u16string_view format, std::vector<std::uint8_t> bytes) override;
  bool GetData(std::u16string_view format, std::vector<std::uint8_t>& bytes) override;

 private:
  std::u16string m_format;
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace qel
