/*
 * Writes a photo's main image to a file and shows any exception that stops it in a message box,
 * with a fixed text when the exception gives none.
 */
#include "import/ImageImporter.h"
#include "import/ImageLibrary.h"
#include "import/MainImage.h"
#include "platform/MessageBox.h"

namespace pixtora {

void ImageImporter::SaveMainImageToFile(const std::string& sourcePath, const std::string& destinationPath,
                                        std::int32_t mainHeight) {
    const Photo photo(sourcePath);
    try {
        WriteImageBytes(destinationPath, MainImage(photo, settings_, mainHeight, destinationPath));
    } catch (const std::exception& error) {
        ShowMainImageFailure(error.what());
    } catch (...) {
        // An exception that is not a std::exception carries no text, so the box says "Generic
        // error".
        ShowMainImageFailure({});
    }
}

void ShowMainImageFailure(const std::string& text) {
    ShowMessage(text.empty() ? "Generic error" : text, "SaveMainImageToFile Exception", MessageIcon::Warning);
}

}  // namespace pixtora
