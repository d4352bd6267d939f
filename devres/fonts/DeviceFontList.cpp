#include "devres/fonts/DeviceFontList.h"

#include <utility>

#include "devres/fonts/UtilsTtf.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "foundation/Translation.h"

namespace {

constexpr std::u16string_view kListKept = QEL_N_(u"Die Liste der Geräteschriften bleibt, wie sie war.");

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsBreakingCharacter(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The text with each character that would break a line or an entry (control characters of
// C0, DEL and C1, line and paragraph separators, unpaired surrogates) replaced by '?'; true
// in broken when there was one.
std::u16string Printable(std::u16string_view text, bool* broken = nullptr) {
  std::u16string out(text);
  bool found = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    const bool pair = IsHighSurrogate(c) && i + 1 < out.size() && IsLowSurrogate(out[i + 1]);
    if (pair) {
      ++i;
    } else if (IsBreakingCharacter(c) || IsHighSurrogate(c) || IsLowSurrogate(c)) {
      out[i] = u'?';
      found = true;
    }
  }
  if (broken) *broken = found;
  return out;
}

bool HoldsBreakingCharacter(std::u16string_view text) {
  bool broken = false;
  Printable(text, &broken);
  return broken;
}

}  // namespace

bool IsListableDeviceFont(const DeviceFontEntry& entry) {
  return !entry.name.empty() && !HoldsBreakingCharacter(entry.name) &&
         !HoldsBreakingCharacter(entry.face);
}

bool ReplaceDeviceFontList(const std::vector<DeviceFontEntry>& entries) {
  std::vector<std::pair<std::u16string, std::u16string>> values;
  values.reserve(entries.size());
  for (const DeviceFontEntry& entry : entries) {
    if (IsListableDeviceFont(entry)) {
      values.emplace_back(entry.name, entry.face);
      continue;
    }
    qel::QelAppMessageBox(u"Die Geräteschrift '" + Printable(entry.name) + u"' (TrueType-Schrift '" +
                              Printable(entry.face) +
                              u"') wird nicht eingetragen: ihr Name ist leer oder enthält einen "
                              u"Zeilenumbruch oder ein anderes Steuerzeichen.",
                          qel::MB_OK | qel::MB_ICONWARNING);
  }
  qel::CRegistry machine(qel::HKEY_LOCAL_MACHINE);
  if (machine.ReplaceKeyStrings(kDeviceFontsKey, values)) return true;
  qel::QelAppMessageBox(u"Die Liste der Geräteschriften konnte nicht geschrieben werden. " +
                            qel::QelTr(kListKept) + u"\n" + qel::Utf8ToUtf16(machine.LastError()),
                        qel::MB_OK | qel::MB_ICONERROR);
  return false;
}

void ShowDeviceFontListKept(std::u16string_view projectPath, ProjectFontsRead why) {
  const std::u16string project = u"'" + Printable(projectPath) + u"'";
  std::u16string text;
  switch (why) {
    case ProjectFontsRead::kRead: return;
    case ProjectFontsRead::kNoFile: text = project + u" ist keine vorhandene Projektdatei."; break;
    case ProjectFontsRead::kUnreadable:
      text = u"Das Projekt " + project + u" konnte nicht vollständig gelesen werden.";
      break;
    case ProjectFontsRead::kNoCombination:
      text = u"Das Projekt " + project + u" enthält keine Kombination.";
      break;
  }
  qel::QelAppMessageBox(text + u" " + qel::QelTr(kListKept), qel::MB_OK | qel::MB_ICONWARNING);
}
