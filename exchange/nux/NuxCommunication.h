#pragma once
// The clients of the communication server: CNuxCommunication for one device (open with the
// challenge handshake, commands through the status protocol), CNuxInfo for the server's
// information service. Each object is used on the one thread that created it.
#include <atomic>
#include <cstdint>
#include <string>

#include "exchange/nux/NuxWire.h"

namespace qel {

class CVyNetCommands;

// The status of Send, Receive and Wait.
enum NuxStatus : std::int32_t { kNuxDone = 0, kNuxPending = 1, kNuxReplyReady = 2 };

inline constexpr char16_t kNuxClientName[] = u"Qelstudio";
inline constexpr std::int32_t kNuxTimeoutMs = 30000;
inline constexpr char16_t kNuxErrorCaption[] = u"Halvorn Communication Tool";

// A failed call: its HRESULT (or negative result value), the system's text for it and what
// the server said (empty for a result value).
struct CNuxComError {
  std::int32_t hr = 0;
  std::u16string message;
  std::u16string description;
  std::u16string source;
};

// Where the device client reports a failed call when a window is given (the progress dialog
// shows it); the call returns only after the report was handled.
class INuxErrorWindow {
 public:
  virtual ~INuxErrorWindow() = default;
  virtual void OnNuxError(const CNuxComError& error) = 0;
};

// One connection to the server: the transport under both clients.
class CNuxConnection {
 public:
  ~CNuxConnection();
  // 0 connected, else the HRESULT of the failure.
  std::int32_t Connect();
  bool IsConnected() const { return m_fd >= 0; }
  void Disconnect();
  // Gives up the waits of later calls when the flag is set.
  void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
  // One call; throws CNuxComError for a broken transport or a failed HRESULT, and, when
  // checkResult is set, for a negative result value. outs receives the outputs.
  std::int32_t Invoke(const NuxFields& call, NuxFields* outs, int timeoutMs, bool checkResult);

 private:
  int m_fd = -1;
  const std::atomic<bool>* m_cancel = nullptr;
};

class CNuxCommunication {
 public:
  CNuxCommunication() = default;
  CNuxCommunication(const CNuxCommunication&) = delete;
  CNuxCommunication& operator=(const CNuxCommunication&) = delete;
  virtual ~CNuxCommunication();

  virtual bool Create(INuxErrorWindow* window);
  virtual void Release(INuxErrorWindow* window);
  virtual bool OpenDevice(const std::u16string& device, INuxErrorWindow* window, std::u16string& errorText);
  virtual bool CloseDevice(INuxErrorWindow* window, std::u16string& errorText);
  virtual bool Send(const std::u16string& command, const std::u16string& data, CVyNetCommands* replies,
                    INuxErrorWindow* window, std::u16string& errorText);

  void SetCancelFlag(const std::atomic<bool>* cancel) { m_link.SetCancelFlag(cancel); }
  int GetOpenCount() const { return m_openCount; }

 private:
  void Report(const CNuxComError& error, INuxErrorWindow* window, std::u16string* errorText);
  bool Handshake();

  CNuxConnection m_link;
  int m_openCount = 0;
};

class CNuxInfo {
 public:
  CNuxInfo() = default;
  CNuxInfo(const CNuxInfo&) = delete;
  CNuxInfo& operator=(const CNuxInfo&) = delete;
  virtual ~CNuxInfo();

  virtual bool Create();
  virtual bool RegisterClient();
  virtual void Release();
  virtual bool GetDevice(std::u16string* list);
  virtual bool GetKib(const std::u16string& query, std::u16string* answer);

  void SetCancelFlag(const std::atomic<bool>* cancel) { m_link.SetCancelFlag(cancel); }

 private:
  CNuxConnection m_link;
};

// "Fehler -2147467259 (0x80004005), description".
std::u16string NuxErrorText(const CNuxComError& error);
// The message box of a failed call without window.
void ShowNuxError(const CNuxComError& error);

}  // namespace qel
