/*
 * Runs the catalogue dialog: a grid whose data comes from ModeloConceptosGen and whose cell
 * editors come from DelegadoConceptosGen, with a help line under it and four buttons. The model is
 * loaded from a sort clause built from the chosen column and direction. That happens first when
 * the dialog is shown, and again through Recargar after a sort, a deletion, a duplication or a fee
 * update. Most actions first call GrabarFila to store the row with pending changes, and stop when
 * that fails; moving off that row stores it too. The delegate's signals mark editing, pass keys to
 * Dg_KeyDown and report refused entries.
 */
#include "clients/ui/conceptos_gen.h"
#include "foundation/rutinas_imp_informes.h"
#include "foundation/ui/selectores.h"

#include "clients/ui/conceptos_gen_hon.h"
#include "clients/ui/descripciones.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/lista_si_no.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/descriptor_campo.h"
#include "foundation/ui/rutinas_mnt.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"
#include "platform/ui/cell_grid_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace {

// The core's table name and description field, used in error reports and to find the description
// column.
const QString& kTabla = DatosConceptosGen::Tabla;
const QString& kDescripcion = DatosConceptosGen::CampoDescripcion;

}  // namespace

// ---- Window ------------------------------------------------------------------------------------

ConceptosGen::ConceptosGen(AppState& app, QWidget* parent) : ConceptosGen(app, parent, false) {}

ConceptosGen::ConceptosGen(AppState& app, QWidget* parent, bool cantidad)
    : QDialog(parent), app_(app), cantidad_(cantidad)
{
    // The name tells the two variants apart, and the model and the error reports receive it
    // through objectName(), so it must be set before the model is built.
    setObjectName(cantidad ? QStringLiteral("ConceptosGenCan") : QStringLiteral("ConceptosGen"));
    setWindowTitle(QStringLiteral("Conceptos Generales"));

    LbTitulo = new QLabel(QStringLiteral("Conceptos Generales"), this);
    LbTitulo->setObjectName(QStringLiteral("LbTitulo"));
    LbTitulo->setFont(FuenteWindows(QStringLiteral("Arial"), 12, true));
    LbTitulo->adjustSize();
    LbTitulo->move(Pixeles(240), Pixeles(120));
    LbVRO = new QLabel(this);
    LbVRO->setObjectName(QStringLiteral("LbVRO"));

    // The model takes the cantidad flag to choose its column map; every column index used later in
    // this file comes from its Columnas().
    modelo_ = new ModeloConceptosGen(app_, app_.BDFacturas.get(), cantidad, objectName(), this);
    delegado_ = new DelegadoConceptosGen(this);
    Dg = new CellGridView(this);
    Dg->setObjectName(QStringLiteral("Dg"));
    Dg->setModel(modelo_);
    Dg->setItemDelegate(delegado_);
    // Cells rather than rows are selected, and selectedRows() lists only rows with every cell
    // selected, so the Delete key and Eliminar select whole rows before deleting.
    Dg->setSelectionBehavior(QAbstractItemView::SelectItems);
    Dg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Dg->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::SelectedClicked);
    Dg->setWordWrap(false);
    Dg->horizontalHeader()->setSectionsClickable(true);
    Dg->horizontalHeader()->setHighlightSections(false);
    Dg->verticalHeader()->setDefaultSectionSize(Pixeles(285));
    Dg->verticalHeader()->setMinimumWidth(Pixeles(300));
    const QList<ColumnaConcepto>& columnas = modelo_->Columnas();
    // Each column at least as wide as its heading, so that no heading is cut.
    for (int i = 0; i < columnas.size(); ++i)
        Dg->setColumnWidth(i, std::max(Pixeles(columnas[i].ancho), Dg->horizontalHeader()->sectionSizeHint(i)));
    // The dialog filters the grid's key presses so that Dg_KeyDown sees them before the view does.
    Dg->installEventFilter(this);

    LbValor = new QLabel(this);
    LbValor->setObjectName(QStringLiteral("LbValor"));
    LbValor->setWordWrap(true);
    LbValor->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const char* textos[4] = {"&Salir", "&Eliminar", "&Imprimir", "&Actualizar ..."};
    for (int i = 0; i < 4; ++i) {
        CmOp[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // No button becomes the default, so Enter in the grid is never taken as a button press.
        CmOp[i]->setAutoDefault(false);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[3]->setToolTip(QStringLiteral(" Actualizar los honorarios ... "));

    // A larger plain-text editor kept hidden. On Enter, eventFilter writes its text into the
    // current cell, and any vertical scroll hides it, since its place no longer matches the cell.
    DgText = new QPlainTextEdit(this);
    DgText->setObjectName(QStringLiteral("DgText"));
    DgText->resize(Pixeles(4000), Pixeles(720));
    DgText->hide();
    DgText->installEventFilter(this);

    connect(Dg->horizontalHeader(), &QHeaderView::sectionClicked, this, &ConceptosGen::Dg_HeadClick);
    connect(Dg->selectionModel(), &QItemSelectionModel::currentChanged, this, &ConceptosGen::FilaCambiada);
    connect(Dg, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double click on the description opens the full description editor; any other cell
        // opens its inline editor.
        if (i.column() == modelo_->ColumnaDe(kDescripcion))
            EditarDescripcion();
        else
            Dg->edit(i);
    });
    connect(Dg->verticalScrollBar(), &QScrollBar::valueChanged, DgText, &QWidget::hide);
    // While an inline editor is open, Eliminar and Imprimir are disabled and the Delete key does
    // nothing.
    connect(delegado_, &DelegadoConceptosGen::edicionIniciada, this, [this] {
        editando_ = true;
        HabilitarBotones(false);
    });
    connect(delegado_, &DelegadoConceptosGen::edicionTerminada, this, [this] {
        editando_ = false;
        HabilitarBotones(true);
    });
    // The editor that sent these keys is being closed: act once it is gone.
    connect(delegado_, &DelegadoConceptosGen::teclaGrid, this, [this](int tecla, Qt::KeyboardModifiers estado) {
        QTimer::singleShot(0, this, [this, tecla, estado] { Dg_KeyDown(tecla, estado); });
    });
    connect(delegado_, &DelegadoConceptosGen::botonColumna, this,
            [this] { QTimer::singleShot(0, this, &ConceptosGen::EditarDescripcion); });
    // The refused cell stays in edit while the message is shown, and has the focus after it.
    connect(delegado_, &DelegadoConceptosGen::entryRefused, this,
            [this](const QString& mensaje) { app_.prompter().info(mensaje); });

    LsCmp = (new ListaSiNo(app_, Dg, delegado_))->Lista();

    // The quantity variant is wider, as it has one more column.
    resize(Pixeles(cantidad ? 13400 : 12100), Pixeles(7400));
    RutinasMnt::AspectoForm(app_, this);
    // The title's pixel position is turned back with TwipsPorPixel into the units
    // PresentarEjercicio takes, and moved down by 90 of them.
    RutinasMnt::PresentarEjercicio(app_, LbVRO, cantidad ? 11000 : 10000, LbTitulo->y() * TwipsPorPixel + 90);
    PonerColorTexto(LbTitulo, app_.ColorTitulo);
    PonerColorFondo(Dg, app_.ColorFondo);
    PonerColorTexto(Dg, app_.ColorTextoCampo);
    PonerColorTexto(LbValor, app_.ColorTextoCampo);
    Colocar();
}

ConceptosGen::~ConceptosGen() = default;

// Lays out from the dialog's size. The grid fills the width between the margins and the height
// above the help label and the button row, and is never less than Pixeles(1500) high; the help
// label sits just under the grid.
void ConceptosGen::Colocar()
{
    const int margen = Pixeles(240);
    const int arriba = Pixeles(600);
    const int altoBoton = Pixeles(375);
    const int altoAyuda = Pixeles(500);
    const int abajo = height() - margen - altoBoton;
    Dg->setGeometry(margen, arriba, width() - 2 * margen, qMax(Pixeles(1500), abajo - arriba - altoAyuda - Pixeles(120)));
    LbValor->setGeometry(margen, Dg->geometry().bottom() + Pixeles(60), width() - 2 * margen, altoAyuda);
    int x = width() - margen;
    // Buttons are placed from the right edge leftwards in the order 0, 2, 1, 3, so on screen they
    // read Actualizar, Eliminar, Imprimir, Salir. Each is at least Pixeles(1300) wide, with
    // Pixeles(120) between them.
    for (int i : {0, 2, 1, 3}) {
        const int ancho = qMax(CmOp[i]->sizeHint().width(), Pixeles(1300));
        x -= ancho;
        CmOp[i]->setGeometry(x, abajo, ancho, altoBoton);
        x -= Pixeles(120);
    }
}

void ConceptosGen::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Colocar();
}

// Does its work only once: later calls return the first outcome. The result of ConReintento
// decides abierta_; on success the grid starts at the first cell and takes the focus.
bool ConceptosGen::Form_Activate()
{
    if (!activacionPendiente_)
        return abierta_;
    activacionPendiente_ = false;
    abierta_ = RutinasGen::ConReintento(app_, objectName(), QStringLiteral("Form_Activate()"), kTabla, [&] {
        modelo_->Cargar(ReglasConceptosGen::SqlOrden(modelo_->Columnas()[columnaOrden_], direccion_));
    });
    if (abierta_) {
        Situar(0, 0);
        Dg->setFocus();
    }
    return abierta_;
}

void ConceptosGen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A failed first load closes the dialog. The queued call lets the show finish before reject
    // runs, and reject stores nothing because abierta_ is false.
    if (!Form_Activate())
        QMetaObject::invokeMethod(this, &ConceptosGen::reject, Qt::QueuedConnection);
}

int ConceptosGen::FilaActual() const
{
    const QModelIndex i = Dg->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Both indices are clamped. The upper bound for the row is Filas(), not Filas() - 1, so the row
// past the records (the one FilasSeleccionadas leaves out) can be reached: with 5 records,
// Situar(9, 0) lands on row 5.
void ConceptosGen::Situar(int fila, int columna)
{
    fila = qBound(0, fila, modelo_->Filas());
    const QModelIndex i = modelo_->index(fila, qBound(0, columna, modelo_->columnCount() - 1));
    Dg->setCurrentIndex(i);
    Dg->scrollTo(i);
}

// The record's NUMREG is taken before the reload, because row numbers can change under the new
// load; afterwards the grid goes to the row that now holds it. When FilaDeNumReg finds no row, the
// previous row position is kept, or row 0 when there was none.
bool ConceptosGen::Recargar(qint64 numreg, int columna)
{
    const int filaAnterior = FilaActual();
    if (numreg == 0)
        numreg = modelo_->NumReg(filaAnterior);
    const bool ok = RutinasGen::ConReintento(app_, objectName(), QStringLiteral("Ordenar()"), kTabla, [&] {
        modelo_->Cargar(ReglasConceptosGen::SqlOrden(modelo_->Columnas()[columnaOrden_], direccion_));
    });
    // The text editor is hidden whether or not the load succeeded, since its cell may have moved.
    DgText->hide();
    if (!ok)
        return false;
    const int fila = modelo_->FilaDeNumReg(numreg);
    Situar(fila >= 0 ? fila : qMax(filaAnterior, 0), columna);
    return true;
}

bool ConceptosGen::Ordenar()
{
    if (!modelo_->GrabarFila())
        return false;
    return Recargar(0, qMax(Dg->currentIndex().column(), 0));
}

// Clicking the sort column again flips ASC; and DESC;, while clicking another column sorts it
// ascending: column 2 clicked twice gives ASC; then DESC;. The pending row is stored first, and
// the order stays as it was when that fails.
void ConceptosGen::Dg_HeadClick(int columna)
{
    if (columna < 0 || columna >= modelo_->columnCount())
        return;
    if (!modelo_->GrabarFila())
        return;
    if (columna == columnaOrden_)
        direccion_ = direccion_ == QLatin1String("ASC;") ? QStringLiteral("DESC;") : QStringLiteral("ASC;");
    else
        direccion_ = QStringLiteral("ASC;");
    columnaOrden_ = columna;
    Ordenar();
}

// The help line follows every move, including moves within a row.
void ConceptosGen::FilaCambiada(const QModelIndex& actual, const QModelIndex& anterior)
{
    PresentarAyuda();
    if (!anterior.isValid() || actual.row() == anterior.row())
        return;
    // Only a move off the row whose edits are pending matters; moves from other rows, or within a
    // row, store nothing.
    const int pendiente = modelo_->FilaPendiente();
    if (pendiente < 0 || pendiente != anterior.row())
        return;
    // Leaving a changed row stores it; when that fails the grid goes back to it.
    if (!modelo_->GrabarFila()) {
        const int columna = anterior.column();
        // Deferred, so the current change finishes before the grid is sent back to the unsaved row
        // and column.
        QTimer::singleShot(0, this, [this, pendiente, columna] { Situar(pendiente, columna); });
    }
}

void ConceptosGen::PresentarAyuda()
{
    const int c = Dg->currentIndex().column();
    LbValor->setText(c >= 0 && c < modelo_->Columnas().size() ? modelo_->Columnas()[c].ayuda : QString());
}

void ConceptosGen::HabilitarBotones(bool activar)
{
    CmOp[1]->setEnabled(activar);
    CmOp[2]->setEnabled(activar);
}

// Rows at or past Filas() are not records and are dropped; the rest are sorted ascending.
QList<int> ConceptosGen::FilasSeleccionadas() const
{
    QList<int> filas;
    for (const QModelIndex& i : Dg->selectionModel()->selectedRows())
        if (i.row() < modelo_->Filas())
            filas << i.row();
    std::sort(filas.begin(), filas.end());
    return filas;
}

// Enter walks right along the row. From the last column it does nothing on the new line, stores a
// row being added and stays on it, and otherwise goes to the first column of the next row.
void ConceptosGen::TeclaEnter()
{
    const int fila = FilaActual();
    if (fila < 0)
        return;
    const int columna = Dg->currentIndex().column();
    if (columna < modelo_->columnCount() - 1) {
        Situar(fila, columna + 1);
        return;
    }
    if (modelo_->EsLineaNueva(fila))
        return;
    if (modelo_->Anadiendo() && fila == modelo_->FilaPendiente()) {
        modelo_->GrabarFila();
        return;
    }
    Situar(fila + 1, 0);
}

// Returns true when the key is consumed, so that eventFilter stops the view from also handling it;
// false lets the view's own handling go on.
bool ConceptosGen::Dg_KeyDown(int tecla, Qt::KeyboardModifiers estado)
{
    const bool ctrl = estado & Qt::ControlModifier;
    const int fila = FilaActual();
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: TeclaEnter(); return true;
    case Qt::Key_End:
    case Qt::Key_Home:
        if (!ctrl)
            return false;
        if (modelo_->Filas() > 0)
            Situar(tecla == Qt::Key_Home ? 0 : modelo_->Filas() - 1, 0);
        return true;
    case Qt::Key_Down:
        // With no stored records, Down first stores the pending row, then returns false so that
        // the grid still moves.
        if (modelo_->Almacenadas() == 0 && modelo_->FilaPendiente() >= 0)
            modelo_->GrabarFila();
        return false;
    case Qt::Key_Insert:
        if (!ctrl)
            return false;
        // Duplication is not offered on the new line, or on a row still being added.
        if (fila >= 0 && !modelo_->EsLineaNueva(fila) && !(modelo_->Anadiendo() && fila == modelo_->FilaPendiente()))
            DuplicarReg();
        return true;
    case Qt::Key_F2:
        if (!ctrl)
            return false;
        EditarDescripcion();
        return true;
    case Qt::Key_Delete: {
        if (estado != Qt::NoModifier)
            return false;
        // Delete is consumed but does nothing while an editor is open or when there are no stored
        // records.
        if (editando_ || modelo_->Almacenadas() == 0)
            return true;
        if (!modelo_->GrabarFila())
            return true;
        const QList<int> seleccion = FilasSeleccionadas();
        // With no whole row selected, the current row is selected, so the user sees which one will
        // go. One row gets the line question, several the concept question.
        if (seleccion.isEmpty()) {
            if (fila < 0 || modelo_->EsLineaNueva(fila))
                return true;
            Dg->selectionModel()->select(modelo_->index(fila, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            EliminarLinea(fila);
        } else if (seleccion.size() == 1) {
            EliminarLinea(seleccion.first());
        } else {
            EliminarReg();
        }
        return true;
    }
    default: return false;
    }
}

void ConceptosGen::EliminarLinea(int fila) { Eliminar({fila}, QStringLiteral("¿Eliminar linea?")); }

void ConceptosGen::EliminarReg()
{
    const QList<int> filas = FilasSeleccionadas();
    if (filas.isEmpty())
        return;
    Eliminar(filas, QStringLiteral("¿Eliminar concepto(s)?"));
}

// A concept that clients use is billed to each of them: the question says how many lose it, and
// then Enter keeps it.
void ConceptosGen::Eliminar(const QList<int>& filas, const QString& pregunta)
{
    // PreguntaEliminar fills clientes; an empty text means no question is asked and nothing is
    // deleted. A refusal also clears the selection, so that the rows do not stay marked.
    int clientes = 0;
    const QString texto = modelo_->PreguntaEliminar(filas, pregunta, clientes);
    if (texto.isEmpty()
        || !app_.prompter().yesNo(texto, MsgIcon::Question, QStringLiteral("Eliminar"), clientes > 0 ? 1 : 0)) {
        Dg->clearSelection();
        return;
    }
    // After a deletion the reload keeps the old row position, since the deleted records' numbers
    // no longer exist.
    if (modelo_->EliminarFilas(filas))
        Recargar(-1, 0);
}

void ConceptosGen::DuplicarReg()
{
    // The pending row is stored before anything else; when that fails, nothing is duplicated.
    if (modelo_->Almacenadas() == 0 || !modelo_->GrabarFila())
        return;
    const int fila = FilaActual();
    if (fila < 0 || modelo_->EsLineaNueva(fila))
        return;
    if (!app_.prompter().yesNo(QStringLiteral("¿Duplicar linea en curso?"), MsgIcon::Question,
                               QStringLiteral("Duplicar")))
        return;
    // DuplicarFila gives the new record's NUMREG, or 0 when no copy was made; the reload then
    // moves to the copy.
    if (const qint64 nuevo = modelo_->DuplicarFila(fila))
        Recargar(nuevo, 0);
}

void ConceptosGen::EditarDescripcion()
{
    const int fila = FilaActual();
    const int columna = modelo_->ColumnaDe(kDescripcion);
    if (fila < 0)
        return;
    // A cell being edited keeps what was typed in it.
    if (QWidget* editor = Dg->indexWidget(Dg->currentIndex())) {
        emit delegado_->commitData(editor);
        emit delegado_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Tag carries the text both ways. When Descripciones::Editar returns no value, Tag keeps the
    // cell's text and that text is written back; an empty Tag leaves the cell unchanged.
    Tag = modelo_->TextoEdicion(fila, columna);
    if (const std::optional<QString> texto = Descripciones::Editar(app_, Tag, 1, this))
        Tag = *texto;
    if (!Tag.isEmpty()) {
        modelo_->setData(modelo_->index(fila, columna), Tag);
        Situar(fila, columna);
    }
    Dg->setFocus();
}

// The fee dialog hands its choice back through app_.ValorRetorno, which is cleared before and
// after so that an old value is never read; an empty value means the dialog was left without
// accepting.
bool ConceptosGen::ActualizarHonorarios()
{
    app_.ValorRetorno = QString();
    ConceptosGenHon dialogo(app_, this);
    dialogo.Form_Activate();
    app_.prompter().exec(dialogo);
    const QString ajuste = app_.ValorRetorno.toString();
    if (ajuste.isEmpty())
        return false;
    app_.ValorRetorno = QString();
    // The pending row is stored before the bulk update, so that its edits are in the table the
    // update reads.
    if (!modelo_->GrabarFila())
        return false;
    if (!app_.BDFacturas || !app_.BDFacturas->isOpen())
        return false;
    return HonorariosGen::AplicarAjusteHonorarios(app_, *app_.BDFacturas, ajuste, objectName());
}

void ConceptosGen::SeleccionarTodo() { Dg->selectAll(); }

// After a confirmation, shows the values of each selected row, one line per row.
void ConceptosGen::TraspasarLineas()
{
    if (!modelo_->GrabarFila())
        return;
    const QList<int> filas = FilasSeleccionadas();
    if (filas.isEmpty())
        return;
    if (!app_.prompter().yesNo(QStringLiteral("¿Traspasar linea(s)?"), MsgIcon::Question, QStringLiteral("Traspasar")))
        return;
    QString texto;
    for (int f : filas)
        texto += modelo_->ValoresFila(f) + QLatin1Char('\n');
    app_.prompter().info(texto);
    app_.prompter().info(QStringLiteral("FALTARIA ELIMINARLOS ¿?"));
}

void ConceptosGen::CmOp_Click(int indice)
{
    switch (indice) {
    case 0: reject(); return;
    case 1:
        // The enabled state is checked here as well, because CmOp_Click can be called directly and
        // not only by a click.
        if (!CmOp[1]->isEnabled())
            return;
        // Only with stored records and no row being added. The current row is added to the
        // selection (Select, not ClearAndSelect), so it is deleted along with any rows already
        // selected.
        if (modelo_->Almacenadas() > 0 && !modelo_->Anadiendo()) {
            const int fila = FilaActual();
            if (fila >= 0 && !modelo_->EsLineaNueva(fila))
                Dg->selectionModel()->select(modelo_->index(fila, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
            EliminarReg();
        }
        break;
    case 2:
        if (!CmOp[2]->isEnabled())
            return;
        Selectores::PedirListarSubFicha(app_, RutinasImp::kListaConceptosGen, QString(), QString(), false, true);
        Dg->setFocus(Qt::OtherFocusReason);
        break;
    case 3:
        // The grid is reloaded only when the fees changed, keeping the current record and column.
        if (ActualizarHonorarios())
            Recargar(0, qMax(Dg->currentIndex().column(), 0));
        break;
    default: return;
    }
    // Salir returned earlier, so the focus goes back to the grid only for the other buttons.
    Dg->setFocus();
}

void ConceptosGen::reject()
{
    // When GrabarFila fails, the dialog stays open with the row still pending. Once cerrando_ is
    // set, later reject calls close without storing again.
    if (!cerrando_) {
        // The grid's pending row is stored on leaving, as on any move.
        if (abierta_ && !modelo_->GrabarFila())
            return;
        cerrando_ = true;
    }
    QDialog::reject();
}

bool ConceptosGen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Dg && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (Dg_KeyDown(ke->key(), ke->modifiers()))
            return true;
    } else if (watched == DgText) {
        // The buttons are disabled while the text editor has the focus, just as with an inline
        // editor.
        if (event->type() == QEvent::FocusIn) {
            HabilitarBotones(false);
        } else if (event->type() == QEvent::FocusOut) {
            HabilitarBotones(true);
        } else if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            // Enter writes the whole text into the current cell through the model and returns to
            // the grid; Escape returns to the grid without writing.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                const QModelIndex i = Dg->currentIndex();
                if (i.isValid())
                    modelo_->setData(i, DgText->toPlainText());
                DgText->hide();
                Dg->setFocus();
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                Dg->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
