/*
 * Collects the limits of an invoice generation run and launches it: client code range, incident
 * day/month range, five client criteria, five concept periodicities, invoice date, channel and
 * number. The constructor creates the controls, opens the Asesoria, Lineas and Cabeceras tables
 * (success kept in `abierta_`) and defines the fields. `PrimeraActivacion` reads the Asesoria
 * record and fills the initial values. `Generar` validates the fields, asks `AceptarHueco` about
 * the channel and number, runs `GeneraFactura`, and only on completion stores its result in
 * `app_.ValorRetorno` and accepts. The number box follows the channel box as it is edited or
 * confirmed.
 */
#include "invoicing/ui/generacion_fac.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/lista_campos.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/teclado.h"
#include "foundation/ui/ventana_limites.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"
#include "foundation/ui/selectores.h"
#include "invoicing/hueco_serie.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <limits>

using namespace RutinasGeneracion;

namespace {

const QString kInformacion = QStringLiteral("Información");
const QString kCanalNoExiste = QStringLiteral("El canal indicado no existe");
// The three day/month fields, completed by `IntroEnCampo` and confirmed by Enter in `TeclaPropia`.
bool EsCampoFecha(int indice)
{
    return indice == kFechaInicial || indice == kFechaFinal || indice == kFechaFactura;
}

}  // namespace

// ---- The window ---------------------------------------------------------------------------------

GeneracionFac::GeneracionFac(AppState& app, QWidget* parent)
    : VentanaLimites(app, Nombre, QStringLiteral("Generación de Facturas"), QSize(9840, 5280),
                     QStringLiteral("&Generar"), parent)
{
    // The controls must exist before `DefinirCampos` reaches them through `Cmp`.
    CrearControles();
    abierta_ = AbrirFicheros();
    DefinirCampos();
    // The number follows the series as it is typed, so that a series left with Tab or a click
    // never keeps the number of another.
    connect(Cmp[kCanal], &QLineEdit::textEdited, this, [this] { PonerNumeroDeCanal(); });
}

// Closes the three tables `AbrirFicheros` opened.
GeneracionFac::~GeneracionFac() { CerrarFicheros(); }

void GeneracionFac::CrearControles()
{
    // Positions in twips, as the window's design gives them.
    FormBuilder f(*this);
    // Labels are 285 twips tall and fields 300; both helpers take the position in twips.
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho, bool negrita = false) {
        return f.caption(texto, RectTwips(x, y, ancho, 285), {}, negrita);
    };
    auto campo = [&](int indice, int x, int y, int ancho) { return Campo(indice, RectTwips(x, y, ancho, 300)); };

    // Lowered so that the frame lies behind the labels and fields drawn over it.
    Shape1[1] = new QFrame(this);
    Shape1[1]->setObjectName(QStringLiteral("Shape1"));
    Shape1[1]->setFrameShape(QFrame::Box);
    Shape1[1]->setGeometry(RectTwips(120, 120, 9600, 4320));
    Shape1[1]->lower();

    // Clients.
    etiqueta(QStringLiteral("C L I E N T E S"), 360, 240, 3000, true);
    etiqueta(QStringLiteral("Desde"), 360, 660, 900);
    campo(kCodigoI, 1320, 645, 1500);
    etiqueta(QStringLiteral("Hasta"), 360, 1080, 900);
    campo(kCodigoF, 1320, 1065, 1500);
    // One picker beside each client code field, 420 twips apart like the fields at 645 and 1065.
    for (int i = 0; i < 2; ++i)
        Picker(i, RectTwips(2900, 675 + i * 420, 240, 240));

    // Incidents.
    etiqueta(QStringLiteral("I N C I D E N C I A S"), 3600, 240, 3000, true);
    etiqueta(QStringLiteral("Desde Día/Mes"), 3600, 660, 1500);
    campo(kFechaInicial, 5160, 645, 900);
    etiqueta(QStringLiteral("Hasta Día/Mes"), 3600, 1080, 1500);
    campo(kFechaFinal, 5160, 1065, 900);

    // Client criteria and their names.
    etiqueta(QStringLiteral("Criterios de selección:  CLIENTES"), 360, 1620, 4500, true);
    // Five rows 390 twips apart (y = 1995, 2385, …, 3555), each label 15 twips lower than its
    // field. The name fields are read-only.
    for (int i = 0; i < 5; ++i) {
        const int y = 1995 + i * 390;
        etiqueta(QStringLiteral("%1º").arg(i + 1), 360, y + 15, 400);
        campo(kCodigoSeleccion1 + i, 780, y, 600);
        QLineEdit* nombre = campo(kSeleccion1 + i, 1500, y, 3600);
        nombre->setReadOnly(true);
    }

    // Invoice data.
    etiqueta(QStringLiteral("D A T O S   F A C T U R A"), 6600, 240, 3000, true);
    etiqueta(QStringLiteral("Fecha (DD/MM)"), 6600, 660, 1500);
    campo(kFechaFactura, 8160, 645, 900);
    etiqueta(QStringLiteral("Canal"), 6600, 1080, 1500);
    campo(kCanal, 8160, 1065, 450);
    etiqueta(QStringLiteral("Número"), 6600, 1500, 1500);
    campo(kNumeroFactura, 8160, 1485, 1400);

    // Periodicity codes.
    etiqueta(QStringLiteral("Criterios de selección: CONCEPTOS"), 5400, 2385, 4200, true);
    // Five boxes 840 twips apart (x = 5400 to 8760), each field 360 twips right of its label.
    for (int i = 0; i < 5; ++i) {
        const int x = 5400 + i * 840;
        etiqueta(QStringLiteral("%1º").arg(i + 1), x, 2790, 360);
        campo(kPeriodicidad1 + i, x + 360, 2775, 360);
    }

    // Both buttons sit on the bottom row, the one at index 1 to the left of the one at index 0.
    CmOp[1]->setGeometry(RectTwips(6480, 4590, 1500, 450));
    CmOp[0]->setGeometry(RectTwips(8100, 4590, 1500, 450));

    // Kept hidden and disabled.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    List1->setEnabled(false);

    Preparar(0);  // the dates are completed by IntroEnCampo
    // `LsCmp` is the value list that `TeclaPropia` closes with Esc and focuses with Down.
    lista_ = new ListaCampos(*Teclado);
    LsCmp = lista_->Lista();
}

void GeneracionFac::DefinirCampos()
{
    const QString sinLista = QStringLiteral("@");
    // The criteria code fields take the "SINO" list; every other field gets `sinLista`.
    const QString sino = QStringLiteral("****02") + RutinasMnt::RetornaLista(app_, QStringLiteral("SINO"));
    auto definir = [&](int i, const QString& nombre, const char* tipo, const QString& lista) {
        RutinasMnt::DefineCampo(app_, Cmp[i], i, nombre, QString::fromLatin1(tipo), lista);
    };
    definir(kCodigoI, QStringLiteral("CodigoI"), "A09  ", sinLista);
    definir(kCodigoF, QStringLiteral("CodigoF"), "A09  ", sinLista);
    definir(kFechaInicial, QStringLiteral("FechaInicial"), "F05  ", sinLista);
    definir(kFechaFinal, QStringLiteral("FechaFinal"), "F05  ", sinLista);
    for (int i = 0; i < 5; ++i) {
        definir(kCodigoSeleccion1 + i, QStringLiteral("CodigoSeleccion%1").arg(i + 1), "LA2  ", sino);
        definir(kSeleccion1 + i, QStringLiteral("Seleccion%1").arg(i + 1), "A30  ", sinLista);
        definir(kPeriodicidad1 + i, QStringLiteral("Periodicidad%1").arg(i + 1), "A01  ", sinLista);
    }
    definir(kFechaFactura, QStringLiteral("FechaFactura"), "F05  ", sinLista);
    definir(kCanal, QStringLiteral("Canal"), "A02  ", sinLista);
    definir(kNumeroFactura, QStringLiteral("NumeroFactura"), "D1102", sinLista);
}

bool GeneracionFac::AbrirFicheros()
{
    // Each table is opened only when not yet open, so a retry does not reopen those already open.
    // A closed database throws `LegacyError` into `ConReintento`.
    return RutinasGen::ConReintento(
        app_, Nombre, QStringLiteral("AbrirFicheros%()"), QString(),
        [this] {
            if (!app_.BDFacturas || !app_.BDFacturas->isOpen())
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            if (!TablaAsesoria.isOpen())
                TablaAsesoria = app_.BDFacturas->openTable(QStringLiteral("Asesoria"));
            if (!TablaLineas.isOpen())
                TablaLineas = app_.BDFacturas->openTable(QStringLiteral("Lineas"));
            if (!TablaCabeceras.isOpen())
                TablaCabeceras = app_.BDFacturas->openTable(QStringLiteral("Cabeceras"));
        });
}

void GeneracionFac::CerrarFicheros()
{
    TablaAsesoria.close();
    TablaLineas.close();
    TablaCabeceras.close();
}

void GeneracionFac::PrimeraActivacion()
{
    // On any read or counter error, `asesoria_` is reset to its default and the error is reported;
    // the initial values are then computed from that default.
    try {
        asesoria_ = LeerAsesoria(TablaAsesoria);
        ValidarContadores(*app_.BDFacturas, asesoria_);
    } catch (const LegacyError& e) {
        asesoria_ = {};
        RutinasGen::TratarError(app_, e, Nombre, QStringLiteral("Leyendo Tabla Asesoria"));
    }
    const QString ultimoCodigo =
        RutinasGen::LeerIni(app_, app_.FicheroIni, QStringLiteral("General"), QStringLiteral("UltimoCodigoQox"));
    const RutinasGeneracion::ValoresIniciales v = CalcularValoresIniciales(asesoria_, ultimoCodigo, app_.clock().today());
    // Every field gets its initial text, and each criteria code field is enabled or disabled
    // according to `CriterioActivo`.
    for (int i = 0; i < kNumeroCampos; ++i)
        Cmp[i]->setText(v.Campos[i]);
    for (int i = 0; i < 5; ++i)
        Cmp[kCodigoSeleccion1 + i]->setEnabled(v.CriterioActivo[i]);
    Cursor::Normal();
    Cmp[kCodigoI]->setFocus(Qt::OtherFocusReason);
}

TextosCampos GeneracionFac::Textos() const
{
    TextosCampos t;
    for (int i = 0; i < kNumeroCampos; ++i)
        t[i] = Cmp[i]->text();
    return t;
}

// ---- Buttons -----------------------------------------------------------------------------------

void GeneracionFac::Generar()
{
    // Cleared first, so that any failure or early return leaves no result behind.
    app_.ValorRetorno = QString();
    const TextosCampos campos = Textos();
    const Comprobacion c = ComprobarCampos(campos);
    // Invalid fields: an optional beep, the message, and the focus on the field the check names.
    if (!c.Correcta()) {
        if (c.Pitido)
            app_.prompter().beep();
        app_.prompter().info(c.Mensaje, kTituloValidar);
        Cmp[c.Foco]->setFocus(Qt::OtherFocusReason);
        return;
    }

    const ParametrosGeneracion parametros = ParametrosDeCampos(campos);
    bool seguir = false;
    try {
        seguir = AceptarHueco(app_, parametros.Canal, parametros.NumeroFactura);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app_, e, Nombre, QStringLiteral("Generar"));
        return;
    }
    // When the channel and number are refused, the user is left on the number field.
    if (!seguir) {
        Cmp[kNumeroFactura]->setFocus(Qt::OtherFocusReason);
        return;
    }

    Cursor::Espera();
    EstadoGeneracion estado;
    // The normal cursor comes back on both the failure and the success path.
    try {
        estado = GeneraFactura(app_, parametros);
    } catch (const LegacyError& e) {
        Cursor::Normal();
        RutinasGen::TratarError(app_, e, Nombre, QStringLiteral("GeneraFactura"));
        return;
    }
    Cursor::Normal();
    // -1 means the generation ran to its end. Any other value keeps the window open, focusing that
    // field only when it is a valid field index.
    if (estado.TomaFoco != -1) {
        if (estado.TomaFoco >= 0 && estado.TomaFoco < kNumeroCampos)
            Cmp[estado.TomaFoco]->setFocus(Qt::OtherFocusReason);
        return;
    }
    app_.ValorRetorno = estado.ResultadoGeneracion;
    accept();
}

// ---- Fields ------------------------------------------------------------------------------------

void GeneracionFac::AlEntrarEnCampo(int indice)
{
    // Each picker is shown only while the focus is in its own code field.
    ImBrw[0]->setVisible(indice == kCodigoI);
    ImBrw[1]->setVisible(indice == kCodigoF);
}

bool GeneracionFac::IntroEnCampo(int indice)
{
    QLineEdit* campo = Cmp[indice];
    // A date is completed by `CompletarFecha` and accepted only if `PonerFecha` takes it.
    if (EsCampoFecha(indice))
        return PonerFecha(indice, CompletarFecha(campo->text()));
    if (indice == kCanal) {
        // An unknown channel gives a message and keeps the focus in the channel box; the answer
        // false stops the advance.
        if (PonerNumeroDeCanal())
            return true;
        app_.prompter().info(kCanalNoExiste, kInformacion);
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool GeneracionFac::PonerNumeroDeCanal()
{
    // When the channel has no number, the number box keeps its text and the answer is false.
    const std::optional<QString> numero = NumeroDeCanal(asesoria_, Cmp[kCanal]->text());
    if (numero)
        Cmp[kNumeroFactura]->setText(*numero);
    return numero.has_value();
}

bool GeneracionFac::TeclaPropia(int indice, QKeyEvent* ke)
{
    // Only Shift, Ctrl and Alt count, so other modifier bits such as the keypad do not stop the
    // matches below.
    const Qt::KeyboardModifiers estado = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int tecla = ke->key();
    const bool codigo = indice == kCodigoI || indice == kCodigoF;

    if (codigo && tecla == Qt::Key_L && estado == Qt::ControlModifier) {
        ImBrw_Click(indice);
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        // Esc on an open value list closes the list only.
        if (!LsCmp->isHidden())
            LsCmp->hide();
        else
            Salir();
        return true;
    }
    // Down while the value list is open moves into the list.
    if (tecla == Qt::Key_Down && !estado && !LsCmp->isHidden()) {
        LsCmp->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Enter on a date or the channel is always consumed, but moves to the next field only when
    // `IntroEnCampo` accepts the value.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !estado
        && (EsCampoFecha(indice) || indice == kCanal)) {
        if (IntroEnCampo(indice)) {
            int avance = Qt::Key_Return;
            RutinasGen::TeclasNavegacion(Cmp[indice], avance, Qt::NoModifier);
        }
        return true;
    }
    // Any other key in a field other than the client codes is left to the shared keyboard
    // routines.
    if (!codigo)
        return false;

    // The client code fields take letters, digits and "-" only, typed or pasted.
    return TeclasLimites::FiltrarCodigo(Cmp[indice], ke);
}

void GeneracionFac::AceptarLista() { lista_->Aceptar(); }

void GeneracionFac::ImBrw_Click(int indice)
{
    // Only pickers 0 and 1 exist. With no clients nothing happens; an empty choice keeps the
    // field's text, and the focus returns to the field either way.
    if (indice < 0 || indice > 1)
        return;
    if (!RutinasMnt::HayContribuyentes(app_))
        return;
    QLineEdit* campo = Cmp[indice == 0 ? kCodigoI : kCodigoF];
    const QString tipo = QStringLiteral("EntradaDatos");
    const QString codigo = Selectores::PedirBrw(app_, tipo, campo->text().trimmed());
    if (!codigo.isEmpty())
        campo->setText(codigo);
    RutinasGen::DevolverFoco(campo);
}

