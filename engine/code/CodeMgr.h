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

// The command of an entry call.
enum CodeCommand : std::uint16_t {
  kCodeRegister = 4700,       // fill the module's descriptor and link it in
  kCodeCmdDraw = 4702,        // draw the symbol into gc
  kCodeCmdCheck = 4703,       // check the data; may insert a check digit (kCodeFlagCheckDigit)
  kCodeCmdMeasure = 4704,     // set width, height and rowBytes
  kCodeCmdPriceCheck = 4705,  // check digit of a price field inside the data
};

// The result of a command: 0 or one of the code manager's results (kCode..., 4701 to 4751) of
// the engine's one list, GofErrorList.h.
using CodeError = GofError;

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

// The option word of a request, bit by bit.
using CodeFlags = std::uint32_t;
inline constexpr CodeFlags kCodeFlagText = 0x1;             // human-readable text and its zone
inline constexpr CodeFlags kCodeFlagFirstDigitOut = 0x2;    // EAN-13: first digit outside the guards
inline constexpr CodeFlags kCodeFlagPixels = 0x4;
inline constexpr CodeFlags kCodeFlagCheckDigit = 0x8;       // the check inserts the check digit
inline constexpr CodeFlags kCodeFlagCheckAll = 0x10;
inline constexpr CodeFlags kCodeFlagQuietLeft = 0x20;       // quiet zones as part of the symbol
inline constexpr CodeFlags kCodeFlagQuietTop = 0x40;
inline constexpr CodeFlags kCodeFlagQuietRight = 0x80;
inline constexpr CodeFlags kCodeFlagQuietBottom = 0x100;
inline constexpr CodeFlags kCodeFlagClip = 0x200;           // draw even when the rectangle is too small
inline constexpr CodeFlags kCodeFlagNeededPixels = 0x400;
inline constexpr CodeFlags kCodeFlagUpcText = 0x800;        // with kCodeFlagFirstDigitOut: UPC-style text
inline constexpr CodeFlags kCodeFlagPlainText = 0x1000;     // the text line shows plainText
inline constexpr CodeFlags kCodeFlagNoTestBar = 0x2000;
inline constexpr CodeFlags kCodeFlagSwapBlocks = 0x4000;    // EAN-D3: blocks 6 and 2 exchanged
inline constexpr CodeFlags kCodeFlagStacked = 0x8000;
inline constexpr CodeFlags kCodeFlagAddonFullHeight = 0x10000;
inline constexpr CodeFlags kCodeFlagFixedColumns = 0x20000;  // the designer shows it inverted: "adjust size"
inline constexpr CodeFlags kCodeFlagOmni = 0x40000;          // RSS-14 omnidirectional
inline constexpr CodeFlags kCodeFlagThreeModuleRows = 0x80000;  // PDF417 rows three modules high
inline constexpr CodeFlags kCodeFlagLinkage = 0x100000;         // set by the composite module
inline constexpr CodeFlags kCodeFlagCompositeStack = 0x200000;  // stacked linear part of a composite

using CodeEntry = CodeError (*)(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);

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
  CodeFlags flags;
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

CodeError CodeDispatch(CodeRequest* request, CodeCommand command);
CodeError CodeCheckLength(CodeRequest* request);
CodeError CodeCheck(CodeRequest* request);
CodeError CodeMeasure(CodeRequest* request);
// Clips to rect and keeps the context's text style around the module's draw.
CodeError CodeDraw(CodeRequest* request);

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
