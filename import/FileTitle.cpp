/*
 * Turns four characters of a file title into underscores.
 */
#include "import/FileTitle.h"

namespace pixtora {

std::string CleanFileTitle(std::string title) {
    for (char& c : title) {
        if (c == ' ' || c == '\'' || c == '`' || c == ',') c = '_';
    }
    return title;
}

}  // namespace pixtora
