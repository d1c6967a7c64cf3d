/*
 * Builds and runs the code-by-code invoice picker. The constructor lays out two fixed-font lists,
 * the move buttons and the two answer buttons, then fills the left list through Cargar before the
 * window is shown. Every move, by button, double click or key, goes through Mover, which copies
 * the texts into the other list and deletes the originals. Aceptar turns the right list's lines
 * into keys in resultado_, while Salir and any cancel clear it along with the shared TextoRetorno.
 */
#include "collections/ui/limites_remesa_cod.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/rutinas_mnt.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace RutinasLimitesRemesa;

LimitesRemesaCod::LimitesRemesaCod(AppState& app, const QString& tag, const QString& parametro, QWidget* parent)
    : QDialog(parent), app_(app), tag_(tag)
{
    setObjectName(Nombre);
    setWindowTitle(QStringLiteral("Selección de Facturas - Código a Código"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const QFont fijo = FuenteWindows(QStringLiteral("Courier New"), 8.25);
    // Each list is wide enough for 55 'M's of the fixed font, plus 30 pixels beyond the text.
    const int anchoLista = QFontMetrics(fijo).horizontalAdvance(QString(55, u'M')) + 30;
    const int alto = 420;
    // The 70-pixel gap between the lists holds the move buttons: they start 15 pixels in and are
    // 40 wide, which leaves 15 on the other side.
    const int xDerecha = 12 + anchoLista + 70;
    setFixedSize(xDerecha + anchoLista + 12, alto + 110);

    Lb[3] = new QLabel(QStringLiteral("LISTA DE FACTURAS") + QStringLiteral("  -  Entidad ") + parametro, this);
    Lb[3]->setGeometry(12, 8, anchoLista, 20);
    Lb[4] = new QLabel(QStringLiteral("FACTURAS SELECCIONADAS"), this);
    Lb[4]->setGeometry(xDerecha, 8, anchoLista, 20);
    // One heading over both lists, spaced for their columns.
    const QString cabecera = QStringLiteral(
        " CF  NºFactura        Código            Apellidos y Nombre                                 Fecha       "
        "       CF NºFactura        Código             Apellidos y Nombre                                Fecha  ");
    Lb[0] = new QLabel(cabecera, this);
    Lb[0]->setFont(FuenteWindows(QStringLiteral("Ms Sans Serif"), 8.25));
    Lb[0]->setGeometry(12, 30, xDerecha + anchoLista - 12, 18);
    for (int i : {0, 3, 4})
        Lb[i]->setObjectName(QStringLiteral("Lb%1").arg(i));

    // Both lists sort their lines, so a moved line lands in text order rather than at the end, and
    // both send their key presses through eventFilter.
    auto lista = [&](const char* nombre, int x) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setFont(fijo);
        l->setSortingEnabled(true);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setGeometry(x, 50, anchoLista, alto - 50);
        l->installEventFilter(this);
        return l;
    };
    LsLim = lista("LsLim", 12);
    LsLimSel = lista("LsLimSel", xDerecha);
    connect(LsLim, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { Mover(LsLimSel, {i}); });
    connect(LsLimSel, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { Mover(LsLim, {i}); });

    const char* textos[] = {">>", "->", "<-", "<<"};
    const char* ayudas[] = {" Traspasar todas las facturas ", " Traspasar las facturas selecionadas ",
                            " Eliminar factura seleccionada ", " Inicializar la lista de facturas seleccionadas "};
    for (int i = 0; i < 4; ++i) {
        CmSel[i] = new QPushButton(QString::fromLatin1(textos[i]), this);
        CmSel[i]->setObjectName(QStringLiteral("CmSel%1").arg(i));
        CmSel[i]->setToolTip(QString::fromUtf8(ayudas[i]));
        CmSel[i]->setAutoDefault(false);
        CmSel[i]->setGeometry(12 + anchoLista + 15, 110 + i * 50, 40, 30);
        connect(CmSel[i], &QPushButton::clicked, this, [this, i] { CmSel_Click(i); });
    }
    CmOp[1] = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        CmOp[i]->setGeometry(width() - 12 - (2 - i) * 110 + (i == 0 ? 0 : 0), alto + 50, 100, 30);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[1]->setGeometry(width() - 12 - 210, alto + 50, 100, 30);
    CmOp[0]->setGeometry(width() - 12 - 100, alto + 50, 100, 30);

    RutinasMnt::AspectoForm(app_, this);
    PonerColorTexto(LsLim, app_.ColorTextoCampo);
    PonerColorFondo(LsLim, app_.ColorFondo);
    PonerColorTexto(LsLimSel, app_.ColorTextoCampo);
    PonerColorTexto(Lb[0], app_.ColorBlanco);
    PonerColorFondo(Lb[0], app_.ColorAcento);
    // Loaded in the constructor, so the left list is filled before the first show; the outcome
    // waits in cargada_ for showEvent.
    cargada_ = Cargar();
}

void LimitesRemesaCod::showEvent(QShowEvent* evento)
{
    // The base show runs first, and the reject is queued on a zero timer so that it runs after the
    // show has finished rather than inside it.
    QDialog::showEvent(evento);
    // Without its list the window has nothing to offer: it closes as it opens.
    if (!cargada_)
        QTimer::singleShot(0, this, [this] { reject(); });
}

bool LimitesRemesaCod::Cargar()
{
    CursorEspera espera;
    QStringList lineas;
    // ConReintento runs the reading and reports a failure; false means it never succeeded, and the
    // left list stays empty.
    const bool cargadas = RutinasGen::ConReintento(app_, Nombre, QStringLiteral("AbrirFicheros%()"), QString(), [&] {
        if (!app_.BDFacturas || !app_.BDFacturas->isOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        lineas = LineasFacturas(*app_.BDFacturas, tag_);
    });
    if (!cargadas)
        return false;
    LsLim->addItems(lineas);
    if (LsLim->count() > 0)
        LsLim->setCurrentRow(0);
    return true;
}

// Texts are copied first and the items deleted afterwards, since deleting an item takes it out of
// its list. Null entries are skipped when copying because a current item may be passed straight
// in.
void LimitesRemesaCod::Mover(QListWidget* a, const QList<QListWidgetItem*>& lineas)
{
    CursorEspera espera;
    for (QListWidgetItem* i : lineas)
        if (i)
            a->addItem(i->text());
    for (QListWidgetItem* i : lineas)
        delete i;
}

void LimitesRemesaCod::CmSel_Click(int indice)
{
    // Gathers the pointers before any move, since Mover deletes them.
    auto todas = [](QListWidget* l) {
        QList<QListWidgetItem*> r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i);
        return r;
    };
    switch (indice) {
    case 0:
        Mover(LsLimSel, todas(LsLim));
        CmOp[1]->setFocus(Qt::OtherFocusReason);
        break;
    case 1:
        Mover(LsLimSel, LsLim->selectedItems());
        (LsLim->count() == 0 ? LsLimSel : LsLim)->setFocus(Qt::OtherFocusReason);
        break;
    case 2:
        Mover(LsLim, LsLimSel->selectedItems());
        (LsLimSel->count() > 0 ? LsLimSel : LsLim)->setFocus(Qt::OtherFocusReason);
        break;
    case 3:
        Mover(LsLim, todas(LsLimSel));
        LsLim->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

void LimitesRemesaCod::CmOp_Click(int indice)
{
    if (indice == 0) {
        reject();
        return;
    }
    if (LsLimSel->count() == 0) {
        app_.prompter().info(QStringLiteral("No se ha seleccionado ninguna factura."));
        LsLim->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Blank lines are skipped; each other line is reduced by ClaveDeLinea to its key, kept in the
    // right list's sorted order.
    resultado_.clear();
    for (int i = 0; i < LsLimSel->count(); ++i)
        if (const QString t = LsLimSel->item(i)->text(); !t.trimmed().isEmpty())
            resultado_.push_back(ClaveDeLinea(t));
    accept();
}

void LimitesRemesaCod::reject()
{
    // Leaves both empty, which the shared state reads as cancelled.
    resultado_.clear();
    app_.TextoRetorno.clear();
    QDialog::reject();
}

bool LimitesRemesaCod::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Either key is consumed even with no current line, so the list never handles it itself.
        if (objeto == LsLim && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            if (QListWidgetItem* i = LsLim->currentItem())
                Mover(LsLimSel, {i});
            return true;
        }
        if (objeto == LsLimSel && tecla == Qt::Key_Delete) {
            if (QListWidgetItem* i = LsLimSel->currentItem())
                Mover(LsLim, {i});
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
