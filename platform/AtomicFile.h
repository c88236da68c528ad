#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace pixtora {

// Replaces the file at path with bytes so that a crash or a failed write leaves either
// the old file or the new one whole: the bytes go to a temporary file of a name of its
// own in the same folder (the file's name, cut short when the folder could not take the
// name otherwise, then ".saving-" and six random characters; made by exclusive creation,
// never through a link, and removed when the save fails), are flushed to disk and then
// renamed over path. Temporary files of the file's earlier saves that were killed are
// removed once they are an hour old. Saves that overlap, in this process or another,
// never mix: the file is always one save whole. When path is a symbolic link, the file it
// leads to is replaced (the temporary file lies beside that one) and the link stays.
// The file gets mode, or keeps the mode of the file it replaces when mode is 0 (a new
// file then follows the umask). False, with the file untouched, when the user may not
// write the file or the links lead in a circle.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0);

// Takes the bytes of a file piece by piece; false when they could not be written.
using ByteSink = std::function<bool(std::string_view bytes)>;

// As above, with the bytes that produce hands to its sink, so that a large file is never
// held whole in memory. produce returns false when it could not make all the bytes; the
// old file then stays as it was.
bool WriteFileAtomically(const std::string& path, const std::function<bool(const ByteSink& sink)>& produce,
                         mode_t mode = 0);

// Creates the file at path with bytes and mode, whole or not at all, and never over an
// existing file: the bytes are flushed to a temporary file in the same folder, made as
// above, which is then linked to path. False when path exists or the file cannot be
// written.
bool WriteNewFile(const std::string& path, std::string_view bytes, mode_t mode);

// Moves the file at from to the name to, unless to is taken (errno is then EEXIST). The
// file itself is moved, even when it is a link, a pipe or another user's. False when it
// could not be moved.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace pixtora
