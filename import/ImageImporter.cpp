#include "import/ImageImporter.h"

#include <sys/stat.h>

#include "import/EntryFiles.h"
#include "import/ExifText.h"
#include "import/FileTitle.h"
#include "import/ImageSizes.h"
#include "import/PhotoImagesApart.h"
#include "platform/MessageBox.h"

namespace pixtora {
namespace {

using Outcome = PhotoImages::Outcome;

// The text of an ASCII EXIF item, or the empty text when the photo lacks it or it has
// another type.
std::string ItemText(const PhotoImages& images, std::uint32_t tag) {
    const auto item = images.cameraItems.find(tag);
    if (item == images.cameraItems.end()) return {};
    return AsciiItemText(item->second).value_or(std::string());
}

// The camera's date, or 0 when the photo has none or its text gives no date.
CTime CameraDate(const PhotoImages& images) {
    const auto item = images.cameraItems.find(kTagDateTimeOriginal);
    if (item == images.cameraItems.end()) return 0;
    const std::optional<std::string> text = AsciiItemText(item->second);
    // EXIF writes "2006:01:15 14:03:27"; its numbers stand in the columns of the
    // date text form, so the colons read like its dashes.
    return text ? ParseChosenDate(*text) : 0;
}

void ShowRefusal(const std::string& text) {
    ShowMessage(text + " No entry was added.", "Insert Image", MessageIcon::Warning);
}

// Shows why no images could be made of the photo at path.
void ShowWhyNoImages(const PhotoImages& images, const std::string& path) {
    const std::string unreadable = "Unable to read the photo \"" + path + "\": ";
    switch (images.outcome) {
        case Outcome::Unreadable:
            return ShowRefusal(unreadable + "the file is missing, damaged or not an image.");
        case Outcome::TooLarge:
            return ShowRefusal(unreadable + "at " + images.detail + " pixels it is too large.");
        case Outcome::MainImageTooLarge:
            return ShowRefusal("Unable to make the main image of the photo \"" + path + "\": at " + images.detail +
                               " pixels it would be too large.");
        case Outcome::MainImageFailed:
            return ShowMainImageFailure(images.detail);
        case Outcome::ThumbnailFailed:
            return ShowRefusal("Unable to make the thumbnail of the photo \"" + path + "\".");
        case Outcome::Interrupted:
            return ShowRefusal(unreadable + images.detail + ".");
        case Outcome::Made:
            return;
    }
}

}  // namespace

std::optional<LogEntry> ImageImporter::ImportImage(const std::string& path, const std::string& fileTitle) {
    const PhotoImages images = MakePhotoImagesApart(path, fileTitle, settings_);
    if (images.outcome != Outcome::Made) {
        ShowWhyNoImages(images, path);
        return std::nullopt;
    }
    LogEntry entry;
    entry.imageWidth = settings_.ImageWidth;
    entry.imageHeight = MainImageHeight(settings_.ImageWidth, images.width, images.height);
    entry.thumbWidth = settings_.ThumbImageWidth;
    entry.thumbHeight = ThumbnailHeight(settings_.ThumbImageWidth);
    entry.cameraMake = ItemText(images, kTagMake) + " " + ItemText(images, kTagModel);
    entry.date = dateChooser_.ChooseDate(AskForDate(CameraDate(images)));

    const std::string title = CleanFileTitle(fileTitle);
    const std::string dayFolder = FormatTime(entry.date, "%Y/%m/%d/");
    const std::string timeStamp = FormatTime(entry.date, "%H%M%S");
    entry.imageName = dayFolder + timeStamp + "_" + title;
    entry.thumbName = dayFolder + timeStamp + "t_" + title;
    if (!WriteImages(entry, images)) return std::nullopt;
    database_.StoreEntry(entry);
    return entry;
}

bool ImageImporter::WriteImages(const LogEntry& entry, const PhotoImages& images) {
    const std::string folder = settings_.DataBaseDirPath + FormatTime(entry.date, "%Y/%m/%d/");
    EntryFiles files(folder);
    CreateLocalDirectories(folder, false);
    const std::string mainPath = settings_.DataBaseDirPath + entry.imageName;
    const std::string thumbPath = settings_.DataBaseDirPath + entry.thumbName;
    if (!files.Write(mainPath, images.mainImage)) {
        ShowMainImageFailure("Unable to write the image file " + mainPath);
    } else if (!files.Write(thumbPath, images.thumbnail)) {
        ShowRefusal("Unable to write the image file " + thumbPath + ".");
    } else {
        return true;
    }
    files.Remove();
    return false;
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
