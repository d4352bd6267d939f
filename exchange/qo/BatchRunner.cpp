#include "exchange/qo/BatchRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "foundation/DataFolder.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Process.h"

namespace qel {

namespace {

constexpr const char* kTransferPrograms[] = {"dwuwin", "qoascii"};
// Built-in commands of a command interpreter that the runner does not carry out.
constexpr const char* kOtherBuiltins[] = {
    "assoc", "break", "call", "cd", "chdir", "color", "date", "dir", "echo", "endlocal", "erase",
    "exit", "for", "ftype", "goto", "md", "mkdir", "mklink", "move", "path", "pause", "popd",
    "prompt", "pushd", "rd", "ren", "rename", "rmdir", "set", "setlocal", "shift", "start",
    "time", "title", "type", "ver", "verify", "vol"};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsOneOf(const std::string& word, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

template <std::size_t N>
bool IsOneOf(const std::string& word, const char* const (&words)[N]) {
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

// A character outside quotes that only a shell gives a meaning to.
bool NeedsShell(std::string_view line) {
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '|' || c == '<' || c == '>' || c == '&' || c == '^' || c == '%' || c == '(' || c == ')'))
      return true;
  }
  return false;
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// A name that reaches out of the batch's folder: absolute, on a drive, or through "..".
// A batch copies and deletes only inside its own folder.
bool LeavesFolder(const std::string& name) {
  const std::string p = plat::ToPosixPath(name);
  if (p.empty() || p[0] == '/' || (name.size() >= 2 && name[1] == ':')) return true;
  std::size_t start = 0;
  while (start <= p.size()) {
    const std::size_t end = std::min(p.find('/', start), p.size());
    if (p.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// A program name without the Windows endings.
std::string ProgramWord(const std::string& name) {
  std::string base = Lower(plat::PathBaseName(name));
  for (const char* ext : {".exe", ".com"})
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ext) == 0) base.resize(base.size() - 4);
  return base;
}

// Arguments without the switches ("/y", "/q") that copy and del take.
std::vector<std::string> FileArgs(const std::vector<std::string>& words, std::size_t from) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < words.size(); ++i)
    if (words[i].empty() || words[i][0] != '/') out.push_back(words[i]);
  return out;
}

// A copy or del command from words[at]; false when it is neither or malformed.
bool FileCommand(const std::vector<std::string>& words, std::size_t at, BatchStep* step) {
  if (at >= words.size()) return false;
  const std::string verb = Lower(words[at]);
  std::vector<std::string> args = FileArgs(words, at + 1);
  for (const std::string& a : args)
    if (HasWildcard(a) || LeavesFolder(a)) return false;
  if (verb == "copy" && args.size() == 2) step->command = BatchCommand::kCopy;
  else if ((verb == "del" || verb == "erase") && args.size() == 1) step->command = BatchCommand::kDelete;
  else return false;
  step->args = std::move(args);
  return true;
}

bool ParseLine(const std::string& line, BatchStep* step) {
  step->line = line;
  std::string_view body = line;
  while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
  if (!body.empty() && body.front() == '@') body.remove_prefix(1);
  if (body.empty() || body.front() == ':') return true;  // empty line or label
  if (NeedsShell(body)) return false;
  const std::vector<std::string> words = plat::SplitCommandLine(body);
  if (words.empty()) return true;
  const std::string first = Lower(words[0]);
  if (first == "rem" || first == "cls") return true;
  if (first == "echo") return words.size() == 2 && IsOneOf(Lower(words[1]), {"off", "on"});
  if (first == "if") {
    std::size_t at = 1;
    if (at < words.size() && Lower(words[at]) == "not") {
      step->condition = BatchCondition::kIfMissing;
      ++at;
    } else {
      step->condition = BatchCondition::kIfExists;
    }
    if (at + 1 >= words.size() || Lower(words[at]) != "exist" || HasWildcard(words[at + 1])) return false;
    step->tested = words[at + 1];
    return FileCommand(words, at + 2, step);
  }
  if (first == "copy" || first == "del" || first == "erase") return FileCommand(words, 0, step);
  if (IsOneOf(first, kOtherBuiltins)) return false;
  step->command = BatchCommand::kProgram;
  step->args = words;
  return true;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  const std::string p = plat::ToPosixPath(name);
  return !p.empty() && p[0] == '/' ? p : plat::PathJoin(folder, p);
}

// The folder the path's file lies in is the batch's folder or inside it, links resolved: a
// linked subfolder must not lead a copy or a delete out of it.
bool StaysInFolder(const std::string& folder, const std::string& path) {
  std::error_code ec;
  const std::string root = std::filesystem::canonical(folder, ec).string();
  if (ec) return false;
  const std::string parent = std::filesystem::canonical(std::filesystem::path(path).parent_path(), ec).string();
  if (ec) return false;
  return parent == root ||
         (parent.size() > root.size() && parent.compare(0, root.size(), root) == 0 && parent[root.size()] == '/');
}

bool IsExecutableFile(const std::string& path) { return plat::FileExists(path) && ::access(path.c_str(), X_OK) == 0; }

// The real path of an executable file; empty for none.
std::string RealExecutable(const std::string& path) {
  if (!IsExecutableFile(path)) return {};
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return ec ? std::string() : real.string();
}

// The real path of the installed transfer program of that word; empty when it is not one or
// is not installed.
std::string InstalledTransferProgram(const std::string& word) {
  if (!IsOneOf(word, kTransferPrograms)) return {};
  const std::string folder = InstalledProgramFolder();
  return folder.empty() ? std::string() : RealExecutable(plat::PathJoin(folder, word));
}

}  // namespace

std::vector<std::string> BatchPlan::OtherPrograms() const {
  std::vector<std::string> out;
  for (const BatchStep& s : steps)
    if (s.command == BatchCommand::kProgram && !s.knownProgram)
      out.push_back(s.program.empty() ? s.line : s.line + "  (" + s.program + ")");
  return out;
}

std::string InstalledProgramFolder() {
  if (const char* moved = std::getenv("QEL_PROGRAM_DIR"); moved && *moved) return moved;
  const std::string self = GetProgramPath();
  return self.empty() ? std::string() : plat::PathDirName(self);
}

void ResolveBatchPrograms(BatchPlan& plan, const std::string& folder) {
  for (BatchStep& s : plan.steps) {
    if (s.command != BatchCommand::kProgram) continue;
    s.program = FindBatchProgram(s.args[0], folder);
    // Known by what runs, never by the name the batch gives it.
    s.knownProgram = false;
    for (const char* word : kTransferPrograms) {
      const std::string installed = InstalledTransferProgram(word);
      if (!s.program.empty() && s.program == installed) s.knownProgram = true;
    }
  }
}

BatchPlan ParseBatch(std::string_view text) {
  BatchPlan plan;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string line(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    BatchStep step;
    if (!ParseLine(line, &step)) plan.refused.push_back(line);
    else if (step.command != BatchCommand::kNothing) plan.steps.push_back(std::move(step));
  }
  return plan;
}

std::string FindBatchProgram(const std::string& name, const std::string& folder) {
  const std::string posix = plat::ToPosixPath(name);
  if (posix.empty()) return {};
  if (posix.find('/') != std::string::npos) return RealExecutable(InFolder(folder, posix));
  const std::string word = ProgramWord(posix);
  // A transfer program's name means the installed one, whatever lies in the batch's folder.
  if (IsOneOf(word, kTransferPrograms)) return InstalledTransferProgram(word);
  std::vector<std::string> candidates{posix};
  if (word != Lower(posix)) candidates.push_back(word);  // "kyt.exe" may be installed as "kyt"
  std::vector<std::string> dirs;
  if (const std::string installed = InstalledProgramFolder(); !installed.empty()) dirs.push_back(installed);
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest = path;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (std::string_view dir = rest.substr(0, colon); !dir.empty() && dir[0] == '/') dirs.emplace_back(dir);
      rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    }
  }
  dirs.push_back(folder);  // last: nothing in the batch's folder stands in for a program elsewhere
  for (const std::string& dir : dirs)
    for (const std::string& c : candidates)
      if (std::string real = RealExecutable(plat::PathJoin(dir, c)); !real.empty()) return real;
  return {};
}

BatchRunResult RunBatchPlan(const BatchPlan& plan, const std::string& folder) {
  BatchRunResult result;
  for (const BatchStep& s : plan.steps) {
    if (s.condition != BatchCondition::kAlways) {
      const bool exists = plat::FileExists(InFolder(folder, s.tested));
      if (exists != (s.condition == BatchCondition::kIfExists)) continue;
    }
    switch (s.command) {
      case BatchCommand::kCopy:
        // As the interpreter does, a failed copy does not end the batch.
        if (StaysInFolder(folder, InFolder(folder, s.args[1])))
          plat::CopyFileAtomic(InFolder(folder, s.args[0]), InFolder(folder, s.args[1]));
        break;
      case BatchCommand::kDelete:
        if (StaysInFolder(folder, InFolder(folder, s.args[0]))) ::unlink(InFolder(folder, s.args[0]).c_str());
        break;
      case BatchCommand::kProgram: {
        // What was resolved (and, for another program, agreed to) runs; nothing looked up again.
        const pid_t pid = s.program.empty() ? -1
                                            : plat::StartProcess(s.program, {s.args.begin() + 1, s.args.end()});
        if (pid < 0) {
          result.ran = false;
          result.notStarted.push_back(s.args[0]);
        } else {
          plat::WaitProcess(pid);
        }
        break;
      }
      case BatchCommand::kNothing:
        break;
    }
  }
  return result;
}

}  // namespace qel
