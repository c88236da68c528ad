#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/DateChooser.h"
#include "import/ImageEncoders.h"
#include "import/Photo.h"
#include "import/PhotoImages.h"
#include "store/EntryDatabase.h"
#include "store/LogEntry.h"
#include "store/Settings.h"

namespace pixtora {

// Turns one photo file into a new entry of the log: its date (the camera's, confirmed
// or replaced by the user), its thumbnail and normalised main image in the folder of
// its day under the database folder, and the stored LogEntry. The date chooser is told
// which dates entries hold, so that a new entry never replaces another. Holds
// references only; build one for each import.
class ImageImporter {
public:
    // An importer that reads the settings, stores into database and asks dateChooser.
    ImageImporter(Settings& settings, EntryDatabase& database, DateChooser& dateChooser)
        : settings_(settings), database_(database), dateChooser_(dateChooser) {}

    // Imports the photo at path, whose file name (without folder) is fileTitle, and
    // returns the entry as stored. Both images are made first, in a process of their
    // own (PhotoImagesApart.h), from one decoding of the photo at the scale they need. A
    // file that cannot be read as an image, a photo or main image beyond the image
    // library's limits, a picture that cannot be decoded whole, images that cannot be
    // made, and a photo that stops the image library are reported in a message box
    // before anything is asked, written or stored, and give nothing. An image that
    // cannot be written is reported too, and leaves nothing behind: no file of the
    // photo, no folder the import made, no entry.
    std::optional<LogEntry> ImportImage(const std::string& path, const std::string& fileTitle);

    // Creates every folder level of a local path ("/" separated). With
    // endsInFileName false the whole path is a folder and is created too. Failures
    // (a folder that exists among them) are passed over; always returns true.
    bool CreateLocalDirectories(const std::string& path, bool endsInFileName);

    // Writes the thumbnail: the centred 4:3 part of the upright photo scaled into a
    // ThumbImageWidth x thumbHeight bitmap, saved as JPEG without metadata whatever the
    // path's extension. Reports nothing; a step that fails leaves no thumbnail.
    void MakeThumbnail(const Photo& photo, const std::string& thumbPath, std::int32_t thumbHeight);

    // Finds the installed encoder for a MIME type (compared exactly): its index in the
    // encoder list, with its identifier in clsid, or -1.
    int GetEncoderClsid(const std::string& mimeType, EncoderClsid& clsid);

    // Writes the normalised main image of the photo at sourcePath (MainImage.h says how
    // it is made) to destinationPath, fitted into ImageWidth x mainHeight. A failure (a
    // photo that cannot be decoded, a size the library cannot make, a file that cannot
    // be written) is shown in a "SaveMainImageToFile Exception" box and writes nothing.
    void SaveMainImageToFile(const std::string& sourcePath, const std::string& destinationPath,
                             std::int32_t mainHeight);

private:
    // The date question for a photo with this camera date (0 for none): the camera's
    // date, or the first second after it that no entry holds.
    DateQuestion AskForDate(CTime cameraDate) const;

    // Writes the entry's two images into the folder of its day, which it makes; when
    // either cannot be written, shows why and leaves nothing behind. False then.
    bool WriteImages(const LogEntry& entry, const PhotoImages& images);

    Settings& settings_;
    EntryDatabase& database_;
    DateChooser& dateChooser_;
};

// Shows why a main image could not be made or written, in SaveMainImageToFile's box: the
// image library's words, or "Generic error" when it gave none.
void ShowMainImageFailure(const std::string& text);

}  // namespace pixtora
