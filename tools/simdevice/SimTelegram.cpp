#include "tools/simdevice/SimTelegram.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace sim {

namespace {
std::string trim(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  std::string t = e == std::string::npos ? std::string() : s.substr(0, e + 1);
  return t.c_str();
}
std::string pad6(const std::string& s) {
  std::string t = s.substr(0, 6);
  t.resize(6, ' ');
  return t;
}
}  // namespace

SimTelegramDevice::SimTelegramDevice(SimHdlcDevice& link, const SimDeviceConfig& cfg) : link_(link), cfg_(cfg) {
  link_.onMessage([this](const Bytes& m, bool) { onMessage(m); });
}

SimTelegramDevice::~SimTelegramDevice() {
  link_.onMessage(nullptr);
  {
    std::lock_guard<std::mutex> l(wakeMu_);
    ending_ = true;
  }
  wakeCv_.notify_all();
  if (waker_.joinable()) waker_.join();
}

void SimTelegramDevice::setTable(const std::string& name, const SimTable& t) {
  std::lock_guard<std::mutex> l(mu_);
  tables_[name] = t;
}
SimTable SimTelegramDevice::table(const std::string& name) {
  std::lock_guard<std::mutex> l(mu_);
  return tables_[name];
}
void SimTelegramDevice::setError(const std::string& table, const SimErrorAnswer& e) {
  std::lock_guard<std::mutex> l(mu_);
  errors_[table] = e;
}
void SimTelegramDevice::breakAfterBlocks(int blocks, int silentMs) {
  std::lock_guard<std::mutex> l(mu_);
  breakAfter_ = blocks;
  breakMs_ = silentMs;
  blocksSeen_ = 0;
}
void SimTelegramDevice::resumeFetchAt(uint16_t block) {
  std::lock_guard<std::mutex> l(mu_);
  resumeAt_ = block;
}
void SimTelegramDevice::clearError(const std::string& table) {
  std::lock_guard<std::mutex> l(mu_);
  errors_.erase(table);
}
uint32_t SimTelegramDevice::clock() {
  std::lock_guard<std::mutex> l(mu_);
  return clock_;
}
std::vector<uint8_t> SimTelegramDevice::timeField() {
  std::lock_guard<std::mutex> l(mu_);
  return time_;
}
int SimTelegramDevice::logins() {
  std::lock_guard<std::mutex> l(mu_);
  return logins_;
}
int SimTelegramDevice::refusedLogins() {
  std::lock_guard<std::mutex> l(mu_);
  return refused_;
}
std::vector<std::string> SimTelegramDevice::requests() {
  std::lock_guard<std::mutex> l(mu_);
  return requests_;
}

Bytes SimTelegramDevice::head(uint16_t ablk, char letter, uint8_t folge) {
  Bytes h(6, 0);
  sim_put16(h.data(), ablk, cfg_.motorola);
  sim_put16(h.data() + 2, handle_, cfg_.motorola);
  h[4] = static_cast<uint8_t>(letter);
  h[5] = folge;
  return h;
}

void SimTelegramDevice::answer(char letter, uint16_t ablk, uint8_t folge, uint16_t scale, const std::string& table,
                               const Bytes& data) {
  Bytes t = head(ablk, letter, folge);
  t.resize(16, 0);
  sim_put16(t.data() + 6, scale, cfg_.motorola);
  std::memcpy(t.data() + 8, pad6(table).data(), 6);
  t.insert(t.end(), data.begin(), data.end());
  link_.send(t);
}

void SimTelegramDevice::error(uint16_t ablk, uint16_t scale, const std::string& table, const SimErrorAnswer& e) {
  (void)ablk;
  Bytes t = head(e.block, 'E', 0);
  t.resize(17, 0);
  sim_put16(t.data() + 6, scale, cfg_.motorola);
  std::memcpy(t.data() + 8, pad6(table).data(), 6);
  sim_put16(t.data() + 14, e.number, cfg_.motorola);
  t[16] = e.level;
  t.insert(t.end(), e.text.begin(), e.text.end());
  link_.send(t);
}

Bytes SimTelegramDevice::identity() {
  Bytes d(128, 0);
  d[0] = 0;
  d[1] = cfg_.version;
  sim_put16(d.data() + 2, cfg_.revision, cfg_.motorola);
  sim_put32(d.data() + 4, 1600000000u, cfg_.motorola);
  std::memcpy(d.data() + 8, cfg_.progno.data(), cfg_.progno.size() < 12 ? cfg_.progno.size() : 12);
  std::memcpy(d.data() + 20, cfg_.kund.data(), cfg_.kund.size() < 80 ? cfg_.kund.size() : 80);
  std::memcpy(d.data() + 100, "SIM EDITION", 11);
  return d;
}

void SimTelegramDevice::maybeBreak() {
  if (breakAfter_ < 0 || ++blocksSeen_ < breakAfter_) return;
  breakAfter_ = -1;
  link_.setSilent(true);
  int ms = breakMs_;
  if (waker_.joinable()) waker_.join();
  waker_ = std::thread([this, ms] {
    std::unique_lock<std::mutex> l(wakeMu_);
    wakeCv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return ending_; });
    link_.setSilent(false);
  });
}

void SimTelegramDevice::startFetch(uint16_t scale, const std::string& name) {
  SimTable& t = tables_[name];
  bool wide = cfg_.version * 100 + cfg_.revision >= 250;
  answer('h', 1, 1, scale, name, sim_attlist(t.fields, wide, cfg_.motorola));
  size_t per = static_cast<size_t>(cfg_.recordsPerBlock < 1 ? 1 : cfg_.recordsPerBlock);
  uint16_t blk = 2;
  size_t n = t.records.size();
  size_t first = 0;
  if (resumeAt_ >= 2) {
    blk = resumeAt_;
    first = (resumeAt_ - 2u) * per;
    resumeAt_ = 0;
  }
  if (n == 0) {
    link_.send(head(blk, 'h', 0));
    return;
  }
  for (size_t i = first; i < n; i += per) {
    Bytes b = head(blk++, 'h', i + per < n ? 1 : 0);
    for (size_t k = i; k < i + per && k < n; ++k) {
      Bytes r = sim_pack(t.fields, t.records[k], cfg_.motorola);
      b.insert(b.end(), r.begin(), r.end());
    }
    link_.send(b);
    if (breakAfter_ >= 0 && ++blocksSeen_ >= breakAfter_) {
      breakAfter_ = -1;
      return;  // the rest of the table never comes
    }
  }
}

void SimTelegramDevice::dataBlock(const Bytes& m) {
  uint16_t ablk = sim_get16(m.data(), cfg_.motorola);
  uint8_t folge = m[5];
  SimTable& t = tables_[sendTable_];
  if (sendFirst_) {
    sendFirst_ = false;
    if (ablk <= 1) {
      t.records.clear();
      blockEnds_.clear();
    } else if (ablk - 1u <= blockEnds_.size()) {
      t.records.resize(blockEnds_[ablk - 2u]);  // a resumed send: blocks before it stay
      blockEnds_.resize(ablk - 1u);
    }
  }
  uint16_t rl = sim_reclen(t.fields);
  size_t len = m.size() - 6;
  size_t n = rl && len > rl ? len / rl : 1;
  for (size_t i = 0; i < n; ++i)
    t.records.push_back(sim_unpack(t.fields, m.data() + 6 + i * rl, len - i * rl < rl ? len - i * rl : rl, cfg_.motorola));
  blockEnds_.push_back(t.records.size());
  for (size_t i = 1; i < n; ++i) {
    link_.send(head(ablk, 's', 1));
  }
  if (folge == 0) answer('s', 1, 0, 0, sendTable_);
  maybeBreak();
}

void SimTelegramDevice::onMessage(const Bytes& m) {
  std::lock_guard<std::mutex> l(mu_);
  if (m.size() < 6) return;
  char letter = static_cast<char>(m[4]);
  uint16_t han = sim_get16(m.data() + 2, cfg_.motorola);
  if ((letter == 'S' || letter == 'R') && han != 0 && !sendTable_.empty()) {
    dataBlock(m);
    return;
  }
  if (letter == 'H' && han != 0) return;  // the PC's last acknowledgement of a fetch
  if (m.size() < 14) return;
  uint16_t ablk = sim_get16(m.data(), cfg_.motorola);
  uint16_t scale = sim_get16(m.data() + 6, cfg_.motorola);
  std::string tab(reinterpret_cast<const char*>(m.data() + 8), 6);
  std::string name = trim(tab);
  Bytes par(m.begin() + 14, m.end());
  if (letter == 'E') {
    answer('e', 1, 0, scale, name);
    return;
  }
  if (letter == 'e') return;
  requests_.push_back(std::string(1, letter) + " " + tab);
  (void)ablk;
  if (letter == 'P') {
    std::string pw;
    if (par.size() > 8) pw = std::string(reinterpret_cast<const char*>(par.data() + 8), par.size() - 8).c_str();
    if (!cfg_.password.empty() && pw != cfg_.password) {
      ++refused_;
      error(1, scale, name, SimErrorAnswer{52001, 6, "Passwort falsch"});
      return;
    }
    loggedIn_ = true;
    ++logins_;
    handle_ = static_cast<uint16_t>(handle_ + 1);
    answer('p', 1, 0, scale, name, identity());
    return;
  }
  auto err = errors_.find(name);
  if (err != errors_.end()) {
    error(1, scale, name, err->second);
    return;
  }
  if (!loggedIn_) {
    error(1, scale, name, SimErrorAnswer{52002, 6, "nicht angemeldet"});
    return;
  }
  bool wide = cfg_.version * 100 + cfg_.revision >= 250;
  if (letter == 'N' || letter == 'M') {
    char a = static_cast<char>(letter | 0x20);
    if (name == "PROG") return answer(a, 1, 0, scale, tab, identity());
    if (name == "UHR" && par.size() >= 4) clock_ = sim_get32(par.data(), cfg_.motorola);
    if (name == "TIME") time_ = par;
    if (name == "WARE") {
      Bytes d(8, 0);
      for (int i = 0; i < 8; ++i) d[cfg_.motorola ? 7 - i : i] = static_cast<uint8_t>(cfg_.wareValue >> (8 * i));
      return answer(a, 1, 0, 32, tab, d);
    }
    if (name == "PARA") {
      std::string which = par.size() >= 6 ? trim(std::string(reinterpret_cast<const char*>(par.data()), 6)) : "";
      auto it = tables_.find(which);
      return answer(a, 1, 0, scale, tab, it == tables_.end() ? Bytes{} : sim_attlist(it->second.fields, wide, cfg_.motorola));
    }
    return answer(a, 1, 0, scale, tab);
  }
  if (letter == 'H') {
    // A table the device does not have is refused by the device itself, at once.
    if (tables_.find(name) == tables_.end()) return error(1, scale, name, SimErrorAnswer{52003, 3, "Tabelle unbekannt"});
    return startFetch(scale, name);
  }
  if (letter == 'S' || letter == 'R') {
    if (par.size() >= 6 && std::memcmp(par.data(), "DELALL", 6) == 0) {
      tables_[name].records.clear();
      answer('s', 1, 1, scale, tab);
      answer('s', 1, 0, scale, tab);
      return;
    }
    sendTable_ = name;
    sendFirst_ = true;
    if (tables_.find(name) == tables_.end()) tables_[name] = SimTable{};
    answer(static_cast<char>(letter | 0x20), 1, 0, scale, tab, sim_attlist(tables_[name].fields, wide, cfg_.motorola));
    return;
  }
}

}  // namespace sim
