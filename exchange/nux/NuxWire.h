#pragma once
// The transport between qel and the communication server: a local stream socket, mode 0600,
// in the user's runtime folder (XDG_RUNTIME_DIR, else the private temporary folder), named by
// the setting "NuxSocketName" (REG_SZ under SOFTWARE\HALVORN\Qelstudio\Settings).
//
// Message format, the same both ways. A message is
//   u32 total length of what follows (big-endian), then fields, each
//   u32 field length (big-endian) and that many bytes of UTF-8.
// A call is [method, arguments...]. A reply is [hresult, result, outputs...], numbers as
// decimal text. Methods and their fields:
//   Open           name, device, a, b, c        -> hr, result
//   Close                                       -> hr, result
//   Send           command, data, timeout       -> hr, result, ticket, status
//   Receive        ticket, timeout              -> hr, result, command, data, status
//   GetChallenge                                -> hr, result, challenge
//   SetChallengeAnswer answer                   -> hr, result
//   Wait           ticket, timeout              -> hr, result, status
//   Release        ticket                       -> hr, result
//   GetStatus                                   -> hr, result, state
//   RegisterClient name                         -> hr, result
//   GetDevice                                   -> hr, result, list, number
//   GetKib         query                        -> hr, result, answer
// A failed hresult carries two more fields: description and source.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

using NuxFields = std::vector<std::string>;

inline constexpr std::uint32_t kNuxMaxMessage = 16u << 20;
inline constexpr char kNuxDefaultSocketName[] = "halvorn-nux.sock";

// The handshake's variant number and flag, the same on both sides (the routine's own values
// are the settings of foundation/ChallengeSettings.h).
inline constexpr std::uint32_t kNuxChallengeNumber = 7;
inline constexpr std::uint32_t kNuxChallengeFlags = 0;

// HRESULTs of the transport (negative as 32-bit values).
inline constexpr std::int32_t kNuxHrFail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kNuxHrNotReachable = static_cast<std::int32_t>(0x800706BAu);
inline constexpr std::int32_t kNuxHrTimeout = static_cast<std::int32_t>(0x800705B4u);
inline constexpr std::int32_t kNuxHrAccessDenied = static_cast<std::int32_t>(0x80070005u);

// The socket's path: the runtime folder and the name of the setting; empty when no private
// folder can be had. A name holding "/" or starting with "." falls back to the default.
std::string NuxSocketPath();
std::string NuxSocketPathFor(const std::string& name);

std::string NuxEncode(const NuxFields& fields);
// The fields of one message body (after its total length); false when it is malformed.
bool NuxDecode(const std::string& body, NuxFields& fields);

// Whole-message I/O with a deadline in milliseconds (-1 waits without end).
// 1 done, 0 deadline passed, -1 closed or broken, -2 cancelled (the flag is looked at every
// 50 ms while waiting).
int NuxWriteMessage(int fd, const NuxFields& fields);
int NuxReadMessage(int fd, NuxFields& fields, int timeoutMs, const std::atomic<bool>* cancel = nullptr);

// Client side: a connected socket, or -1 (errno) when nothing listens or the peer is not
// this user.
int NuxConnect(const std::string& path);
// Server side: binds path with mode 0600 and listens; a stale socket there is replaced, any
// other file is refused. -1 (errno) on failure.
int NuxListen(const std::string& path);
// True when the peer of a connected local socket runs as this user.
bool NuxPeerIsOwnUser(int fd);

}  // namespace qel
