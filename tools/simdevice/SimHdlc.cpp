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

void SimHdlcDevice::script(const SimAnswer& a) {
  std::lock_guard<std::mutex> l(mu_);
  scripts_.push_back(a);
}

void SimHdlcDevice::holdAcks(int count) {
  std::lock_guard<std::mutex> l(mu_);
  holdAcks_ = count;
}

void SimHdlcDevice::corruptNext(int count) { corruptLeft_ = count; }

int SimHdlcDevice::pollAnswers() {
  std::lock_guard<std::mutex> l(mu_);
  return pollAnswers_;
}

uint32_t SimHdlcDevice::faultsInjected() {
  std::lock_guard<std::mutex> l(mu_);
  return faults_.injected();
}

void SimHdlcDevice::sendFrame(uint8_t addr, uint8_t ctrl, const Bytes& data) {
  uint8_t wire[hdlc_buildcap(HDLC_MAXDATA)];
  size_t n = hdlc_build(addr, ctrl, data.data(), data.size() > HDLC_MAXDATA ? HDLC_MAXDATA : data.size(), cfg_.crc,
                        wire, sizeof wire);
  if (corruptLeft_ > 0) {
    --corruptLeft_;
    wire[n - 1] ^= 0x40;
    line_.write(wire, n);
    return;
  }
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

// A scripted answer to this frame, when the next script matches it; true when it replaces
// the usual answer.
bool SimHdlcDevice::scripted(uint8_t addr, uint8_t c) {
  SimAnswer a;
  {
    std::lock_guard<std::mutex> l(mu_);
    if (scripts_.empty()) return false;
    const SimAnswer& f = scripts_.front();
    if (f.addr != addr || (c & f.mask) != f.match) return false;
    a = f;
    scripts_.pop_front();
    if (a.dropConnection) connected_ = false;
  }
  // The frames go out in one write, so that the PC finds them all together.
  Bytes wire;
  for (const SimFrameOut& o : a.frames) {
    if (o.own) {
      {
        std::lock_guard<std::mutex> l(mu_);
        out_.emplace_front(o.data, false);
      }
      pump();
      continue;
    }
    uint8_t one[hdlc_buildcap(HDLC_MAXDATA)];
    const uint8_t ctrl = o.withNr ? static_cast<uint8_t>(o.ctrl | (vr_ << 5)) : o.ctrl;
    const size_t n = hdlc_build(o.addr, ctrl, o.data.data(), o.data.size() > HDLC_MAXDATA ? HDLC_MAXDATA : o.data.size(),
                                cfg_.crc, one, sizeof one);
    wire.insert(wire.end(), one, one + n);
  }
  if (!wire.empty()) line_.write(wire.data(), wire.size());
  if (a.thenSilent) {
    std::lock_guard<std::mutex> l(mu_);
    cfg_.silent = true;
  }
  return !a.normalToo;
}

// The PC's answers to the device's own frames (frames under the PC's address).
void SimHdlcDevice::fromPeer(uint8_t c) {
  bool ask = false;
  {
    std::lock_guard<std::mutex> l(mu_);
    if (!outstanding_) return;
    outRepeats_ = 0;  // the PC answers: it is there, only busy or short of a frame
    if (outHigh_) {
      if (c == 0x03) outstanding_ = false;  // the PC's empty UI acknowledges our UI frame
    } else if ((c & 0x0F) == 0x01 && (c >> 5) == ((vs_ + 1) & 7)) {
      vs_ = static_cast<uint8_t>((vs_ + 1) & 7);
      outstanding_ = false;
      pollOpen_ = false;
    } else if ((c & 0x0F) == 0x09) {
      if (cfg_.pollOnReject) {
        pollOpen_ = ask = true;
        outSentAt_ = plat::TickCount64Ms();
      } else {
        outSentAt_ = 0;  // REJ: repeat at once
      }
    } else if ((c & 0x1F) == 0x11 && pollOpen_) {
      pollOpen_ = false;
      ++pollAnswers_;
      outSentAt_ = 0;  // the PC answered the poll: repeat now
    }
    if (!outstanding_) cv_.notify_all();
  }
  if (ask) sendFrame(cfg_.dsta, static_cast<uint8_t>((vr_ << 5) | 0x11));
}

// Frames with the device's own address are the PC's commands; frames with the PC's address
// answer the device's own frames.
void SimHdlcDevice::fromPc(uint8_t addr, uint8_t c, const Bytes& data) {
  if (scripted(addr, c)) return;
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
      if (connected_) {
        // The PC sets a standing link up anew: what was still unacknowledged or queued
        // belongs to the dialogue it has given up, and the UA is the new link's first frame.
        out_.clear();
      } else if (outstanding_) {
        out_.emplace_front(outData_, outHigh_);  // sent once the link stands
      }
      connected_ = true;
      vs_ = vr_ = 0;
      outstanding_ = pollOpen_ = false;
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
        std::lock_guard<std::mutex> l(mu_);
        if (holdAcks_ > 0) {
          --holdAcks_;
          return;  // acknowledged by the answer to the PC's poll
        }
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
  if (addr == cfg_.srca) fromPeer(c);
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

// Sends the next queued message, or repeats the outstanding one when its time is up (after a
// REJ in pollOnReject mode the poll is repeated instead, until the PC answers it).
void SimHdlcDevice::pump() {
  Bytes data;
  uint8_t addr = cfg_.srca, ctrl = 0;
  {
    std::lock_guard<std::mutex> l(mu_);
    if (!connected_ || cfg_.silent) return;
    const uint64_t now = plat::TickCount64Ms();
    if (outstanding_) {
      if (now < outSentAt_ + static_cast<uint64_t>(cfg_.ackTimeoutMs) && outSentAt_ != 0) return;
      if (++outRepeats_ > cfg_.maxRepeats) {
        // The PC no longer answers: the device gives the link up, as a device does after its
        // retry limit, and waits for the next SABM.
        outstanding_ = pollOpen_ = false;
        connected_ = false;
        out_.clear();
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
    if (pollOpen_) {
      addr = cfg_.dsta;
      ctrl = static_cast<uint8_t>((vr_ << 5) | 0x11);
    } else {
      data = outData_;
      ctrl = outCtrl_;
    }
  }
  sendFrame(addr, ctrl, data);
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
      // The PC closed its end: a socket waits for the next connection, which starts anew.
      if (line_.isSocket()) {
        line_.drop();
        coll.reset();
        std::lock_guard<std::mutex> l(mu_);
        connected_ = false;
        out_.clear();  // the dialogue ended with the connection
        outstanding_ = pollOpen_ = false;
        cv_.notify_all();
      }
      plat::SleepMs(5);
      continue;
    }
    for (long i = 0; i < n; ++i)
      if (coll.feed(buf[i]) == HdlcCollector::Done) handle(coll.raw(), coll.len());
    pump();
  }
}

}  // namespace sim
