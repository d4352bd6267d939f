#include "engine/GofError.h"

namespace {

struct ErrorName {
  GofError code;
  const char* name;
};

// The one table of result names; sorted by code.
constexpr ErrorName kNames[] = {
    {kGofOk, "Ok"},
    {kGofTaskUnknown, "TaskUnknown"},
    {kGofNoTaskId, "NoTaskId"},
    {kGofNoMemory, "NoMemory"},
    {kGofMboxFull, "MboxFull"},
    {kGofMessageZero, "MessageZero"},
    {kGofUnlockWithoutLock, "UnlockWithoutLock"},
    {kGofTimeout, "Timeout"},
    {kGofNothingToTake, "NothingToTake"},
    {kGofBadQueue, "BadQueue"},
    {kGofQueueFull, "QueueFull"},
    {kGofKernelStartFailed, "KernelStartFailed"},
    {kGofBadArgument, "BadArgument"},
    {kGofNoFreeRecord, "NoFreeRecord"},
    {kGofBadSemOrFlag, "BadSemOrFlag"},
    {kGofWaitFailed, "WaitFailed"},
    {kGofSlotEmpty, "SlotEmpty"},
    {kGofUnknownManager, "UnknownManager"},
    {kGofSettingCheck, "SettingCheck"},
    {kGofNegativeIndex, "NegativeIndex"},
    {kGofRscNotFound, "RscNotFound"},
    {kGofRscTableFull, "RscTableFull"},
    {kGofNoHandler, "NoHandler"},
    {kGofManagerAbove31, "ManagerAbove31"},
    {kGofNothingToMove, "NothingToMove"},
    {kGofMemLower, "MemLower"},
    {kGofMemHigher, "MemHigher"},
    {kGofPoolExhausted, "PoolExhausted"},
    {kGofOutOfMemory, "OutOfMemory"},
    {kGofBadPool, "BadPool"},
    {kGofPoolTooSmall, "PoolTooSmall"},
    {kGofDamagedBlock, "DamagedBlock"},
    {kGofBlockOutsidePool, "BlockOutsidePool"},
    {kGofWidthOverflow, "WidthOverflow"},
    {kGofPointOutside, "PointOutside"},
    {kGofNoGraphicsContext, "NoGraphicsContext"},
    {kGofUnknownGraphicsDevice, "UnknownGraphicsDevice"},
    {kGofNoDeviceMemory, "NoDeviceMemory"},
    {kGofBadBitmap, "BadBitmap"},
    {kGofCharMissing, "CharMissing"},
    {kGofClockInvalid, "ClockInvalid"},
    {kGofTextTooWide, "TextTooWide"},
    {kGofBadHandle, "BadHandle"},
    {kGofZeroOrNull, "ZeroOrNull"},
    {kCodeTooSmall, "CodeTooSmall"},
    {kGofTooManyBits, "TooManyBits"},
    {kCodeRegisterFailed, "CodeRegisterFailed"},
    {kCodeUnsupported, "CodeUnsupported"},
    {kCodeNoModule, "CodeNoModule"},
    {kCodeBadResolution, "CodeBadResolution"},
    {kCodeBadLength, "CodeBadLength"},
    {kCodeCodewordOverflow, "CodeCodewordOverflow"},
    {kCodeBadCheckDigit, "CodeBadCheckDigit"},
    {kGofOverflow64, "Overflow64"},
    {kGofLess, "Less"},
    {kGofGreater, "Greater"},
    {kGofEqual, "Equal"},
    {kGofEqual64, "Equal64"},
    {kGofDivByZero, "DivByZero"},
    {kGofStrGreater, "StrGreater"},
    {kGofStrSmaller, "StrSmaller"},
    {kGofNullText, "NullText"},
    {kGofBadDirective, "BadDirective"},
    {kGofBadCodePage, "BadCodePage"},
    {kGofNotInCodePage, "NotInCodePage"},
    {kGofDecOverflow, "DecOverflow"},
    {kGofFillNothing, "FillNothing"},
    {kGofFontRegistryFull, "FontRegistryFull"},
    {kGofFontNoGlyph, "FontNoGlyph"},
    {kGofFontNumberTaken, "FontNumberTaken"},
    {kGofFontDamaged, "FontDamaged"},
    {kGofFontNotRegistered, "FontNotRegistered"},
    {kGofFontFileNotOpened, "FontFileNotOpened"},
    {kGofChallengeBadNumber, "ChallengeBadNumber"},
    {kGofChallengeInvalid, "ChallengeInvalid"},
    {kGofNoCasePartner, "NoCasePartner"},
    {kGofLogoBadControl, "LogoBadControl"},
    {kGofLogoSizeMismatch, "LogoSizeMismatch"},
    {kGofLogoUnknownMode, "LogoUnknownMode"},
    {kGofLogoOverflow, "LogoOverflow"},
    {kGofLogoWindowFull, "LogoWindowFull"},
};

}  // namespace

const char* GofErrorName(GofError err) {
  for (const ErrorName& n : kNames)
    if (n.code == err) return n.name;
  return "?";
}
