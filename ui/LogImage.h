#pragma once

#include <QImage>
#include <string>

namespace pixtora {

// Reads an image the log names (a main image or a thumbnail, its path below the database
// folder) the one way a file the log names is read: a link out of the folder, a folder,
// a FIFO or a device is never opened, so a received log cannot make the window show a
// file from elsewhere or wait on a pipe. The file is decoded as it is read, never held
// whole, and within bounds: a file larger than any image of its size the import could
// have made, or a picture that would take more memory than any it makes, is not read.
// A null image when the file cannot be read.
QImage ReadLogImage(const std::string& databaseFolder, const std::string& name);

}  // namespace pixtora
