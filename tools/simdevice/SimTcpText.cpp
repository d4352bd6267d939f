#include "tools/simdevice/SimTcpText.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kQuietMs = 60;     // a pause this long ends a request without "BLK "
constexpr int kAcceptMs = 50;
constexpr int kPieceGapMs = 30;  // between the pieces of an answer

// '@' and bytes below 32 as '@' and two hexadecimal digits.
std::string escape(const std::string& v) {
  static const char hex[] = "0123456789ABCDEF";
  std::string t;
  for (unsigned char c : v) {
    if (c < 32 || c == '@') t += '@', t += hex[c >> 4], t += hex[c & 15];
    else t += static_cast<char>(c);
  }
  return t;
}

std::string unescape(const std::string& v) {
  auto val = [](char h) { return std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::toupper(h) - 'A' + 10) & 15; };
  std::string t;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '@' && i + 2 < v.size()) {
      t += static_cast<char>(val(v[i + 1]) << 4 | val(v[i + 2]));
      i += 2;
    } else {
      t += v[i];
    }
  }
  return t;
}

bool is_text(uint8_t typ) { return typ == 1 || typ == 2 || typ == 9 || typ == 11; }
constexpr uint8_t kVardata = 9, kVarstruct = 11;

// The device's byte order: most significant byte first.
uint16_t get16(const std::string& t, size_t at) {
  if (t.size() < at + 2) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(t[at]) << 8 | static_cast<uint8_t>(t[at + 1]));
}

// A value as the text of its field: VARDATA as its data without the count, VARSTRUCT as its
// used bytes (count word, kind word, elements), texts up to their first NUL.
std::string value_text(const sim::SimField& f, const sim::SimValue& v) {
  if (!is_text(f.typ)) return std::to_string(v.num);
  std::string t = v.text;
  if (f.typ == 1 || f.typ == 2) t = t.substr(0, t.find('\0'));
  if (f.typ == kVardata) t = t.substr(2 < t.size() ? 2 : t.size(), get16(v.text, 0));
  if (f.typ == kVarstruct) t = t.substr(0, 2u + get16(v.text, 0));
  return escape(t);
}

// A received text back into the value a record holds (the field's length, zero filled).
std::string text_value(const sim::SimField& f, const std::string& text) {
  std::string t = unescape(text);
  if (f.typ == kVardata) {
    std::string c(2, '\0');
    c[0] = static_cast<char>(t.size() >> 8);
    c[1] = static_cast<char>(t.size() & 0xFF);
    t = c + t;
  }
  if (f.typ == kVardata || f.typ == kVarstruct) t.resize(static_cast<size_t>(f.len < 0 ? 0 : f.len), '\0');
  return t;
}

}  // namespace

void SimTcpText::setTable(const std::string& name, const sim::SimTable& t) {
  std::lock_guard<std::mutex> g(m_);
  std::string n = (name + "      ").substr(0, 6);
  tables_[n] = t;
}

sim::SimTable SimTcpText::table(const std::string& name) {
  std::lock_guard<std::mutex> g(m_);
  return tables_[(name + "      ").substr(0, 6)];
}

void SimTcpText::failTable(const std::string& name, uint32_t q, uint32_t e, const std::string& text) {
  std::lock_guard<std::mutex> g(m_);
  failures_[(name + "      ").substr(0, 6)] = Failure{q, e, text};
}

void SimTcpText::repeatBlock(const std::string& name, int block, uint32_t q, uint32_t e) {
  std::lock_guard<std::mutex> g(m_);
  repeats_[(name + "      ").substr(0, 6)] = Repeat{block, q, e, false};
}

std::vector<std::string> SimTcpText::commands() {
  std::lock_guard<std::mutex> g(m_);
  return commands_;
}

std::string SimTcpText::identity_fields() const {
  std::string t = "FLAG" + std::to_string(flags) + ESC + "VERS" + std::to_string(version) + ESC + "REV " +
                  std::to_string(revision) + ESC + "DATE" + std::to_string(date) + ESC + "PROG" + escape(progno) + ESC +
                  "KUND" + escape(kund) + ESC + "SOND" + escape(sond) + ESC;
  if (ldbv || ldbr || ibdt)
    t += "LDBV" + std::to_string(ldbv) + ESC + "LDBR" + std::to_string(ldbr) + ESC + "IBDT" + std::to_string(ibdt) + ESC;
  return t;
}

// The answer to L: keep-alive frames while the device works, then its 'l' with the result.
SimTcpText::Pieces SimTcpText::command_answer(const Fields& req, const std::string& head) {
  std::string cmd = req.size() > 2 && req[2].rfind("BLK ", 0) != 0 ? unescape(req[2]) : std::string();
  {
    std::lock_guard<std::mutex> g(m_);
    commands_.push_back(cmd);
    auto it = tables_.find(req[0]);
    if (cmd.rfind("DELALL", 0) == 0 && it != tables_.end()) it->second.records.clear();
  }
  Pieces p;
  for (int i = 0; i < dummies; ++i) p.push_back(telegram({"DUMMY", "d00", "WAIT", "BLK "}));
  p.push_back(head + result_fields() + "BLK " + ESC);
  return p;
}

int SimTcpText::connections() {
  std::lock_guard<std::mutex> g(m_);
  return connections_;
}

// Answers for the tables it holds: K the attribute list, H every record as a block, S and R
// one record taken into the table.
bool SimTcpText::table_answer(const Fields& req, char letter, Pieces* out) {
  std::lock_guard<std::mutex> g(m_);
  auto it = tables_.find(req[0]);
  if (it == tables_.end()) return false;
  sim::SimTable& t = it->second;
  std::string head = req[0] + ESC + letter + req[1].substr(1) + ESC;
  auto fail = failures_.find(req[0]);
  if (fail != failures_.end() && letter != 'k') {
    const Failure& f = fail->second;
    *out = {head + "ELEV" + std::to_string(f.elev) + f.text + ESC + "QUIT" + std::to_string(f.quit) + ESC + "BLK " + ESC};
    return true;
  }
  switch (letter) {
    case 'k': {
      std::string a = head;
      for (const sim::SimField& f : t.fields)
        a += f.sym + ";" + std::to_string(f.len) + ";" + std::to_string(f.min) + ";" + std::to_string(f.max) + ";" +
             std::to_string(f.typ) + ";" + std::to_string(f.key) + ";" + std::to_string(f.opt) + ESC;
      *out = {a + "QUIT0" + ESC + "BLK " + ESC};
      return true;
    }
    case 'h': {
      std::string a;
      int blk = 0, from = 1, upto = static_cast<int>(t.records.size());
      auto rep = repeats_.find(req[0]);
      bool fails = false;
      if (rep != repeats_.end()) {
        if (rep->second.failed) from = rep->second.block;
        else fails = true, upto = rep->second.block, rep->second.failed = true;
      }
      for (const sim::SimRecord& r : t.records) {
        if (++blk < from || blk > upto) continue;
        a += head;
        for (size_t k = 0; k < t.fields.size() && k < r.size(); ++k)
          if (t.fields[k].opt == 1 || t.fields[k].typ == 8) a += t.fields[k].sym + value_text(t.fields[k], r[k]) + ESC;
        a += "BLK " + std::to_string(blk) + ESC;
      }
      if (fails) {
        const Repeat& x = rep->second;
        a += head + "ELEV" + std::to_string(x.elev) + "Block wiederholen" + ESC + "QUIT" + std::to_string(x.quit) + ESC +
             "BLK " + std::to_string(x.block) + ESC;
        *out = {a};
        return true;
      }
      *out = {a + "QUIT0" + ESC + "BLK " + ESC};
      return true;
    }
    case 's':
    case 'r': {
      sim::SimRecord r(t.fields.size());
      for (size_t i = 2; i < req.size(); ++i)
        for (size_t k = 0; k < t.fields.size(); ++k) {
          const sim::SimField& f = t.fields[k];
          if (req[i].size() < 4 || req[i].compare(0, 4, f.sym) != 0) continue;
          std::string v = req[i].substr(4);
          if (is_text(f.typ)) r[k].text = text_value(f, v);
          else r[k].num = std::strtoll(v.c_str(), nullptr, 10);
          // Unsigned texts (INTBFHX) come back to the width's signed value, as records hold it.
          if (!is_text(f.typ) && sim::sim_width(f) == 4) r[k].num = static_cast<int32_t>(static_cast<uint32_t>(r[k].num));
          if (!is_text(f.typ) && sim::sim_width(f) == 2) r[k].num = static_cast<int16_t>(static_cast<uint16_t>(r[k].num));
        }
      if (req.size() > 3) t.records.push_back(r);
      *out = {head + "QUIT0" + ESC + "BLK " + ESC};
      return true;
    }
    default:
      return false;
  }
}

SimTcpText::SimTcpText(uint16_t port) {
  line_.listenLoopback(port);
  port_ = line_.port();
  thread_ = std::thread([this] { serve(); });
}

SimTcpText::~SimTcpText() {
  stop_ = true;
  thread_.join();
  line_.close();
}

std::vector<SimTcpText::Fields> SimTcpText::requests() {
  std::lock_guard<std::mutex> g(m_);
  return requests_;
}

std::string SimTcpText::telegram(const Fields& f) {
  std::string t;
  for (const std::string& s : f) t += s + ESC;
  return t;
}

std::string SimTcpText::result_fields() const {
  std::string t;
  if (elev) t += "ELEV" + std::to_string(elev) + elevText + ESC;
  if (!etext.empty()) t += "ETEX" + etext + ESC;
  return t + "QUIT" + std::to_string(quit) + ESC;
}

// What the device answers: the request's table and the letter in lower case, then by letter.
SimTcpText::Pieces SimTcpText::model(const Fields& req) {
  if (req.size() < 2 || req[1].empty()) return {telegram({"ERROR ", "e00", "QUIT25069", "BLK "})};
  const std::string& name = req[0];
  char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(req[1][0])));
  std::string head = name + ESC + letter + req[1].substr(1) + ESC;
  std::string tail = result_fields() + "BLK " + ESC;
  Pieces fromTable;
  if (table_answer(req, letter, &fromTable)) return fromTable;
  switch (letter) {
    case 'n':
      if (name == "PROG  ") return {head + identity_fields() + tail};
      if (name == "WARE  ") {
        if (!wareList.empty()) return {head + "WLIS" + escape(wareList) + ESC + tail};
        return {head + "WRSO" + std::to_string(wareHigh) + ESC + "WRIS" + std::to_string(wareLow) + ESC + tail};
      }
      return {head + tail};
    case 'p': {
      std::string given;
      for (size_t i = 2; i < req.size(); ++i)
        if (req[i].rfind("PTXT", 0) == 0) given = unescape(req[i].substr(4));
      if (!password.empty() && given != password)
        return {head + "ELEV" + std::to_string(loginElev) + "Passwort falsch" + ESC + "QUIT" + std::to_string(loginQuit) +
                ESC + "BLK " + ESC};
      return {head + identity_fields() + tail};
    }
    case 'l':
      return command_answer(req, head);
    case 'k': {
      std::string t = head;
      for (const std::string& a : attributes[name]) t += a + ESC;
      return {t + tail};
    }
    case 'h': {
      Pieces p;
      for (int i = 0; i < dummies; ++i) p.push_back(telegram({"DUMMY", "d00", "WAIT", "BLK "}));
      std::string t;
      int blk = 0;
      for (const Fields& rec : records[name]) {
        t += head;
        for (const std::string& f : rec) t += f + ESC;
        t += "BLK " + std::to_string(++blk) + ESC;
      }
      p.push_back(t + result_fields() + "BLK " + ESC);
      return p;
    }
    default:
      return {head + tail};
  }
}

void SimTcpText::serve() {
  while (!stop_) {
    if (!line_.accept(kAcceptMs)) continue;
    {
      std::lock_guard<std::mutex> g(m_);
      ++connections_;
    }
    bool end = converse();
    line_.drop();
    if (end) break;
  }
  line_.close();
}

// One connection; true when the device closes for good.
bool SimTcpText::converse() {
  std::string in;
  Fields fields;
  while (!stop_) {
    uint8_t buf[512];
    long n = line_.read(buf, sizeof buf, kQuietMs);
    if (n < 0) return false;
    bool ended = false;
    in.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    size_t esc;
    while ((esc = in.find(ESC)) != std::string::npos) {
      fields.push_back(in.substr(0, esc));
      in.erase(0, esc + 1);
      if (fields.size() > 2 && fields.back().rfind("BLK ", 0) == 0) ended = true;
    }
    if (!(ended || (n == 0 && fields.size() >= 2))) continue;
    {
      std::lock_guard<std::mutex> g(m_);
      requests_.push_back(fields);
    }
    Pieces p = responder ? responder(fields) : model(fields);
    fields.clear();
    if (p.empty()) return true;
    for (size_t i = 0; i < p.size(); ++i) {
      if (i) ::usleep(kPieceGapMs * 1000);
      line_.write(reinterpret_cast<const uint8_t*>(p[i].data()), p[i].size());
    }
    if (hangUp) return true;
  }
  return true;
}
