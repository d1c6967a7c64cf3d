#pragma once
// One way to build a window's controls: captions, one-line boxes, a caption on the left of its
// field, and the "Aceptar"/"Cancelar" row. Windows placed control by control (the maintenance
// windows, the generation window) give each control its rectangle; windows with layouts take the
// button row as a layout.
//
//   FormBuilder f(*this, {.captionGap = 4});
//   QLineEdit* nif = f.lineEdit(QStringLiteral("Cmp0"), QRect(120, 56, 100, 22));
//   f.captionLeftOf(*nif, QStringLiteral("NIF"), 14);
//   const auto botones = f.acceptCancelRow(QStringLiteral("&Salir"));

#include <QRect>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct FormMetrics {
    int captionGap = 4;       // pixels between a caption and the field on its right
    int captionDy = 0;        // the caption's offset down from the field's top
    int minCaptionWidth = 0;  // a caption is never narrower
};

class FormBuilder {
public:
    explicit FormBuilder(QWidget& form, FormMetrics metrics = {});

    // A caption in `r`; named when `name` is not empty; in bold when asked.
    QLabel* caption(const QString& text, const QRect& r, const QString& name = {}, bool bold = false);
    // A one-line box in `r`, named `name` ("Cmp3").
    QLineEdit* lineEdit(const QString& name, const QRect& r);
    // The caption of `field` on its left: from x up to the field less the gap, as high as the field.
    QLabel* captionLeftOf(const QWidget& field, const QString& text, int x, const QString& name = {});

    // "&Aceptar" and the cancelling button (its text: "&Cancelar", "&Salir") right-aligned in a
    // row, at least `minWidth` wide; Enter presses "&Aceptar". The caller names, connects and
    // places them (the row is a layout the caller adds).
    struct AcceptRow {
        QPushButton* accept = nullptr;
        QPushButton* cancel = nullptr;
        QHBoxLayout* row = nullptr;
    };
    AcceptRow acceptCancelRow(const QString& cancelText = QStringLiteral("&Cancelar"),
                              int minWidth = 110);

private:
    QWidget& form_;
    FormMetrics metrics_;
};
