#pragma once

#include <string>

namespace pixtora {

// The photo's file title made fit for the entry's file names: every space, apostrophe,
// grave accent and comma becomes an underscore; nothing else changes.
std::string CleanFileTitle(std::string title);

}  // namespace pixtora
