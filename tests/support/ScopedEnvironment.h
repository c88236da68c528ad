#pragma once

#include <optional>
#include <string>

namespace pixtora::testing {

// Sets (or, given no value, removes) an environment variable for the life of the
// object and restores the previous state.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace pixtora::testing
