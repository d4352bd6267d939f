#pragma once
// qelelevation's command line: every argument becomes the project path, a switch without its
// leading '-', so the last argument wins and without arguments the path stays empty. A '/'
// does not mark a switch here: it begins every absolute path.
#include <string>
#include <string_view>
#include <vector>

namespace elev {

class CLineCommand {
 public:
  virtual ~CLineCommand() = default;

  // Hands every argument (without the program's name) to ParseParam, in order.
  void ParseCommandLine(const std::vector<std::string>& args);
  // flag: the argument was a switch; last: it was the last argument.
  virtual void ParseParam(std::u16string_view param, bool flag, bool last);

  std::u16string m_projectPath;
};

}  // namespace elev
