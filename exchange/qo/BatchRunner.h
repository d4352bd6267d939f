#pragma once
// Our own runner of transfer batches in place of a command interpreter. It carries out
// exactly the commands the transfer batches use: "@echo off", "cls", "rem", "copy A B",
// "del A", "if [Not] Exist F <copy or del>" and program lines, each program started from an
// argument vector, never through a shell. Anything a shell would be needed for (redirection,
// pipes, variables, other built-in commands, wildcards) is refused. A batch comes from a
// project's device folder, so its names are trusted for nothing: only the installed transfer
// programs (dwuwin and qoascii in this program's own folder, by their real paths) run
// unasked; every other program runs only after the user agreed.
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
  // Program lines, once resolved: the real path of the program that runs (empty when none is
  // found), and whether it is one of the installed transfer programs.
  std::string program;
  bool knownProgram = false;
};

struct BatchPlan {
  std::vector<BatchStep> steps;
  std::vector<std::string> refused;  // lines the runner cannot carry out without a shell
  // Program lines of programs other than the installed transfer programs, each with the
  // path that would run.
  std::vector<std::string> OtherPrograms() const;
};

// The steps of a batch text (CR LF or LF lines); its programs are not resolved yet.
BatchPlan ParseBatch(std::string_view text);

// Finds the program of every program line for a run in folder (FindBatchProgram).
void ResolveBatchPrograms(BatchPlan& plan, const std::string& folder);

// The folder of the installed programs: this program's own, or the one the environment
// variable QEL_PROGRAM_DIR names (the tests' build tree).
std::string InstalledProgramFolder();

struct BatchRunResult {
  bool ran = true;                    // every program could be started
  std::vector<std::string> notStarted;  // programs that could not be started
};

// Carries out the resolved plan in folder: file names are taken relative to it (backslashes
// become slashes) and each program line runs the program it was resolved to. The programs
// inherit the process's current folder, which the caller sets.
BatchRunResult RunBatchPlan(const BatchPlan& plan, const std::string& folder);

// The real path of the program a batch line names; empty when none is found. A path names
// that file (relative to folder). A bare transfer program's name is the installed one only;
// any other bare name is looked for beside this program, then in PATH, then in folder.
std::string FindBatchProgram(const std::string& name, const std::string& folder);

}  // namespace qel
