/*
 * Builds the search dialog at fixed twip positions and drives a search through
 * BuscarValor::Buscar. The search reports back through two callbacks: Linea for each found row and
 * Progreso for the table being scanned. Found lines are buffered in pendientes_ and flushed into
 * LsRes by Volcar at most every kMilisegundosRepintado, with a final forced flush when the scan
 * returns. An event filter on the field, list and record view maps Enter and Esc to searching,
 * opening and closing the record view. MostrarFicha lays CmpVer over the list with the searched
 * text selected, and OcultarFicha removes it.
 */
#include "utilities/ui/buscar.h"

#include "foundation/ui/rutinas_mnt.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/selectores.h"
#include "platform/ui/form_builder.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/cursor.h"
#include "utilities/buscar_valor.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <optional>

namespace {

const QString kInformacion = QStringLiteral("Información");
// Minimum gap between flushes. For example, a scan that reports 1000 lines within 50 ms triggers
// no timed flush, and the forced flush at the end adds all of them in one batch.
constexpr int kMilisegundosRepintado = 100;

}  // namespace

Buscar::Buscar(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(Nombre);
    setWindowTitle(QStringLiteral("Buscar ..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(10200), Pixeles(6900));

    auto* marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("Shape1"));
    marco->setFrameShape(QFrame::Box);
    marco->setGeometry(RectTwips(120, 120, 9960, 6000));

    FormBuilder f(*this);
    Lb[0] = f.caption(QStringLiteral("Información que se desea buscar"), RectTwips(360, 300, 4800, 285),
                      QStringLiteral("Lb0"));
    Cmp0 = f.lineEdit(QStringLiteral("Cmp0"), RectTwips(360, 600, 7500, 315));
    Cmp0->installEventFilter(this);
    RutinasMnt::PonerAyudaCampo(app_, Nombre, 0, Cmp0);

    Lb[1] = f.caption(QStringLiteral("Valores encontrados"), RectTwips(360, 1080, 4800, 285), QStringLiteral("Lb1"));
    LsRes = new QListWidget(this);
    LsRes->setObjectName(QStringLiteral("LsRes"));
    LsRes->setGeometry(RectTwips(360, 1380, 9480, 4320));
    LsRes->setFont(FuenteWindows(QStringLiteral("Courier New"), 9));
    LsRes->setUniformItemSizes(true);
    LsRes->installEventFilter(this);
    connect(LsRes, &QListWidget::itemDoubleClicked, this, [this] { VerSiVisible(); });

    CmpVer = new QPlainTextEdit(this);
    CmpVer->setObjectName(QStringLiteral("CmpVer"));
    // Shares the list's rectangle, so the record view covers the list exactly while it is shown.
    CmpVer->setGeometry(LsRes->geometry());
    CmpVer->setReadOnly(true);
    CmpVer->setFont(FuenteWindows(QStringLiteral("Courier New"), 9));
    CmpVer->installEventFilter(this);
    CmpVer->hide();

    LbTabla = f.caption(QString(), RectTwips(360, 5760, 9480, 285), QStringLiteral("LbTabla"));

    const std::pair<int, const char*> botones[] = {{1, "&Buscar"}, {2, "&Ver ..."}, {0, "&Salir"}};
    for (const auto& [i, texto] : botones) {
        CmOp[i] = new QPushButton(QString::fromUtf8(texto), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        // i = i copies the structured binding, because C++17 lambdas cannot capture a binding
        // directly.
        connect(CmOp[i], &QPushButton::clicked, this, [this, i = i] { CmOp_Click(i); });
    }
    CmOp[1]->setGeometry(RectTwips(8040, 555, 1800, 405));
    CmOp[2]->setGeometry(RectTwips(6600, 6270, 1500, 450));
    CmOp[0]->setGeometry(RectTwips(8340, 6270, 1500, 450));
    CmOp[2]->hide();
    setTabOrder(Cmp0, CmOp[1]);
    setTabOrder(CmOp[1], LsRes);
    setTabOrder(LsRes, CmOp[0]);

    RutinasMnt::AspectoForm(app_, this);
    PonerColorTexto(LsRes, app_.ColorTexto);
}

void Buscar::CmOp_Click(int indice)
{
    switch (indice) {
    case 0: reject(); break;
    case 1: BuscarValor(); break;
    case 2: VerSiVisible(); break;
    default: break;
    }
}

void Buscar::Volcar(bool forzar)
{
    // Returns when nothing is queued, or when an unforced call comes within 100 ms of the last
    // flush; the lines then wait for a later call.
    if (pendientes_.isEmpty() || (!forzar && ultimoRepintado_.elapsed() < kMilisegundosRepintado))
        return;
    LsRes->addItems(pendientes_);
    pendientes_.clear();
    LsRes->scrollToBottom();
    ultimoRepintado_.restart();
    LsRes->repaint();
    // Lets paint events run during the scan but holds back user input, so clicks and keys do not
    // reach the dialog until the search ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Buscar::BuscarValor()
{
    const QString texto = Cmp0->text().trimmed();
    if (texto.isEmpty()) {
        app_.prompter().info(QStringLiteral("Se ha de informar el valor que se desea buscar."), kInformacion);
        Cmp0->setFocus(Qt::OtherFocusReason);
        return;
    }
    buscado_ = texto;
    // A record view from the previous search is closed before the list it covers is cleared.
    OcultarFicha();
    LbTabla->clear();
    LsRes->clear();
    CmOp[1]->setEnabled(false);
    // Held in an optional so that reset() ends the wait cursor before the focus change and any
    // message below, rather than at the end of the function.
    std::optional<CursorEspera> reloj;
    reloj.emplace();
    // Because the timer starts here, the first lines wait up to 100 ms before they appear.
    ultimoRepintado_.start();
    BuscarValor::Sumidero s;
    s.Linea = [this](const QString& l) {
        pendientes_ << l;
        Volcar(false);
    };
    s.Progreso = [this](const QString& t) {
        LbTabla->setText(t);
        LbTabla->repaint();
    };
    BuscarValor::Buscar(app_, texto, s);
    // Forced so that lines arriving in the last 100 ms are not left in pendientes_.
    Volcar(true);
    LbTabla->clear();
    reloj.reset();
    CmOp[1]->setEnabled(true);
    if (LsRes->count() > 0) {
        // Enabled, but "&Ver ..." stays hidden, so VerSiVisible still returns without opening a
        // record.
        CmOp[2]->setEnabled(true);
        LsRes->setCurrentRow(0);
        LsRes->scrollToTop();
        LsRes->setFocus(Qt::OtherFocusReason);
    } else {
        app_.prompter().info(QStringLiteral("El valor a buscar no se ha encontrado."), kInformacion);
        Cmp0->setFocus(Qt::OtherFocusReason);
    }
}

void Buscar::VerSiVisible()
{
    // "&Ver ..." is never shown, so the list does not open the record view.
    if (CmOp[2]->isHidden() || !CmOp[2]->isEnabled())
        return;
    if (const QListWidgetItem* item = LsRes->currentItem())
        MostrarFicha(item->text());
}

void Buscar::MostrarFicha(const QString& linea)
{
    // Starts at -1, so no text is selected unless TextoFicha sets a position.
    int posicion = -1;
    const QString ficha = BuscarValor::TextoFicha(app_, linea, buscado_, &posicion);
    if (ficha.trimmed().isEmpty())
        return;
    CmpVer->setPlainText(ficha);
    if (posicion >= 0) {
        QTextCursor c = CmpVer->textCursor();
        c.setPosition(posicion);
        // Selects buscado_.size() characters from posicion. For example, "ABC" found at offset 40
        // selects offsets 40 to 43.
        c.setPosition(posicion + static_cast<int>(buscado_.size()), QTextCursor::KeepAnchor);
        CmpVer->setTextCursor(c);
    }
    CmpVer->show();
    CmpVer->raise();
    CmpVer->setFocus(Qt::OtherFocusReason);
    LbTabla->setText(QStringLiteral("Pulse la tecla Esc para volver a la lista de valores encontrados."));
    // Disabled while the record is shown, so VerSiVisible ignores further requests until
    // OcultarFicha enables it again.
    CmOp[2]->setEnabled(false);
}

void Buscar::OcultarFicha()
{
    // Returning early makes repeated calls harmless, for instance when both the Esc branch and the
    // focus-out branch reach it.
    if (CmpVer->isHidden())
        return;
    CmpVer->hide();
    CmOp[2]->setEnabled(true);
    LbTabla->clear();
}

bool Buscar::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(evento);
        const bool intro = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        // Returning true consumes Enter, so it does not also reach the dialog's default-button
        // handling.
        if (objeto == Cmp0 && intro) {
            BuscarValor();
            return true;
        }
        if (objeto == LsRes && intro) {
            VerSiVisible();
            return true;
        }
        if (objeto == CmpVer && ke->key() == Qt::Key_Escape) {
            // Focus goes to the list before the view is hidden. OcultarFicha skips the work if the
            // focus change has already closed the view.
            LsRes->setFocus(Qt::OtherFocusReason);
            OcultarFicha();
            return true;
        }
    } else if (objeto == Cmp0 && evento->type() == QEvent::FocusIn) {
        // Selecting all text on entry means typing replaces the previous value. "&Ver ..." is
        // disabled while the list may no longer match the field.
        CmOp[2]->setEnabled(false);
        Cmp0->selectAll();
    } else if (objeto == CmpVer && evento->type() == QEvent::FocusOut && !CmpVer->isHidden()) {
        OcultarFicha();
    }
    // Focus events and unhandled keys go on to the base filter, so the widgets still receive them.
    return QDialog::eventFilter(objeto, evento);
}

void Buscar::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_F1) {
        Selectores::PedirAyuda(app_);
        return;
    }
    QDialog::keyPressEvent(evento);
}
