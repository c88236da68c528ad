#pragma once

#include <string>

#include "ui/SettingsPage.h"

class QLineEdit;

namespace pixtora {

// The settings page "FTP Settings": the server, user, password (masked) and the
// server directory of the site.
class FtpSettingsPage : public SettingsPage {
    Q_OBJECT

public:
    FtpSettingsPage(const PageDesktop& desktop, QWidget* parent);

    QString Title() const override;
    void LoadSettings(Settings* settings) override;
    void StoreSettings(Settings& settings) const override;
    // Reads the boxes and ends a non-empty server directory with "/".
    bool OnKillActive() override;

protected:
    void ValuesToControls() override;
    void ControlsToValues() override;

private:
    std::string ftpName_;
    std::string ftpUser_;
    std::string ftpPassword_;
    std::string ftpDir_;

    QLineEdit* nameBox_ = nullptr;
    QLineEdit* userBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QLineEdit* dirBox_ = nullptr;
};

}  // namespace pixtora
