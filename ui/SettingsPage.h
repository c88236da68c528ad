#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QShowEvent;

namespace pixtora {

struct Settings;

// The ways in which the settings pages reach the desktop, replaceable so that a caller
// without a window system (a test) can answer them.
struct PageDesktop {
    // Asks the user for a folder under the title: its path, or nothing when none was
    // chosen.
    std::function<std::optional<QString>(const QString& title)> chooseFolder;
    // Tells the user that a box holds no valid number.
    std::function<void()> beep;
};

// The folder chooser of the desktop, owned by the active window, and the desktop's beep.
PageDesktop DefaultPageDesktop();

// One page of the settings sheet. It keeps copies of the settings it edits: loaded from
// the record when the sheet is loaded and again when the page first opens, read from
// its boxes whenever the page is left, and copied back into the record only when the
// sheet is confirmed.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(const PageDesktop& desktop, QWidget* parent);

    // The page's title on its tab.
    virtual QString Title() const = 0;
    // Takes the record and copies the values the page edits.
    virtual void LoadSettings(Settings* settings) = 0;
    // Copies the page's values into the record.
    virtual void StoreSettings(Settings& settings) const = 0;
    // The page is being left: reads its boxes into its copies. Leaving is always allowed.
    virtual bool OnKillActive();

protected:
    // Loads the page and fills its boxes the first time it opens.
    void showEvent(QShowEvent* event) override;

    // Puts the copies into the boxes.
    virtual void ValuesToControls() = 0;
    // Reads the boxes into the copies, the number boxes with the two readers below.
    virtual void ControlsToValues() = 0;

    // Reads a whole-number box: 0 when it holds no whole number.
    void ReadWholeNumberBox(QLineEdit& box, std::int32_t& value);
    // Reads a decimal-number box: the value stays when it holds no decimal number.
    void ReadDecimalNumberBox(QLineEdit& box, double& value);
    // Asks the user for a folder under the title.
    std::optional<QString> ChooseFolder(const QString& title) const;

    // The record the sheet was loaded from.
    Settings* settings_ = nullptr;

private:
    const PageDesktop& desktop_;
    bool opened_ = false;
    // The first box of the reading under way that held no valid number.
    QLineEdit* invalidBox_ = nullptr;
};

}  // namespace pixtora
