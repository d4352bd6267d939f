#include "tools/qoascii/QoDescription.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/Path.h"
#include "transfer/TabFile.h"

namespace qoascii {

namespace {

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

// A decimal column's characters as the devices read them: digits after an optional sign.
long long ScanDecimal(const std::string& line, std::size_t at, int width) {
  if (at >= line.size()) return 0;
  const std::string cell = line.substr(at, static_cast<std::size_t>(width));
  return std::strtoll(cell.c_str(), nullptr, 10);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    at = lf + 1;
  }
  return lines;
}

}  // namespace

bool ParseDescription(const std::string& text, Description* out, std::string* error) {
  *out = Description{};
  bool haveTable = false, haveDirection = false;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    const std::string where = "line " + std::to_string(n) + ": ";
    if (word == "table") {
      if (!(words >> out->table) || out->table.size() > 6) return Fail(error, where + "table needs a name of 1 to 6 letters");
      haveTable = true;
    } else if (word == "direction") {
      std::string d;
      words >> d;
      if (d != "to-table" && d != "to-text") return Fail(error, where + "direction is to-table or to-text");
      out->toTable = d == "to-table";
      haveDirection = true;
    } else if (word == "field") {
      Column c;
      std::string form;
      if (!(words >> c.sym >> form >> c.width) || c.sym.size() != 4 || c.width <= 0)
        return Fail(error, where + "field needs a symbol of 4 letters, a form and a width");
      if (form == "dec") c.form = ColumnForm::kDecimal;
      else if (form == "raw") c.form = ColumnForm::kRaw;
      else if (form == "hex") c.form = ColumnForm::kHex;
      else return Fail(error, where + "the form is dec, raw or hex");
      if (c.form == ColumnForm::kHex && (!(words >> c.bytes) || c.bytes <= 0 || c.bytes > c.width))
        return Fail(error, where + "a hex field needs its most data bytes (at most its cells)");
      if ((c.form == ColumnForm::kDecimal && c.width > 10) || c.width > 4000)
        return Fail(error, where + "width out of range");
      out->columns.push_back(c);
    } else {
      return Fail(error, where + "unknown word " + word);
    }
  }
  if (!haveTable || !haveDirection || out->columns.empty())
    return Fail(error, "a description needs a table, a direction and fields");
  return true;
}

TabField FieldOf(const Column& c) {
  TabField f;
  std::memcpy(f.sym, c.sym.data(), 4);
  f.opt = 1;
  if (c.form == ColumnForm::kDecimal) {
    f.typ = TF_INTEGER;
    f.len = static_cast<int16_t>(c.width <= 4 ? 4 : 9);
  } else {
    f.typ = TF_VARDATA;
    f.len = static_cast<int16_t>((c.form == ColumnForm::kHex ? c.bytes : c.width) + 2);
  }
  return f;
}

bool WriteSeed(const Description& d, const std::string& path) {
  TabHead h;
  h.size = TAB_HEAD_HE93;
  tab_setname(h, d.table.c_str());
  for (const Column& c : d.columns) h.fields.push_back(FieldOf(c));
  h.blklen = static_cast<uint16_t>(tab_reclen(h.fields));
  h.blkanz = 0;
  std::vector<uint8_t> out;
  if (!tab_head_write(h, out)) {
    errno = EINVAL;
    return false;
  }
  return plat::WriteFileAtomic(path, std::string(out.begin(), out.end()));
}

bool TextToTable(const Description& d, const std::string& text, const std::string& table, std::string* error) {
  TabHandle* h = tf_open(table.c_str());
  if (!h) return Fail(error, table + ": no table file (error " + std::to_string(tf_error) + ")");
  bool ok = true;
  for (const std::string& line : Lines(text)) {
    if (tf_append(h) != 0) ok = false;
    std::size_t at = 0;
    for (const Column& c : d.columns) {
      if (!ok) break;
      switch (c.form) {
        case ColumnForm::kDecimal: {
          const long long v = ScanDecimal(line, at, c.width);
          ok = (c.width <= 4 ? tf_putint(h, c.sym.c_str(), static_cast<int16_t>(v))
                             : tf_putlong(h, c.sym.c_str(), static_cast<int32_t>(v))) == 0;
          at += static_cast<std::size_t>(c.width) + 1;
          break;
        }
        case ColumnForm::kRaw: {
          std::string area = at < line.size() ? line.substr(at, static_cast<std::size_t>(c.width)) : std::string();
          while (!area.empty() && area.back() == '\0') area.pop_back();
          ok = tf_putvar(h, c.sym.c_str(), static_cast<int16_t>(area.size()),
                         reinterpret_cast<const uint8_t*>(area.data())) == 0;
          at += static_cast<std::size_t>(c.width);
          break;
        }
        case ColumnForm::kHex: {
          std::vector<uint8_t> data;
          for (int i = 0; i < c.width && at + 1 < line.size(); ++i, at += 2) {
            const int hi = HexDigit(line[at]), lo = HexDigit(line[at + 1]);
            if (hi < 0 || lo < 0 || static_cast<int>(data.size()) >= c.bytes) continue;
            data.push_back(static_cast<uint8_t>(hi * 16 + lo));
          }
          ok = tf_putvar(h, c.sym.c_str(), static_cast<int16_t>(data.size()), data.data()) == 0;
          break;
        }
      }
    }
    if (!ok) break;
  }
  const int err = tf_error;
  if (tf_close(h) != 0) ok = false;
  return ok || Fail(error, table + ": the records could not be written (error " + std::to_string(err) + ")");
}

namespace {

// A new empty file beside the table for the work copy; its name has no dot, so that the index
// file the table library makes beside it ("NAME.idx") is its own too.
std::string WorkFileBeside(const std::string& table) {
  const std::string dir = plat::PathDirName(table);
  std::string name = plat::PathJoin(dir.empty() ? "." : dir, "qoascii-XXXXXX");
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return std::string();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);  // the mode a new table file gets; a copy takes the table's own
  ::close(fd);
  return name;
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool TextIntoTableFile(const Description& d, const std::string& text, const std::string& table, std::string* error) {
  const std::string work = WorkFileBeside(table);
  if (work.empty()) return Fail(error, table + ": " + std::strerror(errno));
  const bool existing = plat::FileExists(table);
  bool ok = existing ? plat::CopyFileAtomic(table, work) : WriteSeed(d, work);
  if (!ok) Fail(error, table + ": " + std::strerror(errno));
  if (ok && !TextToTable(d, text, work, error)) {
    if (error->compare(0, work.size(), work) == 0) error->replace(0, work.size(), table);  // name the user's file
    ok = false;
  }
  if (ok && !(SyncFile(work) && std::rename(work.c_str(), table.c_str()) == 0)) ok = Fail(error, table + ": " + std::strerror(errno));
  if (!ok) {
    std::remove(work.c_str());
    std::remove(tab_indexname(work).c_str());
    return false;
  }
  return true;
}

bool TableToText(const Description& d, const std::string& table, std::string* text, std::string* error) {
  TabHandle* h = tf_open(table.c_str());
  if (!h) return Fail(error, table + ": no table file (error " + std::to_string(tf_error) + ")");
  bool ok = true;
  const int32_t count = tf_reccount(h);
  std::vector<uint8_t> buffer(4096);
  for (int32_t n = 1; ok && n <= count; ++n) {
    ok = tf_goto(h, n) >= 0;
    std::string line;
    for (const Column& c : d.columns) {
      if (!ok) break;
      if (c.form == ColumnForm::kDecimal) {
        int32_t v = 0;
        if (c.width <= 4) {
          int16_t s = 0;
          ok = tf_getshort(h, c.sym.c_str(), &s) == 0;
          v = s;
        } else {
          ok = tf_getlong(h, c.sym.c_str(), &v) == 0;
        }
        char cell[24];
        std::snprintf(cell, sizeof cell, "%0*d|", c.width, v);
        line += cell;
        continue;
      }
      TabVar var;
      var.data = buffer.data();
      var.capacity = buffer.size();
      ok = tf_getvar(h, c.sym.c_str(), &var) == 0;
      const std::size_t got = ok ? static_cast<std::size_t>(std::max<int16_t>(var.count, 0)) : 0;
      if (c.form == ColumnForm::kRaw) {
        std::string area(reinterpret_cast<const char*>(buffer.data()), std::min<std::size_t>(got, c.width));
        area.resize(static_cast<std::size_t>(c.width), '\0');
        line += area;
      } else {
        for (int i = 0; i < c.width; ++i) {
          char cell[3] = "  ";
          if (static_cast<std::size_t>(i) < got && i < c.bytes) std::snprintf(cell, sizeof cell, "%02X", buffer[i]);
          line += cell;
        }
      }
    }
    *text += line + "\r\n";
  }
  const int err = tf_error;
  tf_close(h);
  return ok || Fail(error, table + ": the records could not be read (error " + std::to_string(err) + ")");
}

}  // namespace qoascii
