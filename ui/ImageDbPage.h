#pragma once

#include <cstdint>
#include <string>

#include "ui/SettingsPage.h"

class QLineEdit;

namespace pixtora {

// The settings page "Image and DB": the database folder (chosen with its "..." button)
// and how imported photos are normalised: width, JPEG quality and sharpen sigma.
class ImageDbPage : public SettingsPage {
    Q_OBJECT

public:
    ImageDbPage(const PageDesktop& desktop, QWidget* parent);

    QString Title() const override;
    void LoadSettings(Settings* settings) override;
    void StoreSettings(Settings& settings) const override;

    // The "..." button: asks for the database folder and takes it followed by "/";
    // puts every copy back into its box.
    void OnBrowse();

protected:
    void ValuesToControls() override;
    void ControlsToValues() override;

private:
    std::string dataBaseDirPath_;
    std::int32_t imageWidth_ = 0;
    std::int32_t defaultCompressionQuality_ = 0;
    double sharpenSigma_ = 0.0;

    QLineEdit* dataBaseDirBox_ = nullptr;
    QLineEdit* imageWidthBox_ = nullptr;
    QLineEdit* qualityBox_ = nullptr;
    QLineEdit* sharpenBox_ = nullptr;
};

}  // namespace pixtora
