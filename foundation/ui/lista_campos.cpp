/*
 * Keeps one hidden value list per window and plugs it into the window's TecladoCampos by filling
 * its four callbacks, so the keyboard routines can show, test, enter and hide the list without
 * knowing its type. The list's "Tag" property names the field it serves, and both Aceptar and the
 * Esc handler find that field through teclado_.Cmp.
 */
#include "foundation/ui/lista_campos.h"

#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/teclado.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

ListaCampos::ListaCampos(TecladoCampos& teclado) : QObject(teclado.Ventana()), teclado_(teclado)
{
    lista_ = new QListWidget(teclado.Ventana());
    lista_->setObjectName(QStringLiteral("LsCmp"));
    // Reached with Down from its field, never by Tab.
    lista_->setFocusPolicy(Qt::ClickFocus);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->hide();
    lista_->installEventFilter(this);
    connect(lista_, &QListWidget::itemDoubleClicked, this, [this] { Aceptar(); });

    teclado.PresentarLista = [this](int i) { RutinasMnt::PresentarLista(lista_, teclado_.Cmp(i), i); };
    teclado.ListaVisible = [this] { return !lista_->isHidden(); };
    teclado.EntrarEnLista = [this] { lista_->setFocus(Qt::OtherFocusReason); };
    teclado.OcultarLista = [this] { lista_->hide(); };
}

void ListaCampos::Aceptar()
{
    // The Tag is read again after navigating, so it is kept here. A null field means there is
    // nothing to fill, and the list stays as it is.
    const int indice = lista_->property("Tag").toInt();
    QLineEdit* campo = teclado_.Cmp(indice);
    if (!campo)
        return;
    if (const QListWidgetItem* item = lista_->currentItem())
        campo->setText(item->text());
    campo->setFocus(Qt::OtherFocusReason);
    // Return is passed to the shared navigation routine as if it had been typed in the field, so
    // the focus moves on exactly as Enter in the field would move it.
    int avance = Qt::Key_Return;
    RutinasGen::TeclasNavegacion(campo, avance, Qt::NoModifier);
    // The next list field shows its own list; any other control would leave this one open.
    if (lista_->property("Tag").toInt() == indice && !campo->hasFocus())
        lista_->hide();
}

bool ListaCampos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lista_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Aceptar();
            // The key is consumed so the list's own key handling never sees Enter or Esc.
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            // Back in the field (whose entry shows the list again), then the list closed.
            if (QLineEdit* campo = teclado_.Cmp(lista_->property("Tag").toInt()))
                RutinasGen::DevolverFoco(campo);
            lista_->hide();
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}
