#include "tools/nuxserver/SimNuxDevice.h"

#include <cstdlib>
#include <vector>

#include "engine/logo/Logo.h"
#include "exchange/vynet/ParserVy.h"
#include "foundation/TextConv.h"
#include "platform/ByteOrder.h"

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

std::string Value(const std::vector<Record>& resource, const std::string& element) {
  for (const Record& r : resource)
    for (const auto& [e, v] : SplitRecord(r.command, r.data))
      if (e == element) return v;
  return {};
}

bool IsLabel(const std::vector<Record>& res) {
  for (const Record& r : res)
    if (r.command.find("EV00") != std::string::npos) return true;
  return false;
}
bool IsLogo(const std::vector<Record>& res) {
  const std::string verb = res.empty() ? "" : FirstElement(res.front().command);
  return verb == "EV10" || verb == "EV14";
}
bool IsFont(const std::vector<Record>& res) { return !res.empty() && FirstElement(res.front().command) == "SV10"; }

// What a resource is known by on the device: its kind and number; empty for other records.
std::string Key(const std::vector<Record>& res) {
  if (IsFont(res)) return "font " + Value(res, "EL13");
  if (IsLogo(res)) return "logo " + Value(res, "EL12");
  if (IsLabel(res)) return "label " + Value(res, "EL00");
  return {};
}

long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// Device bytes as the wire carries them, and back.
std::string Unescape(const std::string& text) {
  const qel::CParserVy vy(0);
  const std::u16string wide = qel::Utf8ToUtf16(text);
  std::string bytes(vy.UnescapeText(nullptr, 0, wide), '\0');
  vy.UnescapeText(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), wide);
  return bytes;
}
std::string Escape(const std::string& bytes) {
  return qel::Utf16ToUtf8(qel::CParserVy(0).EscapeData(bytes.data(), bytes.size()));
}

// The inclusive range of a list query ("s|e"); everything without one.
void Range(const std::string& data, long& from, long& to) {
  from = 0;
  to = 0x7FFFFFFF;
  const std::size_t bar = data.find('|');
  if (bar == std::string::npos) return;
  from = Number(data.substr(0, bar));
  to = Number(data.substr(bar + 1));
}

// A stored logo as the device hands it out: a name block ("NNNN" and the name), then blocks of
// at most 1000 bytes of its rows, uncompressed.
bool LogoReply(const std::vector<Record>& res, std::deque<Record>& out) {
  std::string packed;
  for (const Record& r : res) packed += Unescape(Value({r}, "ET00"));
  const auto width = static_cast<std::uint32_t>(Number(Value(res, "EL10")));
  const auto height = static_cast<std::uint32_t>(Number(Value(res, "EL11")));
  const auto number = static_cast<std::uint16_t>(Number(Value(res, "EL12")));
  std::vector<std::uint8_t> rows(LogoRowBytes(width) * height);
  LogoPacked p{width, height, static_cast<std::uint32_t>(Number(Value(res, "EW10"))),
               static_cast<std::uint32_t>(packed.size()), reinterpret_cast<std::uint8_t*>(packed.data())};
  LogoImage image{0, 0, rows.data()};
  if (LogoDecompress(&p, &image) != kGofOk) return false;
  auto block = [&](std::uint16_t kind, const std::string& body) {
    std::string b(10, '\0');
    auto* h = reinterpret_cast<std::uint8_t*>(b.data());
    plat::PutBe16(h, number);
    plat::PutBe16(h + 2, kind);
    plat::PutBe16(h + 4, static_cast<std::uint16_t>(width));
    plat::PutBe16(h + 6, static_cast<std::uint16_t>(height));
    plat::PutBe16(h + 8, static_cast<std::uint16_t>(body.size()));
    out.push_back({"A!SV10|ST10|LX02", Escape(b + body)});
  };
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(number % 10000));
  block(0, digits + Unescape(Value(res, "ET01")) + '\0');
  for (std::size_t at = 0; at < rows.size(); at += 1000)
    block(1, std::string(rows.begin() + static_cast<std::ptrdiff_t>(at),
                         rows.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1000, rows.size()))));
  return true;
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
  const std::string first = FirstElement(command);
  if (command.rfind("A?", 0) == 0 &&
      (first == "EV17" || first == "EV13" || first == "EV0E")) {
    // The resource lists: logos and labels within the asked numbers, every font.
    long from = 0, to = 0;
    Range(data, from, to);
    for (const auto& res : m_resources) {
      if (first == "EV17" && IsLogo(res) && Number(Value(res, "EL12")) >= from && Number(Value(res, "EL12")) <= to)
        out.replies.push_back({"A!EV17|EL12|ET01|LX02", Value(res, "EL12") + "|" + Value(res, "ET01")});
      if (first == "EV0E" && IsLabel(res) && Number(Value(res, "EL00")) >= from && Number(Value(res, "EL00")) <= to)
        out.replies.push_back({"A!EV0E|EL00|ET01|LX02", Value(res, "EL00") + "|" + Value(res, "ET01")});
      if (first == "EV13" && IsFont(res))
        out.replies.push_back({"A!EV13|EL13|EL19|ET01|LX02", Value(res, "EL13") + "|0|Schrift " + Value(res, "EL13")});
    }
    out.status = out.replies.empty() ? 0 : 2;
    return out;
  }
  if (command.rfind("A?SV10", 0) == 0) {
    // A font or logo asked by its tag and number, handed out in blocks and closed by "SW00".
    const auto asked = SplitRecord(command, data);
    const std::string tag = asked.size() > 1 ? asked[1].second : "";
    const long number = asked.size() > 2 ? Number(asked[2].second) : -1;
    for (const auto& res : m_resources) {
      if (tag == "1179602516" && IsFont(res) && (Number(Value(res, "EL13")) - 59) * 1024 == number) {
        for (const Record& r : res)
          if (FirstElement(r.command) == "SV10") out.replies.push_back(r);
        break;
      }
      if (tag == "1280264015" && IsLogo(res) && Number(Value(res, "EL12")) == number) {
        if (!LogoReply(res, out.replies)) out.replies.clear();
        break;
      }
    }
    if (!out.replies.empty()) out.replies.push_back({"A!SW00|LX02", "0"});
    out.status = out.replies.empty() ? 0 : 2;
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
      // An Ry label's layout record opens with its terminal verb before "EV00".
      if (verb == "EV00") verbFound = IsLabel(res);
      bool match = verbFound;
      for (std::size_t i = 1; match && i < asked.size(); ++i)
        if (HasParameter(asked[i].first) && !asked[i].second.empty())
          match = Holds(res, asked[i].first, asked[i].second);
      if (match) out.replies.insert(out.replies.end(), res.begin(), res.end());
    }
    out.status = out.replies.empty() ? 0 : 2;
    return out;
  }
  // Vy devices and label printers take "A!" records, Ry terminals "I!".
  if (command.rfind("A!", 0) != 0 && command.rfind("I!", 0) != 0) {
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
  } else if (!m_resources.empty() && (verb == "EV15" || verb == "EV16" || (verb.rfind("EV", 0) != 0 &&
                                                                            verb != "GV10" && IsLabel(m_resources.back())))) {
    // Logo pieces, and a label's data and print records, belong to what came before.
    m_resources.back().push_back(rec);
  } else {
    std::vector<Record> res = std::move(m_openBlocks);
    m_openBlocks.clear();
    res.push_back(rec);
    // A label, logo or font sent again takes the place of the one of its number.
    const std::string key = Key(res);
    if (!key.empty()) std::erase_if(m_resources, [&](const auto& old) { return Key(old) == key; });
    m_resources.push_back(std::move(res));
  }
  return out;
}

}  // namespace nuxsim
