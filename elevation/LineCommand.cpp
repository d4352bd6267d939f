#include "elevation/LineCommand.h"

#include "foundation/TextConv.h"

namespace elev {

void CLineCommand::ParseCommandLine(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::u16string param = qel::Utf8ToUtf16(args[i]);
    const bool flag = !param.empty() && param.front() == u'-';
    if (flag) param.erase(0, 1);
    ParseParam(param, flag, i + 1 == args.size());
  }
}

void CLineCommand::ParseParam(std::u16string_view param, bool, bool) { m_projectPath = param; }

}  // namespace elev
