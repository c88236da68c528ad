#include "ui/LogImage.h"

#include <QByteArray>
#include <QBuffer>
#include <QImageReader>
#include <cstdio>

#include "platform/ReadableFile.h"

namespace pixtora {

QImage ReadLogImage(const std::string& databaseFolder, const std::string& name) {
    const ReadableFile file = ReadableFile::OpenBelow(databaseFolder, name);
    if (!file) return {};
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(file.size()));
    bytes.resize(static_cast<qsizetype>(std::fread(bytes.data(), 1, bytes.size(), file.stream())));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return reader.read();
}

}  // namespace pixtora
