#pragma once
// A label's own VyNet operations, as the label resource and the exchange managers call them:
// the label appended to a command list for a device, and a label data file applied to the
// label's variables.
#include <cstdint>
#include <string>

#include "exchange/vynet/ParserVyLayout.h"

namespace qel {

class CLabel;
class CProgressControl;
class CVyNetCommands;

// The layout records; with the data flag and a label-printer label also its data records;
// the print records when options are given and the target is no Ry terminal. The progress
// runs over twice the visible fields and returns to 0.
bool ExportLabelVyNet(CLabel& label, CVyNetCommands& commands, VyNetWriterMode mode, bool withData, bool withEx,
                      ProgramVersion version, DeviceType target, const TYVyNetPrintOptions* print,
                      CProgressControl* progress = nullptr);

// The contents of the label's variables as data records, writer mode 1; the progress as for
// the layout.
bool ExportLabelVyNetData(CLabel& label, CVyNetCommands& commands, ProgramVersion version,
                          CProgressControl* progress = nullptr);

// The label's layout (and with the data flag its data records) as a VyNet file for program
// 2000, a blank line after every entry; the file is replaced whole or left as it was.
bool SaveVyNetFile(CLabel& label, const std::u16string& path, bool withData);

// Reads a label data file and applies it to the label's variables; on success the label is
// lengthened to the length read and its fields show the new contents. With show, message
// 1133 or 1128 tells how a read file was taken; a file that cannot be read shows neither.
bool LoadVyNetDataFile(CLabel& label, const std::u16string& path, CProgressControl* progress, bool show);

}  // namespace qel
