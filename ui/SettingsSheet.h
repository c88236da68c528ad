#pragma once

#include <QDialog>

#include "ui/SettingsPage.h"

class QShowEvent;
class QTabWidget;

namespace pixtora {

class FtpSettingsPage;
class HtmlRenderingPage;
class ImageDbPage;
struct Settings;

// The modal sheet "Pixtora Settings" in which the user edits the stored settings on
// three pages: "Image and DB", "HTML Rendering" and "FTP Settings". OK reads the page on
// show and closes the sheet with Accepted; the caller then stores the sheet into the
// record and saves it. Cancel, Escape and the close box drop every change. Apply is
// there and stays disabled.
class SettingsSheet : public QDialog {
    Q_OBJECT

public:
    explicit SettingsSheet(QWidget* parent = nullptr);

    // Takes the record and loads every page from it.
    void LoadSettings(Settings* settings);
    // Copies every page's values into the record; pages never shown give what they
    // loaded. Saving the record is the caller's step.
    void StoreSettings();

    // How the pages ask for a folder and report an invalid number; callers without a
    // window system replace them.
    PageDesktop& Desktop() { return desktop_; }

protected:
    // Centres the sheet over its owner each time it opens.
    void showEvent(QShowEvent* event) override;

private:
    // Leaves the page on show, then closes the sheet with Accepted.
    void OnOK();
    // The user went to another page: the one left reads its boxes.
    void OnPageChanged(int index);

    PageDesktop desktop_;
    ImageDbPage* imageDbPage_ = nullptr;
    HtmlRenderingPage* htmlRenderingPage_ = nullptr;
    FtpSettingsPage* ftpSettingsPage_ = nullptr;
    Settings* settings_ = nullptr;
    QTabWidget* pages_ = nullptr;
    // The page on show.
    SettingsPage* activePage_ = nullptr;
};

}  // namespace pixtora
