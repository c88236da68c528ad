#pragma once

#include <string>

namespace pixtora {

// True when a decoder's warning says that part of the picture is missing or made up:
// libjpeg's warnings about data that ends early, a data segment cut short, lost
// restart markers and entropy codes it cannot decode. Other warnings (stray bytes
// between segments, a damaged profile, ...) leave the picture whole.
bool LeavesPartOfThePictureOut(const std::string& warning);

// True when a decoder's error says that it could not get the memory the picture needs
// (libjpeg's "Insufficient memory"): the picture is too large for the memory it may
// take, not damaged.
bool RanOutOfMemory(const std::string& error);

}  // namespace pixtora
