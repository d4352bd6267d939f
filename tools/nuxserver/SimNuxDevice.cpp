#include "tools/nuxserver/SimNuxDevice.h"

namespace nuxsim {
namespace {

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

// Verbs ("EV10") and ends ("LX02") carry no data field.
bool HasParameter(const std::string& element) {
  return element.size() >= 2 && element[1] != 'V' && element[1] != 'X';
}

std::string FirstElement(const std::string& command) {
  std::string body = command.size() >= 2 ? command.substr(2) : std::string();
  return body.substr(0, body.find('|'));
}

bool Holds(const std::vector<Record>& resource, const std::string& element, const std::string& value) {
  for (const Record& r : resource)
    for (const auto& [e, v] : SplitRecord(r.command, r.data))
      if (e == element && v == value) return true;
  return false;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SplitRecord(const std::string& command,
                                                             const std::string& data) {
  std::vector<std::pair<std::string, std::string>> out;
  if (command.size() < 2) return out;
  const std::vector<std::string> elements = Split(command.substr(2));
  const std::vector<std::string> fields = data.empty() ? std::vector<std::string>{} : Split(data);
  std::size_t f = 0;
  for (const std::string& e : elements) {
    std::string value;
    if (HasParameter(e) && f < fields.size()) value = fields[f++];
    out.emplace_back(e, value);
  }
  return out;
}

bool SimDevice::TakePending() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pendingLeft < 0) m_pendingLeft = m_config.pending;
  if (m_pendingLeft == 0) return false;
  --m_pendingLeft;
  return true;
}

std::vector<Record> SimDevice::Stored() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Record> out;
  for (const auto& res : m_resources) out.insert(out.end(), res.begin(), res.end());
  return out;
}

Outcome SimDevice::Execute(const std::string& command, const std::string& data) {
  Outcome out;
  if (!m_config.failPrefix.empty() && command.rfind(m_config.failPrefix, 0) == 0) {
    out.status = 5;
    return out;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  if (command.rfind("A?WT0C", 0) == 0) {
    out.replies.push_back({"A!WT0C|LX02", m_config.version});
    out.status = 2;
    return out;
  }
  if (command.rfind("A?", 0) == 0) {
    // A query: every resource one of whose records begins with the asked verb and holds the
    // asked values.
    const std::string verb = FirstElement(command);
    const auto asked = SplitRecord(command, data);
    for (const auto& res : m_resources) {
      bool verbFound = false;
      for (const Record& r : res) verbFound = verbFound || FirstElement(r.command) == verb;
      bool match = verbFound;
      for (std::size_t i = 1; match && i < asked.size(); ++i)
        if (HasParameter(asked[i].first) && !asked[i].second.empty())
          match = Holds(res, asked[i].first, asked[i].second);
      if (match) out.replies.insert(out.replies.end(), res.begin(), res.end());
    }
    out.status = out.replies.empty() ? 0 : 2;
    return out;
  }
  if (command.rfind("A!", 0) != 0) {
    out.status = 6;
    return out;
  }
  const std::string verb = FirstElement(command);
  if (verb == "EV19") {
    // Deletion: the element after the verb names the kind, the data its number.
    const auto parts = SplitRecord(command, data);
    if (parts.size() < 2) {
      out.status = 6;
      return out;
    }
    std::erase_if(m_resources, [&](const auto& res) { return Holds(res, parts[1].first, data); });
    return out;
  }
  Record rec{command, data};
  if (verb == "SV10") {
    m_openBlocks.push_back(rec);
  } else if ((verb == "EV15" || verb == "EV16") && !m_resources.empty()) {
    m_resources.back().push_back(rec);
  } else {
    std::vector<Record> res = std::move(m_openBlocks);
    m_openBlocks.clear();
    res.push_back(rec);
    m_resources.push_back(std::move(res));
  }
  return out;
}

}  // namespace nuxsim
