#pragma once
// A writer into a caller's buffer of fixed capacity: bytes and big-endian 16- and 32-bit
// values, or C-array initialiser text ("0x%02x, " lists, comments, bitmap rows). Without a
// buffer the binary operations only count, so a first pass can size the buffer. Nothing is
// ever written or read outside the buffer: what does not fit is dropped while the position
// keeps counting, so position > capacity afterwards tells the caller it was cut short.
#include <cstdint>

namespace qel {

class CBasicIO {
 public:
  CBasicIO(uint8_t* buffer = nullptr, uint32_t capacity = 0);
  virtual ~CBasicIO();

  // Takes a new buffer; position starts again at 0, column and total are kept.
  virtual void SetBuffer(uint8_t* buffer, uint32_t capacity);

  // Text output; nothing without a buffer.
  virtual void DumpByte(uint8_t value, uint32_t perLine);
  virtual void DumpWordLine(uint16_t value, const char* comment);
  virtual void DumpWord(uint16_t value, uint32_t perLine);
  virtual void DumpDwordLine(uint32_t value, const char* comment);
  virtual void DumpDword(uint32_t value, uint32_t perLine);
  // Rows of count / bytesPerRow bytes as "%02d: " and '*' / ' ' per bit, most significant first.
  virtual void DumpBitmap(const uint8_t* bytes, uint32_t count, uint32_t bytesPerRow);

  // Binary output, most significant byte first; counted also without a buffer.
  virtual void PutByte(uint8_t value);
  virtual void PutWord(uint16_t value);
  virtual void PutDword(uint32_t value);
  // count bytes as PutByte would put them one by one.
  virtual void PutBytes(const uint8_t* bytes, uint32_t count);

  virtual void NewLine();
  virtual void Comment(const char* text);
  virtual void CommentLine(const char* text);
  // Closes a section: drops the comma after the last value of a closed data line, then
  // writes text on its own line (as a comment when asComment is set).
  virtual void Finish(const char* text, bool asComment);

  uint32_t GetPosition() const { return m_position; }
  uint32_t GetColumn() const { return m_column; }
  uint32_t GetTotal() const { return m_total; }
  uint32_t GetCapacity() const { return m_capacity; }

 private:
  // Copies text when it fits with a terminating zero behind it; the position advances anyway.
  void PutText(const char* text, uint32_t length);
  void PutText(const char* text);
  // Length of the zero-terminated text in the buffer, never looking past the capacity.
  uint32_t TextLength() const;

  uint32_t m_position = 0;
  uint32_t m_column = 0;
  uint32_t m_total = 0;
  uint32_t m_capacity = 0;
  uint8_t* m_buffer = nullptr;
};

}  // namespace qel
