#include "tools/labeltool/LabelDescription.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

const char kDescriptionHelp[] =
    "Description, one item a line ('#' starts a comment):\n"
    "  label WIDTH HEIGHT            size in dots (required, first)\n"
    "  sizes ID                      ZGRA character-size list (default 99; none found: empty)\n"
    "  font NUMBER PATH              load a device font file (0: the file's own number)\n"
    "  field KIND X0 Y0 X1 Y1 [KEY=VALUE ...] [: CONTENT]\n"
    "    KIND 1 line, 2 rectangle, 6 barcode, 7 logo, 10 region, 11 simple text,\n"
    "         28 statistics, 40 clock (others are created and drawn without a kind\n"
    "         handler)\n"
    "    keys: attr=WORD (attribute word, 0x.. hexadecimal), size=N, font=N, pattern=N,\n"
    "          and the designer values rot=1|2|4|8, frame=1..32, fill=1..16, inset=1|2|4,\n"
    "          adjh=1|2|4, adjv=1|2|4\n"
    "    barcode keys (kind 6): type=N (code type: 0 EAN13, 1 EAN8, 2 EAN128, 3 CODE128,\n"
    "          4 CODE2/5INT, 5 CODE39, 6 ITF, 7 EAN-D3, 13 UpcAddon2, 14 UpcAddon5),\n"
    "          module=DOTS (narrow module width, required), height=DOTS (bar height,\n"
    "          required), ratio=N (wide-to-narrow selector), flags=WORD (code flags,\n"
    "          e.g. 0x1 text in device font 20499, 0x8 check digit, 0x20/0x80 quiet\n"
    "          zones, 0x2000 no test bar);\n"
    "          rot= turns the symbol, which starts in the field's corner for that turn\n"
    "    CONTENT: the text (11), the logo or region number (7, 10),\n"
    "             HH:MM:SS [CAPTION] (40); 28 takes the sample statistics;\n"
    "             the code data (6), where \\xHH is the byte HH (e.g. \\x80 for FNC1)\n"
    "             and \\\\ a backslash\n";

namespace {

bool Number(const std::string& s, long* v) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 0);
  if (errno || *end) return false;
  *v = n;
  return true;
}

bool Key(FieldLine* f, const std::string& word) {
  const std::size_t eq = word.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = word.substr(0, eq);
  long v = 0;
  if (!Number(word.substr(eq + 1), &v)) return false;
  if (key == "attr") f->attr = static_cast<std::uint32_t>(v);
  else if (key == "size") f->size = static_cast<int>(v);
  else if (key == "font") f->font = static_cast<int>(v);
  else if (key == "pattern") f->pattern = static_cast<int>(v);
  else if (key == "rot") f->rotation = static_cast<int>(v);
  else if (key == "frame") f->frame = static_cast<int>(v);
  else if (key == "fill") f->fill = static_cast<int>(v);
  else if (key == "inset") f->inset = static_cast<int>(v);
  else if (key == "adjh") f->adjustH = static_cast<int>(v);
  else if (key == "adjv") f->adjustV = static_cast<int>(v);
  else if (key == "flags" && v >= 0 && v <= 0xFFFFFFFFL) f->codeFlags = static_cast<std::uint32_t>(v);
  else if (v < 0 || v > 0xFFFF) return false;
  else if (key == "type") f->codeType = static_cast<int>(v);
  else if (key == "module") f->moduleWidth = static_cast<int>(v);
  else if (key == "height") f->barHeight = static_cast<int>(v);
  else if (key == "ratio") f->ratio = static_cast<int>(v);
  else return false;
  return true;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Code data with its escapes resolved, so that any byte a symbology takes can be given.
bool CodeData(const std::string& in, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      *out += in[i];
    } else if (i + 1 < in.size() && in[i + 1] == '\\') {
      *out += '\\';
      ++i;
    } else if (i + 3 < in.size() && in[i + 1] == 'x' && Hex(in[i + 2]) >= 0 && Hex(in[i + 3]) >= 0) {
      *out += static_cast<char>(Hex(in[i + 2]) * 16 + Hex(in[i + 3]));
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

bool Field(const std::string& line, FieldLine* f) {
  std::string head = line, content;
  const std::size_t colon = line.find(" : ");
  if (colon != std::string::npos) {
    head = line.substr(0, colon);
    content = line.substr(colon + 3);
    f->hasContent = true;
    f->content = content;
  }
  std::istringstream in(head);
  std::string word;
  in >> word;
  long v[5];
  for (long& n : v) {
    if (!(in >> word) || !Number(word, &n)) return false;
  }
  f->kind = static_cast<int>(v[0]);
  f->x0 = static_cast<int>(v[1]), f->y0 = static_cast<int>(v[2]);
  f->x1 = static_cast<int>(v[3]), f->y1 = static_cast<int>(v[4]);
  while (in >> word)
    if (!Key(f, word)) return false;
  return true;
}

}  // namespace

bool ParseDescription(const std::string& text, LabelDescription* out, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const char* what) {
    *error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    if (word == "label") {
      long w = 0, h = 0;
      std::string a, b;
      if (!(in >> a >> b) || !Number(a, &w) || !Number(b, &h) || w <= 0 || h <= 0 || w > 32767 || h > 32767)
        return fail("label needs a width and a height of 1 to 32767 dots");
      out->width = static_cast<int>(w), out->height = static_cast<int>(h);
    } else if (word == "sizes") {
      long id = 0;
      std::string a;
      if (!(in >> a) || !Number(a, &id) || id < 0 || id > 0xFFFF) return fail("sizes needs a list id");
      out->zgra = static_cast<int>(id);
    } else if (word == "font") {
      FontLine f;
      long n = 0;
      std::string a;
      if (!(in >> a) || !Number(a, &n) || n < 0 || n > 0xFFFF || !(in >> f.path)) return fail("font needs a number and a path");
      f.number = static_cast<int>(n);
      out->fonts.push_back(f);
    } else if (word == "field") {
      FieldLine f;
      if (!Field(line, &f)) return fail("field needs KIND X0 Y0 X1 Y1 and known KEY=VALUE words");
      if (f.kind == 6 && (f.moduleWidth == 0 || f.barHeight == 0))
        return fail("a barcode field needs module=DOTS and height=DOTS");
      if (f.kind == 6 && f.hasContent && (!CodeData(std::string(f.content), &f.content) || f.content.size() > 0xFFFF))
        return fail("barcode data: at most 65535 bytes; a backslash starts \\xHH or \\\\ only");
      out->fields.push_back(f);
    } else {
      return fail("unknown item");
    }
  }
  if (out->width == 0) {
    *error = "no label line";
    return false;
  }
  return true;
}
