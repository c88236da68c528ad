/*
 * Builds the About box's widgets and layout once in the constructor, then on each show made by the
 * program hands the name label and the two link labels to LabelControl objects that set their
 * fonts, texts and link behaviour, and centres the dialog on its owner's window. The labels start
 * with placeholder text, so their final sizes are known only after that setup, which is why the
 * layout is activated before centring.
 */
#include "ui/AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/AboutPicture.h"
#include "ui/DialogUnits.h"
#include "ui/ProductInfo.h"

namespace pixtora {
namespace {

// Sizes of the dialog's layout, in dialog units.
constexpr int kLabelColumnWidth = 149;
// Space above the author line, converted to pixels for this dialog's font.
constexpr int kAuthorLineGap = 5;

constexpr int kNamePointSize = 13;
// The links' colour.
const QColor kLinkColor(0, 0, 255);

// A text label of the dialog, with the text it shows until the dialog opens.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    // Word wrap lets long texts grow downwards within the column's minimum width instead of
    // widening the dialog.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void SetUpLink(LabelControl& link, QLabel* control, const QString& url) {
    // InitLabel runs only when Attach reports true; the settings below are applied either way.
    if (link.Attach(control)) link.InitLabel();
    link.SetFaceName("Arial")
        .SetLabelText(url)
        .SetUnderline(true)
        .SetClickAction(true, false)
        .SetForegroundColor(kLinkColor)
        .UseHandCursor();
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle("About Pixtora");

    auto* picture = new QLabel(this);
    picture->setObjectName("picture");
    picture->setPixmap(AboutPicture(devicePixelRatioF()));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    nameControl_ = MakeLabel(this, "nameLabel", "Static");
    nameControl_->setMinimumWidth(HorizontalDialogUnits(*this, kLabelColumnWidth));
    homeControl_ = MakeLabel(this, "homeLink", "Static");
    groupControl_ = MakeLabel(this, "groupLink", "Static");
    auto* author = new QLabel(kAuthorLine, this);
    author->setObjectName("authorLine");

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);

    auto* labels = new QVBoxLayout;
    labels->setSpacing(0);
    labels->addWidget(nameControl_);
    labels->addWidget(homeControl_);
    labels->addWidget(groupControl_);
    labels->addSpacing(VerticalDialogUnits(*this, kAuthorLineGap));
    labels->addWidget(author);
    labels->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(ok);
    labels->addLayout(buttonRow);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(labels);
    // The dialog takes the layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events from the window system, such as a restore, are spontaneous and skip the setup.
    if (!event->spontaneous()) OnInitDialog();
}

bool AboutDialog::OnInitDialog() {
    if (nameLabel_.Attach(nameControl_)) nameLabel_.InitLabel();
    nameLabel_.SetFaceName("Arial")
        .SetLabelText(QString("%1 %2").arg(kProductName, kProductVersion))
        .SetPointSize(kNamePointSize);
    SetUpLink(homeLink_, homeControl_, kHomePageUrl);
    SetUpLink(groupLink_, groupControl_, kDiscussionGroupUrl);
    // The new texts and fonts change the labels' sizes: settle the size before centring.
    layout()->activate();
    if (const QWidget* owner = parentWidget()) {
        // Places the dialog's centre on the owner's frame centre: with an owner centre of (600,
        // 400) and a 300 x 200 dialog, rect().center() is (149, 99), so the dialog moves to (451,
        // 301).
        move(owner->window()->frameGeometry().center() - rect().center());
    }
    return true;
}

}  // namespace pixtora
