/*
 * Builds the "Image and DB" settings page: one group holds the database folder row, and another
 * holds a row of number boxes for width, quality and sharpen sigma. Each setting is kept twice,
 * once as a member copy and once as the text of its line edit. LoadSettings fills the copies from
 * a Settings object and keeps a pointer to that object. ValuesToControls and ControlsToValues move
 * the copies into and out of the edits, and StoreSettings writes the copies back. The folder
 * button runs OnBrowse, which replaces the folder copy and refreshes all four edits.
 */
#include "ui/ImageDbPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/Settings.h"
#include "ui/DialogUnits.h"
#include "ui/NumberText.h"
#include "ui/PageControls.h"

namespace pixtora {
namespace {

// Requested width passed to MakeEdit for each of the three number boxes.
constexpr int kNumberEditWidth = 40;
// The gap between a number box and the next box's text.
constexpr int kNumberGap = 10;

}  // namespace

ImageDbPage::ImageDbPage(const PageDesktop& desktop, QWidget* parent) : SettingsPage(desktop, parent) {
    auto* database = MakeGroup("databaseConfiguration", "Database Configuration", this);
    auto* databaseLayout = new QVBoxLayout(database);
    databaseLayout->addWidget(MakeText(
        "Specify the directory where you  would like to save the\nPixtora XML and image files", database));
    const FolderRow folder = AddFolderRow(*databaseLayout, "DataBaseDirPath", database);
    dataBaseDirBox_ = folder.edit;

    auto* image = MakeGroup("imageConfiguration", "Image Configuration", this);
    auto* imageLayout = new QVBoxLayout(image);
    imageLayout->addWidget(MakeText("What size and quality would you like to normalize the image to?", image));
    imageWidthBox_ = MakeEdit("ImageWidth", kNumberEditWidth, image);
    qualityBox_ = MakeEdit("DefaultCompressionQuality", kNumberEditWidth, image);
    sharpenBox_ = MakeEdit("SharpenSigma", kNumberEditWidth, image);
    // Pins each number box at its minimum width, so the row's spare room goes to the closing
    // stretch instead of widening the boxes.
    for (QLineEdit* box : {imageWidthBox_, qualityBox_, sharpenBox_}) box->setFixedWidth(box->minimumWidth());
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(MakeText("Width:", image));
    numbers->addWidget(imageWidthBox_);
    numbers->addSpacing(HorizontalDialogUnits(*image, kNumberGap));
    numbers->addWidget(MakeText("Quality%:", image));
    numbers->addWidget(qualityBox_);
    numbers->addSpacing(HorizontalDialogUnits(*image, kNumberGap));
    numbers->addWidget(MakeText("Sharpen:", image));
    numbers->addWidget(sharpenBox_);
    numbers->addStretch();
    imageLayout->addLayout(numbers);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(database);
    layout->addWidget(image);
    layout->addStretch();

    connect(folder.button, &QPushButton::clicked, this, &ImageDbPage::OnBrowse);
}

QString ImageDbPage::Title() const { return "Image and DB"; }

void ImageDbPage::LoadSettings(Settings* settings) {
    settings_ = settings;
    dataBaseDirPath_ = settings->DataBaseDirPath;
    imageWidth_ = settings->ImageWidth;
    defaultCompressionQuality_ = settings->DefaultCompressionQuality;
    sharpenSigma_ = settings->SharpenSigma;
}

void ImageDbPage::StoreSettings(Settings& settings) const {
    settings.ImageWidth = imageWidth_;
    settings.DefaultCompressionQuality = defaultCompressionQuality_;
    settings.DataBaseDirPath = dataBaseDirPath_;
    settings.SharpenSigma = sharpenSigma_;
}

void ImageDbPage::OnBrowse() {
    if (const auto folder = ChooseFolder("Pick a database directory")) {
        // A chosen folder is stored with a trailing "/", so "/photos/db" becomes "/photos/db/"; a
        // cancelled choice keeps the old path.
        dataBaseDirPath_ = folder->toStdString() + "/";
    }
    // Runs after a cancel too and writes all four copies into the edits, so text typed into any
    // box since the last ControlsToValues is replaced by the stored copy.
    ValuesToControls();
}

void ImageDbPage::ValuesToControls() {
    dataBaseDirBox_->setText(QString::fromStdString(dataBaseDirPath_));
    imageWidthBox_->setText(QString::number(imageWidth_));
    qualityBox_->setText(QString::number(defaultCompressionQuality_));
    sharpenBox_->setText(DecimalText(sharpenSigma_));
}

void ImageDbPage::ControlsToValues() {
    // The typed path is taken as it stands, without the "/" that OnBrowse appends.
    dataBaseDirPath_ = dataBaseDirBox_->text().toStdString();
    ReadWholeNumberBox(*imageWidthBox_, imageWidth_);
    ReadWholeNumberBox(*qualityBox_, defaultCompressionQuality_);
    ReadDecimalNumberBox(*sharpenBox_, sharpenSigma_);
}

}  // namespace pixtora
