#include "import/ImageImporter.h"

#include <sys/stat.h>

#include <algorithm>

#include "import/ExifText.h"
#include "import/FileTitle.h"
#include "import/ImageSizes.h"
#include "platform/MessageBox.h"

namespace pixtora {
namespace {

// The text of an ASCII EXIF item, or the empty text when the photo lacks it or it has
// another type.
std::string ItemText(const Photo& photo, std::uint32_t tag) {
    const std::optional<PropertyItem> item = photo.GetPropertyItem(tag);
    if (!item) return {};
    return AsciiItemText(*item).value_or(std::string());
}

// The camera's date, or 0 when the photo has none or its text gives no date.
CTime CameraDate(const Photo& photo) {
    const std::optional<PropertyItem> item = photo.GetPropertyItem(kTagDateTimeOriginal);
    if (!item) return 0;
    const std::optional<std::string> text = AsciiItemText(*item);
    // EXIF writes "2006:01:15 14:03:27"; its numbers stand in the columns of the
    // date text form, so the colons read like its dashes.
    return text ? ParseChosenDate(*text) : 0;
}

}  // namespace

std::optional<LogEntry> ImageImporter::ImportImage(const std::string& path, const std::string& fileTitle) {
    const std::string title = CleanFileTitle(fileTitle);
    LogEntry entry;
    {
        const Photo photo(path);
        entry.imageWidth = settings_.ImageWidth;
        entry.imageHeight = MainImageHeight(settings_.ImageWidth, photo.GetWidth(), photo.GetHeight());
        entry.thumbWidth = settings_.ThumbImageWidth;
        entry.thumbHeight = ThumbnailHeight(settings_.ThumbImageWidth);
        if (const std::optional<std::string> refusal = Refusal(photo, path, entry)) {
            ShowMessage(*refusal + " No entry was added.", "Insert Image", MessageIcon::Warning);
            return std::nullopt;
        }

        const CTime cameraDate = CameraDate(photo);
        entry.cameraMake = ItemText(photo, kTagMake) + " " + ItemText(photo, kTagModel);
        entry.date = dateChooser_.ChooseDate(AskForDate(cameraDate));

        const std::string dayFolder = FormatTime(entry.date, "%Y/%m/%d/");
        const std::string timeStamp = FormatTime(entry.date, "%H%M%S");
        entry.imageName = dayFolder + timeStamp + "_" + title;
        entry.thumbName = dayFolder + timeStamp + "t_" + title;
        CreateLocalDirectories(settings_.DataBaseDirPath + dayFolder, false);

        // The main image first: when it cannot be written, nothing of the photo is left
        // behind and no entry points at a missing file.
        if (!WriteMainImage(photo, settings_.DataBaseDirPath + entry.imageName, entry.imageHeight)) {
            return std::nullopt;
        }
        MakeThumbnail(photo, settings_.DataBaseDirPath + entry.thumbName, entry.thumbHeight);
    }
    database_.StoreEntry(entry);
    return entry;
}

DateQuestion ImageImporter::AskForDate(CTime cameraDate) const {
    DateQuestion question;
    question.isTaken = [&database = database_](CTime date) { return database.HasEntry(date); };
    if (cameraDate == 0) return question;
    // Photos of a burst share their camera's second; each is offered the next one free.
    CTime offered = cameraDate;
    while (question.isTaken(offered)) ++offered;
    question.dateText = DateTimeText(offered);
    if (offered != cameraDate) question.takenCameraDate = DateTimeText(cameraDate);
    return question;
}

std::optional<std::string> ImageImporter::Refusal(const Photo& photo, const std::string& path,
                                                  const LogEntry& entry) const {
    const std::string unreadable = "Unable to read the photo \"" + path + "\": ";
    const std::string damaged = unreadable + "the file is missing, damaged or not an image.";
    if (!photo.IsReadable()) return damaged;
    if (photo.IsTooLarge()) {
        return unreadable + "at " + std::to_string(photo.GetWidth()) + " x " + std::to_string(photo.GetHeight()) +
               " pixels it is too large.";
    }
    if (const std::optional<std::string> size = MainImageBeyondLimits(photo, entry.imageHeight)) {
        return "Unable to make the main image of the photo \"" + path + "\": at " + *size +
               " pixels it would be too large.";
    }
    // One decoding serves both images, and shows a damaged file before anything is asked.
    const double scale =
        std::max(ThumbnailDecodeScale(photo, entry.thumbHeight), MainImageDecodeScale(photo, entry.imageHeight));
    if (photo.PixelsAtScale(scale) == nullptr) return damaged;
    return std::nullopt;
}

bool ImageImporter::CreateLocalDirectories(const std::string& path, bool endsInFileName) {
    // The search for a separator starts one character on, so a leading "/" never splits.
    std::size_t position = 0;
    while (position + 1 < path.size()) {
        const std::size_t separator = path.find('/', position + 1);
        if (separator == std::string::npos) break;
        ::mkdir(path.substr(0, separator).c_str(), 0777);
        position = separator;
    }
    if (!endsInFileName) ::mkdir(path.c_str(), 0777);
    return true;
}

}  // namespace pixtora
