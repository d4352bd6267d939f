/*
 * Turns the command line into the public fields of CLineCommand. Parse marks each argument as
 * switch or plain and passes it to ParseParam, which looks a switch up in the table. A switch that
 * takes a value sets pending, and the next plain argument fills the field it names; what is left
 * over goes to ParseDefault as a possible file name.
 */
#include "app/LineCommand.h"

#include "foundation/TextConv.h"

namespace qel {

namespace {

// Stops at the first character that is no digit: "800x600" gives 800, an empty text or "-5" gives
// 0. The limit is tested after every digit, so v cannot overflow however long the text is.
int LeadingNumber(const std::u16string& text) {
  long long v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    v = v * 10 + (c - u'0');
    if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int>(v);
}

struct Switch {
  const char16_t* name;
  void (*apply)(CLineCommand&);
};
using P = CLineCommand::Pending;
// Entries run in command line order, so the last device switch wins, and a second value switch
// before any plain argument replaces what was pending.
const Switch kSwitches[] = {
    {u"IMPVY", [](CLineCommand& c) { c.importFlag = true; c.pending = P::kVyNetFile; }},
    {u"ZQ", [](CLineCommand& c) { c.deviceType = 1; }},
    {u"FE2", [](CLineCommand& c) { c.deviceType = 16; }},
    {u"CHINESE", [](CLineCommand& c) { c.deviceType = 32; }},
    {u"KOREAN", [](CLineCommand& c) { c.deviceType = 64; }},
    {u"THAI", [](CLineCommand& c) { c.deviceType = 128; }},
    {u"IMPDATA", [](CLineCommand& c) { c.dataFlag = true; c.pending = P::kDataFile; }},
    {u"NODATA", [](CLineCommand& c) { c.dataFlag = false; }},
    {u"PREVIEW", [](CLineCommand& c) { c.previewFlag = true; }},
    {u"PRINT", [](CLineCommand& c) { c.printFlag = true; c.pending = P::kPrinterName; }},
    {u"PROJECT", [](CLineCommand& c) { c.projectFlag = true; c.pending = P::kProjectFile; }},
    {u"WINSIZE_X", [](CLineCommand& c) { c.pending = P::kWindowWidth; }},
    {u"WINSIZE_Y", [](CLineCommand& c) { c.pending = P::kWindowHeight; }},
};

}  // namespace

bool CLineCommand::IsKnownSwitch(const std::u16string& name) {
  for (const Switch& s : kSwitches)
    if (EqualsNoCase(name, s.name)) return true;
  return false;
}

void CLineCommand::Parse(const std::vector<std::u16string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::u16string& a = args[i];
    // An empty argument counts as plain, which also keeps a[0] from being read.
    const bool isSwitch = !a.empty() && (a[0] == u'-' || (a[0] == u'/' && IsKnownSwitch(a.substr(1))));
    ParseParam(isSwitch ? a.substr(1) : a, isSwitch, i + 1 == args.size());
  }
}

void CLineCommand::ParseParam(const std::u16string& text, bool isSwitch, bool isLast) {
  if (isSwitch) {
    bool known = false;
    for (const Switch& s : kSwitches) {
      if (EqualsNoCase(text, s.name)) {
        s.apply(*this);
        known = true;
      }
    }
    if (!known) ParseDefault(text, true, isLast);
    return;
  }
  switch (pending) {
    case kVyNetFile: vyNetFile = text; break;
    case kDataFile: dataFile = text; break;
    case kPrinterName: printerName = text; break;
    case kProjectFile: projectFile = text; break;
    case kWindowWidth: windowWidth = LeadingNumber(text); break;
    case kWindowHeight: windowHeight = LeadingNumber(text); break;
    case kNone: ParseDefault(text, false, isLast); break;
  }
  // One value per switch: the plain argument after it is handled as a file name again.
  pending = kNone;
}

void CLineCommand::ParseDefault(const std::u16string& text, bool isSwitch, bool isLast) {
  // "a.qel" alone sets openFile. In "a.qel /PREVIEW" the last argument is a known switch, which
  // does not come through here, so openFile stays false.
  if (!isSwitch && fileName.empty()) fileName = text;
  // The file is opened only when its handling also sees the end of the line.
  if (isLast) openFile = !fileName.empty();
}

}  // namespace qel
