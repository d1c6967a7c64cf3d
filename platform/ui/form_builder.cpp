/*
 * Creates controls as children of the form given at construction. The form is held by reference,
 * so it must outlive the builder. caption, lineEdit and captionLeftOf place their control by an
 * absolute rectangle, while acceptCancelRow returns a layout for the caller to insert.
 */
#include "platform/ui/form_builder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

FormBuilder::FormBuilder(QWidget& form, FormMetrics metrics) : form_(form), metrics_(metrics) {}

QLabel* FormBuilder::caption(const QString& text, const QRect& r, const QString& name, bool bold)
{
    auto* l = new QLabel(text, &form_);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setGeometry(r);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLineEdit* FormBuilder::lineEdit(const QString& name, const QRect& r)
{
    auto* e = new QLineEdit(&form_);
    e->setObjectName(name);
    e->setGeometry(r);
    return e;
}

QLabel* FormBuilder::captionLeftOf(const QWidget& field, const QString& text, int x, const QString& name)
{
    const QRect g = field.geometry();
    // Example: with the field at x 120, the caption starting at x 14 and a gap of 4, the width is
    // 120 − 14 − 4 = 102. minCaptionWidth raises any narrower result.
    const int ancho = qMax(metrics_.minCaptionWidth, g.x() - x - metrics_.captionGap);
    // The caption is as tall as the field and starts captionDy below the field's top.
    return caption(text, QRect(x, g.y() + metrics_.captionDy, ancho, g.height()), name);
}

FormBuilder::AcceptRow FormBuilder::acceptCancelRow(const QString& cancelText, int minWidth)
{
    AcceptRow r;
    r.accept = new QPushButton(QStringLiteral("&Aceptar"), &form_);
    r.cancel = new QPushButton(cancelText, &form_);
    for (QPushButton* b : {r.accept, r.cancel})
        b->setMinimumWidth(minWidth);
    // The default button takes Enter anywhere in a dialog.
    r.accept->setDefault(true);
    // Cancel is not auto-default, so having focus does not make it the default in Aceptar's place.
    r.cancel->setAutoDefault(false);
    r.row = new QHBoxLayout;
    r.row->addStretch();
    r.row->addWidget(r.accept);
    r.row->addWidget(r.cancel);
    return r;
}
