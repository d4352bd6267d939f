#include "foundation/ProcessList.h"

#include "foundation/TextConv.h"
#include "platform/ProcessList.h"

namespace qel {

CModuleInstance::CModuleInstance(std::u16string path, uint64_t handle)
    : m_path(std::move(path)), m_handle(handle) {}

CModuleInstance::~CModuleInstance() = default;

std::u16string CModuleInstance::GetBaseName() const {
  size_t pos = m_path.find_last_of(u"/\\");
  return pos == std::u16string::npos ? m_path : m_path.substr(pos + 1);
}

void CModuleInstance::AddModule(std::unique_ptr<CModuleInstance> module) {
  if (!m_modules) m_modules = std::make_unique<CLoadedModules>();
  m_modules->Add(std::move(module));
}

CExeModuleInstance::CExeModuleInstance(std::u16string path, uint64_t handle, uint32_t processId)
    : CModuleInstance(std::move(path), handle), m_processId(processId) {}

CModuleInstance* CModuleList::GetModule(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

namespace {

// Adds every module but the main executable to the process.
void AddModules(CModuleInstance& process, const std::vector<plat::ModuleInfo>& modules,
                const std::string& exePath) {
  for (const auto& m : modules)
    if (m.path != exePath)
      process.AddModule(std::make_unique<CModuleInstance>(Utf8ToUtf16(m.path), m.base));
}

}  // namespace

int CProcfsHandler::PopulateProcesses() {
  std::vector<plat::ProcessInfo> list = plat::ListProcesses();
  if (list.empty()) return 0;
  m_processes.Clear();
  for (const auto& p : list) {
    std::vector<plat::ModuleInfo> modules = plat::ListModules(p.pid);
    uint64_t base = 0;
    for (const auto& m : modules)
      if (m.path == p.exePath) base = m.base;
    // Without a readable executable its short name stands for the path, as a bare name.
    const std::string& path = p.exePath.empty() ? p.name : p.exePath;
    auto process = std::make_unique<CExeModuleInstance>(Utf8ToUtf16(path), base, static_cast<uint32_t>(p.pid));
    AddModules(*process, modules, p.exePath);
    m_processes.Add(std::move(process));
  }
  return 1;
}

int CProcfsHandler::PopulateModules(CModuleInstance& process) {
  auto* exe = dynamic_cast<CExeModuleInstance*>(&process);
  if (!exe) return 0;
  std::vector<plat::ModuleInfo> modules = plat::ListModules(static_cast<pid_t>(exe->GetProcessId()));
  if (modules.empty()) return 0;
  AddModules(process, modules, Utf16ToUtf8(exe->GetPath()));
  return 1;
}

CTaskManager::CTaskManager() : m_handler(std::make_unique<CProcfsHandler>(m_processes)) {}

CTaskManager::~CTaskManager() = default;

int CTaskManager::Populate() {
  m_processes.Clear();
  return m_handler ? m_handler->PopulateProcesses() : 0;
}

CExeModuleInstance* CTaskManager::GetProcess(int index) const {
  return static_cast<CExeModuleInstance*>(m_processes.GetModule(index));
}

}  // namespace qel
