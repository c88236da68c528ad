/*
 * Holds string copies of the four FTP settings between the Settings record and the page's boxes.
 * LoadSettings copies the values in and keeps the record's pointer in settings_. ValuesToControls
 * and ControlsToValues move the copies to and from the boxes. StoreSettings writes the copies
 * back. OnKillActive runs the base class step and then passes the directory copy through
 * EndWithSlash.
 */
#include "ui/FtpSettingsPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "store/Settings.h"
#include "ui/DialogUnits.h"
#include "ui/PageControls.h"

namespace pixtora {
namespace {

// Sizes of the page's boxes, in dialog units.
constexpr int kTextColumnWidth = 46;
constexpr int kTextEditWidth = 187;

}  // namespace

FtpSettingsPage::FtpSettingsPage(const PageDesktop& desktop, QWidget* parent) : SettingsPage(desktop, parent) {
    auto* ftp = MakeGroup("ftpSettings", "FTP Settings", this);
    nameBox_ = MakeEdit("FtpName", kTextEditWidth, ftp);
    userBox_ = MakeEdit("FtpUser", kTextEditWidth, ftp);
    passwordBox_ = MakeEdit("FtpPassword", kTextEditWidth, ftp);
    // Only the display is masked; text() still returns what was typed, so ControlsToValues stores
    // the password as entered.
    passwordBox_->setEchoMode(QLineEdit::Password);
    dirBox_ = MakeEdit("FtpDir", kTextEditWidth, ftp);

    // The grid gets no parent here; addLayout below makes it part of the group's layout.
    auto* grid = new QGridLayout;
    // The label column's minimum width follows the group's font: 46 units at an average character
    // width of 7 give 7 * 46 / 4 = 80 pixels.
    grid->setColumnMinimumWidth(0, HorizontalDialogUnits(*ftp, kTextColumnWidth));
    grid->addWidget(MakeText("FTP server:", ftp), 0, 0);
    grid->addWidget(nameBox_, 0, 1);
    grid->addWidget(MakeText("User:", ftp), 1, 0);
    grid->addWidget(userBox_, 1, 1);
    grid->addWidget(MakeText("Password:", ftp), 2, 0);
    grid->addWidget(passwordBox_, 2, 1);
    grid->addWidget(MakeText("Server Dir:", ftp), 3, 0);
    grid->addWidget(dirBox_, 3, 1);
    auto* ftpLayout = new QVBoxLayout(ftp);
    ftpLayout->addWidget(MakeText("Specify where you would like to publish the pixtora to.", ftp));
    ftpLayout->addLayout(grid);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ftp);
    // The stretch takes the spare height, so the group stays at the top of a taller page.
    layout->addStretch();
}

QString FtpSettingsPage::Title() const { return "FTP Settings"; }

void FtpSettingsPage::LoadSettings(Settings* settings) {
    // The values are copied, so edits stay on the page until StoreSettings writes them back.
    settings_ = settings;
    ftpName_ = settings->FtpName;
    ftpUser_ = settings->FtpUser;
    ftpPassword_ = settings->FtpPassword;
    ftpDir_ = settings->FtpDir;
}

// Writes only the four FTP fields; every other field of the record keeps its value.
void FtpSettingsPage::StoreSettings(Settings& settings) const {
    settings.FtpName = ftpName_;
    settings.FtpUser = ftpUser_;
    settings.FtpPassword = ftpPassword_;
    settings.FtpDir = ftpDir_;
}

bool FtpSettingsPage::OnKillActive() {
    // EndWithSlash runs after the base class step, and the method returns true whatever the
    // directory holds.
    SettingsPage::OnKillActive();
    EndWithSlash(ftpDir_);
    return true;
}

void FtpSettingsPage::ValuesToControls() {
    // QString and std::string convert as UTF-8 in both directions, so non-ASCII text comes back
    // from the boxes unchanged.
    nameBox_->setText(QString::fromStdString(ftpName_));
    userBox_->setText(QString::fromStdString(ftpUser_));
    passwordBox_->setText(QString::fromStdString(ftpPassword_));
    dirBox_->setText(QString::fromStdString(ftpDir_));
}

void FtpSettingsPage::ControlsToValues() {
    ftpName_ = nameBox_->text().toStdString();
    ftpUser_ = userBox_->text().toStdString();
    ftpPassword_ = passwordBox_->text().toStdString();
    ftpDir_ = dirBox_->text().toStdString();
}

}  // namespace pixtora
