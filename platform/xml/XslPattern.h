#pragma once

#include <string>

namespace pixtora {

// Turns a path query of the log's selection language into XPath 1.0 that libxml2
// evaluates the same way. In the log's language, ">=", "<", ">" and "<=" between a
// node and a quoted text compare strings; XPath would compare numbers. Each such
// comparison becomes a call of a string-comparison function (see RegisterStringComparisons).
std::string RewriteStringComparisons(const std::string& query);

}  // namespace pixtora
