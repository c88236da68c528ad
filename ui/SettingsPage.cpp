/*
 * Gives every settings page its shared behaviour: it loads the page's copies on the first show,
 * reads its boxes whenever the page is left, and points the user to the first box that holds no
 * valid number with a beep and the focus. The number readers report through invalidBox_, which
 * OnKillActive clears before and after each reading.
 */
#include "ui/SettingsPage.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QShowEvent>

#include "ui/NumberText.h"

namespace pixtora {

PageDesktop DefaultPageDesktop() {
    return PageDesktop{
        [](const QString& title) -> std::optional<QString> {
            const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
            // An empty path means the chooser was cancelled, so it becomes nothing.
            if (folder.isEmpty()) return std::nullopt;
            return folder;
        },
        [] { QApplication::beep(); },
    };
}

SettingsPage::SettingsPage(const PageDesktop& desktop, QWidget* parent) : QWidget(parent), desktop_(desktop) {}

bool SettingsPage::OnKillActive() {
    invalidBox_ = nullptr;
    ControlsToValues();
    if (invalidBox_ != nullptr) {
        desktop_.beep();
        invalidBox_->setFocus();
        invalidBox_ = nullptr;
    }
    return true;
}

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (opened_ || event->spontaneous()) return;
    opened_ = true;
    if (settings_ != nullptr) LoadSettings(settings_);
    ValuesToControls();
}

void SettingsPage::ReadWholeNumberBox(QLineEdit& box, std::int32_t& value) {
    const auto number = ReadWholeNumber(box.text());
    // An invalid box gives 0, unlike the decimal reader, which keeps the old value; only the first
    // invalid box is remembered.
    value = number.value_or(0);
    if (!number && invalidBox_ == nullptr) invalidBox_ = &box;
}

void SettingsPage::ReadDecimalNumberBox(QLineEdit& box, double& value) {
    const auto number = ReadDecimalNumber(box.text());
    if (number) {
        value = *number;
    } else if (invalidBox_ == nullptr) {
        invalidBox_ = &box;
    }
}

std::optional<QString> SettingsPage::ChooseFolder(const QString& title) const { return desktop_.chooseFolder(title); }

}  // namespace pixtora
