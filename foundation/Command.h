#pragma once
// The undo command interface: a command stages one change and its target carries it out.
// The target checks and sets the command's done flag itself.
#include <cstdint>

namespace qel {

// Type code of an undoable command.
using CommandType = std::int32_t;
inline constexpr CommandType kCmdDoNothing = 0;
inline constexpr CommandType kCmdLayoutSetAttrs = 1;
inline constexpr CommandType kCmdLayoutCreateField = 2;
inline constexpr CommandType kCmdLayoutDeleteField = 3;
inline constexpr CommandType kCmdFieldRotate = 4;
inline constexpr CommandType kCmdFieldSetRect = 5;
inline constexpr CommandType kCmdFieldSetAttrs = 6;
inline constexpr CommandType kCmdFieldSetData = 7;
inline constexpr CommandType kCmdLayoutChangeVar = 8;
inline constexpr CommandType kCmdLayoutChangeLayerPos = 9;
inline constexpr CommandType kCmdVariableSetData = 10;

// Commands of one group are undone and redone together.
using CommandGroup = std::int32_t;

class CCommand;

class CCommandTarget {
 public:
  virtual ~CCommandTarget() = default;
  virtual void Undo(CCommand* command) = 0;
  virtual void Redo(CCommand* command) = 0;

 protected:
  CCommandTarget() = default;
  // A target's identity is not part of its value: copying copies nothing.
  CCommandTarget(const CCommandTarget&) {}
  CCommandTarget& operator=(const CCommandTarget&) { return *this; }
};

class CCommand {
 public:
  CCommand(CommandGroup group, CCommandTarget* target) : m_group(group), m_target(target) {}
  virtual ~CCommand() = default;
  CCommand(const CCommand&) = delete;
  CCommand& operator=(const CCommand&) = delete;

  virtual CommandGroup GetGroup() const { return m_group; }
  virtual CommandType GetType() const = 0;
  virtual void SetDone(bool done) { m_done = done; }
  virtual bool IsDone() const { return m_done; }
  virtual void Redo() {
    if (m_target) m_target->Redo(this);
  }
  virtual void Undo() {
    if (m_target) m_target->Undo(this);
  }

  CCommandTarget* GetTarget() const { return m_target; }

 private:
  bool m_done = false;
  CommandGroup m_group;
  CCommandTarget* m_target;  // borrowed, may be null
};

// Changes nothing; its target only marks it.
class CCmdDoNothing : public CCommand {
 public:
  using CCommand::CCommand;
  CommandType GetType() const override { return kCmdDoNothing; }
};

}  // namespace qel
