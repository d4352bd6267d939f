#pragma once
// Results of the engine calls: 16-bit, 0 for success, grouped by the manager that reports
// them. Callers test only the low 16 bits.
#include <cstdint>

using GofError = std::uint16_t;

// Engine frame and the runtime managers (kernel, memory, resources, utilities, formatter).
inline constexpr GofError kGofOk = 0;
inline constexpr GofError kGofTaskUnknown = 1;        // task unknown or id taken
inline constexpr GofError kGofNoTaskId = 2;           // no free dynamic task id
inline constexpr GofError kGofNoMemory = 3;           // no memory or element pool exhausted
inline constexpr GofError kGofMboxFull = 5;           // mailbox already holds a message
inline constexpr GofError kGofMessageZero = 6;        // message 0
inline constexpr GofError kGofUnlockWithoutLock = 9;
inline constexpr GofError kGofTimeout = 10;
inline constexpr GofError kGofNothingToTake = 11;
inline constexpr GofError kGofBadQueue = 12;
inline constexpr GofError kGofQueueFull = 13;
inline constexpr GofError kGofKernelStartFailed = 15;
inline constexpr GofError kGofBadArgument = 18;       // bad argument or a platform call failed
inline constexpr GofError kGofNoFreeRecord = 48;      // no free record or creation failed
inline constexpr GofError kGofBadSemOrFlag = 49;      // bad event-flag group or semaphore
inline constexpr GofError kGofWaitFailed = 51;
inline constexpr GofError kGofSlotEmpty = 150;        // system-record slot empty
inline constexpr GofError kGofUnknownManager = 160;   // no system-record slot for that number
inline constexpr GofError kGofSettingCheck = 164;     // device setting fails its check byte
inline constexpr GofError kGofNegativeIndex = 250;
inline constexpr GofError kGofRscNotFound = 251;
inline constexpr GofError kGofRscTableFull = 256;
inline constexpr GofError kGofNoHandler = 405;        // no such manager handler
inline constexpr GofError kGofManagerAbove31 = 407;
inline constexpr GofError kGofNothingToMove = 550;    // nothing to fill or move
inline constexpr GofError kGofMemLower = 551;
inline constexpr GofError kGofMemHigher = 552;
inline constexpr GofError kGofPoolExhausted = 2351;
inline constexpr GofError kGofOutOfMemory = 2352;
inline constexpr GofError kGofBadPool = 2354;
inline constexpr GofError kGofPoolTooSmall = 2357;
inline constexpr GofError kGofDamagedBlock = 2358;
inline constexpr GofError kGofBlockOutsidePool = 2383;
inline constexpr GofError kGofWidthOverflow = 3301;   // measured text wider than 32767
inline constexpr GofError kGofPointOutside = 3350;    // empty rectangle or point outside
inline constexpr GofError kGofNoGraphicsContext = 3352;
inline constexpr GofError kGofUnknownGraphicsDevice = 3353;
inline constexpr GofError kGofNoDeviceMemory = 3354;   // no memory for a bitmap device
inline constexpr GofError kGofBadBitmap = 3355;        // bitmap or image larger than its bytes
inline constexpr GofError kGofCharMissing = 3356;     // character or font missing
inline constexpr GofError kGofClockInvalid = 3760;    // local time out of range
inline constexpr GofError kGofTextTooWide = 4201;
inline constexpr GofError kGofBadHandle = 4252;
inline constexpr GofError kGofZeroOrNull = 4254;      // zero length or null address
inline constexpr GofError kGofTooManyBits = 4703;
// Barcodes (CodeError).
inline constexpr GofError kCodeTooSmall = 4701;       // rectangle too small for the symbol
inline constexpr GofError kCodeBadData = 4703;        // wrong length or a character outside the set
inline constexpr GofError kCodeRegisterFailed = 4704;
inline constexpr GofError kCodeUnsupported = 4705;    // command not served, or no entry
inline constexpr GofError kCodeNoModule = 4707;       // no module for the type
inline constexpr GofError kCodeBadResolution = 4708;
inline constexpr GofError kCodeBadLength = 4709;      // too long, or a length the symbol cannot take
inline constexpr GofError kCodeCodewordOverflow = 4750;
inline constexpr GofError kCodeBadCheckDigit = 4751;
inline constexpr GofError kGofOverflow64 = 4801;
inline constexpr GofError kGofLess = 4851;
inline constexpr GofError kGofGreater = 4852;
inline constexpr GofError kGofEqual = 4853;
inline constexpr GofError kGofEqual64 = 4854;
inline constexpr GofError kGofDivByZero = 4855;
inline constexpr GofError kGofStrGreater = 4904;
inline constexpr GofError kGofStrSmaller = 4905;
inline constexpr GofError kGofNullText = 4906;
inline constexpr GofError kGofBadDirective = 4951;
inline constexpr GofError kGofDecOverflow = 5001;
inline constexpr GofError kGofBadCodePage = 5003;    // no such code table or page
inline constexpr GofError kGofNotInCodePage = 5053;  // the page has no byte for the code
inline constexpr GofError kGofFillNothing = 5050;     // the checked fill's 550
inline constexpr GofError kGofFontRegistryFull = 6301;   // 100 fonts, or glyph not cached
inline constexpr GofError kGofFontNoGlyph = 6303;        // no info, code outside, no mark
inline constexpr GofError kGofFontNumberTaken = 6353;
inline constexpr GofError kGofFontDamaged = 6355;        // an offset or count lies past the end
inline constexpr GofError kGofFontNotRegistered = 6357;
inline constexpr GofError kGofFontFileNotOpened = 6358;
inline constexpr GofError kGofChallengeBadNumber = 6653;  // number not 1-99
inline constexpr GofError kGofChallengeInvalid = 6682;    // bad challenge or all-zero answer
inline constexpr GofError kGofNoCasePartner = 6753;

// Logo codec.
inline constexpr GofError kGofLogoBadControl = 19054;    // control byte with count 0
inline constexpr GofError kGofLogoSizeMismatch = 19057;  // decoded size is not the image's
inline constexpr GofError kGofLogoUnknownMode = 19063;
inline constexpr GofError kGofLogoOverflow = 19069;      // output would pass the image's end
inline constexpr GofError kGofLogoWindowFull = 19072;    // chunked decoder's window full

// The name of a result ("Timeout", ...); "?" for a value without a name.
const char* GofErrorName(GofError err);
