#pragma once
// The processes running on the machine, each with its main module and its other modules.
// A short-lived object: build, populate once, read, destroy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel {

class CModuleList;

class CModuleInstance {
 public:
  CModuleInstance(std::u16string path, uint64_t handle);
  virtual ~CModuleInstance();

  const std::u16string& GetPath() const { return m_path; }
  // The load address of the module.
  uint64_t GetHandle() const { return m_handle; }
  // The path after its last separator; the whole path when it has none.
  std::u16string GetBaseName() const;

  void AddModule(std::unique_ptr<CModuleInstance> module);
  // The other loaded modules; null until the first is added.
  const CModuleList* GetModules() const { return m_modules.get(); }

 private:
  std::u16string m_path;
  uint64_t m_handle;
  std::unique_ptr<CModuleList> m_modules;
};

// A process: its main module and its process id.
class CExeModuleInstance : public CModuleInstance {
 public:
  CExeModuleInstance(std::u16string path, uint64_t handle, uint32_t processId);
  uint32_t GetProcessId() const { return m_processId; }

 private:
  uint32_t m_processId;
};

// Owns its elements.
class CModuleList {
 public:
  virtual ~CModuleList() = default;
  void Add(std::unique_ptr<CModuleInstance> m) { m_items.push_back(std::move(m)); }
  void Clear() { m_items.clear(); }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  CModuleInstance* GetModule(int index) const;

 private:
  std::vector<std::unique_ptr<CModuleInstance>> m_items;
};

class CElements : public CModuleList {};
class CRunningProcesses : public CElements {};
class CLoadedModules : public CElements {};

// Fills a process list from the system.
class CLibHandler {
 public:
  explicit CLibHandler(CRunningProcesses& processes) : m_processes(processes) {}
  virtual ~CLibHandler() = default;
  virtual int PopulateModules(CModuleInstance& process) = 0;
  virtual int PopulateProcesses() = 0;

 protected:
  CRunningProcesses& m_processes;
};

// Reads the process table and the memory maps of /proc.
class CProcfsHandler : public CLibHandler {
 public:
  using CLibHandler::CLibHandler;
  int PopulateModules(CModuleInstance& process) override;
  int PopulateProcesses() override;
};

class CTaskManager {
 public:
  CTaskManager();
  ~CTaskManager();

  // Replaces the list with the processes running now; 1 on success, 0 when nothing can be read.
  int Populate();
  int GetProcessCount() const { return m_processes.GetCount(); }
  CExeModuleInstance* GetProcess(int index) const;

 private:
  CRunningProcesses m_processes;
  std::unique_ptr<CLibHandler> m_handler;
};

}  // namespace qel
