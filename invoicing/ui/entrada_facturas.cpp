/*
 * A dialog for finding one invoice by channel and number, or from lists searched by number, code
 * or first surname, and for editing its lines in a grid whose model checks values and keeps the
 * totals current. cargada_ holds the key of the invoice shown and is empty when none is; cadena_
 * holds its header strings, from which the IVA, retention and discount rates and the new-line date
 * are read. app_.CadenaFactura is shared with the rest of the program: it is read once on the
 * first activation, set when an invoice is shown, and cleared when the window is emptied or
 * destroyed. Each line is saved as the cursor leaves its row, and the whole invoice is saved
 * before another one is shown, a header box is entered, or the window closes. filaRechazada_ marks
 * the line the check last refused, so that Esc can drop it and closing can be held back.
 */
#include "invoicing/ui/entrada_facturas.h"

#include "foundation/ui/rutinas_mnt.h"
#include "invoicing/imprimir_factura.h"
#include "invoicing/ui/cabecera.h"
#include "invoicing/ui/correo_factura.h"
#include "invoicing/ui/entrada_facturas_lineas.h"

#include "clients/ui/descripciones.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/lista_si_no.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/rutinas_gen_general.h"
#include "foundation/ui/teclado.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/ui/cell_grid_view.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <set>
#include <stdexcept>

using namespace EntradaFac;

namespace {

// Pattern handed to SpanishFormat::formatNumber for every total label, with three sections
// separated by semicolons.
const QString kFormatoImporte = QStringLiteral("#,##0.00;-###0.00;#");

// Creates a label owned by padre at a fixed rectangle and returns it, so a caller can also set a
// buddy on it, as the notes label does.
QLabel* Etiqueta(QWidget* padre, const QString& texto, const QRect& r, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(texto, padre);
    l->setGeometry(r);
    l->setAlignment(a);
    return l;
}

}  // namespace

// The plain window is the variant built with cantidad false.
EntradaFacturas::EntradaFacturas(AppState& app, QWidget* parent) : EntradaFacturas(app, parent, false) {}

EntradaFacturas::EntradaFacturas(AppState& app, QWidget* parent, bool cantidad)
    : QDialog(parent), app_(app), cantidad_(cantidad)
{
    // objectName() is passed to PonerAyudaCampo below, so each variant has its own field help.
    setObjectName(cantidad ? QStringLiteral("EntradaFacturasCan") : QStringLiteral("EntradaFacturas"));
    setWindowTitle(QStringLiteral("Entrada de Facturas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Construir();
    // The header boxes: their descriptors, field help, and the keyboard routines every window's
    // boxes share (typing and pasting filtered by the type letter, Enter/Down/Up, F1 the help page).
    const char* campos[4] = {"CanalFactura", "NumeroFactura", "Codigo", "Apellido1"};
    // Runs parallel to campos and Cmp: index i pairs box i's descriptor name with its type code.
    const char* tipos[4] = {"A02", "N09", "A09", "A30"};
    teclado_ = new TecladoCampos(app_, this);
    teclado_->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    // Lets this window take Ctrl+L, Enter on the number and Esc before the shared keyboard
    // routines see them.
    teclado_->TeclaPropia = [this](int i, QKeyEvent* tecla) { return TeclaPropia(i, tecla); };
    OpcionesCampo opciones;
    opciones.seleccionar = false;  // selected by the window's own entry step
    for (int i = 0; i < 4; ++i) {
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(campos[i]), QString::fromLatin1(tipos[i]),
                                QStringLiteral("@"));
        RutinasMnt::PonerAyudaCampo(app_, objectName(), i, Cmp[i]);
        teclado_->Instalar(Cmp[i], i, opciones);
    }
    RutinasMnt::AspectoForm(app_, this, 0, 0, false, true);
    // Only the plain window recolours the grid and the totals. LbTotal[12], the T O T A L box,
    // takes the button colour so that it stands apart from the other totals.
    if (!cantidad_) {
        PonerColorFondo(Dg, app_.ColorFondo);
        PonerColorTexto(Dg, app_.ColorTextoCampo);
        for (QLabel* l : LbTotal) {
            PonerColorFondo(l, app_.ColorFondo);
            PonerColorTexto(l, app_.ColorTextoCampo);
        }
        PonerColorFondo(LbTotal[12], app_.ColorBoton);
    }
    // Starts empty, with the grid and buttons disabled. Because cargada_ is still empty, IniBrw
    // leaves CadenaFactura alone for Form_Activate to read.
    IniBrw();
}

// A key left in CadenaFactura would otherwise be opened by the next entry window.
EntradaFacturas::~EntradaFacturas() { app_.CadenaFactura.clear(); }

void EntradaFacturas::Construir()
{
    // Sizes are in twips, converted by Pixeles and RectTwips; kAncho is the shared width of the
    // frame, the grid and the button row.
    constexpr int kAncho = 11400;
    setFixedSize(Pixeles(kAncho + 240), Pixeles(7900));

    auto* marco = new QGroupBox(QStringLiteral("&Datos identificativos"), this);
    marco->setGeometry(RectTwips(120, 60, kAncho, 800));
    Etiqueta(marco, QStringLiteral("Canal / Nº Fra."), RectTwips(120, 330, 1300, 330));
    Etiqueta(marco, QStringLiteral("-"), RectTwips(1990, 330, 150, 330), Qt::AlignCenter);
    Etiqueta(marco, QStringLiteral("Código"), RectTwips(3700, 330, 700, 330));
    Etiqueta(marco, QStringLiteral("Nombre"), RectTwips(6250, 330, 800, 330));
    const QRect cajas[4] = {RectTwips(1450, 300, 520, 360), RectTwips(2150, 300, 1100, 360),
                            RectTwips(4400, 300, 1350, 360), RectTwips(7050, 300, 3900, 360)};
    // Typing limits for channel, number and code; they match the A02, N09 and A09 descriptor types
    // set in the constructor.
    const int longitudes[3] = {2, 9, 9};
    for (int i = 0; i < 4; ++i) {
        Cmp[i] = new QLineEdit(marco);
        Cmp[i]->setObjectName(QStringLiteral("Cmp%1").arg(i));
        Cmp[i]->setGeometry(cajas[i]);
        // A name shown is longer than a surname typed to search by: the name box takes its typing
        // limit from its descriptor only.
        if (i < 3)
            Cmp[i]->setMaxLength(longitudes[i]);
        // Focus on a box goes through eventFilter, which calls EntrarEnCampo and hides the ShCmp
        // frame.
        Cmp[i]->installEventFilter(this);
    }
    if (!cantidad_) {
        // The focus frame drawn around the active header box exists only in the plain window;
        // EntrarEnCampo and eventFilter test it for null.
        ShCmp = new QFrame(marco);
        ShCmp->setObjectName(QStringLiteral("ShCmp"));
        ShCmp->setFrameShape(QFrame::Box);
        ShCmp->hide();
    }
    // At most nine digits, so toLongLong reads the box cleanly; an empty box reads as 0.
    Cmp[1]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), Cmp[1]));
    Cmp[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i) {
        ImBrw[i] = new QToolButton(marco);
        ImBrw[i]->setObjectName(QStringLiteral("ImBrw%1").arg(i));
        // The plain window takes the theme's search picture; the quantity window keeps its own.
        ImBrw[i]->setIcon(cantidad_ ? QIcon(MenuConIconos::ImBuscar(0)) : QIcon(MenuConIconos::ImBuscar2(app_.ColorAPL)));
        ImBrw[i]->setAutoRaise(true);
        ImBrw[i]->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
        ImBrw[i]->setFocusPolicy(Qt::NoFocus);
        const QRect& c = cajas[i + 1];
        // ImBrw[i] sits just right of box i+1 (number, code or name) as a square the height of
        // that box; the channel box has no list button.
        ImBrw[i]->setGeometry(c.right() + 3, c.top(), c.height(), c.height());
        ImBrw[i]->hide();
        // The index chooses the list in ImBrw_Click: 0 by number, 1 by code, 2 by surname.
        connect(ImBrw[i], &QToolButton::clicked, this, [this, i] { ImBrw_Click(i); });
    }

    // The model receives the variant flag, and with it the quantity window's column set.
    modelo_ = new ModeloLineas(cantidad_, this);
    delegado_ = new DelegadoLineas(this);
    Dg = new CellGridView(this);
    Dg->setObjectName(QStringLiteral("Dg"));
    Dg->setModel(modelo_);
    Dg->setItemDelegate(delegado_);
    Dg->setGeometry(RectTwips(120, 960, kAncho, 3900));
    Dg->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                        | QAbstractItemView::EditKeyPressed);
    Dg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Dg->verticalHeader()->setDefaultSectionSize(Pixeles(270));
    Dg->verticalHeader()->setFixedWidth(Pixeles(250));
    Dg->horizontalHeader()->setSectionsClickable(false);
    for (int i = 0; i < modelo_->columnCount(); ++i)
        Dg->setColumnWidth(i, Pixeles(modelo_->Columnas()[i].ancho));
    Dg->horizontalHeader()->setStretchLastSection(true);
    Dg->installEventFilter(this);
    connect(Dg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) { FilaCambiada(actual.row(), anterior.row()); });
    connect(Dg, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() == modelo_->ColumnaDe(QStringLiteral("DescripcionConcepto")))
            EditarDescripcion();
    });
    // Each change to the lines recomputes the totals on screen without saving them.
    connect(modelo_, &ModeloLineas::lineasCambiadas, this, [this] { TotalesEnVivo(); });
    // A value that would not fit is refused by the model, and told at once: a cell being typed
    // stays in edit meanwhile, and has the focus after it (CellLineDelegate::storeText).
    connect(modelo_, &ModeloLineas::valorRechazado, this,
            [this](const QString& mensaje) { app_.prompter().info(mensaje); });
    // The model asks this before it accepts a value, so that the totals still fit with the
    // header's IVA, retention and discount rates read from cadena_.
    modelo_->FijarComprobarTotales([this](const std::vector<LineaFactura>& lineas) {
        try {
            return TotalesCaben(lineas, ImporteSlot(cadena_, kSlotPorIva), ImporteSlot(cadena_, kSlotPorRetencion),
                                ImporteSlot(cadena_, kSlotPorDescuento));
        } catch (const LegacyError&) {
            return true;  // rates that do not read as numbers: the save reports them
        }
    });
    // While a cell editor is open, eventFilter leaves grid keys to the editor, and every button
    // except Salir stays disabled.
    connect(delegado_, &DelegadoLineas::edicionIniciada, this, [this] {
        editando_ = true;
        EstadoBotones(false);
    });
    connect(delegado_, &DelegadoLineas::edicionTerminada, this, [this] {
        editando_ = false;
        // Buttons come back only if an invoice is still loaded.
        EstadoBotones(Cargada());
    });
    // Enter in a cell editor moves on at once: the keys typed right after it belong to the next
    // cell, not to the one just left. Ctrl+L's list waits until the editor's key is done with.
    connect(delegado_, &DelegadoLineas::teclaGrid, this, [this](int tecla, Qt::KeyboardModifiers estado) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
            Dg_KeyDown(tecla, estado);
        else
            QTimer::singleShot(0, this, [this, tecla, estado] { Dg_KeyDown(tecla, estado); });
    });
    // The refused cell stays in edit while the message is shown, and has the focus after it.
    connect(delegado_, &DelegadoLineas::entryRefused, this,
            [this](const QString& mensaje) { app_.prompter().info(mensaje); });
    // The value list of Ret. and IVA, for the mouse.
    new ListaSiNo(app_, Dg, delegado_);
    // The column button opens the concept list in column 0 and the description editor elsewhere.
    // Both are modal, so they are deferred one event-loop turn until the delegate has finished
    // with the click.
    connect(delegado_, &DelegadoLineas::botonColumna, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (ColumnaActual() == 0)
                ElegirConcepto();
            else
                EditarDescripcion();
        });
    });

    QLabel* notas = Etiqueta(this, QStringLiteral("&N o t a s"), RectTwips(120, 4950, 1500, 300));
    CmpT = new QPlainTextEdit(this);
    CmpT->setObjectName(QStringLiteral("CmpT0"));
    CmpT->setGeometry(RectTwips(120, 5250, 4150, 1800));
    CmpT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CmpT->installEventFilter(this);
    // Alt+N moves to the notes through the buddy.
    notas->setBuddy(CmpT);

    const int x0 = 4440, y0 = 4950;
    auto* totales = new QGroupBox(cantidad_ ? QStringLiteral("Detalles de la Factura")
                                            : QStringLiteral("Detalles de la factura"),
                                  this);
    totales->setGeometry(RectTwips(x0, y0, kAncho + 120 - x0, 2100));
    // Makes total label i inside the totals frame. Indexes: 0 to 2 for Honorarios, Provisiones and
    // Suplidos; 3+3f, 4+3f and 5+3f for the base, % and amount of row f (IVA f=0, Retención f=1,
    // Descuento f=2, so retention uses 6, 7 and 8); 12 for the total; 13 for the payment date.
    const auto caja = [&](int i, int x, int y, int ancho) {
        LbTotal[i] = new QLabel(totales);
        LbTotal[i]->setObjectName(QStringLiteral("LbTotal%1").arg(i));
        LbTotal[i]->setGeometry(RectTwips(x, y, ancho, 300));
        LbTotal[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LbTotal[i]->setFrameShape(QFrame::Panel);
        LbTotal[i]->setFrameShadow(QFrame::Sunken);
        LbTotal[i]->setAutoFillBackground(true);
    };
    const char* izquierda[] = {"Honorarios", "Provisiones", "Suplidos"};
    for (int i = 0; i < 3; ++i) {
        Etiqueta(totales, QString::fromUtf8(izquierda[i]), RectTwips(120, 300 + 350 * i, 1125, 300));
        caja(i, 1250, 300 + 350 * i, 1350);
    }
    Etiqueta(totales, QStringLiteral("Fecha Cobro"), RectTwips(120, 1400, 1125, 300));
    caja(13, 1250, 1400, 1350);
    LbTotal[13]->setAlignment(Qt::AlignCenter);
    Etiqueta(totales, QStringLiteral("Base"), RectTwips(3850, 150, 1250, 250), Qt::AlignCenter);
    Etiqueta(totales, QStringLiteral("%"), RectTwips(5150, 150, 650, 250), Qt::AlignCenter);
    Etiqueta(totales, QStringLiteral("Importe"), RectTwips(5850, 150, 1200, 250), Qt::AlignCenter);
    const char* filas[] = {"I.V.A.", "Retención", "Descuento"};
    for (int f = 0; f < 3; ++f) {
        const int y = 400 + 330 * f;
        Etiqueta(totales, QString::fromUtf8(filas[f]), RectTwips(2800, y, 1000, 300));
        caja(3 + 3 * f, 3850, y, 1250);
        caja(4 + 3 * f, 5150, y, 650);
        caja(5 + 3 * f, 5850, y, 1200);
    }
    Etiqueta(totales, QStringLiteral("T O T A L"), RectTwips(2800, 1500, 1400, 300));
    caja(12, 5850, 1500, 1200);

    // Button index i is the case that CmOp_Click(i) handles.
    const char* textos[7] = {"&Salir", "&Imprimir", cantidad_ ? "&Más datos ..." : "&Más datos", "&E-Mail",
                             "&Anterior", "&Siguiente", "E&liminar"};
    // The quantity window has no E&liminar button; EstadoBotones skips null entries.
    const int botones = cantidad_ ? 6 : 7;
    // The gaps are sized for seven buttons in both variants: (11400 − 7·1500)/6 = 150 twips. In
    // the quantity window, buttons 0 to 5 take slots 6, 0, 1, 2, 3 and 4, so slot 5 stays empty.
    const int anchoBoton = 1500, hueco = (kAncho - 7 * anchoBoton) / 6;
    for (int i = 0; i < botones; ++i) {
        CmOp[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        // Salir at the right, the others from the left.
        const int orden = i == 0 ? 6 : i - 1;
        CmOp[i]->setGeometry(RectTwips(120 + orden * (anchoBoton + hueco), 7250, anchoBoton, 450));
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[4]->setToolTip(QStringLiteral(" Factura Anterior "));
    CmOp[5]->setToolTip(QStringLiteral(" Siguiente Factura "));
}

// ---- Activation and the header boxes -----------------------------------------------------------

void EntradaFacturas::showEvent(QShowEvent* evento)
{
    // Activation is deferred until the dialog is on screen, because it can run a lookup and open
    // prompts.
    QDialog::showEvent(evento);
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void EntradaFacturas::Form_Activate()
{
    // A second show before the queued call runs would queue it twice; this guard keeps the
    // activation to one run.
    if (activada_)
        return;
    activada_ = true;
    // Leer gives nothing when CadenaFactura holds no readable key. The value is cleared at once so
    // the same key is not opened again.
    const auto clave = ClaveFactura::Leer(app_.CadenaFactura);
    app_.CadenaFactura.clear();
    if (clave) {
        Cmp[0]->setText(clave->Canal);
        Cmp[1]->setText(QString::number(clave->Numero));
        BuscarPorNumero();
        return;
    }
    // With no key, the window waits on the channel box with the number list button showing.
    EstadoBotones(false);
    CmpT->setEnabled(false);
    Cmp[0]->setFocus(Qt::OtherFocusReason);
    MostrarIcono(1);
}

ClaveFactura EntradaFacturas::ClaveCajas() const
{
    // The channel loses its trailing blanks; the number reads as 0 when empty.
    return {IntercambioFactura::SinBlancosFinales(Cmp[0]->text()), Cmp[1]->text().toLongLong()};
}

// indice is a header box index: 1 shows ImBrw[0] and 3 shows ImBrw[2], while 0 (the channel) and
// -1 hide all three.
void EntradaFacturas::MostrarIcono(int indice)
{
    for (int i = 0; i < 3; ++i)
        ImBrw[i]->setVisible(i + 1 == indice);
}

// Entering a header box leaves the invoice shown. It is saved first, and if that fails, focus goes
// back to the grid with nothing cleared. Otherwise the window is emptied and the box's list button
// shown.
void EntradaFacturas::EntrarEnCampo(int indice)
{
    if (ShCmp) {
        ShCmp->setGeometry(Cmp[indice]->geometry().adjusted(-Pixeles(15), -Pixeles(15), Pixeles(15), Pixeles(15)));
        ShCmp->lower();
        ShCmp->show();
    }
    if (indice == 1 && Cmp[1]->text().isEmpty())
        Cmp[1]->setText(QStringLiteral("0"));
    // Deferred so the selection is made after the focus event has been handled.
    QTimer::singleShot(0, Cmp[indice], [c = Cmp[indice]] { c->selectAll(); });
    if (Cargada() && !GuardarFactura()) {
        Dg->setFocus(Qt::OtherFocusReason);
        return;
    }
    IniBrw();
    MostrarIcono(indice);
}

// Returns true when the key is used up here. Ctrl+L on box i≥1 opens list i-1; on the channel box
// it is swallowed. Keys with other modifiers go to the shared routines. Enter searches only when
// the number is not 0, and otherwise lets the shared routine move on. Esc leaves the window.
bool EntradaFacturas::TeclaPropia(int indice, QKeyEvent* tecla)
{
    const Qt::KeyboardModifiers estado = tecla->modifiers();
    if (tecla->key() == Qt::Key_L && estado == Qt::ControlModifier) {
        if (indice >= 1)
            ImBrw_Click(indice - 1);
        return true;
    }
    if (estado & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (indice == 1 && Cmp[1]->text().toLongLong() != 0) {
            BuscarPorNumero();
            return true;
        }
        return false;
    case Qt::Key_Escape: CmOp_Click(0); return true;
    default: return false;
    }
}

// Looks up the header for the key in the boxes and shows the invoice if it exists. Otherwise it
// asks whether to create one, asks for its header (an empty list means cancelled), creates it with
// a first line dated by FechaNuevaLinea, and shows it. Each refusal or failed step sends focus
// back to the number box.
void EntradaFacturas::BuscarPorNumero()
{
    MostrarIcono(-1);
    // Focus waits on Salir while the lookup and its prompts run.
    CmOp[0]->setFocus(Qt::OtherFocusReason);
    const ClaveFactura clave = ClaveCajas();
    std::optional<CabeceraLeida> leida;
    PreguntaAlta pregunta;
    // The creation question is prepared inside the same retried block, and only when no header was
    // found.
    if (!RutinasGen::ConReintento(app_, NombreVentana(), QStringLiteral("BuscaFactura%()"), QString(), [&] {
            leida = LeerCabecera(*app_.BDFacturas, clave);
            if (!leida)
                pregunta = PreguntaAltaFactura(*app_.BDFacturas, clave);
        }))
        return;
    if (leida) {
        VerLineas(clave);
        return;
    }
    if (!app_.prompter().yesNo(pregunta.Texto, MsgIcon::Question, QStringLiteral("Nuevo"), pregunta.BotonPorDefecto)) {
        Cmp[1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QStringList cadena = CabeceraFactura::PedirCabecera(app_, {}, this);
    if (cadena.isEmpty()) {
        Cmp[1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    LineaFactura primera;
    primera.FechaLinea = FechaNuevaLinea(app_, cadena);
    if (!RutinasGen::ConReintento(app_, NombreVentana(), QStringLiteral("GrabaCabeceras%()"), QString(),
                                  [&] { AltaFactura(*app_.BDFacturas, clave, cadena, primera); })) {
        Cmp[1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    VerLineas(clave);
}

// The list search needs contributors to exist. A result that does not read as a key, such as a
// cancelled list, leaves the window as it was. Otherwise the chosen key fills the boxes and its
// invoice is shown.
void EntradaFacturas::ImBrw_Click(int indice)
{
    if (!RutinasMnt::HayContribuyentes(app_))
        return;
    CmOp[0]->setFocus(Qt::OtherFocusReason);
    QString resultado;
    if (indice == 0) {
        resultado = Selectores::PedirBrw(app_, QStringLiteral("EntradaFacNumero"), Cmp[0]->text());
    } else if (indice == 1) {
        if (Cmp[2]->text().trimmed().isEmpty()) {
            app_.prompter().info(
                QStringLiteral("Se ha de informar el código para realizar la busqueda de la factura."));
            Cmp[2]->setFocus(Qt::OtherFocusReason);
            return;
        }
        resultado = Selectores::PedirBrw(app_, QStringLiteral("EntradaFacCodigo"), Cmp[2]->text());
    } else {
        const QString nombre = Cmp[3]->text();
        if (nombre.trimmed().isEmpty()) {
            app_.prompter().info(
                QString::fromUtf8("Se ha de informar el 1º Apellido para realizar la busqueda de la factura."));
            Cmp[3]->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The surname list is seeded with the name up to its first blank; for example "GARCIA
        // LOPEZ, ANA" searches by "GARCIA".
        const qsizetype blanco = nombre.indexOf(QLatin1Char(' '));
        resultado = Selectores::PedirBrw(app_, QStringLiteral("EntradaFacNombre"),
                                         blanco < 0 ? nombre : nombre.left(blanco));
    }
    const auto clave = ClaveFactura::Leer(resultado);
    if (!clave)
        return;
    MostrarIcono(-1);
    Cmp[0]->setText(clave->Canal);
    Cmp[1]->setText(QString::number(clave->Numero));
    VerLineas(*clave);
}

// ---- Showing, saving and leaving an invoice ----------------------------------------------------

void EntradaFacturas::PonerCabecera(const CabeceraLeida& c)
{
    // cargada_ and the key text published in CadenaFactura mark this invoice as the one loaded;
    // the totals shown are the stored ones until the lines change.
    cargada_ = c.Clave;
    cadena_ = c.Cadena;
    app_.CadenaFactura = c.Clave.Texto();
    Cmp[0]->setText(IntercambioFactura::SinBlancosFinales(c.Clave.Canal));
    Cmp[1]->setText(QString::number(c.Clave.Numero));
    Cmp[2]->setText(c.Codigo);
    RutinasGen::MostrarEntero(*Cmp[3], c.Nombre);
    CmpT->setEnabled(true);
    CmpT->setPlainText(c.Notas);
    totales_ = c.T;
    fechaPago_ = c.FechaPago;
    OmpleLabelTotales();
}

// Header and lines are read in one retried block. The result is false when the block fails or the
// header no longer exists, and then the window is left as it was.
bool EntradaFacturas::VerLineas(const ClaveFactura& clave)
{
    std::optional<CabeceraLeida> leida;
    std::vector<LineaFactura> lineas;
    if (!RutinasGen::ConReintento(app_, NombreVentana(), QStringLiteral("VerLineas%()"), QString(), [&] {
            leida = LeerCabecera(*app_.BDFacturas, clave);
            if (leida)
                lineas = LeerLineas(*app_.BDFacturas, clave);
        })
        || !leida)
        return false;
    PonerCabecera(*leida);
    // FijarHoy gives the date that new rows start with.
    modelo_->FijarHoy(FechaNuevaLinea(app_, cadena_));
    modelo_->Cargar(lineas);
    Dg->setEnabled(true);
    EstadoBotones(true);
    // An invoice with no lines gets a new line at once, built by the line check from its blank
    // cells and saved, so the grid always has a row.
    if (modelo_->Filas() == 0) {
        modelo_->AnadirNueva();
        modelo_->PonerLinea(0, *ComprobarLinea(modelo_->Celdas(0), cantidad_, FechaNuevaLinea(app_, cadena_)));
        GrabarFila(0);
    }
    IrACelda(0, 0);
    Dg->setFocus(Qt::OtherFocusReason);
    return true;
}

// Returns true when nothing is loaded. Every pending line is saved first; a refused line (which
// sets filaRechazada_) or a failed one stops with false. Then the header is rewritten with the
// notes, and its recalculated totals, code, name and payment date are shown.
bool EntradaFacturas::GuardarFactura()
{
    if (!cargada_)
        return true;
    for (int fila = 0; fila < modelo_->Filas(); ++fila)
        if (modelo_->Pendiente(fila) && !GrabarFila(fila))
            return false;
    CalculoFactura calculo;
    const QString notas = CmpT->toPlainText();
    if (!RutinasGen::ConReintento(app_, NombreVentana(), QStringLiteral("GrabaCabeceras%()"), QString(), [&] {
            calculo = ModificaCabecera(*app_.BDFacturas, *cargada_, cadena_, notas);
        }))
        return false;
    fechaPago_ = cadena_.value(kSlotFechaPago);
    Cmp[2]->setText(cadena_.value(kSlotCodigo));
    RutinasGen::MostrarEntero(*Cmp[3], RutinasMnt::NombreApellidos(cadena_.value(kSlotApellido1),
                                                                   cadena_.value(kSlotApellido2),
                                                                   cadena_.value(kSlotNombre)));
    PonerCalculo(calculo);
    return true;
}

void EntradaFacturas::IniBrw()
{
    // Before the first activation CadenaFactura may hold the key to open.
    if (cargada_)
        app_.CadenaFactura.clear();
    // Afterwards Cargada() is false, so OmpleLabelTotales blanks every total.
    cargada_.reset();
    cadena_.clear();
    filaRechazada_ = -1;
    modelo_->Vaciar();
    Dg->setEnabled(false);
    EstadoBotones(false);
    CmpT->clear();
    CmpT->setEnabled(false);
    totales_ = {};
    fechaPago_.clear();
    OmpleLabelTotales();
}

void EntradaFacturas::EstadoBotones(bool activos)
{
    // Index 0, Salir, always stays enabled.
    for (int i = 1; i < 7; ++i)
        if (CmOp[i])
            CmOp[i]->setEnabled(activos);
}

void EntradaFacturas::OmpleLabelTotales()
{
    // Totals are blank when no invoice is loaded; label 13 shows the payment date as text.
    for (int i = 0; i < kNumTotales; ++i)
        RutinasGen::MostrarEntero(*LbTotal[i],
                                  Cargada() ? SpanishFormat::formatNumber(totales_[i], kFormatoImporte) : QString());
    LbTotal[13]->setText(Cargada() ? fechaPago_ : QString());
}

void EntradaFacturas::PonerCalculo(const CalculoFactura& calculo)
{
    totales_ = calculo.T;
    OmpleLabelTotales();
}

// Recomputes the totals from the grid's lines and the header rates without saving anything.
void EntradaFacturas::TotalesEnVivo()
{
    if (!cargada_)
        return;
    try {
        PonerCalculo(CalculaFactura(modelo_->LineasParaTotales(), ImporteSlot(cadena_, kSlotPorIva),
                                    ImporteSlot(cadena_, kSlotPorRetencion), ImporteSlot(cadena_, kSlotPorDescuento)));
    } catch (const LegacyError&) {
        // A header whose rates do not read as numbers keeps the totals shown; its save reports it.
    } catch (const std::overflow_error&) {
        // Lines that no longer fit the rates (refused while typed): the totals shown are kept.
    }
}

// Saves the current invoice before moving. Both navigation buttons are re-enabled, and only the
// one facing the end of the invoices is disabled. For example, at the last invoice Siguiente stays
// off until the next navigation.
void EntradaFacturas::NavegaFactura(bool siguiente)
{
    if (!GuardarFactura())
        return;
    std::optional<ClaveFactura> vecina;
    if (!RutinasGen::ConReintento(app_, NombreVentana(), QStringLiteral("NavegaFactura()"), QString(),
                                  [&] { vecina = FacturaVecina(*app_.BDFacturas, *cargada_, siguiente); }))
        return;
    CmOp[4]->setEnabled(true);
    CmOp[5]->setEnabled(true);
    if (!vecina) {
        CmOp[siguiente ? 5 : 4]->setEnabled(false);
        app_.prompter().info(QString::fromUtf8("No existen más facturas a presentar"));
        return;
    }
    VerLineas(*vecina);
}

// After the confirmation, EliminarFactura reports which numbering series were affected. The window
// is emptied and focus goes to the channel box.
void EntradaFacturas::Eliminar()
{
    if (!cargada_ || !app_.prompter().yesNo(QStringLiteral("¿Desea eliminar la factura?."), MsgIcon::Question,
                                            QStringLiteral("Eliminar")))
        return;
    const ClaveFactura clave = *cargada_;
    ContadorFactura::Borrado borrado;
    if (!RutinasGen::ConReintento(app_, NombreVentana(), QStringLiteral("Eliminar()"), QString(),
                                  [&] { borrado = EliminarFactura(*app_.BDFacturas, clave); }))
        return;
    IniBrw();
    // Set after IniBrw, which has already cleared CadenaFactura, so the number box is left at 0.
    Cmp[1]->setText(QStringLiteral("0"));
    Cmp[2]->clear();
    RutinasGen::MostrarEntero(*Cmp[3], QString());
    // A number left unused or a counter brought back is told, as the range deletion tells it.
    if (!borrado.Series.empty())
        app_.prompter().info(ContadorFactura::TextoEliminadas(borrado), QStringLiteral("Eliminar"));
    Cmp[0]->setFocus(Qt::OtherFocusReason);
}

// cerrando_ stops a second run while the window is closing. filaRechazada_ is reset so that only a
// refusal from this save can keep the window open.
void EntradaFacturas::Salir()
{
    if (cerrando_)
        return;
    filaRechazada_ = -1;
    // A line refused by its check keeps the window open to be corrected (or dropped with Esc); a
    // database failure was already reported by the error handler, and the window closes as the user
    // asked.
    if (!GuardarFactura() && filaRechazada_ >= 0)
        return;
    cerrando_ = true;
    IniBrw();
    // accept() runs with cerrando_ already set, so a closeEvent during it passes straight through.
    accept();
}

// Esc and every other reject route through Salir, so the invoice is saved before closing.
void EntradaFacturas::reject() { Salir(); }

void EntradaFacturas::closeEvent(QCloseEvent* evento)
{
    if (cerrando_) {
        evento->accept();
        return;
    }
    // The close is held back until Salir decides; if Salir keeps the window open, it stays open.
    evento->ignore();
    Salir();
}

// Print and E-Mail run only after a successful save, using the channel and number that
// PonerCabecera put in the boxes. Más datos edits the header; an empty result means cancelled.
// Salir and Eliminar return at once, and every other action with an invoice loaded ends with focus
// on the grid.
void EntradaFacturas::CmOp_Click(int indice)
{
    switch (indice) {
    case 0: Salir(); return;
    case 1:
        if (GuardarFactura() && cargada_)
            RutinasImp::ImprimirFactura(app_, Cmp[0]->text(), Cmp[1]->text().toLongLong(), true, false);
        break;
    case 2: {
        if (!cargada_)
            break;
        const QStringList cadena = CabeceraFactura::PedirCabecera(app_, cadena_, this);
        if (!cadena.isEmpty()) {
            cadena_ = cadena;
            modelo_->FijarHoy(FechaNuevaLinea(app_, cadena_));
            GuardarFactura();
        }
        break;
    }
    case 3:
        if (GuardarFactura() && cargada_)
            RutinasImp::EnviarFacturaEMail(app_, Cmp[0]->text(), Cmp[1]->text().toLongLong(), this);
        break;
    case 4: NavegaFactura(false); break;
    case 5: NavegaFactura(true); break;
    case 6: Eliminar(); return;
    default: return;
    }
    if (cargada_)
        Dg->setFocus(Qt::OtherFocusReason);
}

// ---- The grid -----------------------------------------------------------------------------------

int EntradaFacturas::FilaActual() const
{
    const QModelIndex i = Dg->currentIndex();
    // Gives -1 when there is no current cell or it lies past the model's rows.
    return i.isValid() && i.row() < modelo_->Filas() ? i.row() : -1;
}

int EntradaFacturas::ColumnaActual() const
{
    const QModelIndex i = Dg->currentIndex();
    // Gives 0 when there is no current cell, which makes Ctrl+L and the column button act on the
    // concept column.
    return i.isValid() ? i.column() : 0;
}

void EntradaFacturas::IrACelda(int fila, int columna)
{
    // Out-of-range rows are ignored, for example a target of Filas()-1 when the grid is empty.
    if (fila < 0 || fila >= modelo_->Filas())
        return;
    Dg->setCurrentIndex(modelo_->index(fila, columna));
}

// Returns true when there is nothing to save. A line refused by the check is recorded in
// filaRechazada_, its message shown and the cursor moved to the cell at fault. A saved line is
// written back to the model in its checked form and marked as saved.
bool EntradaFacturas::GrabarFila(int fila)
{
    if (!cargada_ || fila < 0 || fila >= modelo_->Filas() || !modelo_->Pendiente(fila))
        return true;
    CeldaErronea error;
    auto linea = ComprobarLinea(modelo_->Celdas(fila), cantidad_, FechaNuevaLinea(app_, cadena_), &error);
    if (!linea) {
        filaRechazada_ = fila;
        app_.prompter().info(error.mensaje);
        IrACelda(fila, error.columna);
        Dg->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const ClaveFactura clave = *cargada_;
    if (!RutinasGen::ConReintento(app_, NombreVentana(), QStringLiteral("GrabarFila()"), QString(),
                                  [&] { GrabarLinea(*app_.BDFacturas, clave, *linea, cantidad_); }))
        return false;
    if (filaRechazada_ == fila)
        filaRechazada_ = -1;
    modelo_->PonerLinea(fila, *linea);
    modelo_->MarcarGrabada(fila, *linea);
    return true;
}

// Hands the row to the model's Descartar. If that empties the grid, a new row is added, and the
// cursor moves to the same row or the last one: dropping row 3 of four leaves rows 0 to 2, so it
// goes to min(3, 2) = 2.
void EntradaFacturas::DescartarLinea(int fila)
{
    filaRechazada_ = -1;
    modelo_->Descartar(fila);
    if (modelo_->Filas() == 0)
        NuevaFilaAlFinal();
    IrACelda(std::min(fila, modelo_->Filas() - 1), 0);
    TotalesEnVivo();
}

void EntradaFacturas::FilaCambiada(int actual, int anterior)
{
    // Nothing is done for the first selection, a row left that no longer exists, or a move within
    // the same row.
    if (anterior < 0 || anterior == actual || anterior >= modelo_->Filas())
        return;
    if (modelo_->SinTocar(anterior)) {
        // A line opened at the end and left without typing goes away.
        QTimer::singleShot(0, this, [this, anterior] {
            if (anterior < modelo_->Filas() && modelo_->SinTocar(anterior) && FilaActual() != anterior)
                modelo_->QuitarFila(anterior);
        });
        return;
    }
    if (modelo_->Pendiente(anterior) && !GrabarFila(anterior)) {
        const int columna = ColumnaActual();
        // A refused or failed save sends the cursor back to the row that was left, after the
        // current row change has finished.
        QTimer::singleShot(0, this, [this, anterior, columna] {
            IrACelda(anterior, modelo_->Pendiente(anterior) ? columna : columna);
        });
    }
}

int EntradaFacturas::NuevaFilaAlFinal()
{
    // The date for a new row is refreshed before it is added; the result is the new row's index.
    modelo_->FijarHoy(FechaNuevaLinea(app_, cadena_));
    return modelo_->AnadirNueva();
}

void EntradaFacturas::TeclaEnter()
{
    const int fila = FilaActual();
    if (fila < 0)
        return;
    const int columna = ColumnaActual();
    const int colFecha = modelo_->ColumnaDe(QStringLiteral("FechaLinea"));
    // A typed date is rewritten as day and month; one that does not parse is cleared, and the
    // cursor stays in that cell.
    if (columna == colFecha) {
        const QString texto = modelo_->Celdas(fila).celdas.value(colFecha);
        if (!texto.trimmed().isEmpty()) {
            const auto fecha = FechaCelda(texto);
            if (!fecha) {
                modelo_->setData(modelo_->index(fila, colFecha), QString());
                app_.prompter().info(QStringLiteral("La fecha es incorrecta."));
                return;
            }
            modelo_->setData(modelo_->index(fila, colFecha), SpanishFormat::ddmm(*fecha));
        }
    }
    // Enter moves one cell right. On the last column it saves the line and goes to the next row,
    // or to a new row at the end. With five columns, Enter in column 4 of the last row saves it
    // and opens row Filas().
    const int ultima = modelo_->columnCount() - 1;
    if (columna < ultima) {
        IrACelda(fila, columna + 1);
        return;
    }
    if (!GrabarFila(fila))
        return;
    IrACelda(fila + 1 < modelo_->Filas() ? fila + 1 : NuevaFilaAlFinal(), 0);
}

// Returns true when the key is used up. Nothing is handled while no invoice is loaded.
bool EntradaFacturas::Dg_KeyDown(int tecla, Qt::KeyboardModifiers estado)
{
    if (!cargada_)
        return false;
    const int fila = FilaActual();
    if (tecla == Qt::Key_L && estado == Qt::ControlModifier) {
        if (ColumnaActual() == 0)
            ElegirConcepto();
        return true;
    }
    if ((tecla == Qt::Key_End || tecla == Qt::Key_Home) && estado == Qt::ControlModifier) {
        if (modelo_->Filas() > 0)
            IrACelda(tecla == Qt::Key_End ? modelo_->Filas() - 1 : 0, 0);
        return true;
    }
    // Any modifier other than the keypad flag leaves the key to the grid.
    if (estado != Qt::NoModifier && estado != Qt::KeypadModifier)
        return false;
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: TeclaEnter(); return true;
    case Qt::Key_Down:
        // Down on the last row adds a row, except when that row is untouched (so blank rows do not
        // pile up) or its save is refused.
        if (fila == modelo_->Filas() - 1 || fila < 0) {
            if (fila >= 0 && (modelo_->SinTocar(fila) || !GrabarFila(fila)))
                return true;
            IrACelda(NuevaFilaAlFinal(), std::max(ColumnaActual(), 0));
            return true;
        }
        return false;
    case Qt::Key_Delete: EliminarLineas(); return true;
    case Qt::Key_Escape:
        // Esc drops the line the line check refused, so that the invoice can be left; otherwise it
        // is the window's Esc.
        if (filaRechazada_ >= 0 && filaRechazada_ < modelo_->Filas() && modelo_->Pendiente(filaRechazada_)) {
            DescartarLinea(filaRechazada_);
            return true;
        }
        return false;
    default: return false;
    }
}

void EntradaFacturas::ElegirConcepto()
{
    if (!cargada_)
        return;
    // Each variant has its own concept list.
    const QString valor = Selectores::PedirBrw(app_, cantidad_ ? QStringLiteral("ConceptosGenTCan")
                                                               : QStringLiteral("ConceptosGenT"),
                                               QString());
    bool noCabe = false;
    // LineaDeConcepto sets noCabe when the concept's amount does not fit; a line may still come
    // back, and is then applied.
    const auto linea = LineaDeConcepto(valor, cantidad_, FechaNuevaLinea(app_, cadena_), &noCabe);
    if (noCabe)
        app_.prompter().info(kImporteNoCabe);
    if (linea) {
        int fila = FilaActual();
        if (fila < 0)
            fila = NuevaFilaAlFinal();
        // The line is saved only when the model accepts it.
        if (modelo_->PonerLinea(fila, *linea))
            GrabarFila(fila);
        IrACelda(fila, 0);
    }
    Dg->setFocus(Qt::OtherFocusReason);
}

void EntradaFacturas::EditarDescripcion()
{
    const int fila = FilaActual();
    const int columna = ColumnaActual();
    if (fila < 0 || columna == 0)
        return;
    // An empty or cancelled edit keeps the cell's current text.
    const auto texto =
        Descripciones::Editar(app_, modelo_->Celdas(fila).celdas.value(columna), 2, this);
    if (texto && !texto->isEmpty())
        modelo_->setData(modelo_->index(fila, columna), *texto);
    Dg->setFocus(Qt::OtherFocusReason);
}

void EntradaFacturas::EliminarLineas()
{
    if (!cargada_ || modelo_->Filas() == 0)
        return;
    // selectedIndexes gives one entry per cell; the set keeps each row once, in ascending order.
    std::set<int> filas;
    for (const QModelIndex& i : Dg->selectionModel()->selectedIndexes())
        filas.insert(i.row());
    if (filas.empty() && FilaActual() >= 0)
        filas.insert(FilaActual());
    if (filas.empty())
        return;
    const bool varias = filas.size() > 1;
    if (!app_.prompter().yesNo(varias ? QStringLiteral("¿Eliminar lineas?") : QStringLiteral("¿Eliminar linea?"),
                               MsgIcon::Question, QStringLiteral("Eliminar")))
        return;
    // Only rows with a positive Contador are in the database. Rows never saved are just removed
    // from the grid.
    std::vector<std::int64_t> contadores;
    for (int f : filas)
        if (modelo_->Celdas(f).Contador > 0)
            contadores.push_back(modelo_->Celdas(f).Contador);
    const ClaveFactura clave = *cargada_;
    if (!contadores.empty()
        && !RutinasGen::ConReintento(app_, NombreVentana(), QStringLiteral("EliminarReg()"), QString(),
                                     [&] { EntradaFac::EliminarLineas(*app_.BDFacturas, clave, contadores); }))
        return;
    Dg->selectionModel()->clearSelection();
    filaRechazada_ = -1;
    // Rows are removed from the highest down, so the indexes still to remove stay valid: {1, 3}
    // removes row 3 and then row 1.
    for (auto it = filas.rbegin(); it != filas.rend(); ++it)
        modelo_->QuitarFila(*it);
    if (modelo_->Filas() == 0)
        NuevaFilaAlFinal();
    IrACelda(std::min(*filas.begin(), modelo_->Filas() - 1), 0);
    TotalesEnVivo();
}

bool EntradaFacturas::eventFilter(QObject* objeto, QEvent* evento)
{
    for (int i = 0; i < 4; ++i) {
        if (objeto != Cmp[i])
            continue;
        // Focus that comes back from window activation or a popup does not count as entering a
        // box; only other reasons run EntrarEnCampo.
        if (evento->type() == QEvent::FocusIn) {
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                EntrarEnCampo(i);
            else if (Cargada())
                // Given back by an activation while an invoice is shown, the box would take keys
                // meant for the lines: only the user's own entry, which leaves the invoice, opens it.
                Dg->setFocus(Qt::OtherFocusReason);
        } else if (evento->type() == QEvent::FocusOut && ShCmp) {
            ShCmp->hide();
        }
        return QDialog::eventFilter(objeto, evento);
    }
    if (objeto == Dg && evento->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(evento);
        // While a cell editor is open, its keys reach the editor; the delegate's teclaGrid signal
        // takes Enter and Ctrl+L from there instead.
        if (!editando_ && Dg_KeyDown(ke->key(), ke->modifiers()))
            return true;
    }
    if (objeto == CmpT && evento->type() == QEvent::FocusIn)
        QTimer::singleShot(0, CmpT, [this] { CmpT->selectAll(); });
    return QDialog::eventFilter(objeto, evento);
}
