#pragma once
// CCommandList: the grouped command history of a label. Commands are added under a group;
// a run of adjacent commands of one group is redone in the order added and undone in
// reverse. Adding the first command of a new group drops every command not carried out.
#include <cstddef>
#include <list>
#include <memory>
#include <vector>

#include "foundation/Command.h"

namespace qel {

// A new group id from the one counter of the process, which starts at 1.
CommandGroup NewCommandGroup();

class CCommandList {
 public:
  CCommandList() = default;
  CCommandList(const CCommandList&) = delete;
  CCommandList& operator=(const CCommandList&) = delete;
  virtual ~CCommandList() { Clear(); }

  // The last Redo or Undo carried out a command that changes variables (types 8 and 10).
  virtual bool VariablesChanged() const { return m_variablesChanged; }
  // The list takes the command; nothing for none.
  virtual void Add(std::unique_ptr<CCommand> command);
  // Deletes every command; the current group stays.
  virtual void Clear();
  // Carries out the next group, or reverts the last carried-out one.
  virtual void Redo();
  virtual void Undo();
  virtual bool CanRedo() const { return m_position != m_commands.end(); }
  virtual bool CanUndo() const { return m_position != m_commands.begin(); }
  // Deletes every command from the position on.
  virtual void Truncate();

  // The commands the next Redo carries out, or the next Undo reverts, in the order added.
  std::vector<CCommand*> GetNextGroup() const;
  std::vector<CCommand*> GetLastGroup() const;

  CommandGroup GetCurrentGroup() const { return m_group; }
  std::size_t GetCount() const { return m_commands.size(); }

 private:
  using Commands = std::list<std::unique_ptr<CCommand>>;
  static bool ChangesVariables(const CCommand& c);

  bool m_variablesChanged = false;
  CommandGroup m_group = 0;
  Commands m_commands;
  // The first command not carried out; end() when all are.
  Commands::iterator m_position = m_commands.end();
};

}  // namespace qel
