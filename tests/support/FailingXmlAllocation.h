#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace pixtora::testing {

// Runs prepare, work and finish in a child process of its own, in which exactly one
// allocation that libxml2 or libxslt makes during work fails: the n-th one (none when n
// is 0). So a test can make the libraries fail at every point of an operation in turn,
// as they do when memory runs out, and see what finish finds afterwards, while the test
// process stays as it was.
//
// Returns the number of allocations work asked for, or nothing when the child did not
// end normally (a library that does not survive the failure crashes the child only).
std::optional<std::size_t> RunWithFailingXmlAllocation(std::size_t n, const std::function<void()>& prepare,
                                                       const std::function<void()>& work,
                                                       const std::function<void()>& finish = {});

}  // namespace pixtora::testing
