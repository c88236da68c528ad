#pragma once

#include <stdexcept>
#include <string>

namespace pixtora {

// An error of the database or the renderer that carries one of their short messages
// ("Unable to do xpath"). Handlers that show "their own text" show what() of this type.
class ShortError : public std::runtime_error {
public:
    explicit ShortError(const std::string& message) : std::runtime_error(message) {}
};

// A local time that the calendar functions cannot represent (before the epoch or after
// the year 3000). Handlers treat it as "any other error".
class TimeConversionError : public std::runtime_error {
public:
    TimeConversionError() : std::runtime_error("the time cannot be represented") {}
};

// An error whose text names the query that failed ("Unable to do xpath: " and the
// query). Unlike ShortError, handlers never show its text.
class QueryError : public std::runtime_error {
public:
    explicit QueryError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pixtora
