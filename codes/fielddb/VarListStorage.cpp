#include "codes/fielddb/VarListStorage.h"

#include <cstdio>

#include "codes/fielddb/ProfileFile.h"

using qel::CProfileFile;

namespace {

constexpr const char16_t* kSections[kVarLanguageCount] = {
    u"Deutsch", u"Englisch", u"Franzoesisch", u"Italienisch", u"Spanisch", u"Kyrillisch", u"User defined"};
constexpr std::int32_t kUserSection = kVarLangUser;
// The list of section names is read into 2048 characters; the platform reports a list that
// does not fit as 2046 characters.
constexpr std::size_t kSectionNamesFull = 2048 - 2;
constexpr std::size_t kKeyLength = 7;

// A value holds one line: a line break is stored as "\n" and a backslash as "\\".
std::u16string EscapeValue(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\') {
      out += u"\\\\";
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Line breaks come back as CR LF, as the variable gives its texts; other backslashes stay.
std::u16string UnescapeValue(const std::u16string& value) {
  std::u16string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size() && (value[i + 1] == u'n' || value[i + 1] == u'\\')) {
      out += value[i + 1] == u'n' ? u"\r\n" : u"\\";
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::u16string KeyOf(VariableId id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "<%05d>", static_cast<int>(id));
  return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

// Leading blanks, a sign, then decimal digits; 0 when no digits follow.
VariableId ParseKeyNumber(std::u16string_view digits) {
  std::size_t i = 0;
  while (i < digits.size() && (digits[i] == u' ' || (digits[i] >= u'\t' && digits[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-')) negative = digits[i++] == u'-';
  VariableId n = 0;
  for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i) n = n * 10 + (digits[i] - u'0');
  return negative ? -n : n;
}

void LoadSection(const CProfileFile::Section& section, std::vector<CLayoutFieldVar*>* vars,
                 CRangeProgressControl* progress, bool mark) {
  if (progress) {
    std::size_t keyChars = 0;
    for (const auto& e : section.entries) keyChars += e.key.size() + 1;
    progress->SetRange(0, static_cast<int>(10 * keyChars));
    progress->SetPos(0);
  }
  for (const auto& entry : section.entries) {
    if (progress) progress->StepIt();
    std::u16string value;
    CProfileFile::GetValue(section, entry.key, value);
    if (entry.key.size() != kKeyLength) continue;
    CLayoutFieldVar* var = FindVariableInList(vars, ParseKeyNumber(std::u16string_view(entry.key).substr(1, 5)));
    if (!var || value.empty()) continue;
    const std::u16string text = UnescapeValue(value);
    var->SetDefaultValue(text);
    if (var->SetDefaultText(text) && mark) var->SetDataInField(1);
  }
}

}  // namespace

std::u16string VarLanguageSection(std::int32_t language) {
  return language >= 0 && language < kVarLanguageCount ? kSections[language] : u"";
}

bool CVarListStorage::Load(const std::u16string& path, std::vector<CLayoutFieldVar*>* vars,
                           CRangeProgressControl* progress, const std::u16string& section, bool mark,
                           int /*unused1*/, int /*unused2*/) {
  if (!vars) return false;
  CProfileFile file;
  if (!file.Read(path)) return false;
  std::size_t nameChars = 0;
  for (const auto& s : file.GetSections()) nameChars += s.name.size() + 1;
  if (nameChars == 0 || nameChars >= kSectionNamesFull) return false;
  for (const auto& s : file.GetSections())
    if (CProfileFile::EqualNoCase(s.name, section)) LoadSection(s, vars, progress, mark);
  return true;
}

bool CVarListStorage::Save(const std::u16string& path, const std::vector<CLayoutFieldVar*>* vars,
                           CRangeProgressControl* progress) {
  if (!vars) return false;
  if (progress) {
    progress->SetRange(0, static_cast<int>(10 * vars->size()));
    progress->SetPos(0);
  }
  CProfileFile file;
  const std::u16string sectionName = kSections[kUserSection];
  for (const CLayoutFieldVar* var : *vars) {
    if (progress) progress->StepIt();
    std::u16string text;
    if (var && var->GetDefaultText(text))
      file.SetValue(sectionName, KeyOf(var->GetVariableId()), u'"' + EscapeValue(text) + u'"');
  }
  return file.Write(path);
}
