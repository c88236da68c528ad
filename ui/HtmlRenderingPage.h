#pragma once

#include <string>

#include "ui/SettingsPage.h"

class QLineEdit;
class QPlainTextEdit;

namespace pixtora {

// The settings page "HTML Rendering": the theme folder (chosen with its "..." button,
// which also marks the theme as new once the sheet is confirmed) and the site's name,
// description, address and date format.
class HtmlRenderingPage : public SettingsPage {
    Q_OBJECT

public:
    HtmlRenderingPage(const PageDesktop& desktop, QWidget* parent);

    QString Title() const override;
    // Also clears themePicked.
    void LoadSettings(Settings* settings) override;
    // Sets NewTheme when the theme's "..." button was pressed.
    void StoreSettings(Settings& settings) const override;
    // Reads the boxes and ends a non-empty site address with "/".
    bool OnKillActive() override;

    // The "..." button: asks for the theme folder and takes it followed by "/"; marks the
    // theme as picked whether or not a folder was chosen; puts every copy back into its
    // box.
    void OnBrowse();

protected:
    void ValuesToControls() override;
    void ControlsToValues() override;

private:
    std::string styleSheetDirPath_;
    std::string pixtoraTitle_;
    std::string dateFormat_;
    std::string pixtoraURL_;
    std::string pixtoraDescription_;
    bool themePicked_ = false;

    QLineEdit* styleSheetDirBox_ = nullptr;
    QLineEdit* titleBox_ = nullptr;
    QPlainTextEdit* descriptionBox_ = nullptr;
    QLineEdit* urlBox_ = nullptr;
    QLineEdit* dateFormatBox_ = nullptr;
};

}  // namespace pixtora
