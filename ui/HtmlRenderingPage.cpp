/*
 * Holds string copies of five rendering settings and a flag for a theme chosen with "...".
 * LoadSettings copies the values in and clears the flag. OnBrowse sets the folder copy and raises
 * the flag. StoreSettings writes the copies back and sets NewTheme only while the flag is up.
 * ValuesToControls and ControlsToValues move the copies to and from the boxes. OnKillActive runs
 * the base class step and then passes the site address through EndWithSlash.
 */
#include "ui/HtmlRenderingPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/Settings.h"
#include "ui/DialogUnits.h"
#include "ui/PageControls.h"

namespace pixtora {
namespace {

// Sizes of the page's boxes, in dialog units.
constexpr int kTextColumnWidth = 46;
constexpr int kTextEditWidth = 187;
// Twenty vertical units: at a line height of 16 pixels the description box is 16 * 20 / 8 = 40
// pixels tall.
constexpr int kDescriptionHeight = 20;

}  // namespace

HtmlRenderingPage::HtmlRenderingPage(const PageDesktop& desktop, QWidget* parent) : SettingsPage(desktop, parent) {
    auto* rendering = MakeGroup("renderingConfiguration", "Rendering Configuration", this);
    auto* renderingLayout = new QVBoxLayout(rendering);
    renderingLayout->addWidget(
        MakeText("Specify the directory of the rendering theme you would like to use.", rendering));
    // The row supplies both the folder box and its "..." button; the button is connected to
    // OnBrowse at the end of the constructor.
    const FolderRow folder = AddFolderRow(*renderingLayout, "StyleSheetDirPath", rendering);
    styleSheetDirBox_ = folder.edit;

    auto* variables = MakeGroup("pixtoraVariables", "Pixtora Variables", this);
    titleBox_ = MakeEdit("PixtoraTitle", kTextEditWidth, variables);
    descriptionBox_ = new QPlainTextEdit(variables);
    descriptionBox_->setObjectName("PixtoraDescription");
    // Without wrapping and with the horizontal bar hidden, a long line can only be scrolled by
    // moving the cursor along it; the vertical bar always shows.
    descriptionBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
    descriptionBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    descriptionBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves to the next box instead of typing a tab character into the description.
    descriptionBox_->setTabChangesFocus(true);
    descriptionBox_->setFixedHeight(VerticalDialogUnits(*variables, kDescriptionHeight));
    urlBox_ = MakeEdit("PixtoraURL", kTextEditWidth, variables);
    dateFormatBox_ = MakeEdit("DateFormat", kTextEditWidth, variables);

    // Unlike the FTP page, this grid is the group's own layout, with labels in column 0 and boxes
    // in column 1.
    auto* grid = new QGridLayout(variables);
    grid->setColumnMinimumWidth(0, HorizontalDialogUnits(*variables, kTextColumnWidth));
    grid->addWidget(MakeText("Name:", variables), 0, 0);
    grid->addWidget(titleBox_, 0, 1);
    // The label is aligned to the top of its cell, level with the first line of the taller
    // description box.
    grid->addWidget(MakeText("Description:", variables), 1, 0, Qt::AlignTop);
    grid->addWidget(descriptionBox_, 1, 1);
    grid->addWidget(MakeText("Pixtora URL:", variables), 2, 0);
    grid->addWidget(urlBox_, 2, 1);
    grid->addWidget(MakeText("Date Format:", variables), 3, 0);
    grid->addWidget(dateFormatBox_, 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rendering);
    layout->addWidget(variables);
    layout->addStretch();

    connect(folder.button, &QPushButton::clicked, this, &HtmlRenderingPage::OnBrowse);
}

QString HtmlRenderingPage::Title() const { return "HTML Rendering"; }

void HtmlRenderingPage::LoadSettings(Settings* settings) {
    settings_ = settings;
    styleSheetDirPath_ = settings->StyleSheetDirPath;
    pixtoraTitle_ = settings->PixtoraTitle;
    dateFormat_ = settings->DateFormat;
    pixtoraURL_ = settings->PixtoraURL;
    pixtoraDescription_ = settings->PixtoraDescription;
    // A fresh load forgets any earlier "..." press, so NewTheme is raised only for a press made
    // after this load.
    themePicked_ = false;
}

void HtmlRenderingPage::StoreSettings(Settings& settings) const {
    settings.StyleSheetDirPath = styleSheetDirPath_;
    settings.PixtoraTitle = pixtoraTitle_;
    settings.DateFormat = dateFormat_;
    settings.PixtoraURL = pixtoraURL_;
    settings.PixtoraDescription = pixtoraDescription_;
    // NewTheme is only ever set to 1 here, never cleared, so a value already in the record stays
    // when no theme was picked.
    if (themePicked_) settings.NewTheme = 1;
}

bool HtmlRenderingPage::OnKillActive() {
    // EndWithSlash runs after the base class step; the method returns true in every case.
    SettingsPage::OnKillActive();
    EndWithSlash(pixtoraURL_);
    return true;
}

void HtmlRenderingPage::OnBrowse() {
    // A chosen folder gets a "/" appended, so /themes/dark becomes /themes/dark/. When no folder
    // comes back the path stays as it was, yet the flag below is still raised.
    if (const auto folder = ChooseFolder("Pick a theme")) styleSheetDirPath_ = folder->toStdString() + "/";
    themePicked_ = true;
    // Every box is rewritten from the copies, which puts the new folder path into its box.
    ValuesToControls();
}

void HtmlRenderingPage::ValuesToControls() {
    styleSheetDirBox_->setText(QString::fromStdString(styleSheetDirPath_));
    titleBox_->setText(QString::fromStdString(pixtoraTitle_));
    descriptionBox_->setPlainText(QString::fromStdString(pixtoraDescription_));
    urlBox_->setText(QString::fromStdString(pixtoraURL_));
    dateFormatBox_->setText(QString::fromStdString(dateFormat_));
}

void HtmlRenderingPage::ControlsToValues() {
    // The folder box is read back as well, so a path typed by hand replaces the one picked;
    // themePicked_ is left unchanged.
    styleSheetDirPath_ = styleSheetDirBox_->text().toStdString();
    pixtoraTitle_ = titleBox_->text().toStdString();
    pixtoraDescription_ = descriptionBox_->toPlainText().toStdString();
    pixtoraURL_ = urlBox_->text().toStdString();
    dateFormat_ = dateFormatBox_->text().toStdString();
}

}  // namespace pixtora
