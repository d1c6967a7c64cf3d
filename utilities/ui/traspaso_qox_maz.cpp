/*
 * Moves one client's invoices from Cobrix into a Mazerine database, choosing the client, activity,
 * concept, series and invoice range. The fields follow a fixed chain: Return on Código confirms
 * the client and loads its concepts into conceptos_. Entering Actividad opens a browse that sets
 * tagActividad_, and the concept number is checked against conceptos_ or picked from List1. Ver
 * Facturas, or Return on Descripción, checks the choice, stages invoices through
 * TraspasoMaz::VerFacturas and shows them in Dg, then swaps the shared button slot to Traspasar.
 * bdMaz_ and its two read-only tables open in Form_Activate and close in done or the destructor;
 * done also stores the last code in the ini file. Entering a field resets the state that depends
 * on it through AlEntrarEnCampo.
 */
#include "utilities/ui/traspaso_qox_maz.h"

#include "clients/rutinas_clientes.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/recordset_table_model.h"
#include "utilities/esquema_maz.h"

#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>

using namespace TraspasoMaz;

namespace {

// Module name reported when opening the Mazerine database fails.
const QString kModuloApertura = QStringLiteral("Rutinas Generales");
const QString kFormatoImporte = QStringLiteral("#,##0.00");

// Both the main Return key and the keypad Enter count.
bool EsIntro(const QKeyEvent* ke) { return ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter; }

}  // namespace

// ---- The window ---------------------------------------------------------------------------------

TraspasoQoxMaz::TraspasoQoxMaz(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(Nombre);
    setWindowTitle(QStringLiteral("Traspaso desde Cobrix a Mazerine"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(9120), Pixeles(7530));

    // The controls must exist first, because the form look, the field definitions and the help
    // texts all reach Cmp.
    CrearControles();
    RutinasMnt::AspectoForm(app_, this);
    DefinirCampos();
    PonerAyudas();
    // The search icon takes the application colour after the form look has been applied.
    for (QLabel* imagen : ImBrw)
        imagen->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL));
    // The default range is 0 to 999999999; AlSalirDeCampo puts the same values back when a bound
    // is left blank.
    Cmp[kNumeroInicial]->setText(QStringLiteral("0"));
    Cmp[kNumeroFinal]->setText(QStringLiteral("999999999"));
    // The window starts with Ver Facturas showing in the shared button slot.
    MostrarBoton(false);
}

// CerrarBDMaz resets bdMaz_, so after done has run this call only closes the two table cursors
// again.
TraspasoQoxMaz::~TraspasoQoxMaz() { CerrarBDMaz(); }

void TraspasoQoxMaz::CrearControles()
{
    // Positions in twips.
    FormBuilder f(*this);
    // Each group box spans the dialog width at the given height.
    auto marco = [&](int i, const QString& titulo, int y, int alto) {
        Frame1[i] = new QGroupBox(titulo, this);
        Frame1[i]->setObjectName(QStringLiteral("Frame1%1").arg(i));
        Frame1[i]->setGeometry(RectTwips(120, y, 8880, alto));
    };
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho) {
        // Labels sit 15 twips lower and are 285 high, so they line up with the 300-high fields.
        return f.caption(texto, RectTwips(x, y + 15, ancho, 285));
    };
    auto campo = [&](int indice, int x, int y, int ancho) {
        // The field is stored in Cmp under its index and also returned, so callers can chain
        // setReadOnly.
        return Cmp[indice] = f.lineEdit(QStringLiteral("Cmp%1").arg(indice), RectTwips(x, y, ancho, 300));
    };
    // Icons stay hidden until AlEntrarEnCampo shows the one for the focused field; the filter
    // turns clicks into ImBrw_Click.
    auto imagen = [&](int i, int x, int y, const QString& ayuda) {
        ImBrw[i] = new QLabel(this);
        ImBrw[i]->setObjectName(QStringLiteral("ImBrw%1").arg(i));
        ImBrw[i]->setGeometry(RectTwips(x, y + 30, 240, 240));
        ImBrw[i]->setToolTip(ayuda);
        ImBrw[i]->setCursor(Qt::PointingHandCursor);
        ImBrw[i]->hide();
        ImBrw[i]->installEventFilter(this);
    };

    marco(0, QStringLiteral("&Datos Identificativos"), 120, 1680);
    etiqueta(QStringLiteral("Código"), 360, 480, 1200);
    campo(kCodigo, 1680, 480, 1500);
    imagen(0, 3240, 480, QStringLiteral(" Ctrl+L  Lista de Códigos "));
    // Read-only: IntroCodigo fills it from the client record.
    campo(kNom, 3600, 480, 5160)->setReadOnly(true);
    etiqueta(QStringLiteral("Actividad"), 360, 900, 1200);
    // Read-only: only the activity browse fills it.
    campo(kActividad, 1680, 900, 7080)->setReadOnly(true);
    etiqueta(QStringLiteral("Concepto"), 360, 1320, 1200);
    campo(kNumConcepto, 1680, 1320, 600);
    imagen(1, 2340, 1320, QStringLiteral(" Ctrl+L  Lista de Conceptos "));
    campo(kConcepto, 2700, 1320, 3000)->setReadOnly(true);

    marco(1, QStringLiteral("&Traspaso de Facturas  "), 1920, 1260);
    etiqueta(QStringLiteral("Canal"), 360, 2280, 1200);
    campo(kSerie, 1680, 2280, 600);
    etiqueta(QStringLiteral("Nº factura Inicial"), 2640, 2280, 1800);
    campo(kNumeroInicial, 4440, 2280, 1320);
    etiqueta(QStringLiteral("Nº factura Final"), 6000, 2280, 1500);
    campo(kNumeroFinal, 7440, 2280, 1320);
    etiqueta(QStringLiteral("Descripción"), 360, 2700, 1200);
    campo(kDesActividad, 1680, 2700, 7080);

    modelo_ = new RecordsetTableModel(this);
    auto importe = [](const DbValue& v) {
        // A null amount shows blank; any other value uses the Spanish number format.
        return v.isNull() ? QString() : SpanishFormat::formatNumber(v.toCurrency(), kFormatoImporte);
    };
    auto columna = [](const char* titulo, const char* campo, std::function<QString(const DbValue&)> texto,
                      bool derecha) {
        TableColumn c;
        c.title = QString::fromUtf8(titulo);
        c.field = QString::fromUtf8(campo);
        c.text = std::move(texto);
        if (derecha)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    auto fecha = [](const DbValue& v) {
        return v.isNull() ? QString() : SpanishFormat::formatDate(v.toDate(), QStringLiteral("dd-mm-yyyy"));
    };
    modelo_->setColumns({columna("  Número factura", "NumeroFactura", {}, true),
                         columna("Fecha", "FechaFactura", fecha, false),
                         columna("Base imponible", "BaseIva", importe, true),
                         columna("Cuota IVA ", "CuotaIva", importe, true),
                         columna("Total factura   ", "TotalFactura", importe, true)});
    Dg = new QTableView(this);
    Dg->setObjectName(QStringLiteral("Dg"));
    Dg->setModel(modelo_);
    Dg->setGeometry(RectTwips(120, 3300, 8880, 3480));
    Dg->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dg->setSelectionMode(QAbstractItemView::SingleSelection);
    Dg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Dg->verticalHeader()->setDefaultSectionSize(Pixeles(270));
    Dg->horizontalHeader()->setStretchLastSection(true);
    // Only four widths are set; the fifth column, Total factura, stretches to fill the rest.
    const int anchos[] = {1800, 1500, 1800, 1600};
    for (int i = 0; i < 4; ++i)
        Dg->setColumnWidth(i, Pixeles(anchos[i]));
    QPalette paleta = Dg->palette();
    paleta.setColor(QPalette::Text, app_.ColorTextoCampo);
    Dg->setPalette(paleta);

    const char* textos[3] = {"&Salir", "&Ver Facturas", "&Traspasar"};
    for (int i = 0; i < 3; ++i) {
        CmOp[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        // i is captured by value, so each button passes its own index to CmOp_Click.
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    // "&Ver Facturas" and "&Traspasar" share one place.
    CmOp[1]->setGeometry(RectTwips(5760, 6930, 1560, 450));
    // MostrarBoton keeps one of the two overlapping buttons visible at a time.
    CmOp[2]->setGeometry(RectTwips(5760, 6930, 1560, 450));
    CmOp[0]->setGeometry(RectTwips(7440, 6930, 1560, 450));

    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();

    // The concept pick-list floats over the form. The filter handles Enter, Escape and focus loss,
    // and a double click accepts an entry.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->hide();
    List1->installEventFilter(this);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { AceptarConcepto(); });

    LsCmp = new QListWidget(this);
    LsCmp->setObjectName(QStringLiteral("LsCmp"));
    LsCmp->hide();

    QWidget* anterior = nullptr;
    // Tab order follows the Cmp index order, then Ver Facturas, Traspasar and Salir.
    for (QWidget* w : Cmp) {
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    }
    setTabOrder(anterior, CmOp[1]);
    setTabOrder(CmOp[1], CmOp[2]);
    setTabOrder(CmOp[2], CmOp[0]);

    Cmp[kCodigo]->setValidator(new RutinasClientes::ValidadorCodigo(Cmp[kCodigo]));

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) { return TeclaPropia(i, ke); };
    Teclado->AlEntrar = [this](int i) { AlEntrarEnCampo(i); };
    Teclado->AlSalir = [this](int i) { AlSalirDeCampo(i); };
    OpcionesCampo opciones;
    opciones.marco = true;
    // Each field is installed under its own index, the same kCodigo…kDesActividad values the
    // callbacks switch on.
    for (int i = 0; i < kNumeroCampos; ++i)
        Teclado->Instalar(Cmp[i], i, opciones);
}

void TraspasoQoxMaz::DefinirCampos()
{
    const QString sinLista = QStringLiteral("@");
    // Each field is registered under its index with its column name and type string.
    auto definir = [&](int i, const char* nombre, const char* tipo) {
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(nombre), QString::fromLatin1(tipo), sinLista);
    };
    definir(kCodigo, "Codigo", "A09  ");
    definir(kNom, "Nom", "A50  ");
    definir(kActividad, "Actividad", "A50  ");
    definir(kNumConcepto, "NumConcepto", "N02  ");
    definir(kConcepto, "Concepto", "A15  ");
    definir(kSerie, "SerieFacturaI", "A03  ");
    definir(kNumeroInicial, "NumeroFacturaI", "n09  ");
    definir(kNumeroFinal, "NumeroFacturaF", "n09  ");
    definir(kDesActividad, "DesActividad", "A40  ");
}

void TraspasoQoxMaz::PonerAyudas()
{
    for (int i = 0; i < kNumeroCampos; ++i)
        RutinasMnt::PonerAyudaCampo(app_, Nombre, i, Cmp[i]);
}

void TraspasoQoxMaz::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // More than one show can queue Form_Activate before it runs; its own activada_ check drops the
    // extra calls.
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void TraspasoQoxMaz::Form_Activate()
{
    if (activada_)
        return;
    // Set before the open, so a failed open is not retried on a later show.
    activada_ = true;
    if (!AbrirBDMaz()) {
        // After this reject, done finds abierta_ false and leaves the stored code alone.
        QDialog::reject();
        return;
    }
    const QString ultimo =
        RutinasGen::LeerIni(app_, app_.FicheroIni, QStringLiteral("General"), QStringLiteral("UltimoCodigoQox"));
    if (!ultimo.isEmpty())
        Cmp[kCodigo]->setText(ultimo);
    Cursor::Normal();
    Cmp[kCodigo]->setFocus(Qt::OtherFocusReason);
    // Runs the Código entry handling directly, so the dependent fields start disabled and empty.
    AlEntrarEnCampo(kCodigo);
}

bool TraspasoQoxMaz::AbrirBDMaz()
{
    // The path is read before the try, so the error report can name it.
    const QString ruta = RutaBDMaz(app_);
    try {
        bdMaz_ = std::make_unique<Database>(TraspasoMaz::AbrirBDMaz(app_));
        TableCursorOptions soloLectura;
        soloLectura.readOnly = true;
        TablaConceptos = bdMaz_->openTable(EsquemaMaz::kConceptos, soloLectura);
        TablaActividades = bdMaz_->openTable(EsquemaMaz::kActividades, soloLectura);
    } catch (const LegacyError& e) {
        // Any LegacyError while opening the database or either table closes whatever did open and
        // returns false; abierta_ is set only on full success.
        CerrarBDMaz();
        RutinasGen::TratarError(app_, e, kModuloApertura, QStringLiteral("AbrirBDs%()"), ruta);
        return false;
    }
    abierta_ = true;
    return true;
}

void TraspasoQoxMaz::CerrarBDMaz()
{
    // The table cursors close before their database.
    TablaConceptos.close();
    TablaActividades.close();
    if (bdMaz_)
        bdMaz_->close();
    bdMaz_.reset();
}

void TraspasoQoxMaz::done(int resultado)
{
    // cerrada_ makes the close and the ini write happen once, even if done is called again.
    if (!cerrada_) {
        cerrada_ = true;
        CerrarBDMaz();
        // A window that could not open leaves the last code as it was.
        if (abierta_)
            RutinasGen::EscribirIni(app_, app_.FicheroIni, QStringLiteral("General"),
                                    QStringLiteral("UltimoCodigoQox"), Cmp[kCodigo]->text().trimmed());
    }
    QDialog::done(resultado);
}

// ---- Buttons -----------------------------------------------------------------------------------

void TraspasoQoxMaz::CmOp_Click(int indice)
{
    switch (indice) {
    // Index 0 is Salir, 1 is Ver Facturas, 2 is Traspasar; any other value does nothing.
    case 0: reject(); break;
    case 1: VerFacturas(); break;
    case 2: Traspasar(); break;
    default: break;
    }
}

void TraspasoQoxMaz::MostrarBoton(bool traspasar)
{
    CmOp[1]->setVisible(!traspasar);
    CmOp[2]->setVisible(traspasar);
}

void TraspasoQoxMaz::VaciarRejilla() { modelo_->setRows({}); }

void TraspasoQoxMaz::VerFacturas()
{
    // The check compares the confirmed code with the field text and also looks at the activity tag
    // and concept. On refusal, the focus goes to Código or to the concept number as it says.
    const ComprobacionSeleccion c = ComprobarSeleccion(
        {codigoConfirmado_, Cmp[kCodigo]->text(), tagActividad_, Cmp[kNumConcepto]->text(), Cmp[kConcepto]->text()});
    if (!c.Mensaje.isEmpty()) {
        app_.prompter().info(c.Mensaje);
        Cmp[c.Foco == ComprobacionSeleccion::Destino::Codigo ? kCodigo : kNumConcepto]->setFocus(Qt::OtherFocusReason);
        return;
    }
    CursorEspera reloj;
    // The staging returns a row count; zero or less empties the grid and leaves Ver Facturas
    // showing.
    const int filas = TraspasoMaz::VerFacturas(
        app_, Cmp[kCodigo]->text().trimmed(),
        RangoDeCampos(Cmp[kSerie]->text(), Cmp[kNumeroInicial]->text(), Cmp[kNumeroFinal]->text()));
    if (filas <= 0) {
        VaciarRejilla();
        return;
    }
    try {
        // The staged rows are read into the grid; a read error empties it and reports under
        // "Selecciona facturas".
        modelo_->setRows(LeerTraspaso(app_));
    } catch (const LegacyError& e) {
        VaciarRejilla();
        RutinasGen::TratarError(app_, e, QString(), QStringLiteral("Selecciona facturas"));
        return;
    }
    // Only a filled grid swaps the button to Traspasar.
    MostrarBoton(true);
}

void TraspasoQoxMaz::Traspasar()
{
    // A sibling database removed while the window was open is made again from the model.
    if (!bdMaz_ || !QFileInfo::exists(bdMaz_->path())) {
        CerrarBDMaz();
        // abierta_ is cleared first, so if reopening fails, closing the window later will not
        // store the code.
        abierta_ = false;
        if (!AbrirBDMaz())
            return;
    }
    // The activity tag and the concept number are turned from text into integers; the concept
    // number is narrowed to int.
    const DatosTraspaso datos{Cmp[kCodigo]->text().trimmed(), EnteroDeTexto(tagActividad_),
                              int(EnteroDeTexto(Cmp[kNumConcepto]->text())), Cmp[kConcepto]->text().trimmed(),
                              Cmp[kDesActividad]->text().trimmed()};
    ResultadoTraspaso r;
    {
        CursorEspera reloj;
        r = TraspasoMaz::Traspasar(app_, *bdMaz_, datos);
    }
    // A failed transfer keeps the grid and the Traspasar button as they are.
    if (!r.Correcto)
        return;
    VaciarRejilla();
    Cmp[kCodigo]->setFocus(Qt::OtherFocusReason);
}

// ---- Fields ------------------------------------------------------------------------------------

void TraspasoQoxMaz::AlEntrarEnCampo(int indice)
{
    // Only the icon for the entered field shows, and any field entry goes back to Ver Facturas.
    ImBrw[0]->setVisible(indice == kCodigo);
    ImBrw[1]->setVisible(indice == kNumConcepto);
    MostrarBoton(false);
    // Ver Facturas is enabled only in fields whose index is at least kNumConcepto.
    CmOp[1]->setEnabled(indice >= kNumConcepto);

    switch (indice) {
    case kCodigo:
        // Coming back to Código disables and clears Actividad and the concept number, resets the
        // tag to "0" and empties the grid, so the client has to be confirmed again.
        for (int i : {int(kActividad), int(kNumConcepto)}) {
            Cmp[i]->setEnabled(false);
            Cmp[i]->clear();
        }
        Cmp[kConcepto]->clear();
        tagActividad_ = QStringLiteral("0");
        VaciarRejilla();
        break;
    case kActividad:
        VaciarRejilla();
        // The browse waits for the focus change to finish; BuscarActividad then checks that
        // Actividad still has the focus.
        QTimer::singleShot(0, this, [this] { BuscarActividad(); });
        break;
    case kNumConcepto:
        VaciarRejilla();
        // The list opens only for a concept not yet filled in, and only if the field still has the
        // focus when the timer fires.
        if (!ConceptoInformado(Cmp[kNumConcepto]->text()))
            QTimer::singleShot(0, this, [this] {
                if (Cmp[kNumConcepto]->hasFocus())
                    PresentarConceptos();
            });
        break;
    default: break;
    }
}

void TraspasoQoxMaz::AlSalirDeCampo(int indice)
{
    // A blank bound goes back to its default on leaving; clearing Nº factura Final and tabbing
    // away sets 999999999.
    if (indice == kNumeroInicial && Cmp[indice]->text().trimmed().isEmpty())
        Cmp[indice]->setText(QStringLiteral("0"));
    else if (indice == kNumeroFinal && Cmp[indice]->text().trimmed().isEmpty())
        Cmp[indice]->setText(QStringLiteral("999999999"));
}

bool TraspasoQoxMaz::TeclaPropia(int indice, QKeyEvent* ke)
{
    // Only Shift, Ctrl and Alt are compared, so keypad or other modifier flags do not stop a
    // match.
    const Qt::KeyboardModifiers estado = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (ke->key() == Qt::Key_L && estado == Qt::ControlModifier) {
        if (indice == kCodigo)
            ImBrw_Click(0);
        else if (indice == kNumConcepto)
            ImBrw_Click(1);
        // Ctrl+L is consumed in every field, even where it opens nothing.
        return true;
    }
    // Down acts as Enter.
    const bool intro = (EsIntro(ke) || ke->key() == Qt::Key_Down) && !estado;
    if (!intro)
        return false;
    auto avanzar = [&] {
        // A Return is fed to the navigation routine so the focus moves on as if the user had
        // pressed it.
        int tecla = Qt::Key_Return;
        RutinasGen::TeclasNavegacion(Cmp[indice], tecla, Qt::NoModifier);
    };
    switch (indice) {
    // IntroCodigo moves the focus itself when the code is accepted.
    case kCodigo: IntroCodigo(); return true;
    case kNumConcepto:
        if (IntroConcepto())
            avanzar();
        return true;
    case kDesActividad: {
        VerFacturas();
        // The focus moves on only when the staging ran (a refused one put it on its field).
        if (Cmp[kDesActividad]->hasFocus())
            avanzar();
        return true;
    }
    // false leaves the key to the keyboard handler's own processing.
    default: return false;
    }
}

void TraspasoQoxMaz::IntroCodigo()
{
    const QString codigo = Cmp[kCodigo]->text().trimmed();
    // An empty code only beeps.
    if (codigo.isEmpty()) {
        app_.prompter().beep();
        return;
    }
    bool existe = false;
    // A false result from ConReintento ends here without any message.
    if (!RutinasGen::ConReintento(app_, Nombre, QStringLiteral("ExisteContribuyente"), QString(),
                                  [&] { existe = RutinasMnt::ExisteContribuyente(app_, codigo); }))
        return;
    if (!existe) {
        app_.prompter().beep();
        app_.prompter().info(kCodigoNoExiste);
        return;
    }
    // The name is read from the current row of app_.TablaContribuyentes right after the existence
    // check. Apellido1 Ruiz, Apellido2 Gil and Nombre Ana give "Ruiz Gil, Ana"; a blank Nombre
    // gives "Ruiz Gil".
    const Recordset& cliente = *app_.TablaContribuyentes;
    QString nombre = cliente.field(QStringLiteral("Apellido1")).toString() + QLatin1Char(' ')
                     + cliente.field(QStringLiteral("Apellido2")).toString();
    const QString propio = cliente.field(QStringLiteral("Nombre")).toString().trimmed();
    if (!propio.isEmpty())
        nombre += QStringLiteral(", ") + cliente.field(QStringLiteral("Nombre")).toString();

    // Clearing first means a failed concept read leaves an empty set rather than the previous
    // client's concepts; the read's result is not checked.
    conceptos_ = {};
    RutinasGen::ConReintento(app_, Nombre, QStringLiteral("LLegirConceptos"), QString(),
                             [&] { conceptos_ = LeerConceptos(TablaConceptos, codigo); });
    Cmp[kNom]->setText(nombre);
    // VerFacturas later compares this confirmed code with the field text.
    codigoConfirmado_ = codigo;
    Cmp[kActividad]->setEnabled(true);
    Cmp[kNumConcepto]->setEnabled(true);
    Cmp[kActividad]->setFocus(Qt::OtherFocusReason);
}

bool TraspasoQoxMaz::IntroConcepto()
{
    const ComprobacionConcepto c = ComprobarConcepto(conceptos_, Cmp[kNumConcepto]->text());
    if (c.Mensaje.isEmpty()) {
        Cmp[kConcepto]->setText(c.Nombre);
        return true;
    }
    app_.prompter().info(c.Mensaje);
    Cmp[kNumConcepto]->setFocus(Qt::OtherFocusReason);
    // A refused number is reset to "0" and the focus stays on the field.
    Cmp[kNumConcepto]->setText(QStringLiteral("0"));
    return false;
}

void TraspasoQoxMaz::BuscarActividad()
{
    // The focus left the field before the list could open.
    if (!Cmp[kActividad]->hasFocus())
        return;
    // The focus goes to Salir before the browse opens.
    CmOp[0]->setFocus(Qt::OtherFocusReason);

    EspecBrw espec;
    espec.tipo = QStringLiteral("Movimientos");
    espec.titulo = QStringLiteral("Búsqueda de Actividades");
    espec.sql = QStringLiteral("SELECT Codigo, Contador, Epigrafe, Descripcion FROM [Actividades Directas] "
                               "WHERE Codigo = ? ORDER BY Codigo, Contador");
    espec.parametros = {DbValue(Cmp[kCodigo]->text().trimmed())};
    espec.columnas = {Brw::Columna(QStringLiteral("Epígrafe"), QStringLiteral("Epigrafe"), 1500),
                      Brw::Columna(QStringLiteral("Descripción"), QStringLiteral("Descripcion"), 5500)};
    espec.filasMinimas = 5;
    espec.filasMaximas = 23;
    espec.altoFila = 240;
    const QString resultado = RutinasMnt::BrwMostrar(app_, espec, bdMaz_.get());
    app_.ValorRetorno = QString();

    // Tag and field are cleared before the result is parsed, so a cancelled browse leaves no stale
    // activity.
    tagActividad_ = QStringLiteral("0");
    Cmp[kActividad]->clear();
    const qsizetype separador = resultado.indexOf(Brw::SeparadorValores);
    // A result with no separator sends the focus back to Código.
    if (separador < 0) {
        Cmp[kCodigo]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Text before the separator is the tag and text after it is shown; 7, the separator, then
    // Comercio gives tag "7" and field "Comercio".
    tagActividad_ = resultado.left(separador);
    Cmp[kActividad]->setText(resultado.mid(separador + 1));
    Cmp[kNumConcepto]->setEnabled(true);
    Cmp[kNumConcepto]->setFocus(Qt::OtherFocusReason);
}

// ---- The concept pick-list ---------------------------------------------------------------------

void TraspasoQoxMaz::PresentarConceptos()
{
    List1->clear();
    const QStringList lineas = LineasConceptos(conceptos_);
    // With no concepts for the client, only the message is shown.
    if (lineas.isEmpty()) {
        app_.prompter().info(kSinConceptos);
        return;
    }
    List1->addItems(lineas);
    const QRect campo = Cmp[kNumConcepto]->geometry();
    // 195 twips a line, or the list's own line height when the font needs more.
    const int linea = std::max(Pixeles(195), List1->sizeHintForRow(0));
    // The list opens just below the concept field, half as wide as Descripción.
    List1->setGeometry(campo.left(), campo.bottom() + 1 + Pixeles(15), Cmp[kDesActividad]->width() / 2,
                       linea * int(lineas.size()) + 2 * List1->frameWidth() + Pixeles(30));
    List1->setEnabled(true);
    List1->show();
    List1->raise();
    List1->setCurrentRow(0);
    List1->setFocus(Qt::OtherFocusReason);
}

void TraspasoQoxMaz::AceptarConcepto()
{
    const QListWidgetItem* item = List1->currentItem();
    // With no current item, nothing changes and the list stays open.
    if (!item)
        return;
    // The chosen line is parsed back into number and name; the focus then moves on to Canal.
    const ConceptoElegido c = ConceptoDeLinea(item->text());
    Cmp[kNumConcepto]->setText(QString::number(c.Numero));
    Cmp[kConcepto]->setText(c.Nombre);
    Cmp[kSerie]->setFocus(Qt::OtherFocusReason);
    List1->hide();
}

void TraspasoQoxMaz::ImBrw_Click(int indice)
{
    if (indice == 1) {
        PresentarConceptos();
        return;
    }
    // Only index 0 opens the client browse, and only when there are clients; other indices do
    // nothing.
    if (indice != 0 || !RutinasMnt::HayContribuyentes(app_))
        return;
    const QString codigo =
        Selectores::PedirBrw(app_, QStringLiteral("EntradaDatosMaz"), Cmp[kCodigo]->text().trimmed());
    if (!codigo.isEmpty())
        Cmp[kCodigo]->setText(codigo);
    // The focus returns to Código whether or not a code was chosen.
    RutinasGen::DevolverFoco(Cmp[kCodigo]);
}

bool TraspasoQoxMaz::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == List1) {
        // Enter in the list accepts the entry; Escape sends the focus to Nº factura Final, and the
        // list hides on losing focus.
        if (evento->type() == QEvent::KeyPress) {
            const auto* ke = static_cast<QKeyEvent*>(evento);
            if (EsIntro(ke)) {
                AceptarConcepto();
                return true;
            }
            if (ke->key() == Qt::Key_Escape) {
                Cmp[kNumeroFinal]->setFocus(Qt::OtherFocusReason);
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut) {
            List1->hide();
        }
    }
    // Only the two icons react to a left-button release; the click is consumed once handled.
    if (evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        for (int i = 0; i < 2; ++i)
            if (objeto == ImBrw[i]) {
                ImBrw_Click(i);
                return true;
            }
    }
    return QDialog::eventFilter(objeto, evento);
}
