#pragma once
// The command line of qel: switches ("/" or "-", names compared ignoring case) and plain
// arguments, parsed one by one as the shell hands them over.
#include <string>
#include <vector>

#include "foundation/DeviceType.h"

namespace qel {

class CLineCommand {
 public:
  // What a plain argument fills next.
  enum Pending { kNone, kVyNetFile, kDataFile, kPrinterName, kProjectFile, kWindowWidth, kWindowHeight };

  virtual ~CLineCommand() = default;

  // One argument; isSwitch when it began with "/" or "-" (the marker removed).
  virtual void ParseParam(const std::u16string& text, bool isSwitch, bool isLast);
  // Every argument after the program name. "-" marks a switch; "/" only when a switch of
  // the table follows, since here a path begins with "/" ("/PRINT" is the switch,
  // "/home/a.qel" a file).
  void Parse(const std::vector<std::u16string>& args);
  static bool IsKnownSwitch(const std::u16string& name);

  // The first plain argument with nothing pending: a file to open, but only when that
  // argument's handling also received the last argument of the line.
  std::u16string fileName;
  bool openFile = false;

  int windowWidth = 0, windowHeight = 0;
  std::u16string vyNetFile, projectFile, dataFile, printerName;
  DeviceType deviceType = 2;
  bool importFlag = false, dataFlag = false, previewFlag = false, printFlag = false, projectFlag = false;
  Pending pending = kNone;

 private:
  // The class library's own handling of what the table does not know.
  void ParseDefault(const std::u16string& text, bool isSwitch, bool isLast);
};

}  // namespace qel
