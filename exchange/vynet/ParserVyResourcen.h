#pragma once
// CParserVyResourcen: device fonts and logos as VyNet resource records for a device or a
// transfer file, and rebuilt from the records a device sends back. CParserVyInformationen
// reads the devices' replies to the resource-list queries into maps of number to name.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "exchange/vynet/ParserVy.h"

class CGofLogo;
class CVyFont;

namespace qel {

class CProgressControl;
class CVyNetCommands;

// Why reading a resource reply failed.
enum class VyNetResourceError {
  kNone,
  kNoRecords,        // no list, or an empty one
  kTruncatedBlock,   // a block shorter than its header
  kCountBeyondBlock, // a byte count larger than the bytes the block holds
  kBadEscape,        // "@" not followed by two hexadecimal digits
  kNoData,           // no block with data, or no closing reply
  kRejected,         // the font or logo did not take the image
};
const char* VyNetResourceErrorText(VyNetResourceError error);

// Bytes of a font transfer block, and of the font bytes one block carries.
inline constexpr std::size_t kVyFontBlockSize = 972;
inline constexpr std::size_t kVyFontPieceSize = 928;
inline constexpr std::size_t kVyLogoPieceSize = 1000;
inline constexpr std::size_t kVyBlockHeaderSize = 10;

class CParserVyResourcen : public CParserVy {
 public:
  CParserVyResourcen(VyNetWriterMode mode, CVyNetCommands* commands, CProgressControl* progress = nullptr);

  virtual bool WriteFont(const CVyFont* font);
  // False for a logo above 65535 compressed bytes for a program version below 960 (message
  // 1010; nothing written).
  virtual bool WriteLogo(const CGofLogo* logo, DeviceType target, std::int32_t programVersion);
  // Without an object: whether the reply was whole. With one: whether it took the image.
  virtual bool ReadLogo(CGofLogo* logo);
  virtual bool ReadFont(CVyFont* font);

  VyNetResourceError GetError() const { return m_error; }

 private:
  // The bytes of an "ST10" block; false (error set) for a bad escape.
  bool BlockBytes(const std::u16string& param, std::string& bytes);
  void SetProgress(int upper, int position);
  // Every "ST10" block of the records to take (which may refuse it); false when a block was
  // damaged or refused. replied: a closing "SW00" was met.
  bool WalkBlocks(const std::function<bool(const std::string&)>& take, bool& replied);
  // The byte count of a block; false (error set) when it passes the bytes the block holds.
  bool TakeCount(const std::string& block, std::size_t& count);

  CVyNetCommands* m_commands;
  CProgressControl* m_progress;
  VyNetResourceError m_error = VyNetResourceError::kNone;
};

using VyNetNameMap = std::map<std::int32_t, std::u16string>;

class CParserVyInformationen : public CParserVy {
 public:
  explicit CParserVyInformationen(VyNetWriterMode mode) : CParserVy(mode) {}

  // True when every reply record opened was closed by its "LX02" and no number followed
  // itself.
  virtual bool ReadFontList(CVyNetCommands* replies, VyNetNameMap* names, CProgressControl* progress);
  virtual bool ReadLabelList(CVyNetCommands* replies, VyNetNameMap* names, CProgressControl* progress);
  virtual bool ReadLogoList(CVyNetCommands* replies, VyNetNameMap* names, CProgressControl* progress);

 private:
  enum class ListKind { kFonts, kLabels, kLogos };
  bool ReadList(ListKind kind, CVyNetCommands* replies, VyNetNameMap* names, CProgressControl* progress);
};

}  // namespace qel
