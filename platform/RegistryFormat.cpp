#include "platform/RegistryFormat.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace plat {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at s[i] (1 to 4), 0 when the byte starts none.
std::size_t ValidUtf8Length(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t len;
  std::uint32_t cp;
  if ((b >> 5) == 6) {
    len = 2, cp = b & 0x1F;
  } else if ((b >> 4) == 14) {
    len = 3, cp = b & 0x0F;
  } else if ((b >> 3) == 30) {
    len = 4, cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void AppendHexByte(std::string& out, unsigned char b) {
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 15];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends text to out. Quoted form: the C-style escapes, \xHH for other control bytes, DEL
// and bytes that are not valid UTF-8. Key-path form: %HH for those bytes and for '%', '[', ']'.
void EscapeBytes(std::string& out, std::string_view text, bool quoted) {
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = ValidUtf8Length(text, i);
    if (len > 1) {
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    ++i;
    if (quoted) {
      switch (b) {
        case '\\': out += "\\\\"; continue;
        case '"': out += "\\\""; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\0': out += "\\0"; continue;
        default: break;
      }
      if (len == 1 && b >= 0x20 && b != 0x7F) {
        out += static_cast<char>(b);
      } else {
        out += "\\x";
        AppendHexByte(out, b);
      }
    } else {
      if (len == 1 && b >= 0x20 && b != 0x7F && b != '%' && b != '[' && b != ']') {
        out += static_cast<char>(b);
      } else {
        out += '%';
        AppendHexByte(out, b);
      }
    }
  }
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  EscapeBytes(out, text, true);
  out += '"';
}

void AppendHex(std::string& out, std::string_view bytes) {
  for (char c : bytes) AppendHexByte(out, static_cast<unsigned char>(c));
}

void AppendNumber(std::string& out, std::uint32_t v) {
  for (int shift = 28; shift >= 0; shift -= 4) out += kHexDigits[(v >> shift) & 15];
}

void AppendValue(std::string& out, const RegValue& v) {
  AppendQuoted(out, v.name);
  out += " = ";
  std::uint32_t number = 0;
  std::vector<std::string> texts;
  if (IsTextType(v.type)) {
    out += v.type == kRegSz ? "sz:" : v.type == kRegExpandSz ? "expand_sz:" : "link:";
    AppendQuoted(out, v.data);
  } else if (RegDwordOf(v, number)) {
    out += v.type == kRegDword ? "dword:" : "dword_be:";
    AppendNumber(out, number);
  } else if (RegMultiTextsOf(v, texts)) {
    out += "multi_sz:";
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i) out += ',';
      AppendQuoted(out, texts[i]);
    }
  } else {
    if (v.type == kRegBinary) {
      out += "binary:";
    } else {
      out += "hex(" + std::to_string(v.type) + "):";
    }
    AppendHex(out, v.data);
  }
  out += '\n';
}

void AppendKey(std::string& out, const RegKey& key, const std::string& path, bool isRoot) {
  if (!isRoot || key.ValueCount() > 0) {
    out += "\n[";
    EscapeBytes(out, path, false);
    out += "]\n";
    for (std::size_t i = 0; i < key.ValueCount(); ++i) AppendValue(out, key.ValueAt(i));
  }
  for (std::size_t i = 0; i < key.SubKeyCount(); ++i) {
    const RegKey& sub = key.SubKeyAt(i);
    AppendKey(out, sub, isRoot ? sub.Name() : path + "\\" + sub.Name(), false);
  }
}

// A cursor over one line of the file.
class LineReader {
 public:
  explicit LineReader(std::string_view s) : s_(s) {}
  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  void SkipSpaces() {
    while (!AtEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool Take(char c) {
    if (Peek() != c || AtEnd()) return false;
    ++pos_;
    return true;
  }
  bool TakeWord(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }
  // A quoted text with its escapes; the cursor stands on the opening quote.
  bool Quoted(std::string& out, std::string& error) {
    out.clear();
    if (!Take('"')) return Fail(error, "a quoted text was expected");
    while (!AtEnd()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
        return Fail(error, "control byte inside a text");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (AtEnd()) break;
      char e = s_[pos_++];
      switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case 'x': {
          int hi = HexValue(Peek());
          int lo = pos_ + 1 < s_.size() ? HexValue(s_[pos_ + 1]) : -1;
          if (hi < 0 || lo < 0) return Fail(error, "\\x needs two hexadecimal digits");
          out += static_cast<char>(hi * 16 + lo);
          pos_ += 2;
          break;
        }
        default: return Fail(error, std::string("unknown escape \\") + e);
      }
    }
    return Fail(error, "a text is not closed");
  }
  bool HexBytes(std::string& out, std::string& error) {
    out.clear();
    while (!AtEnd() && HexValue(Peek()) >= 0) {
      int hi = HexValue(s_[pos_]);
      int lo = pos_ + 1 < s_.size() ? HexValue(s_[pos_ + 1]) : -1;
      if (lo < 0) return Fail(error, "an odd number of hexadecimal digits");
      out += static_cast<char>(hi * 16 + lo);
      pos_ += 2;
    }
    return true;
  }
  bool Number(std::uint32_t& out, int base, int maxDigits, std::string& error) {
    out = 0;
    int digits = 0;
    for (int d; !AtEnd() && (d = HexValue(Peek())) >= 0 && d < base; ++pos_) {
      if (++digits > maxDigits) return Fail(error, "a number is too long");
      std::uint64_t next = std::uint64_t{out} * base + d;
      if (next > 0xFFFFFFFFu) return Fail(error, "a number is too large");
      out = static_cast<std::uint32_t>(next);
    }
    return digits > 0 || Fail(error, "a number was expected");
  }

 private:
  static bool Fail(std::string& error, std::string what) {
    error = std::move(what);
    return false;
  }
  std::string_view s_;
  std::size_t pos_ = 0;
};

bool UnescapeKeyPath(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool ParseValueLine(std::string_view line, RegValue& v, std::string& error) {
  LineReader r(line);
  if (!r.Quoted(v.name, error)) return false;
  r.SkipSpaces();
  if (!r.Take('=')) {
    error = "'=' was expected after the value name";
    return false;
  }
  r.SkipSpaces();
  static constexpr struct {
    std::string_view word;
    std::uint32_t type;
  } kTextTypes[] = {{"sz:", kRegSz}, {"expand_sz:", kRegExpandSz}, {"link:", kRegLink}};
  bool ok = false;
  const auto* text = std::find_if(std::begin(kTextTypes), std::end(kTextTypes),
                                  [&](const auto& t) { return r.TakeWord(t.word); });
  if (text != std::end(kTextTypes)) {
    v.type = text->type;
    ok = r.Quoted(v.data, error);
  } else if (r.TakeWord("dword_be:")) {
    std::uint32_t n = 0;
    ok = r.Number(n, 16, 8, error);
    v.type = kRegDwordBigEndian;
    v.data.assign(4, '\0');
    for (int k = 0; k < 4; ++k) v.data[k] = static_cast<char>(n >> (24 - 8 * k));
  } else if (r.TakeWord("dword:")) {
    std::uint32_t n = 0;
    ok = r.Number(n, 16, 8, error);
    v = RegValue::Dword(std::move(v.name), n);
  } else if (r.TakeWord("multi_sz:")) {
    std::vector<std::string> texts;
    r.SkipSpaces();
    ok = true;
    if (r.Peek() == '"') {
      do {
        r.SkipSpaces();
        texts.emplace_back();
        ok = r.Quoted(texts.back(), error);
        r.SkipSpaces();
      } while (ok && r.Take(','));
    }
    if (ok) v = RegValue::MultiText(std::move(v.name), texts);
  } else if (r.TakeWord("binary:")) {
    v.type = kRegBinary;
    ok = r.HexBytes(v.data, error);
  } else if (r.TakeWord("hex(")) {
    ok = r.Number(v.type, 10, 10, error);
    if (ok && !(r.Take(')') && r.Take(':'))) {
      error = "hex(<type>): was expected";
      ok = false;
    }
    if (ok) ok = r.HexBytes(v.data, error);
  } else {
    error = "unknown value type";
    return false;
  }
  if (!ok) return false;
  r.SkipSpaces();
  if (!r.AtEnd()) {
    error = "unexpected text after the value";
    return false;
  }
  return true;
}

}  // namespace

std::string FormatHive(const RegHive& hive, std::string_view title) {
  std::string out(kHiveHeader);
  out += "\n; ";
  EscapeBytes(out, title, false);
  out +=
      "\n; Written by Qelstudio. One [key path] line per key, then its values as\n"
      "; \"name\" = type:data (sz, expand_sz, link, multi_sz, dword, dword_be, binary, hex(n)).\n";
  AppendKey(out, hive.Root(), std::string(), true);
  return out;
}

bool ParseHive(std::string_view text, RegHive& out, std::string& error) {
  out.Root() = RegKey();
  if (text.empty()) return true;
  RegKey* current = nullptr;
  std::size_t lineNo = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNo) + ": " + what;
      return false;
    };
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    if (lineNo == 1) {
      if (line != kHiveHeader) return fail("not a Qelstudio registry hive (first line is not \"" +
                                           std::string(kHiveHeader) + "\")");
      continue;
    }
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == ';') continue;
    line.remove_prefix(first);
    if (line.front() == '[') {
      std::string path;
      if (line.back() != ']' || line.size() < 2 ||
          !UnescapeKeyPath(line.substr(1, line.size() - 2), path))
        return fail("a key line must read [path], with %HH escapes");
      if (out.Create(path, current) != RegStatus::kOk) return fail("invalid key path");
      continue;
    }
    if (line.front() != '"') return fail("a key line or a value line was expected");
    if (!current) return fail("a value before the first key line");
    RegValue v;
    std::string what;
    if (!ParseValueLine(line, v, what)) return fail(what);
    if (current->FindValue(v.name)) return fail("the value \"" + v.name + "\" is given twice");
    current->SetValue(std::move(v));
  }
  return true;
}

}  // namespace plat
