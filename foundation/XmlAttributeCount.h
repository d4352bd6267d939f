#pragma once
// A look at the markup of a document before it is parsed: the first start tag that carries
// more attributes than a limit. libxml2 checks every attribute of a tag against all before
// it, so that one tag with a hundred thousand attributes keeps it busy for minutes; none of
// our formats has an element with more than a few dozen, and such a document is refused
// before the parser sees it. The look is one pass over the text (UTF-8 or UTF-16, by its
// first bytes) that skips comments, CDATA sections, processing instructions and declarations.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// More than any element of the formats read through the XML wrapper can carry.
inline constexpr std::size_t kXmlMaxAttributes = 256;

struct XmlCrowdedTag {
  std::string name;  // the element's name as it stands in the markup (UTF-8)
  int line = 0;      // 1-based, of the tag's "<"
  int column = 0;    // 1-based, in characters of the line
};

// The first start tag with more than limit attributes; none when every tag keeps within it.
std::optional<XmlCrowdedTag> FindCrowdedTag(std::string_view bytes, std::size_t limit = kXmlMaxAttributes);

}  // namespace qel
