#pragma once

#include <QDialog>

#include "ui/LabelControl.h"

class QLabel;
class QShowEvent;

namespace pixtora {

// The modal About box "About Pixtora": the product's picture, its name and version in
// a large font, links to its home page and its discussion group that open in the
// desktop's browser, and a line crediting the authors. OK, Escape and the close box
// end it.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    // Sets up the labels each time the dialog opens.
    void showEvent(QShowEvent* event) override;

private:
    // Takes over the name label and the two link labels and gives them their texts,
    // fonts and link behaviour; centres the dialog over its owner.
    bool OnInitDialog();

    QLabel* nameControl_ = nullptr;
    QLabel* homeControl_ = nullptr;
    QLabel* groupControl_ = nullptr;
    LabelControl nameLabel_;
    LabelControl homeLink_;
    LabelControl groupLink_;
};

}  // namespace pixtora
