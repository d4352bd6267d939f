#pragma once
// The code manager (manager 4700): the list of barcode modules, the dispatch of a request
// to the module of its type, and the primitives that place bars, text and cleared areas
// in the four orientations. Modules are CODE resources whose data is their entry.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"

struct GrContext;
struct CodeModuleDesc;
struct CodeRequest;

inline constexpr std::uint16_t kCodeManager = 4700;

// CodeCommand
inline constexpr std::uint16_t kCodeRegister = 4700;
inline constexpr std::uint16_t kCodeCmdDraw = 4702;
inline constexpr std::uint16_t kCodeCmdCheck = 4703;
inline constexpr std::uint16_t kCodeCmdMeasure = 4704;
inline constexpr std::uint16_t kCodeCmdPriceCheck = 4705;

// CodeType
enum CodeType : std::uint16_t {
  kCodeEan13 = 0,
  kCodeEan8 = 1,
  kCodeEan128 = 2,
  kCodeCode128 = 3,
  kCodeCode25Int = 4,
  kCodeCode39 = 5,
  kCodeItf = 6,
  kCodeEanD3 = 7,
  kCodePdf417 = 8,
  kCodeRss14 = 9,
  kCodeRssx = 10,
  kCodeComposite = 11,
  kCodePdfCc = 12,
  kCodeUpcAddon2 = 13,
  kCodeUpcAddon5 = 14,
  kCodeDatamatrix = 15,
  kCodeMaxicode = 16,
};

// CodeFlags
inline constexpr std::uint32_t kCodeFlagText = 0x1;
inline constexpr std::uint32_t kCodeFlagFirstDigitOut = 0x2;
inline constexpr std::uint32_t kCodeFlagCheckDigit = 0x8;
inline constexpr std::uint32_t kCodeFlagQuietLeft = 0x20;
inline constexpr std::uint32_t kCodeFlagQuietRight = 0x80;
inline constexpr std::uint32_t kCodeFlagClip = 0x200;
inline constexpr std::uint32_t kCodeFlagUpcText = 0x800;
inline constexpr std::uint32_t kCodeFlagPlainText = 0x1000;
inline constexpr std::uint32_t kCodeFlagNoTestBar = 0x2000;
inline constexpr std::uint32_t kCodeFlagSwapBlocks = 0x4000;
inline constexpr std::uint32_t kCodeFlagStacked = 0x8000;
inline constexpr std::uint32_t kCodeFlagAddonFullHeight = 0x10000;
inline constexpr std::uint32_t kCodeFlagLinkage = 0x100000;

using CodeEntry = std::uint16_t (*)(CodeModuleDesc* desc, std::uint16_t command,
                                    CodeRequest* request);

struct CodeModuleDesc {
  CodeModuleDesc* next;
  std::uint16_t id;  // the CodeType served
  std::uint16_t subId;
  std::uint16_t mark;  // 4701
  std::uint16_t dataLength;
  std::uint16_t reserved;
  std::uint16_t quietLeft;
  std::uint16_t quietRight;
  CodeEntry entry;
};

struct CodeRequest {
  char* data;  // zero-terminated 8-bit characters
  std::uint16_t type;
  std::uint16_t moduleWidth;
  std::uint16_t barHeight;
  std::uint16_t ratio;
  GofRect rect;
  std::uint32_t flags;
  std::int16_t width;
  std::int16_t height;
  std::int16_t rowBytes;
  std::int16_t rowHeight;
  std::uint8_t* work;  // one bar row, most significant bit first, 1 = bar
  GrContext* gc;
  std::int16_t orientation;
  std::int16_t columns;
  void* scratch;
  const char* plainText;
  std::int16_t eccLevel;
  const char* compositeData;
  std::int16_t linearType;
  std::int16_t superscript;
  std::int16_t rows;
  std::int16_t dotsPer10mm;
  std::uint16_t dataLength;  // 0: up to the terminator
  std::uint16_t compositeLength;
  std::uint8_t printLinear;
};

// What CodeDrawText draws.
struct CodeTextItem {
  std::int16_t dy;  // extra offset below the bars
  std::int16_t x;   // along the symbol
  std::int16_t y;   // below the bars
  std::uint16_t count;  // 255: the whole text
  const char* text;
};

// The data of a CODE resource and back.
void* CodeEntryToData(CodeEntry entry);
CodeEntry CodeEntryFromData(void* data);

// Manager start: empties the module list, then CodeMgrInit.
GofError CodeMgrStart();
// Registers every CODE resource in resource-table order; 4704 when one failed.
GofError CodeMgrInit();
// Empties the module list (engine stop).
void CodeMgrStop();
CodeModuleDesc* CodeModuleList();
// Links a module's descriptor into the list (its register command).
GofError CodeRegisterDesc(CodeModuleDesc* desc);

void MgrListInsert(CodeModuleDesc** head, CodeModuleDesc* record);
CodeModuleDesc* MgrListFind(CodeModuleDesc* head, std::uint16_t id);

std::uint16_t CodeDispatch(CodeRequest* request, std::uint16_t command);
std::uint16_t CodeCheckLength(CodeRequest* request);
std::uint16_t CodeCheck(CodeRequest* request);
std::uint16_t CodeMeasure(CodeRequest* request);
// Clips to rect and keeps the context's text style around the module's draw.
std::uint16_t CodeDraw(CodeRequest* request);

// Symbol coordinates (u along the symbol, v down) into the label by orientation.
GofRect CodeMapRect(const CodeRequest* request, std::int32_t u0, std::int32_t v0,
                    std::int32_t u1, std::int32_t v1);

GofError CodeDrawBar(CodeRequest* request, std::int32_t x, std::int32_t y, std::int32_t height,
                     std::int32_t widthModules);
GofError CodeDrawText(CodeRequest* request, const CodeTextItem* item);
// The first n bits of work as bars barHeight + extra high from (x, y); work holds two rows
// and one byte.
GofError CodeDrawBarRow(CodeRequest* request, std::int32_t n, std::int32_t x, std::int32_t y,
                        std::int32_t extra);
GofError CodeClearArea(CodeRequest* request, const GofRect* symbolRect);
// A grid of square dark modules, moduleWidth dots each: bits holds rows of columns bits (1 =
// dark, most significant first) stride bytes apart; the grid's top left lies at symbol
// position (u, v). Sets the dots of the dark modules as solid fills of them would, in one
// transfer: each row of equal modules becomes one span.
GofError CodeDrawModules(CodeRequest* request, const std::uint8_t* bits, std::int32_t stride,
                         std::int32_t columns, std::int32_t rows, std::int32_t u, std::int32_t v);
// 4701 when the rectangle is too small in the symbol's direction.
GofError CodeCheckSize(const CodeRequest* request, std::int32_t width, std::int32_t height,
                       const GofRect* rect);
