#pragma once

#include <QImage>
#include <string>

namespace pixtora {

// Reads an image the log names (a main image or a thumbnail, its path below the database
// folder) the one way a file the log names is read: a link out of the folder, a folder,
// a FIFO or a device is never opened, so a received log cannot make the window show a
// file from elsewhere or wait on a pipe. A null image when the file cannot be read.
QImage ReadLogImage(const std::string& databaseFolder, const std::string& name);

}  // namespace pixtora
