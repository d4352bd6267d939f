/*
 * Talks to the communication server over a local socket, one request and one reply at a time. The
 * connection class sends the fields of a call, checks the reply and throws on failure; the two
 * clients above it catch that error, report it and return false. A device client must be created,
 * then opened with a challenge handshake, before commands are sent. A command then moves through
 * the states pending, reply ready and done until the server has no more replies.
 */
#include "exchange/nux/NuxCommunication.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "devres/fonts/FontConverterException.h"
#include "engine/util/Challenge.h"
#include "exchange/vynet/VyNetCommands.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace qel {
namespace {

constexpr std::uint32_t kIdsCommNotReachable = 1006;  // "NUXCommunication nicht erreichbar ..."
constexpr std::uint32_t kIdsInfoNotReachable = 1007;  // "NUXInfo nicht erreichbar ..."
constexpr std::uint32_t kIdsError = 1072;             // "Fehler"
// The literal does not fit a positive 32-bit integer; the cast gives the negative value that hr
// holds, so the two can be compared.
constexpr std::int32_t kNuxHrCancelled = static_cast<std::int32_t>(0x800704C7u);
// Passes in a row without a reply before the receive loop gives up.
constexpr int kReceivePasses = 30;
// The server answers within its own time-out; the socket gets a little more before the
// call counts as lost.
constexpr int kTransportGraceMs = 5000;
constexpr int kShortCallMs = 10000;

std::u16string SystemText(std::int32_t hr) {
  switch (static_cast<std::uint32_t>(hr)) {
    case 0x800706BAu: return u"The RPC server is unavailable.";
    case 0x800705B4u: return u"This operation returned because the timeout period expired.";
    case 0x80070005u: return u"Access is denied.";
    case 0x800704C7u: return u"The operation was canceled by the user.";
    case 0x80004005u: return u"Unspecified error";
    default: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "Unknown error 0x%08X", static_cast<std::uint32_t>(hr));
      return U16(buf);
    }
  }
}

CNuxComError MakeError(std::int32_t hr, std::u16string description = {}, std::u16string source = {}) {
  return CNuxComError{hr, SystemText(hr), std::move(description), std::move(source)};
}

// Reads a decimal field. Signed and unsigned spellings of an HRESULT give the same value:
// "2147944122" and "-2147024774" style numbers both end as negative 32-bit values. Text without
// digits, or beyond 64 bits, becomes a failure code, so a garbled field cannot pass for 0.
std::int32_t ToInt32(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno != 0) return kNuxHrFail;
  return static_cast<std::int32_t>(v);
}

// The text before the first line feed: what the device gets of a line.
std::string FirstLine(const std::u16string& text) {
  // Without a line feed find returns npos and the whole text is kept; "A?WT0C\n" goes out as
  // "A?WT0C".
  return Utf16ToUtf8(text.substr(0, text.find(u'\n')));
}

void ShowNotReachable(std::uint32_t id, std::int32_t hr) {
  // The step through unsigned keeps the sign from spreading into the 64-bit insert: 0x800706BA
  // arrives as 2147944122.
  QelAppMessageBox(FormatMessageInserts(LoadQelString(id), {std::int64_t{static_cast<std::uint32_t>(hr)}}),
                   MB_OK | MB_ICONERROR);
}

}  // namespace

std::u16string NuxErrorText(const CNuxComError& error) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " %d (0x%x), ", -error.hr, static_cast<std::uint32_t>(error.hr));
  return LoadQelString(kIdsError) + U16(buf) + error.description;
}

void ShowNuxError(const CNuxComError& error) {
  if (error.hr == kNuxHrCancelled) return;  // the user asked for it
  QelMessageBox(u"Message:\t\t" + error.message + u"\nDesc:\t\t" + error.description + u"\nSource:\t\t" +
                    error.source,
                kNuxErrorCaption, MB_OK | MB_ICONERROR);
}

// ---- transport

CNuxConnection::~CNuxConnection() { Disconnect(); }

// Drops an existing connection first, so that a repeated call does not leak its descriptor.
std::int32_t CNuxConnection::Connect() {
  Disconnect();
  const std::string path = NuxSocketPath();
  m_fd = path.empty() ? -1 : NuxConnect(path);
  if (m_fd >= 0) return 0;
  return errno == EACCES ? kNuxHrAccessDenied : kNuxHrNotReachable;
}

void CNuxConnection::Disconnect() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

// A reply holds the HRESULT, the result value and then the outputs. For a failed HRESULT the
// fields after the result are the description and the source instead. With checkResult off, a
// negative result value is returned and the caller has to test it.
std::int32_t CNuxConnection::Invoke(const NuxFields& call, NuxFields* outs, int timeoutMs, bool checkResult) {
  if (m_fd < 0) throw MakeError(kNuxHrNotReachable, u"no connection to the server", u"Qelstudio");
  NuxFields reply;
  int r = NuxWriteMessage(m_fd, call);
  // A command call with 30000 ms waits up to 35000 ms here, a short call with 10000 ms up to 15000
  // ms.
  if (r == 1) r = NuxReadMessage(m_fd, reply, timeoutMs + kTransportGraceMs, m_cancel);
  if (r != 1) {
    // The reply of this call may still come: the connection cannot be used any more.
    Disconnect();
    // The read's return value picks the error: -2 is a cancel, 0 a time-out, and other values
    // count as a lost server.
    if (r == -2) throw MakeError(kNuxHrCancelled, u"cancelled", u"Qelstudio");
    throw MakeError(r == 0 ? kNuxHrTimeout : kNuxHrNotReachable, U16(call[0]), u"Qelstudio");
  }
  if (reply.size() < 2) throw MakeError(kNuxHrFail, u"malformed reply", u"Qelstudio");
  const std::int32_t hr = ToInt32(reply[0]);
  if (hr < 0)
    throw MakeError(hr, reply.size() > 2 ? U16(reply[2]) : u"", reply.size() > 3 ? U16(reply[3]) : u"");
  const std::int32_t result = ToInt32(reply[1]);
  if (checkResult && result < 0) throw CNuxComError{result, SystemText(result), {}, {}};
  if (outs) outs->assign(reply.begin() + 2, reply.end());
  return result;
}

// ---- device client

CNuxCommunication::~CNuxCommunication() {
  // An exception must not leave a destructor, hence the catch-all. The device is closed before the
  // link drops, because Close needs the connection.
  std::u16string scratch;
  try {
    CloseDevice(nullptr, scratch);
  } catch (...) {
  }
  m_link.Disconnect();
}

// The error text is filled in even for a cancelled call; only the display is left out.
void CNuxCommunication::Report(const CNuxComError& error, INuxErrorWindow* window, std::u16string* errorText) {
  if (errorText) *errorText = NuxErrorText(error);
  if (error.hr == kNuxHrCancelled) return;  // the user asked for it: nothing to show
  if (window)
    window->OnNuxError(error);
  else
    ShowNuxError(error);
}

// Keeps a connection that already stands, so repeated calls are cheap and leave an open device
// alone.
bool CNuxCommunication::Create(INuxErrorWindow* /*window*/) {
  if (m_link.IsConnected()) return true;
  const std::int32_t hr = m_link.Connect();
  if (hr != 0) {
    ShowNotReachable(kIdsCommNotReachable, hr);
    return false;
  }
  return true;
}

void CNuxCommunication::Release(INuxErrorWindow* window) {
  std::u16string scratch;
  CloseDevice(window, scratch);
  m_link.Disconnect();
}

// Fetches the challenge, computes the answer and sends it back, each step needing the result 0. A
// refusal returns false without an error text, while a failed call throws to OpenDevice.
bool CNuxCommunication::Handshake() {
  NuxFields outs;
  if (m_link.Invoke({"GetChallenge"}, &outs, kShortCallMs, false) != 0 || outs.empty()) return false;
  // One byte more than the challenge length, all zero, so that a short or cut challenge still ends
  // in a terminator.
  char challenge[kGofChallengeLength + 1] = {};
  std::memcpy(challenge, outs[0].data(), std::min(outs[0].size(), kGofChallengeLength));
  char answer[kGofChallengeLength + 1] = {};
  GofChallengeRequest req;
  req.challenge = challenge;
  req.number = kNuxChallengeNumber;
  req.flags = kNuxChallengeFlags;
  req.answer = answer;
  if (GofChallengeAnswer(&req) != 0) return false;
  if (m_link.Invoke({"SetChallengeAnswer", answer}, nullptr, kShortCallMs, false) != 0) return false;
  // The status value itself is not used; a negative one throws and so fails the handshake.
  m_link.Invoke({"GetStatus"}, nullptr, kShortCallMs, true);
  return true;
}

bool CNuxCommunication::OpenDevice(const std::u16string& device, INuxErrorWindow* window, std::u16string& errorText) {
  if (!m_link.IsConnected()) return false;
  // An open device is kept and no second Open goes out.
  if (m_openCount > 0) return true;
  std::u16string scratch;
  try {
    m_link.Invoke({"Open", Utf16ToUtf8(kNuxClientName), Utf16ToUtf8(device), "0", "0", "1"}, nullptr,
                  kShortCallMs, true);
    ++m_openCount;  // from here on every failure closes the connection
    if (Handshake()) return true;
  } catch (const CNuxComError& e) {
    Report(e, window, &errorText);
  }
  // Uses the scratch text so that a failing close cannot overwrite the error that made the open
  // fail. If Open itself failed, the count is still 0 and no Close is sent.
  CloseDevice(window, scratch);
  return false;
}

bool CNuxCommunication::CloseDevice(INuxErrorWindow* window, std::u16string& errorText) {
  if (!m_link.IsConnected()) {
    // The open state went with the connection; a count left above 0 would make the next OpenDevice
    // skip its handshake.
    m_openCount = 0;
    return false;
  }
  if (m_openCount < 1) return true;
  try {
    m_link.Invoke({"Close"}, nullptr, kShortCallMs, true);
    --m_openCount;
    return true;
  } catch (const CNuxComError& e) {
    m_openCount = 0;
    Report(e, window, &errorText);
    return false;
  }
}

// Returns true only when the last status is done. Replies gathered before a failure stay in the
// list, so the result decides whether they are complete.
bool CNuxCommunication::Send(const std::u16string& command, const std::u16string& data, CVyNetCommands* replies,
                             INuxErrorWindow* window, std::u16string& errorText) {
  if (!m_link.IsConnected()) return false;
  const std::string cmd = FirstLine(command);
  const std::string dat = FirstLine(data);
  const std::string timeout = std::to_string(kNuxTimeoutMs);
  try {
    NuxFields outs;
    // Both helpers write into the shared outs, so the ticket is copied out before the next call
    // replaces it. A reply without a status field counts as -1, which matches no state and ends
    // the exchange as failed.
    auto sendOnce = [&](std::string& ticket) {
      m_link.Invoke({"Send", cmd, dat, timeout}, &outs, kNuxTimeoutMs, true);
      ticket = outs.size() > 0 ? outs[0] : std::string();
      return outs.size() > 1 ? ToInt32(outs[1]) : -1;
    };
    auto wait = [&](const std::string& ticket) {
      m_link.Invoke({"Wait", ticket, timeout}, &outs, kNuxTimeoutMs, true);
      return outs.empty() ? -1 : ToInt32(outs[0]);
    };
    std::string ticket;
    std::int32_t status = sendOnce(ticket);
    if (status == kNuxPending) {
      status = wait(ticket);
      // Only a command still pending is given up and sent again: one that completed in the
      // wait was carried out and must not reach the device twice.
      if (status == kNuxPending) {
        m_link.Invoke({"Release", ticket}, nullptr, kShortCallMs, true);
        status = sendOnce(ticket);
      }
    }
    // A typical run is Send with status 2, Receive with a reply and status 2, then Receive with
    // the last reply and status 0. The limit stops a server that keeps announcing replies but
    // delivers none.
    for (int pass = 0; pass < kReceivePasses && status == kNuxReplyReady; ++pass) {
      m_link.Invoke({"Receive", ticket, timeout}, &outs, kNuxTimeoutMs, true);
      status = outs.size() > 2 ? ToInt32(outs[2]) : -1;
      if (status == kNuxPending) {
        status = wait(ticket);
        if (status == kNuxPending) m_link.Invoke({"Release", ticket}, nullptr, kShortCallMs, true);
      } else if (status == kNuxDone || status == kNuxReplyReady) {
        // Only a reply status carries a reply; a failure's texts are not the device's answer.
        pass = 0;
        // Both fields exist here, because the status was taken from the third output.
        if (replies) replies->Add(U16(outs[0]), U16(outs[1]));
      }
    }
    return status == kNuxDone;
  } catch (const CNuxComError& e) {
    Report(e, window, &errorText);
    return false;
  }
}

// ---- information client

CNuxInfo::~CNuxInfo() { Release(); }

// Always connects anew, unlike the device client, which keeps its connection.
bool CNuxInfo::Create() {
  Release();
  const std::int32_t hr = m_link.Connect();
  if (hr != 0) {
    ShowNotReachable(kIdsInfoNotReachable, hr);
    return false;
  }
  return true;
}

bool CNuxInfo::RegisterClient() {
  if (!m_link.IsConnected()) return false;
  try {
    m_link.Invoke({"RegisterClient", Utf16ToUtf8(kNuxClientName)}, nullptr, kShortCallMs, true);
    return true;
  } catch (const CNuxComError& e) {
    ShowNuxError(e);
    return false;
  }
}

void CNuxInfo::Release() { m_link.Disconnect(); }

bool CNuxInfo::GetDevice(std::u16string* list) {
  if (!m_link.IsConnected()) return false;
  try {
    NuxFields outs;
    m_link.Invoke({"GetDevice"}, &outs, kShortCallMs, true);
    if (list) *list = outs.empty() ? std::u16string() : U16(outs[0]);
    return true;
  } catch (const CNuxComError& e) {
    ShowNuxError(e);
    return false;
  }
}

bool CNuxInfo::GetKib(const std::u16string& query, std::u16string* answer) {
  if (!m_link.IsConnected()) return false;
  try {
    NuxFields outs;
    // The result value is not checked here, so the answer is taken over even when it is negative;
    // a failed HRESULT still throws.
    m_link.Invoke({"GetKib", Utf16ToUtf8(query)}, &outs, kShortCallMs, false);
    if (answer) *answer = outs.empty() ? std::u16string() : U16(outs[0]);
    return true;
  } catch (const CNuxComError& e) {
    ShowNuxError(e);
    return false;
  }
}

}  // namespace qel
