#pragma once
// The link to the store software's automation server ("PymServer.Application"): a late-bound
// driver that looks up the ids of its members by name once per process, the application
// object, one touch-key record, and the link object with which a package becomes the picture
// file of a touch key. The server is reached over the local socket of PymWire.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/pym/PymWire.h"

namespace qel {

// A failure of a call on the server; it never leaves this module.
struct PymError {
  std::string text;
};

class PymConnection;

class CPymDispatchDriver {
 public:
  CPymDispatchDriver() = default;
  CPymDispatchDriver(const CPymDispatchDriver&) = delete;
  CPymDispatchDriver& operator=(const CPymDispatchDriver&) = delete;
  virtual ~CPymDispatchDriver();

  // Connects to the server of the ProgID and resolves the member ids; false with the error.
  virtual bool CreateByProgId(const std::string& progId, std::string* error);
  // Class ids name the same servers here.
  virtual bool CreateByClassId(const std::string& classId, std::string* error);
  // Takes over an object of the server (released at the end with release), then resolves.
  virtual void Attach(std::shared_ptr<PymConnection> connection, std::int64_t object, bool release);
  // One lookup per name; throws without a connection.
  virtual void ResolveIds(const char* const* names, int count, std::int32_t* ids);
  virtual void ResolveMemberIds() = 0;

  bool HasDispatch() const { return m_connection != nullptr; }
  const std::shared_ptr<PymConnection>& GetConnection() const { return m_connection; }
  std::int64_t GetObjectHandle() const { return m_object; }

 protected:
  enum class How { kCall, kGet, kPut };
  pym::Value Invoke(std::int32_t id, How how, const std::vector<pym::Value>& args);

 private:
  std::shared_ptr<PymConnection> m_connection;
  std::int64_t m_object = 0;  // 0: the application
  bool m_release = false;
};

// One touch-key master record.
class CPymKey : public CPymDispatchDriver {
 public:
  void ResolveMemberIds() override;
  virtual std::int32_t GetTasteFkt();
  virtual std::string GetTasteNr();
  virtual std::string GetTasteWert();
  virtual bool GetTastaturTouch();
  virtual void SetTastaturTouch(bool on);
  virtual void SetTastaturTouchFile(const std::string& file);
  virtual std::int32_t GetResult();
  virtual std::int32_t GetState();
  virtual void SetState(std::int32_t state);
};

// The application object; the creation's error text is empty on success.
class CPymServer : public CPymDispatchDriver {
 public:
  static constexpr const char* kProgId = "PymServer.Application";

  explicit CPymServer(std::string* error);
  ~CPymServer() override;
  void ResolveMemberIds() override;

  virtual void SetVisible(bool visible);
  virtual std::int32_t RegisterClient();
  virtual std::int32_t UnRegisterClient(std::int32_t client);
  // GetUpdate (FALSE, client) taken and released; false when it fails.
  virtual bool CheckUpdate(std::int32_t client);
  virtual bool SetSystemNr(const std::string& a, const std::string& b, std::int32_t n);
  virtual std::int32_t UserOn(std::int32_t user);
  virtual std::string UserOff(const std::string& user, std::int32_t n);
  virtual std::int64_t GetStammBediener(const std::string& key, std::int32_t client);
  virtual bool PutStammBediener(std::int64_t object, std::int32_t client);
  virtual std::int64_t GetStammArtikel(const std::string& key, std::int32_t client);
  virtual bool PutStammArtikel(std::int64_t object, std::int32_t client);
  virtual std::int64_t GetStammText(const std::string& key, std::int32_t client);
  // A touch-key object of the server.
  virtual std::int64_t GetStammTaste(const std::string& key, std::int32_t client);
  virtual bool PutStammTaste(std::int64_t object, std::int32_t client);
  virtual std::int64_t GetUpdate(bool all, std::int32_t client);
};

class CPymInterface {
 public:
  CPymInterface() = default;
  CPymInterface(const CPymInterface&) = delete;
  CPymInterface& operator=(const CPymInterface&) = delete;
  virtual ~CPymInterface();

  // Connect or disconnect; a folder that is not empty becomes the exchange folder.
  virtual bool SetSession(bool connect, const std::u16string& folder);
  // The package as the picture file of the touch key: nonzero when stored, 0 on any failure
  // and for a file outside the exchange folder.
  virtual std::int32_t SetTouchKeyFile(const std::u16string& file);
  virtual bool Connect();
  virtual void Disconnect();
  virtual std::int32_t GetDispId(CPymDispatchDriver* driver, const char* name, std::int32_t* id);

  const std::u16string& GetExchangeFolder() const { return m_folder; }
  std::int32_t GetClientId() const { return m_client; }

 private:
  std::unique_ptr<CPymServer> m_server;
  std::u16string m_folder;
  std::int32_t m_client = 0;
};

// The name of file relative to folder, lower case, when file lies inside it (whole path
// components compared, ignoring case, either separator); empty when it does not.
std::u16string RelativeTouchKeyFile(const std::u16string& folder, const std::u16string& file);

}  // namespace qel
