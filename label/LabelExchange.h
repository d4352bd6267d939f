#pragma once
// What the label's exchange operations ask of the device exchange, which lies above the
// label model: the VyNet writer and reader, the Qo table converter and the standard layout
// catalogue (which is written with the VyNet writer). The exchange announces its
// implementation; until it does every operation answers false.
#include <cstdint>
#include <string>

#include "foundation/DeviceType.h"
#include "foundation/Units.h"

namespace qel {

class CLabel;
class CProgressControl;
class CTableTextFile;
class CVyNetCommands;
struct TYVyNetPrintOptions;

class CLabelExchange {
 public:
  virtual ~CLabelExchange() = default;
  // The layout records into the list; data records for a label printer's label when asked;
  // the print records when options are given and the target is no Ry terminal.
  virtual bool ExportVyNet(CLabel& label, CVyNetCommands& commands, int writerMode, bool withData, bool withEx,
                           std::uint16_t programVersion, DeviceType target, const TYVyNetPrintOptions* print,
                           CProgressControl* progress) = 0;
  // The contents of the label's variables as data records (writer mode 1).
  virtual bool ExportVyNetData(CLabel& label, CVyNetCommands& commands, std::uint16_t programVersion,
                               CProgressControl* progress) = 0;
  virtual bool SaveVyNetFile(CLabel& label, const std::u16string& path, bool withData) = 0;
  virtual bool ReadVyNetLayout(CLabel& label, CVyNetCommands& commands, CProgressControl* progress) = 0;
  virtual bool LoadVyNetDataFile(CLabel& label, const std::u16string& path, CProgressControl* progress,
                                 bool showResult) = 0;
  // form: the table-text form (0 device codes, 1 UTF-8); narrow goes to both writers as it is.
  virtual bool ExportQoTables(CLabel& label, int form, bool narrow, CTableTextFile* etst, CTableTextFile* fost,
                              CProgressControl* progress) = 0;
  virtual bool ApplyStdLayout(CLabel& label, DotsPerMetre resolution, int index, int variant) = 0;

 protected:
  CLabelExchange() = default;
};

// Borrowed; null takes the announcement back.
void SetLabelExchange(CLabelExchange* exchange);
CLabelExchange* GetLabelExchange();

}  // namespace qel
