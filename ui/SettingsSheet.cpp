/*
 * Builds the settings sheet: a tab widget holding the three pages, which share the sheet's
 * desktop_, above a row of OK, Cancel and a disabled Apply. Loading hands the record to every
 * page, and storing copies every page back into it. Storing does nothing when no record was
 * loaded. The sheet tracks the page on show, so leaving it by switching tabs or pressing OK reads
 * that page's boxes. Cancel only rejects, so nothing is read.
 */
#include "ui/SettingsSheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "store/Settings.h"
#include "ui/FtpSettingsPage.h"
#include "ui/HtmlRenderingPage.h"
#include "ui/ImageDbPage.h"

namespace pixtora {

SettingsSheet::SettingsSheet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      desktop_(DefaultPageDesktop()) {
    setWindowTitle("Pixtora Settings");

    pages_ = new QTabWidget(this);
    pages_->setObjectName("pages");
    imageDbPage_ = new ImageDbPage(desktop_, pages_);
    htmlRenderingPage_ = new HtmlRenderingPage(desktop_, pages_);
    ftpSettingsPage_ = new FtpSettingsPage(desktop_, pages_);
    const std::array<SettingsPage*, 3> pages = {imageDbPage_, htmlRenderingPage_, ftpSettingsPage_};
    for (SettingsPage* page : pages) pages_->addTab(page, page->Title());
    pages_->setCurrentIndex(0);
    // Set by hand because the first addTab and setCurrentIndex ran before currentChanged was
    // connected.
    activePage_ = imageDbPage_;

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelButton");
    auto* apply = new QPushButton("Apply", this);
    apply->setObjectName("applyButton");
    apply->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &SettingsSheet::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pages_, &QTabWidget::currentChanged, this, &SettingsSheet::OnPageChanged);
}

void SettingsSheet::LoadSettings(Settings* settings) {
    settings_ = settings;
    imageDbPage_->LoadSettings(settings);
    htmlRenderingPage_->LoadSettings(settings);
    ftpSettingsPage_->LoadSettings(settings);
}

void SettingsSheet::StoreSettings() {
    if (settings_ == nullptr) return;
    imageDbPage_->StoreSettings(*settings_);
    htmlRenderingPage_->StoreSettings(*settings_);
    ftpSettingsPage_->StoreSettings(*settings_);
}

void SettingsSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (const QWidget* owner = parentWidget()) {
        move(owner->window()->frameGeometry().center() - rect().center());
    }
}

void SettingsSheet::OnOK() {
    // The result is ignored because leaving is always allowed; an invalid box beeps and takes the
    // focus, but accept still closes the sheet.
    activePage_->OnKillActive();
    accept();
}

void SettingsSheet::OnPageChanged(int index) {
    activePage_->OnKillActive();
    // pages_ holds only SettingsPage widgets, so the cast holds for every index.
    activePage_ = static_cast<SettingsPage*>(pages_->widget(index));
}

}  // namespace pixtora
