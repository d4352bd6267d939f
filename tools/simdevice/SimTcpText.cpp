#include "tools/simdevice/SimTcpText.h"

#include <unistd.h>

#include <cctype>
#include <cstring>

namespace {

constexpr int kQuietMs = 60;     // a pause this long ends a request without "BLK "
constexpr int kAcceptMs = 50;
constexpr int kPieceGapMs = 30;  // between the pieces of an answer

}  // namespace

SimTcpText::SimTcpText() {
  line_.listenLoopback();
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
  switch (letter) {
    case 'n':
      return {head + "HOVE" + std::to_string(version) + ESC + "HORE" + std::to_string(revision) + ESC + tail};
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
  while (!stop_ && !line_.accept(kAcceptMs)) {
  }
  std::string in;
  Fields fields;
  while (!stop_) {
    uint8_t buf[512];
    long n = line_.read(buf, sizeof buf, kQuietMs);
    if (n < 0) break;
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
    if (p.empty()) break;
    for (size_t i = 0; i < p.size(); ++i) {
      if (i) ::usleep(kPieceGapMs * 1000);
      line_.write(reinterpret_cast<const uint8_t*>(p[i].data()), p[i].size());
    }
    if (hangUp) break;
  }
  line_.close();
}
