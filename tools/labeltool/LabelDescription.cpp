#include "tools/labeltool/LabelDescription.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

const char* const kCodeTypeNames[17] = {"EAN13",  "EAN8",   "EAN128",   "CODE128",    "CODE2/5INT", "CODE39",
                                        "ITF",    "EAN-D3", "PDF417",   "RSS14",      "RSS-EXP",    "COMPOSITE",
                                        "PDF-CC", "UpcAddon2", "UpcAddon5", "DATAMATRIX", "MAXICODE"};

std::string CodeTypeName(int type) {
  return type >= 0 && type < 17 ? kCodeTypeNames[type] : "type " + std::to_string(type);
}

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
    "    barcode keys (kind 6), the words of the code data:\n"
    "          type=N        code type: 0 EAN13, 1 EAN8, 2 EAN128, 3 CODE128, 4 CODE2/5INT,\n"
    "                        5 CODE39, 6 ITF, 7 EAN-D3, 8 PDF417, 9 RSS14, 10 RSS-EXP,\n"
    "                        11 COMPOSITE, 12 PDF-CC, 13 UpcAddon2, 14 UpcAddon5,\n"
    "                        15 DATAMATRIX, 16 MAXICODE\n"
    "          module=DOTS   narrow module width (required for types 0-7, 13 and 14)\n"
    "          height=DOTS   bar height (required for types 0-7, 13 and 14)\n"
    "          ratio=N       wide-to-narrow selector\n"
    "          flags=WORD    code flags, e.g. 0x1 text in device font 20499, 0x8 check digit,\n"
    "                        0x20/0x80 quiet zones, 0x2000 no test bar\n"
    "          linear=N      the linear type under a composite component (11, 12)\n"
    "          columns=N     columns (PDF417, DATAMATRIX), segments per row (RSS-EXP)\n"
    "          ecc=N         correction level (PDF417)\n"
    "          rows=N        rows (DATAMATRIX)\n"
    "          dots10mm=N    dots per 10 mm (MAXICODE: 80 or 120)\n"
    "          supplement=N  UPC supplement\n"
    "          printlinear=0|1  draw the linear part of a composite\n"
    "          composite=DATA   the composite component's data (11, 12)\n"
    "          plain=TEXT    the plain text line\n"
    "          in composite= and plain= a space is \\x20; rot= turns the symbol, which starts\n"
    "          in the field's corner for that turn\n"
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

bool CodeData(const std::string& in, std::string* out);

// One KEY=VALUE word; an empty text, or what is wrong with the word.
std::string Key(FieldLine* f, const std::string& word) {
  const std::size_t eq = word.find('=');
  if (eq == std::string::npos) return "'" + word + "' is no KEY=VALUE word";
  const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
  if (key == "composite" || key == "plain") {
    std::string* to = key == "composite" ? &f->composite : &f->plain;
    if (!CodeData(value, to) || to->size() > 0xFFFF) return "bad escape or too long in " + key + "=";
    return {};
  }
  static const struct {
    const char* name;
    int FieldLine::*member;
    long max;
  } kKeys[] = {{"size", &FieldLine::size, 0xFFFF},          {"font", &FieldLine::font, 0xFFFF},
               {"pattern", &FieldLine::pattern, 0xFFFF},    {"rot", &FieldLine::rotation, 0xFFFF},
               {"frame", &FieldLine::frame, 0xFFFF},        {"fill", &FieldLine::fill, 0xFFFF},
               {"inset", &FieldLine::inset, 0xFFFF},        {"adjh", &FieldLine::adjustH, 0xFFFF},
               {"adjv", &FieldLine::adjustV, 0xFFFF},       {"type", &FieldLine::codeType, 0xFFFF},
               {"module", &FieldLine::moduleWidth, 0xFFFF}, {"height", &FieldLine::barHeight, 0xFFFF},
               {"ratio", &FieldLine::ratio, 0xFFFF},        {"linear", &FieldLine::linearType, 0xFFFF},
               {"columns", &FieldLine::columns, 0xFFFF},    {"ecc", &FieldLine::correction, 0xFFFF},
               {"rows", &FieldLine::rows, 0xFFFF},          {"dots10mm", &FieldLine::dotsPer10mm, 0xFFFF},
               {"supplement", &FieldLine::upcSupplement, 0xFFFF}, {"printlinear", &FieldLine::printLinear, 1}};
  long v = 0;
  const bool num = Number(value, &v);
  if (key == "attr" || key == "flags") {
    if (!num || v < 0 || v > 0xFFFFFFFFL) return key + "= needs a 32-bit word";
    (key == "attr" ? f->attr : f->codeFlags) = static_cast<std::uint32_t>(v);
    return {};
  }
  for (const auto& k : kKeys)
    if (key == k.name) {
      const bool sizeLike = key == "size" || key == "font" || key == "pattern" || key == "rot" || key == "frame" ||
                            key == "fill" || key == "inset" || key == "adjh" || key == "adjv";
      // The designer values keep their wider range; the setters judge them.
      if (!num || (!sizeLike && (v < 0 || v > k.max)))
        return key + "= needs a number from 0 to " + std::to_string(k.max);
      f->*k.member = static_cast<int>(v);
      return {};
    }
  return "unknown key '" + key + "'";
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

// The field line; an empty text, or what is wrong with it.
std::string Field(const std::string& line, FieldLine* f) {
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
    if (!(in >> word) || !Number(word, &n)) return "field needs KIND X0 Y0 X1 Y1";
  }
  f->kind = static_cast<int>(v[0]);
  f->x0 = static_cast<int>(v[1]), f->y0 = static_cast<int>(v[2]);
  f->x1 = static_cast<int>(v[3]), f->y1 = static_cast<int>(v[4]);
  while (in >> word) {
    std::string e = Key(f, word);
    if (!e.empty()) return "field " + std::to_string(f->kind) + ": " + e;
  }
  return {};
}

// Linear symbols are drawn from their module width and bar height.
bool NeedsModuleAndHeight(int type) { return type <= 7 || type == 13 || type == 14; }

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
      f.line = number;
      const std::string e = Field(line, &f);
      if (!e.empty()) return fail(e.c_str());
      if (f.kind == 6 && NeedsModuleAndHeight(f.codeType) && (f.moduleWidth == 0 || f.barHeight == 0))
        return fail((std::string("a barcode field of type ") + CodeTypeName(f.codeType) +
                     " needs module=DOTS and height=DOTS").c_str());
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
