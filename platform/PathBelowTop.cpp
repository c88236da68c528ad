/*
 * Splits the path at either separator, keeps a stack of steps that ".." pops, then joins what
 * remains with "/".
 */
#include "platform/PathBelowTop.h"

#include <algorithm>
#include <vector>

namespace pixtora {

std::optional<std::string> PathBelowTop(std::string_view path) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    // Runs once past the last separator so the final step is read too: "a/b" gives "a" then "b",
    // and "a/" gives "a" then an empty step.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string_view step = path.substr(start, end - start);
        if (step == "..") {
            if (steps.empty()) return std::nullopt;
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string_view step : steps) {
        if (!result.empty()) result += '/';
        result += step;
    }
    const bool folder = !path.empty() && (path.back() == '/' || path.back() == '\\');
    // "./" leaves no steps and gives "" rather than "/".
    if (folder && !result.empty()) result += '/';
    return result;
}

}  // namespace pixtora
