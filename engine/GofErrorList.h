// The engine's results, the one list from which their constants (GofError.h) and their names
// (GofErrorName) are both made: GOF_ERROR(constant, value, name). Each value once.
// No include guard: it is expanded where GOF_ERROR is defined.
// Engine frame and the runtime managers (kernel, memory, resources, utilities, formatter).
GOF_ERROR(kGofOk, 0, "Ok")
GOF_ERROR(kGofTaskUnknown, 1, "TaskUnknown")               // task unknown or id taken
GOF_ERROR(kGofNoTaskId, 2, "NoTaskId")                     // no free dynamic task id
GOF_ERROR(kGofNoMemory, 3, "NoMemory")                     // no memory or element pool exhausted
GOF_ERROR(kGofTaskEnding, 4, "TaskEnding")                 // the calling task is being deleted
GOF_ERROR(kGofMboxFull, 5, "MboxFull")                     // mailbox already holds a message
GOF_ERROR(kGofMessageZero, 6, "MessageZero")               // message 0
GOF_ERROR(kGofUnlockWithoutLock, 9, "UnlockWithoutLock")
GOF_ERROR(kGofTimeout, 10, "Timeout")
GOF_ERROR(kGofNothingToTake, 11, "NothingToTake")
GOF_ERROR(kGofBadQueue, 12, "BadQueue")
GOF_ERROR(kGofQueueFull, 13, "QueueFull")
GOF_ERROR(kGofKernelStartFailed, 15, "KernelStartFailed")
GOF_ERROR(kGofBadArgument, 18, "BadArgument")              // bad argument or a platform call failed
GOF_ERROR(kGofNoFreeRecord, 48, "NoFreeRecord")            // no free record or creation failed
GOF_ERROR(kGofBadSemOrFlag, 49, "BadSemOrFlag")            // bad event-flag group or semaphore
GOF_ERROR(kGofWaitFailed, 51, "WaitFailed")
GOF_ERROR(kGofSlotEmpty, 150, "SlotEmpty")                 // system-record slot empty
GOF_ERROR(kGofUnknownManager, 160, "UnknownManager")       // no system-record slot for that number
GOF_ERROR(kGofSettingCheck, 164, "SettingCheck")           // device setting fails its check byte
GOF_ERROR(kGofNegativeIndex, 250, "NegativeIndex")
GOF_ERROR(kGofRscNotFound, 251, "RscNotFound")
GOF_ERROR(kGofRscTableFull, 256, "RscTableFull")
GOF_ERROR(kGofNoHandler, 405, "NoHandler")                 // no such manager handler
GOF_ERROR(kGofManagerAbove31, 407, "ManagerAbove31")
GOF_ERROR(kGofNothingToMove, 550, "NothingToMove")         // nothing to fill or move
GOF_ERROR(kGofMemLower, 551, "MemLower")
GOF_ERROR(kGofMemHigher, 552, "MemHigher")
GOF_ERROR(kGofPoolExhausted, 2351, "PoolExhausted")
GOF_ERROR(kGofOutOfMemory, 2352, "OutOfMemory")
GOF_ERROR(kGofBadPool, 2354, "BadPool")
GOF_ERROR(kGofPoolTooSmall, 2357, "PoolTooSmall")
GOF_ERROR(kGofDamagedBlock, 2358, "DamagedBlock")
GOF_ERROR(kGofBlockOutsidePool, 2383, "BlockOutsidePool")
GOF_ERROR(kGofTmrStartFailed, 2404, "TmrStartFailed")      // timer manager could not start
GOF_ERROR(kGofWidthOverflow, 3301, "WidthOverflow")        // measured text wider than 32767
GOF_ERROR(kGofPointOutside, 3350, "PointOutside")          // empty rectangle or point outside
GOF_ERROR(kGofNoGraphicsContext, 3352, "NoGraphicsContext")
GOF_ERROR(kGofUnknownGraphicsDevice, 3353, "UnknownGraphicsDevice")
GOF_ERROR(kGofNoDeviceMemory, 3354, "NoDeviceMemory")      // no memory for a bitmap device
GOF_ERROR(kGofBadBitmap, 3355, "BadBitmap")                // bitmap or image larger than its bytes
GOF_ERROR(kGofCharMissing, 3356, "CharMissing")            // character or font missing
GOF_ERROR(kGofClockInvalid, 3760, "ClockInvalid")          // local time out of range
GOF_ERROR(kGofTextTooWide, 4201, "TextTooWide")
GOF_ERROR(kGofNoContent, 4203, "NoContent")                // a field without content
GOF_ERROR(kGofBadHandle, 4252, "BadHandle")
GOF_ERROR(kGofZeroOrNull, 4254, "ZeroOrNull")              // zero length or null address
GOF_ERROR(kGofBadSizeIndex, 4256, "BadSizeIndex")          // character-size index outside the table
// Barcodes (CodeError).
GOF_ERROR(kCodeTooSmall, 4701, "CodeTooSmall")             // rectangle too small for the symbol
GOF_ERROR(kCodeBadData, 4703, "CodeBadData")               // wrong length or a character outside the set
GOF_ERROR(kCodeRegisterFailed, 4704, "CodeRegisterFailed")
GOF_ERROR(kCodeUnsupported, 4705, "CodeUnsupported")       // command not served, or no entry
GOF_ERROR(kCodeNoModule, 4707, "CodeNoModule")             // no module for the type
GOF_ERROR(kCodeBadResolution, 4708, "CodeBadResolution")
GOF_ERROR(kCodeBadLength, 4709, "CodeBadLength")           // too long, or a length the symbol cannot take
GOF_ERROR(kCodeCodewordOverflow, 4750, "CodeCodewordOverflow")
GOF_ERROR(kCodeBadCheckDigit, 4751, "CodeBadCheckDigit")
GOF_ERROR(kGofOverflow64, 4801, "Overflow64")
GOF_ERROR(kGofLess, 4851, "Less")
GOF_ERROR(kGofGreater, 4852, "Greater")
GOF_ERROR(kGofEqual, 4853, "Equal")
GOF_ERROR(kGofEqual64, 4854, "Equal64")
GOF_ERROR(kGofDivByZero, 4855, "DivByZero")
GOF_ERROR(kGofStrGreater, 4904, "StrGreater")
GOF_ERROR(kGofStrSmaller, 4905, "StrSmaller")
GOF_ERROR(kGofNullText, 4906, "NullText")
GOF_ERROR(kGofBadDirective, 4951, "BadDirective")
GOF_ERROR(kGofDecOverflow, 5001, "DecOverflow")
GOF_ERROR(kGofBadCodePage, 5003, "BadCodePage")            // no such code table or page
GOF_ERROR(kGofNotInCodePage, 5053, "NotInCodePage")        // the page has no byte for the code
GOF_ERROR(kGofFillNothing, 5050, "FillNothing")            // the checked fill's 550
GOF_ERROR(kGofFontRegistryFull, 6301, "FontRegistryFull")  // 100 fonts, or glyph not cached
GOF_ERROR(kGofFontNoGlyph, 6303, "FontNoGlyph")            // no info, code outside, no mark
GOF_ERROR(kGofFontNumberTaken, 6353, "FontNumberTaken")
GOF_ERROR(kGofFontDamaged, 6355, "FontDamaged")            // an offset or count lies past the end
GOF_ERROR(kGofFontNotRegistered, 6357, "FontNotRegistered")
GOF_ERROR(kGofFontFileNotOpened, 6358, "FontFileNotOpened")
GOF_ERROR(kGofChallengeBadNumber, 6653, "ChallengeBadNumber") // number not 1-99
GOF_ERROR(kGofChallengeInvalid, 6682, "ChallengeInvalid")  // bad challenge or all-zero answer
GOF_ERROR(kGofNoCasePartner, 6753, "NoCasePartner")

// Logo codec.
GOF_ERROR(kGofLogoBadControl, 19054, "LogoBadControl")     // control byte with count 0
GOF_ERROR(kGofLogoSizeMismatch, 19057, "LogoSizeMismatch") // decoded size is not the image's
GOF_ERROR(kGofLogoUnknownMode, 19063, "LogoUnknownMode")
GOF_ERROR(kGofLogoOverflow, 19069, "LogoOverflow")         // output would pass the image's end
GOF_ERROR(kGofLogoWindowFull, 19072, "LogoWindowFull")     // chunked decoder's window full
