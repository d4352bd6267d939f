#include "tools/simdevice/SimHdlc.h"

#include <chrono>

#include "platform/Tick.h"
#include "transfer/HdlcFrame.h"

namespace sim {

namespace {

constexpr uint8_t PF = 0x10;

bool decode_as(const uint8_t* raw, size_t n, bool crc, HdlcFrame* f) {
  return hdlc_decode(raw, n, crc, f) == HdlcDecode::Ok;
}

}  // namespace

SimHdlcDevice::SimHdlcDevice(SimLine& line, const SimHdlcConfig& cfg) : line_(line), cfg_(cfg), faults_(cfg.faults) {}

SimHdlcDevice::~SimHdlcDevice() { stop(); }

void SimHdlcDevice::start() { thread_ = std::thread([this] { run(); }); }

void SimHdlcDevice::stop() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
  }
  if (thread_.joinable()) thread_.join();
}

void SimHdlcDevice::send(const Bytes& msg, bool high) {
  std::lock_guard<std::mutex> l(mu_);
  out_.emplace_back(msg, high);
}

void SimHdlcDevice::onMessage(std::function<void(const Bytes&, bool)> f) {
  std::lock_guard<std::mutex> l(mu_);
  handler_ = std::move(f);
}

std::vector<Bytes> SimHdlcDevice::received() {
  std::lock_guard<std::mutex> l(mu_);
  return received_;
}

bool SimHdlcDevice::waitReceived(size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> l(mu_);
  return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return received_.size() >= n; });
}

bool SimHdlcDevice::waitSent(int timeoutMs) {
  std::unique_lock<std::mutex> l(mu_);
  return cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return out_.empty() && !outstanding_; });
}

std::vector<SimSeen> SimHdlcDevice::seen() {
  std::lock_guard<std::mutex> l(mu_);
  return seen_;
}

bool SimHdlcDevice::connected() {
  std::lock_guard<std::mutex> l(mu_);
  return connected_;
}

void SimHdlcDevice::setLate(int ms, int count) {
  std::lock_guard<std::mutex> l(mu_);
  lateMs_ = ms;
  lateLeft_ = count;
}

void SimHdlcDevice::setSilent(bool on) {
  std::lock_guard<std::mutex> l(mu_);
  cfg_.silent = on;
}

uint32_t SimHdlcDevice::faultsInjected() {
  std::lock_guard<std::mutex> l(mu_);
  return faults_.injected();
}

void SimHdlcDevice::sendFrame(uint8_t addr, uint8_t ctrl, const Bytes& data) {
  uint8_t wire[hdlc_buildcap(HDLC_MAXDATA)];
  size_t n = hdlc_build(addr, ctrl, data.data(), data.size() > HDLC_MAXDATA ? HDLC_MAXDATA : data.size(), cfg_.crc,
                        wire, sizeof wire);
  switch (faults_.onSend()) {
    case SimFault::Drop:
      return;
    case SimFault::Corrupt:
      wire[n - 1] ^= 0x40;
      line_.write(wire, n);
      return;
    case SimFault::Repeat:
      line_.write(wire, n);
      line_.write(wire, n);
      return;
    case SimFault::None:
      line_.write(wire, n);
      return;
  }
}

void SimHdlcDevice::deliver(const Bytes& data, bool high) {
  std::function<void(const Bytes&, bool)> h;
  {
    std::lock_guard<std::mutex> l(mu_);
    received_.push_back(data);
    h = handler_;
  }
  cv_.notify_all();
  if (h) h(data, high);
}

// Frames with the device's own address are the PC's commands; frames with the PC's address
// answer the device's own frames.
void SimHdlcDevice::fromPc(uint8_t addr, uint8_t c, const Bytes& data) {
  const uint8_t d = cfg_.dsta;
  auto rr = [&](uint8_t base) { return static_cast<uint8_t>((vr_ << 5) | base); };
  if (addr == d) {
    if (c == 0x3F) {
      if (sabmSeen_++ < cfg_.ignoreSabm) return;
      if (cfg_.dmOnSabm) {
        sendFrame(d, 0x1F);
        return;
      }
      std::lock_guard<std::mutex> l(mu_);
      connected_ = true;
      vs_ = vr_ = 0;
      if (outstanding_) out_.emplace_front(outData_, outHigh_);  // sent again after the reset
      outstanding_ = false;
    } else if (c == 0x53 || c == 0x43) {
      std::lock_guard<std::mutex> l(mu_);
      connected_ = false;
    }
    int late = faults_.answerDelay();
    {
      std::lock_guard<std::mutex> l(mu_);
      if (lateLeft_ > 0) {
        --lateLeft_;
        late += lateMs_;
      }
    }
    if (late > 0) plat::SleepMs(static_cast<uint32_t>(late));
    if (c == 0x3F || c == 0x53 || c == 0x43) {
      sendFrame(d, 0x73);
    } else if ((c & 1) == 0) {
      if (!connected_) {
        sendFrame(d, 0x1F);
        return;
      }
      if (((c >> 1) & 7) == vr_) {
        vr_ = static_cast<uint8_t>((vr_ + 1) & 7);
        deliver(data, false);
      }
      sendFrame(d, rr(0x11));  // a repetition is acknowledged again, not delivered
    } else if (c == 0x03 || c == 0x13) {
      if (data.empty()) return;
      deliver(data, true);
      sendFrame(d, 0x03);
      sendFrame(d, rr(0x11));
    } else if ((c & 0x1F) == 0x11) {
      sendFrame(d, rr(0x11));
    }
    return;
  }
  if (addr != cfg_.srca || !outstanding_) return;
  std::lock_guard<std::mutex> l(mu_);
  if (outHigh_) {
    if (c == 0x03) outstanding_ = false;  // the PC's empty UI acknowledges our UI frame
  } else if ((c & 0x0F) == 0x01 && (c >> 5) == ((vs_ + 1) & 7)) {
    vs_ = static_cast<uint8_t>((vs_ + 1) & 7);
    outstanding_ = false;
  } else if ((c & 0x0F) == 0x09) {
    outSentAt_ = 0;  // REJ: repeat at once
  }
  if (!outstanding_) cv_.notify_all();
}

void SimHdlcDevice::handle(const uint8_t* raw, size_t n) {
  HdlcFrame f;
  SimSeen s{};
  s.crcOk = decode_as(raw, n, true, &f);
  if (s.crcOk) s.addr = f.addr, s.ctrl = f.ctrl, s.data.assign(f.data, f.data + f.len);
  s.lrcOk = decode_as(raw, n, false, &f);
  if (s.lrcOk) s.addr = f.addr, s.ctrl = f.ctrl, s.data.assign(f.data, f.data + f.len);
  {
    std::lock_guard<std::mutex> l(mu_);
    seen_.push_back(s);
  }
  bool silent;
  {
    std::lock_guard<std::mutex> l(mu_);
    silent = cfg_.silent;
  }
  if (silent || faults_.dropReceived()) return;
  if (!(cfg_.crc ? s.crcOk : s.lrcOk)) return;  // a damaged frame is not answered
  fromPc(s.addr, s.ctrl, s.data);
}

// Sends the next queued message, or repeats the outstanding one when its time is up.
void SimHdlcDevice::pump() {
  Bytes data;
  bool high = false;
  uint8_t ctrl = 0;
  {
    std::lock_guard<std::mutex> l(mu_);
    if (!connected_ || cfg_.silent) return;
    const uint64_t now = plat::TickCount64Ms();
    if (outstanding_) {
      if (now < outSentAt_ + static_cast<uint64_t>(cfg_.ackTimeoutMs) && outSentAt_ != 0) return;
      if (++outRepeats_ > cfg_.maxRepeats) {
        outstanding_ = false;
        cv_.notify_all();
        return;
      }
    } else {
      if (out_.empty()) return;
      outData_ = out_.front().first;
      outHigh_ = out_.front().second;
      out_.pop_front();
      outstanding_ = true;
      outRepeats_ = 0;
      outCtrl_ = outHigh_ ? static_cast<uint8_t>(0x13) : static_cast<uint8_t>((vr_ << 5) | PF | (vs_ << 1));
    }
    outSentAt_ = now;
    data = outData_;
    high = outHigh_;
    ctrl = outCtrl_;
  }
  sendFrame(cfg_.srca, ctrl, data);
  (void)high;
}

void SimHdlcDevice::run() {
  HdlcCollector coll;
  uint8_t buf[256];
  for (;;) {
    {
      std::lock_guard<std::mutex> l(mu_);
      if (stop_) return;
    }
    if (line_.isSocket() && !line_.accept(10)) continue;
    long n = line_.read(buf, sizeof buf, 5);
    if (n < 0) {
      plat::SleepMs(5);
      continue;
    }
    for (long i = 0; i < n; ++i)
      if (coll.feed(buf[i]) == HdlcCollector::Done) handle(coll.raw(), coll.len());
    pump();
  }
}

}  // namespace sim
