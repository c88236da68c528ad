/*
 * Creates a uniquely named temporary folder and deletes it recursively on destruction.
 */
#include "bench/ScratchFolder.h"

#include <stdlib.h>

#include <stdexcept>

namespace pixtora::bench {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pixtora-bench-XXXXXX").string();
    // mkdtemp overwrites the trailing Xs in place, so pattern then names the created folder.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace pixtora::bench
