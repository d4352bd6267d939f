#include "label/CommandList.h"

namespace qel {

namespace {
CommandGroup g_nextGroup = 1;
}  // namespace

CommandGroup NewCommandGroup() { return g_nextGroup++; }

bool CCommandList::ChangesVariables(const CCommand& c) {
  return c.GetType() == kCmdLayoutChangeVar || c.GetType() == kCmdVariableSetData;
}

void CCommandList::Add(std::unique_ptr<CCommand> command) {
  if (!command) return;
  if (command->GetGroup() == m_group) {
    const bool atEnd = m_position == m_commands.end();
    m_commands.push_back(std::move(command));
    // A pending group grows; the position stays at its first command.
    if (atEnd && !m_commands.empty() && m_position == m_commands.end()) m_position = std::prev(m_commands.end());
    return;
  }
  Truncate();
  m_group = command->GetGroup();
  m_commands.push_back(std::move(command));
  m_position = std::prev(m_commands.end());
}

void CCommandList::Truncate() {
  m_commands.erase(m_position, m_commands.end());
  m_position = m_commands.end();
}

void CCommandList::Clear() {
  m_position = m_commands.begin();
  Truncate();
}

std::vector<CCommand*> CCommandList::GetNextGroup() const {
  std::vector<CCommand*> group;
  for (auto it = Commands::const_iterator(m_position); it != m_commands.end(); ++it) {
    if ((*it)->GetGroup() != (*m_position)->GetGroup()) break;
    group.push_back(it->get());
  }
  return group;
}

std::vector<CCommand*> CCommandList::GetLastGroup() const {
  std::vector<CCommand*> group;
  if (m_position == m_commands.begin()) return group;
  const CommandGroup g = (*std::prev(m_position))->GetGroup();
  for (auto it = Commands::const_iterator(m_position); it != m_commands.begin();) {
    --it;
    if ((*it)->GetGroup() != g) break;
    group.insert(group.begin(), it->get());
  }
  return group;
}

void CCommandList::Redo() {
  if (m_position == m_commands.end()) return;
  m_variablesChanged = false;
  const CommandGroup g = (*m_position)->GetGroup();
  while (m_position != m_commands.end() && (*m_position)->GetGroup() == g) {
    (*m_position)->Redo();
    if (ChangesVariables(**m_position)) m_variablesChanged = true;
    ++m_position;
  }
}

void CCommandList::Undo() {
  if (m_position == m_commands.begin()) return;
  m_variablesChanged = false;
  auto it = std::prev(m_position);
  const CommandGroup g = (*it)->GetGroup();
  while (true) {
    (*it)->Undo();
    if (ChangesVariables(**it)) m_variablesChanged = true;
    m_position = it;
    if (it == m_commands.begin() || (*std::prev(it))->GetGroup() != g) break;
    --it;
  }
}

}  // namespace qel
