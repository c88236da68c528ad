#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/DateChooser.h"
#include "import/ImageEncoders.h"
#include "import/Photo.h"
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
    // returns the entry as stored. The photo is decoded once, at the scale both its
    // images need. A file that cannot be read as an image, a photo or main image beyond
    // the image library's limits, and a picture that cannot be decoded whole are
    // reported in a message box before anything is asked, written or stored, and give
    // nothing. A main image that cannot be written leaves nothing behind and gives
    // nothing either.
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

    // Writes the normalised main image of the photo at sourcePath (see WriteMainImage).
    void SaveMainImageToFile(const std::string& sourcePath, const std::string& destinationPath,
                             std::int32_t mainHeight);

private:
    // The date question for a photo with this camera date (0 for none): the camera's
    // date, or the first second after it that no entry holds.
    DateQuestion AskForDate(CTime cameraDate) const;

    // Why the photo at path is refused before anything is asked, in the words of its
    // box; nothing when both its images can be made. Decodes the photo.
    std::optional<std::string> Refusal(const Photo& photo, const std::string& path, const LogEntry& entry) const;

    // The size of the photo's main image ("500 x 20000") when it lies beyond the image
    // library's limits; nothing when it is within them or no main image can be made of
    // the photo at all (writing it reports that).
    std::optional<std::string> MainImageBeyondLimits(const Photo& photo, std::int32_t mainHeight) const;

    // Writes the normalised main image: the upright photo, marked as 96 pixels per
    // inch, scaled to the size ImageMagick gives the whole photo fitted into
    // ImageWidth x mainHeight, sharpened with radius 1.0 and SharpenSigma when that is
    // above 0, at quality DefaultCompressionQuality, in the format the destination's
    // extension names, with the camera's make, model and dates as its only EXIF items.
    // A failure (a photo that cannot be decoded, a size the library cannot make, a file
    // that cannot be written) is shown in a "SaveMainImageToFile Exception" box, writes
    // nothing and gives false.
    bool WriteMainImage(const Photo& photo, const std::string& destinationPath, std::int32_t mainHeight);

    // The scale the photo must be decoded at for its main image; 0 when no main image
    // can be made of it.
    double MainImageDecodeScale(const Photo& photo, std::int32_t mainHeight) const;

    // The scale the photo must be decoded at for its thumbnail.
    double ThumbnailDecodeScale(const Photo& photo, std::int32_t thumbHeight) const;

    Settings& settings_;
    EntryDatabase& database_;
    DateChooser& dateChooser_;
};

}  // namespace pixtora
