#pragma once
// CGofLogo: one device logo in the device's own form, the working form between logo files,
// project logos, pictures and the device exchange. It keeps its number, name, size and the
// compression in which it travels, and its rows of dots uncompressed: top row first, each row
// ((width + 15) / 16) × 2 bytes, the most significant bit the leftmost dot, 1 a printed dot.
//
// The logo file ("icn%05d" in a resource folder, also a project logo's file data and the Qo
// logo table's content): width and height as 16-bit numbers, most significant byte first, then
// the rows; valid only when exactly 4 + rows × height bytes long.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devres/logos/LogoTypes.h"
#include "foundation/PixelBitmap.h"

namespace qel {
class CPicture;
class CProgressControl;
class CTableTextFile;
class CVyNetCommands;
}  // namespace qel

class CHalvornLogo;
class CHalvornResource;
class CMirrorBitmap;

class CGofLogo {
 public:
  CGofLogo() = default;
  virtual ~CGofLogo() = default;

  // A 1-bit picture of at most 65535 × 65535 pixels becomes the rows: a pixel is a printed dot
  // when its value is 1 while colour 0 is white, or 0 while colour 0 is not. Messages 1190
  // (not 1 bit), 1208 (too wide) and 1207 (too high), each with false. Compression and size
  // stay; callers settle them with ChooseCompression.
  virtual bool LoadFromImage(const qel::CPicture* picture);
  // Takes a logo file image: false (the logo unchanged) when CheckFileSize fails; else rows,
  // width and height from it, number and name as given, size the rows' bytes, compression 0.
  virtual bool SetData(const uint8_t* bytes, size_t length, int32_t number, std::u16string_view name);
  // Reads the project logo's file: number and name of the file, the project logo's name and
  // stored compression. File errors are shown by the file helper; false for them, for a logo
  // without file name and for a file of the wrong length.
  virtual bool LoadFromResource(const CHalvornLogo* logo);
  // The logo's VyNet records for the device (through CLogoExchange): writer mode 2 and program
  // version 0, but for a device of type 2 or 6 its own program version, and writer mode 1 when
  // its transfers go through the record program. False without a device.
  virtual bool ExportVyNet(qel::CVyNetCommands& commands, const CHalvornResource* device,
                           qel::CProgressControl* progress);
  // The Qo logo table of the logo into the file (through CLogoExchange); false without a file.
  virtual bool ExportQoTable(qel::CTableTextFile* file, qel::CProgressControl* progress);
  // Reads the logo from VyNet reply records (through CLogoExchange, ending in SetData).
  virtual bool ImportVyNet(qel::CVyNetCommands& commands, qel::CProgressControl* progress);

  // Number and name; the compression too unless it is -1.
  virtual void SetInfo(int32_t number, std::u16string_view name, int32_t compression);
  virtual TYLogoInfo GetInfo() const;

  // The logo file image. Without a buffer: its length. With one of at least that capacity: the
  // image written into it and its length; a smaller buffer is left untouched and 0 returned.
  virtual uint32_t GetFileData(uint8_t* buffer, uint32_t capacity) const;
  // The rows run through the engine's codec in the logo's current compression (a mode other
  // than 1 and 2 counts as 0); returns the size of the result. A record gets width, height, the
  // mode used and the size, and the data when its buffer holds them. The logo is not changed.
  virtual int32_t Compress(TYLogoPacked* packed) const;
  // Settles compression and size: the requested mode, or when run-length coding in it does not
  // shorten the rows, the other run-length mode, or else 0. With warn, falling back to 0 from a
  // mode other than 0 shows message 139. Returns the compression.
  virtual int32_t ChooseCompression(int32_t requested, bool warn);
  // The logo for display: one bit per pixel, colour 0 black and 1 white, so that a printed dot
  // is a black pixel (the rows with every byte inverted, same row length). None without rows.
  virtual std::optional<qel::PixelBitmap> CreateBitmap() const;
  // Replaces the file with the logo file image (beside it, then renamed); a file error is shown.
  virtual bool WriteFile(const std::u16string& path) const;
  // False without bytes or for fewer than 4; else whether the length is the one the header's
  // width and height give (stored in *expected when asked).
  virtual bool CheckFileSize(const uint8_t* bytes, size_t length, uint32_t* expected) const;
  // The number in a path whose last component (after '/' or '\') begins with "icn", ignoring
  // case: the decimal number after it, 0 when no digits follow; 1 for any other path.
  virtual int32_t NumberFromFileName(std::u16string_view path) const;
  // A 1-bit bitmap becomes the rows in the order its packed form keeps them in memory (bottom
  // row first); bits beyond the width stay clear. False for none or another depth.
  virtual bool LoadFromBitmap(const qel::PixelBitmap* bitmap);
  // A bitmap file image (the 14-byte file header, then an information header of any version):
  // the logo takes its width and height (its rows stay until LoadFromBitmap gives new ones); *colourCount the colours used, or 2^bits when the
  // header says 0; *notWhite 0 when the first colour of the table is pure white, else 1. False
  // when the header or the first colour lies beyond length.
  virtual bool ReadDibHeader(const uint8_t* image, size_t length, int32_t* colourCount, int32_t* notWhite);
  // ReadDibHeader; a bitmap of other than two colours gives message 1190 and false; else the
  // given bitmap is mirrored top to bottom, inverted when the first colour is not white.
  virtual bool CheckMonochrome(const uint8_t* image, size_t length, CMirrorBitmap* bitmap);

  // The rows, top first.
  const std::vector<uint8_t>& GetRows() const { return m_rows; }
  // The logo file image as bytes.
  std::vector<uint8_t> GetFileBytes() const;

 private:
  // Whether the rows are as many bytes as width and height say (ReadDibHeader sets the size
  // alone); the codec and the display bitmap take them only then.
  bool RowsFitSize() const;
  // The codec's result in mode (0, 1 or 2; any other counts as 0): the mode used and the data.
  int32_t Pack(int32_t mode, std::vector<uint8_t>* data, int32_t* used) const;

  TYLogoInfo m_info;
  std::vector<uint8_t> m_rows;
};
