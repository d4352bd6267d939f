#include "tools/simdevice/SimModem.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

SimModem::SimModem(const SimModemConfig& cfg) : cfg_(cfg) {}

SimModem::~SimModem() {
  stop();
  if (devSlave_ >= 0) ::close(devSlave_);
}

bool SimModem::open() {
  if (!pc_.openPty() || !dev_.openPty()) return false;
  devSlave_ = ::open(dev_.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (devSlave_ < 0) return false;
  termios t{};
  if (::tcgetattr(devSlave_, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(devSlave_, TCSANOW, &t);
  }
  return true;
}

void SimModem::start() { thread_ = std::thread([this] { run(); }); }

void SimModem::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SimModem::dropCarrier() {
  carrier_ = false;
  data_ = false;
}

std::vector<std::string> SimModem::commands() {
  std::lock_guard<std::mutex> l(mu_);
  return commands_;
}

int SimModem::unterminated() {
  std::lock_guard<std::mutex> l(mu_);
  return unterminated_;
}

void SimModem::reply(char a) {
  uint8_t b[2] = {static_cast<uint8_t>(a), '\r'};
  pc_.write(b, 2);
}

void SimModem::reply3(const char* letters, const std::string& code) {
  std::string a = std::string("\r\n") + letters[0] + letters[1] + code + "\r\n";
  pc_.write(reinterpret_cast<const uint8_t*>(a.data()), a.size());
}

char SimModem::nextDial() {
  size_t k = static_cast<size_t>(dials_++);
  return cfg_.dialAnswers.empty() ? '3' : cfg_.dialAnswers[k < cfg_.dialAnswers.size() ? k : cfg_.dialAnswers.size() - 1];
}

void SimModem::command(const std::string& c) {
  {
    std::lock_guard<std::mutex> l(mu_);
    commands_.push_back(c);
  }
  if (c.rfind("CRN", 0) == 0) {
    char a = nextDial();
    reply3("CO", a == '9' ? std::string("19") : std::string("0") + a);
    if (a == '1') carrier_ = true, data_ = true;
    return;
  }
  if (c == "RSW" || c == "VV0" || c == "VQ0" || c == "DIC" || c == "VH0") {
    if (c == "VH0") carrier_ = false;
    return reply3(c.c_str(), "00");
  }
  if (c == "EOF") return reply3("EO", std::string("0") + cfg_.initAnswer);
  if (c.rfind("ATD+", 0) == 0) return reply('0');
  if (c.rfind("ATD", 0) == 0) {
    char a = nextDial();
    reply(a);
    if (a == '1') {
      carrier_ = true;
      data_ = true;
      swallowAto_ = true;
    }
    return;
  }
  if (c == "ATH") carrier_ = false;
  if (c == "AT") return reply(cfg_.initAnswer);
  if (c.rfind("AT", 0) == 0) reply('0');
}

void SimModem::run() {
  uint8_t buf[512];
  while (!stop_) {
    long n = pc_.read(buf, sizeof buf, 5);
    // The escape comes alone, after a pause: pieces of nothing but '+', three in all.
    if (data_ && n > 0 && n <= 3 && std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(n)).find_first_not_of('+') == std::string::npos) {
      plusHeld_ += static_cast<int>(n);
      if (plusHeld_ >= 3) {
        plusHeld_ = 0;
        data_ = false;
        reply('0');
      }
      continue;
    }
    if (data_ && n > 0 && plusHeld_ > 0) {
      std::string held(static_cast<size_t>(plusHeld_), '+');
      if (::write(devSlave_, held.data(), held.size()) < 0) {}
      plusHeld_ = 0;
    }
    // "CRN" and its number end with a pause, not with CR.
    if (!data_ && n == 0 && line_.rfind("CRN", 0) == 0) {
      std::string c = line_;
      line_.clear();
      command(c);
      continue;
    }
    for (long i = 0; i < n; ++i) {
      uint8_t c = buf[i];
      if (data_) {
        if (swallowAto_) {
          // "ATO" right after CONNECT is the PC's word, not data.
          static const char ato[] = "ATO\r";
          if (line_.size() < 4 && c == static_cast<uint8_t>(ato[line_.size()])) {
            line_ += static_cast<char>(c);
            if (line_.size() == 4) line_.clear(), swallowAto_ = false;
            continue;
          }
          swallowAto_ = false;
          if (!line_.empty()) {
            if (::write(devSlave_, line_.data(), line_.size()) < 0) {}
            line_.clear();
          }
        }
        if (::write(devSlave_, &c, 1) < 0) {}
        continue;
      }
      if (c == '+' && line_.empty()) continue;  // an escape in command state
      if (c == '\r') {
        if (!line_.empty()) command(line_);
        line_.clear();
        continue;
      }
      if (c == '\n') continue;
      if (line_.size() >= 2 && line_.rfind("AT", 0) == 0 && c == 'A') {
        std::lock_guard<std::mutex> l(mu_);
        ++unterminated_;  // a new command began before the last one ended
      }
      if (line_.size() < 200) line_ += static_cast<char>(c);
    }
    if (data_) {
      uint8_t d[512];
      ssize_t m = ::read(devSlave_, d, sizeof d);
      if (m > 0) pc_.write(d, static_cast<size_t>(m));
    }
  }
}

}  // namespace sim
