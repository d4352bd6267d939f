#include "devres/logos/GofLogo.h"

#include <algorithm>
#include <climits>
#include <new>

#include "foundation/StringTable.h"
#include "devres/logos/LogoExchange.h"
#include "devres/logos/MirrorBitmap.h"
#include "devres/resources/HalvornResource.h"
#include "devres/resources/VyNetTargetDevice.h"
#include "engine/logo/Logo.h"
#include "foundation/BasicIO.h"
#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsBitmaps.h"
#include "foundation/UtilsSystemOps.h"
#include "foundation/picture/DibHeader.h"
#include "foundation/picture/Picture.h"
#include "foundation/picture/PixelRows.h"

namespace {

constexpr uint32_t kIdsCannotCompress = 139;  // "Kompression nicht möglich! ..."
constexpr uint32_t kIdsOnlyMonochrome = 1190;  // "Gerät unterstüzt nur monochrome Bitmaps!"
constexpr uint32_t kIdsTooHigh = 1207;         // "Fehler: Bild ist zu hoch!"
constexpr uint32_t kIdsTooWide = 1208;         // "Fehler: Bild ist zu breit!"

constexpr size_t kFileHeaderSize = 4;        // width and height, 16 bits each
constexpr int32_t kMaxLogoSide = 65535;      // both travel in 16 bits

// The VyNet writer modes of the device exchange: records beginning "!" or "A!".
constexpr int32_t kWriterPlain = 1;
constexpr int32_t kWriterByDevice = 2;
constexpr int32_t kTransferToRecordProgram = 3;  // `TransferKind` 3

size_t RowBytes(int32_t width) { return LogoRowBytes(static_cast<uint32_t>(std::max(width, 0))); }

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void Show(uint32_t id, uint32_t flags) { qel::QelAppMessageBox(qel::LoadQelString(id), flags); }

// The rows a bitmap header's height counts; its sign only tells their order.
int32_t Rows(int32_t height) { return height == INT32_MIN ? INT32_MAX : height < 0 ? -height : height; }

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

bool CGofLogo::LoadFromImage(const qel::CPicture* picture) {
  if (!picture) return false;
  if (picture->GetBpp() != 1) {
    Show(kIdsOnlyMonochrome, qel::MB_OK | qel::MB_ICONWARNING);
    return false;
  }
  if (picture->GetWidth() > kMaxLogoSide) {
    Show(kIdsTooWide, qel::MB_OK);
    return false;
  }
  if (picture->GetHeight() > kMaxLogoSide) {
    Show(kIdsTooHigh, qel::MB_OK);
    return false;
  }
  const int32_t invert = picture->GetPaletteColour(0) == qel::kWhite ? 0 : 1;
  CMirrorBitmap bitmap;
  bitmap.Attach(picture->GetBitmap());
  bitmap.Mirror(false, invert);
  return LoadFromBitmap(bitmap.GetBitmap());
}

bool CGofLogo::SetData(const uint8_t* bytes, size_t length, int32_t number, std::u16string_view name) {
  if (!CheckFileSize(bytes, length, nullptr)) return false;
  m_rows.assign(bytes + kFileHeaderSize, bytes + length);
  m_info.width = Be16(bytes);
  m_info.height = Be16(bytes + 2);
  m_info.number = number;
  m_info.name = name;
  m_info.size = static_cast<int32_t>(length - kFileHeaderSize);
  m_info.compression = kLogoUncompressed;
  return true;
}

bool CGofLogo::ExportVyNet(qel::CVyNetCommands& commands, const CHalvornResource* device,
                           qel::CProgressControl* progress) {
  if (!device) return false;
  const DeviceType type = device->GetDeviceType();
  int32_t mode = kWriterByDevice;
  int32_t version = 0;
  if (type == kDeviceVy || type == kDeviceLabelPrinter) {
    if (const auto* vy = dynamic_cast<const CVyNetTargetDevice*>(device)) {
      version = vy->GetProgramVersion();
      if (vy->GetTransferKind() == kTransferToRecordProgram) mode = kWriterPlain;
    }
  }
  CLogoExchange* exchange = GetLogoExchange();
  return exchange && exchange->WriteVyNet(commands, mode, *this, type, version, progress);
}

bool CGofLogo::ExportQoTable(qel::CTableTextFile* file, qel::CProgressControl* progress) {
  CLogoExchange* exchange = GetLogoExchange();
  return file && exchange && exchange->WriteQoTable(*file, *this, progress);
}

bool CGofLogo::ImportVyNet(qel::CVyNetCommands& commands, qel::CProgressControl* progress) {
  CLogoExchange* exchange = GetLogoExchange();
  return exchange && exchange->ReadVyNet(commands, *this, progress);
}

void CGofLogo::SetInfo(int32_t number, std::u16string_view name, int32_t compression) {
  m_info.number = number;
  m_info.name = name;
  if (compression != -1) m_info.compression = compression;
}

TYLogoInfo CGofLogo::GetInfo() const { return m_info; }

uint32_t CGofLogo::GetFileData(uint8_t* buffer, uint32_t capacity) const {
  const uint64_t length = kFileHeaderSize + m_rows.size();
  if (!buffer) return static_cast<uint32_t>(length);
  if (capacity < length) return 0;
  qel::CBasicIO io(buffer, capacity);
  io.PutWord(static_cast<uint16_t>(m_info.width));
  io.PutWord(static_cast<uint16_t>(m_info.height));
  std::copy(m_rows.begin(), m_rows.end(), buffer + kFileHeaderSize);
  return static_cast<uint32_t>(length);
}

std::vector<uint8_t> CGofLogo::GetFileBytes() const {
  std::vector<uint8_t> bytes(GetFileData(nullptr, 0));
  GetFileData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

int32_t CGofLogo::Pack(int32_t mode, std::vector<uint8_t>* data, int32_t* used) const {
  if (mode != kLogoRowRuns && mode != kLogoImageRuns) mode = kLogoUncompressed;
  *used = kLogoUncompressed;
  if (mode != kLogoUncompressed && !m_rows.empty() && RowsFitSize()) {
    // The codec may set padding dots in its input: it gets a copy.
    std::vector<uint8_t> image = m_rows;
    std::vector<uint8_t> out(m_rows.size());
    LogoImage img{static_cast<uint32_t>(m_info.width), static_cast<uint32_t>(m_info.height), image.data()};
    LogoPacked packed;
    packed.mode = static_cast<uint32_t>(mode);
    packed.data = out.data();
    if (LogoCompress(&img, &packed) == kGofOk && packed.mode != kLogoUncompressed) {
      *used = static_cast<int32_t>(packed.mode);
      if (data) data->assign(out.begin(), out.begin() + packed.size);
      return static_cast<int32_t>(packed.size);
    }
  }
  // Uncompressed: the rows as they are, without the codec's padding.
  if (data) *data = m_rows;
  return static_cast<int32_t>(m_rows.size());
}

bool CGofLogo::RowsFitSize() const {
  return m_info.width >= 0 && m_info.height >= 0 &&
         m_rows.size() == RowBytes(m_info.width) * static_cast<size_t>(m_info.height);
}

int32_t CGofLogo::Compress(TYLogoPacked* packed) const {
  std::vector<uint8_t> data;
  int32_t used = 0;
  const int32_t size = Pack(m_info.compression, packed && packed->data ? &data : nullptr, &used);
  if (packed) {
    packed->width = m_info.width;
    packed->height = m_info.height;
    packed->compression = static_cast<int16_t>(used);
    packed->size = size;
    if (packed->data && static_cast<uint64_t>(size) <= packed->capacity)
      std::copy(data.begin(), data.end(), packed->data);
  }
  return size;
}

int32_t CGofLogo::ChooseCompression(int32_t requested, bool warn) {
  m_info.compression = requested;
  int32_t used = 0;
  int32_t size = Pack(requested, nullptr, &used);
  if ((requested == kLogoRowRuns || requested == kLogoImageRuns) && used == kLogoUncompressed)
    size = Pack(requested == kLogoRowRuns ? kLogoImageRuns : kLogoRowRuns, nullptr, &used);
  m_info.compression = used;
  m_info.size = size;
  if (warn && used == kLogoUncompressed && requested != kLogoUncompressed)
    Show(kIdsCannotCompress, qel::MB_OK | qel::MB_ICONWARNING);
  return m_info.compression;
}

std::optional<qel::PixelBitmap> CGofLogo::CreateBitmap() const {
  if (m_rows.empty() || !RowsFitSize()) return std::nullopt;
  qel::PixelBitmap bm;
  bm.width = m_info.width;
  bm.height = m_info.height;
  bm.bitsPerPixel = 1;
  bm.stride = static_cast<int32_t>(RowBytes(m_info.width));
  bm.bits.resize(m_rows.size());
  std::transform(m_rows.begin(), m_rows.end(), bm.bits.begin(), [](uint8_t b) { return static_cast<uint8_t>(~b); });
  bm.colours = {qel::kBlack, qel::kWhite};
  return bm;
}

bool CGofLogo::WriteFile(const std::u16string& path) const {
  const std::vector<uint8_t> bytes = GetFileBytes();
  return qel::CUtilsSystemOps::WriteFileData(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool CGofLogo::CheckFileSize(const uint8_t* bytes, size_t length, uint32_t* expected) const {
  if (!bytes || length < kFileHeaderSize) return false;
  const uint64_t want = kFileHeaderSize + uint64_t{LogoRowBytes(Be16(bytes))} * Be16(bytes + 2);
  if (expected) *expected = static_cast<uint32_t>(want);
  return length == want;
}

int32_t CGofLogo::NumberFromFileName(std::u16string_view path) const {
  const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator);
  if (last == path.rend()) return 1;
  std::u16string name(last.base(), path.end());
  for (char16_t& c : name)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  if (name.rfind(u"icn", 0) != 0) return 1;
  // Blanks, a sign and digits as the C library reads them, taken as a 32-bit value.
  return static_cast<int32_t>(qel::ParseUnsigned32(std::u16string_view(name).substr(3)));
}

bool CGofLogo::LoadFromBitmap(const qel::PixelBitmap* bitmap) {
  if (!bitmap || bitmap->bitsPerPixel != 1) return false;
  const std::optional<std::vector<uint8_t>> dib =
      qel::CUtilsBitmaps::BitmapToDib(bitmap, qel::CUtilsBitmaps::kCompressNone);
  if (!dib) return false;
  qel::DibInfo info;
  if (qel::ReadDibInfo(*dib, info) != qel::PictureError::kNone) return false;
  const int32_t width = info.width, height = Rows(info.height);
  const size_t bitsAt = info.paletteOffset + size_t{info.paletteEntries} * info.paletteEntrySize;
  const size_t dibStride = (static_cast<size_t>(width) + 31) / 32 * 4;
  const size_t rowBytes = RowBytes(width);
  if (bitsAt + dibStride * static_cast<size_t>(height) > dib->size()) return false;
  m_rows.assign(rowBytes * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = m_rows.data() + static_cast<size_t>(y) * rowBytes;
    std::copy_n(dib->data() + bitsAt + static_cast<size_t>(y) * dibStride, rowBytes, row);
    qel::ClearRowPadding(row, width, 1);
    std::fill(row + (width + 7) / 8, row + rowBytes, uint8_t{0});
  }
  m_info.width = width;
  m_info.height = height;
  return true;
}

bool CGofLogo::ReadDibHeader(const uint8_t* image, size_t length, int32_t* colourCount, int32_t* notWhite) {
  if (!image || length < qel::kBmpFileHeaderSize) return false;
  const std::span<const uint8_t> dib(image + qel::kBmpFileHeaderSize, length - qel::kBmpFileHeaderSize);
  qel::DibInfo info;
  if (qel::ReadDibInfo(dib, info) != qel::PictureError::kNone) return false;
  int32_t flag = 1;
  if (info.paletteEntries > 0) {
    if (info.paletteOffset + 3 > dib.size()) return false;
    const uint8_t* first = dib.data() + info.paletteOffset;  // blue, green, red
    flag = first[0] == 255 && first[1] == 255 && first[2] == 255 ? 0 : 1;
  }
  m_info.width = info.width;
  m_info.height = Rows(info.height);
  if (colourCount)
    *colourCount = info.colourUsed != 0 ? static_cast<int32_t>(std::min<uint32_t>(info.colourUsed, INT32_MAX))
                   : info.bitCount < 31 ? int32_t{1} << info.bitCount
                                        : INT32_MAX;
  if (notWhite) *notWhite = flag;
  return true;
}

bool CGofLogo::CheckMonochrome(const uint8_t* image, size_t length, CMirrorBitmap* bitmap) {
  int32_t colours = 0, notWhite = 0;
  if (!ReadDibHeader(image, length, &colours, &notWhite)) return false;
  if (colours != 2) {
    Show(kIdsOnlyMonochrome, qel::MB_OK | qel::MB_ICONWARNING);
    return false;
  }
  if (bitmap) bitmap->Mirror(false, notWhite);
  return true;
}
