#pragma once
// Our own runner of transfer batches in place of a command interpreter. It carries out
// exactly the commands the transfer batches use: "@echo off", "cls", "rem", "copy A B",
// "del A", "if [Not] Exist F <copy or del>" and program lines, each program started from an
// argument vector, never through a shell. Anything a shell would be needed for (redirection,
// pipes, variables, other built-in commands, wildcards) is refused; a program other than
// dwuwin and qoascii runs only after the user agreed.
#include <string>
#include <string_view>
#include <vector>

namespace qel {

enum class BatchCommand { kNothing, kCopy, kDelete, kProgram };
enum class BatchCondition { kAlways, kIfExists, kIfMissing };

struct BatchStep {
  std::string line;  // as the batch has it
  BatchCommand command = BatchCommand::kNothing;
  BatchCondition condition = BatchCondition::kAlways;
  std::string tested;             // the file the condition looks at
  std::vector<std::string> args;  // copy: from, to; del: the file; program: name, arguments
  bool knownProgram = false;      // dwuwin or qoascii
};

struct BatchPlan {
  std::vector<BatchStep> steps;
  std::vector<std::string> refused;  // lines the runner cannot carry out without a shell
  // Program lines of programs other than the transfer programs.
  std::vector<std::string> OtherPrograms() const;
};

// The steps of a batch text (CR LF or LF lines).
BatchPlan ParseBatch(std::string_view text);

struct BatchRunResult {
  bool ran = true;                    // every program could be started
  std::vector<std::string> notStarted;  // programs that could not be started
};

// Carries out the plan in folder: file names are taken relative to it (backslashes become
// slashes) and programs are looked for in it, then beside this program, then in PATH. The
// programs inherit the process's current folder, which the caller sets.
BatchRunResult RunBatchPlan(const BatchPlan& plan, const std::string& folder);

// Where a program of a batch line is found (see above); empty when nowhere.
std::string FindBatchProgram(const std::string& name, const std::string& folder);

}  // namespace qel
