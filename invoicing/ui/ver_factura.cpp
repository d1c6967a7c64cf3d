#include "invoicing/ui/ver_factura.h"

#include "invoicing/imprimir_factura.h"
#include "invoicing/ui/entrada_facturas.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/report/print_service.h"
#include "platform/core/cursor.h"
#include "platform/ui/recordset_table_model.h"
#include "platform/ui/screen_fit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// Widths in twips.
constexpr std::array<int, 10> kAnchos = {1200, 800, 1100, 2100, 1900, 1500, 1400, 1400, 1400, 1500};

// Room beside the columns for the row header and the scroll bar, and the window's margins (twips).
constexpr int kMargenRejilla = 600;
constexpr int kMargenesVentana = 240;

// Where the buttons sit from the grid's right edge (twips), right to left: Salir, Imprimir, Modificar.
constexpr std::array<int, 3> kBotonesDesdeLaDerecha = {1500, 3120, 4740};

bool EsImporte(int columna) { return columna >= 6; }

// The surnames and the name give way on a screen too narrow for every column at its own width,
// each down to the width of its caption; their text then ends in "…".
bool EsNombre(int columna) { return columna >= 3 && columna <= 5; }

}  // namespace

// ---- The window ---------------------------------------------------------------------------------

VerFactura::VerFactura(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(Nombre);
    setWindowTitle(QStringLiteral("Facturas Generadas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    modelo_ = new RecordsetTableModel(this);
    QList<TableColumn> columnas;
    for (int i = 0; i < 10; ++i) {
        const ColumnaVerFactura& c = ColumnasVerFactura()[std::size_t(i)];
        TableColumn t;
        t.title = c.titulo;
        t.field = c.campo;
        t.text = [i](const DbValue& v) { return TextoColumnaVerFactura(i, v); };
        if (i == 0 || EsImporte(i))
            t.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columnas << t;
    }
    modelo_->setColumns(columnas);
    Dg = new QTableView(this);
    Dg->setObjectName(QStringLiteral("Dg"));
    Dg->setModel(modelo_);
    Dg->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dg->setSelectionMode(QAbstractItemView::SingleSelection);
    Dg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Dg->verticalHeader()->setDefaultSectionSize(Pixeles(270));
    Dg->horizontalHeader()->setSectionsClickable(true);
    Dg->horizontalHeader()->setSortIndicatorShown(true);
    Dg->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // A row is always selected whole: captions made bold for it would tell nothing and need room.
    Dg->horizontalHeader()->setHighlightSections(false);
    Dg->setTextElideMode(Qt::ElideRight);
    for (int i = 0; i < 10; ++i)
        anchos_[std::size_t(i)] = Pixeles(kAnchos[std::size_t(i)]);
    Dg->installEventFilter(this);
    connect(Dg->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int columna) { OrdenarColumna(columna); });
    connect(Dg, &QTableView::doubleClicked, this, [this] { AbrirFactura(); });

    const char* textos[3] = {"&Salir", "&Imprimir", "&Modificar"};
    for (int i = 0; i < 3; ++i) {
        CmOp[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }

    LbValor = new QLabel(this);
    LbValor->setObjectName(QStringLiteral("LbValor"));
    LbValor->hide();
    ImInfo = new QLabel(this);
    ImInfo->setObjectName(QStringLiteral("ImInfo"));
    ImInfo->hide();

    RutinasMnt::AspectoForm(app_, this);
    PonerAyudas();
    FijarAnchos();
}

VerFactura::~VerFactura() = default;

void VerFactura::PonerAyudas()
{
    if (app_.FicheroIniAyuda.isEmpty())
        return;
    for (int i = 0; i < 10; ++i) {
        const QString texto = RutinasGen::LeerIni(app_, app_.FicheroIniAyuda, Nombre, QString::number(i));
        modelo_->setToolTip(i, QString(texto).replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
}

void VerFactura::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void VerFactura::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    resultado_ = IntercambioFactura::ResultadoGeneracion::Leer(app_.ValorRetorno.toString());
    if (!CargarLista()) {
        reject();
        return;
    }
    Dg->setFocus(Qt::OtherFocusReason);
}

bool VerFactura::CargarLista()
{
    if (!resultado_)
        return false;
    const int fila = FilaActual();
    const std::int64_t actual = fila >= 0 ? NumeroFactura(fila) : -1;
    // The run's counter is the number after its last invoice: that number is not of this run.
    const std::int64_t ultimo = resultado_->Siguiente - 1;
    RowSet filas;
    const bool leido = RutinasGen::ConReintento(app_, Nombre, QStringLiteral("CargarLista"), QString(), [&] {
        if (!app_.BDFacturas || !app_.BDFacturas->isOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        filas = LeerFacturasGeneradas(*app_.BDFacturas, resultado_->Canal, resultado_->Primero, ultimo,
                                      columnaOrden_, descendente_, resultado_->Ajenas);
    });
    if (!leido)
        return false;
    modelo_->setRows(std::move(filas));
    AjustarImportes();
    Dg->horizontalHeader()->setSortIndicator(columnaOrden_,
                                             descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (NumeroFilas() == 0)
        return false;
    int nueva = 0;
    for (int i = 0; i < NumeroFilas(); ++i)
        if (NumeroFactura(i) == actual)
            nueva = i;
    IrAFila(nueva);
    return true;
}

// An amount column is never narrower than its widest text: a total of thousands of millions is
// shown whole, not wrapped down to its first digits.
void VerFactura::AjustarImportes()
{
    const QFontMetrics medidas(Dg->font());
    // The delegate's margins on either side of the text, the grid line and a pixel for rounding.
    const int margen = 2 * (Dg->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Dg) + 1) + 2;
    for (int columna = 0; columna < 10; ++columna) {
        if (!EsImporte(columna))
            continue;
        int ancho = Pixeles(kAnchos[std::size_t(columna)]);
        for (int fila = 0; fila < NumeroFilas(); ++fila)
            ancho = std::max(ancho, medidas.horizontalAdvance(Texto(fila, columna)) + margen);
        anchos_[std::size_t(columna)] = ancho;
    }
    FijarAnchos();
}

// The window is as wide as its columns want, and may be made narrower (the programs fit every
// window to its screen) down to where the names reach their least width; its height is fixed. A
// window already shown that the amounts widened is fitted to its screen again.
void VerFactura::FijarAnchos()
{
    int natural = Pixeles(kMargenRejilla + kMargenesVentana);
    int minimo = natural;
    for (int columna = 0; columna < 10; ++columna) {
        const int ancho = anchos_[std::size_t(columna)];
        natural += ancho;
        minimo += EsNombre(columna) ? AnchoMinimo(columna) : ancho;
    }
    const int alto = Pixeles(7500);
    setMinimumSize(minimo, alto);
    setMaximumSize(natural, alto);
    resize(natural, alto);
    Colocar();
    if (isVisible())
        ScreenFit::fit(*this);
}

// The grid fills the window: every column at its own width when there is room, else the names share
// what the other columns leave, in proportion to their own widths; the buttons keep to the grid's
// right edge.
void VerFactura::Colocar()
{
    if (!Dg || !CmOp[0])
        return;
    const int anchoRejilla = width() - Pixeles(kMargenesVentana);
    int otras = Pixeles(kMargenRejilla);
    int nombres = 0;
    for (int columna = 0; columna < 10; ++columna)
        (EsNombre(columna) ? nombres : otras) += anchos_[std::size_t(columna)];
    const int sitio = std::max(0, anchoRejilla - otras);
    for (int columna = 0; columna < 10; ++columna) {
        int ancho = anchos_[std::size_t(columna)];
        if (EsNombre(columna) && nombres > sitio)
            ancho = std::max(AnchoMinimo(columna), ancho * sitio / nombres);
        Dg->setColumnWidth(columna, ancho);
    }
    const QRect rejilla(Pixeles(120), Pixeles(120), anchoRejilla, Pixeles(6540));
    Dg->setGeometry(rejilla);
    for (int i = 0; i < 3; ++i)
        CmOp[std::size_t(i)]->setGeometry(rejilla.x() + rejilla.width() - Pixeles(kBotonesDesdeLaDerecha[std::size_t(i)]),
                                          Pixeles(6840), Pixeles(1500), Pixeles(450));
}

int VerFactura::AnchoMinimo(int columna) const
{
    const QHeaderView* cabecera = Dg->horizontalHeader();
    const QString rotulo = modelo_->headerData(columna, Qt::Horizontal, Qt::DisplayRole).toString();
    const int margen = 2 * cabecera->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecera);
    return std::min(anchos_[std::size_t(columna)], QFontMetrics(cabecera->font()).horizontalAdvance(rotulo) + margen);
}

void VerFactura::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    Colocar();
}

void VerFactura::OrdenarColumna(int columna)
{
    if (columna < 0 || columna >= 10)
        return;
    if (columna == columnaOrden_) {
        descendente_ = !descendente_;
    } else {
        columnaOrden_ = columna;
        descendente_ = false;
    }
    CargarLista();
}

void VerFactura::AbrirFactura()
{
    const int fila = FilaActual();
    if (fila < 0 || !resultado_)
        return;
    ClaveFacturaEnviada = IntercambioFactura::ClaveFactura{resultado_->Canal, NumeroFactura(fila)}.Texto();
    VentanaEntradaPedida =
        app_.ModoCantidad() ? QStringLiteral("EntradaFacturasCan") : QStringLiteral("EntradaFacturas");
    app_.CadenaFactura = ClaveFacturaEnviada;
    {
        std::unique_ptr<EntradaFacturas> entrada;
        if (VentanaEntradaPedida == u"EntradaFacturasCan")
            entrada = std::make_unique<EntradaFacturasCan>(app_, this);
        else
            entrada = std::make_unique<EntradaFacturas>(app_, this);
        app_.prompter().exec(*entrada);
    }
    // The entry window leaves CadenaFactura empty when it closes; what it changed is shown again.
    app_.CadenaFactura.clear();
    if (!CargarLista() && NumeroFilas() == 0) {
        // Every invoice of the list was deleted there: nothing is left to show.
        app_.prompter().info(QStringLiteral("No queda ninguna factura que mostrar."));
        accept();
        return;
    }
    Dg->setFocus(Qt::OtherFocusReason);
}

void VerFactura::Imprimir()
{
    QList<IntercambioFactura::ClaveFactura> facturas;
    for (int i = 0; i < NumeroFilas(); ++i)
        facturas.append({modelo_->value(i, QStringLiteral("CanalFactura")).toString(), NumeroFactura(i)});
    {
        const PrintBatch lote(app_.impresion());
        RutinasImp::ImprimirFacturas(app_, facturas);
    }
    app_.CadenaFactura.clear();
    Dg->setFocus(Qt::OtherFocusReason);
}

void VerFactura::CmOp_Click(int indice)
{
    switch (indice) {
    case 0: accept(); break;
    case 1: Imprimir(); break;
    case 2: AbrirFactura(); break;
    default: break;
    }
}

int VerFactura::NumeroFilas() const { return modelo_->rowCount(); }

int VerFactura::FilaActual() const
{
    const QModelIndex i = Dg->currentIndex();
    return i.isValid() && i.row() < NumeroFilas() ? i.row() : -1;
}

void VerFactura::IrAFila(int fila)
{
    if (fila < 0 || fila >= NumeroFilas())
        return;
    const int columna = Dg->currentIndex().isValid() ? Dg->currentIndex().column() : 0;
    Dg->setCurrentIndex(modelo_->index(fila, columna));
}

QString VerFactura::Texto(int fila, int columna) const
{
    return modelo_->data(modelo_->index(fila, columna), Qt::DisplayRole).toString();
}

std::int64_t VerFactura::NumeroFactura(int fila) const
{
    if (fila < 0 || fila >= NumeroFilas())
        return 0;
    return modelo_->value(fila, QStringLiteral("NumeroFactura")).toInt64();
}

bool VerFactura::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Dg && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            AbrirFactura();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
