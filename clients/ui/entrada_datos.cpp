/*
 * Maintains the clients of the Contribuyentes table in a fixed-size window. The constructor lays
 * out the fields by index on a grid, opens the clients table and a read-only banks table, and
 * sends each field key to TeclaCampo. On first activation, PrimeraActivacion shows the client
 * remembered in the ini file, or the first client, or offers to create one when the table is
 * empty. Every move saves first through RutinasMnt::RegGrabar, and previous and next skip clients
 * whose Apl3 field is zero. A new client is typed into a separate code box (field 0) until
 * AceptarCodigo creates it or Escape goes back. Tabs 0 and 1 open sub-windows in a loop driven by
 * HelpContextID and Tag, and the engine calls back through the hooks at the end.
 */
#include "clients/ui/entrada_datos.h"
#include "clients/campos_mnt_clientes.h"
#include "clients/ui/mnt_clientes.h"

#include "clients/ui/conceptos_cli.h"
#include "clients/ui/elegir_municipio.h"
#include "clients/ui/incidencias.h"
#include "clients/ui/notas.h"
#include "clients/rutinas_clientes.h"
#include "clients/ui/selec_un_codigo.h"
#include "clients/ui/sub_ventana_cliente.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/campos_mnt.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/teclado.h"
#include "platform/db/database.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"
#include "foundation/ui/selectores.h"
#include "platform/core/ignorar_errores.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>

namespace {

// kNombre names the window to the engine, to ConReintento and in error reports; kTabla is the
// table opened as Registros, and kCodigo is its key field, read when a client is deleted.
const QString kNombre = QStringLiteral("EntradaDatos");
const QString kTabla = QStringLiteral("Contribuyentes");
const QString kCodigo = QStringLiteral("Codigo");

// Layout (pixels): two columns of captioned fields, the shipping data under the first, the option
// and navigation labels along the bottom.
constexpr int kAncho = 880;
constexpr int kAlto = 690;
constexpr int kFila0 = 84;
constexpr int kAltoFila = 26;
constexpr int kAltoCampo = 21;
constexpr int kXEtiquetaA = 10;
constexpr int kXCampoA = 120;
constexpr int kXEtiquetaB = 460;
constexpr int kXCampoB = 580;
constexpr int kYOpciones = 590;

// Top of a grid row: row 0 is at 84 and each later row is 26 lower, so row 6 (Domicilio) starts at
// 84 + 6*26 = 240.
int Y(int fila) { return kFila0 + fila * kAltoFila; }

// Both the main Return key and the keypad Enter count as Intro.
bool Intro(int tecla) { return tecla == Qt::Key_Return || tecla == Qt::Key_Enter; }

}  // namespace

EntradaDatos::EntradaDatos(AppState& app, QWidget* padre) : FormularioMnt(app, kNombre, padre)
{
    // HelpContextID also carries the requested tab: -1 means none, while 0 or 1 makes
    // PrimeraActivacion open that tab's sub-window at once.
    HelpContextID = -1;
    setWindowTitle(QStringLiteral("Clientes"));
    setFixedSize(kAncho, kAlto);
    // The controls are built even when the opening then fails, so PrimeraActivacion and the
    // destructor always find a built window.
    CrearControles();
    AbrirFicheros();
    // After a failed opening the window gets no styling, no field definitions and no key hook;
    // PrimeraActivacion closes it on first activation.
    if (aperturaFallida_)
        return;
    EjercicioEnTitulo = true;
    RutinasMnt::AspectoMnt(*this);
    RutinasMnt::DefineCamposMnt(app, *this);
    // Field 1 is the N.I.F.; the same index goes to ComprobarNif and ComprobarNifPendiente later
    // on.
    MntClientes::PrepararNif(*this, 1);
    // TeclaCampo returns true for the keys it handles itself and false for the keys left to the
    // common field handling.
    Teclado->TeclaPropia = [this](int indice, QKeyEvent* ke) { return TeclaCampo(indice, ke); };
    LeerCriterios();
    Colores();
}

EntradaDatos::~EntradaDatos()
{
    // descargada_ makes the teardown run once, so the tables are not closed twice.
    if (descargada_)
        return;
    descargada_ = true;
    Registros.close();
    bancos_.close();
    // A window that never came up has no client of its own to remember.
    if (aperturaFallida_ || !activada_)
        return;
    // The code in field 0 is what MostrarInicial seeks on the next opening; a failed ini write is
    // swallowed because it happens inside a destructor.
    try {
        RutinasGen::EscribirIni(App(), App().FicheroIni, QStringLiteral("General"),
                                QStringLiteral("UltimoCodigoQox"), TextoCmp(0).trimmed());
    } catch (...) {
    }
}

// ---- Building ----------------------------------------------------------------------------------

void EntradaDatos::CrearControles()
{
    FormBuilder f(*this);
    auto etiqueta = [&](const QString& nombre, const QString& texto, const QRect& r) {
        return f.caption(texto, r, nombre);
    };
    // A field on a row of the grid; its caption starts at the column's captions unless given.
    MetricasRotulos = {.captionGap = 6, .captionDy = 2, .minCaptionWidth = 20};
    auto campo = [&](int i, const QString& caption, int x, int fila, int ancho, int xEtiqueta = -1) {
        // Without xEtiqueta, a field at x 580 or beyond takes its caption at 460 and any other
        // field at 10; for example Fax passes 250 so that its caption sits just after Teléfono on
        // the same row.
        const int xe = xEtiqueta >= 0 ? xEtiqueta : (x >= kXCampoB ? kXEtiquetaB : kXEtiquetaA);
        return CrearCampo(i, QRect(x, Y(fila), ancho, kAltoCampo), caption, xe);
    };

    LbTitulo = etiqueta(QStringLiteral("LbTitulo"), QStringLiteral("Clientes"), QRect(10, 6, 300, 30));
    LbTitulo->setFont(FuenteWindows(QStringLiteral("Arial"), 16, true));
    // These are the two tabs, indices 0 and 1, that LbMnt_MouseDown and AbrirSubventanas work
    // with.
    CrearCarpetas(QRect(440, 40, 150, 30), QRect(596, 40, 150, 30));

    etiqueta(QStringLiteral("LbCmp0"), QStringLiteral("Código"), QRect(kXEtiquetaA, 48, 100, kAltoCampo));
    // LbCodigo shows the code of the client on screen. The edit box for field 0 lies on the same
    // rectangle, and the two swap: the box shows only while Nuevo asks for a code.
    LbCodigo = etiqueta(QStringLiteral("LbCodigo"), QString(), QRect(kXCampoA, 46, 110, 24));
    LbCodigo->setAlignment(Qt::AlignCenter);
    LbCodigo->setAutoFillBackground(true);
    QLineEdit* codigo = CrearCampo(0, QRect(kXCampoA, 46, 110, 24));
    // The box takes no more characters than a client code may have.
    codigo->setMaxLength(RutinasClientes::LongitudCodigo);
    codigo->hide();
    // The icon next to the code opens the code picker (SaltarACodigo), as Ctrl+U does.
    Im[0] = etiqueta(QStringLiteral("Im0"), QString(), QRect(236, 48, 20, 20));
    Im[0]->setToolTip(QStringLiteral(" Ctrl+U  Un código "));
    Im[0]->setCursor(Qt::PointingHandCursor);

    campo(1, QStringLiteral("N.I.F."), kXCampoA, 0, 90);
    campo(2, QStringLiteral("Primer apellido"), kXCampoA, 1, 320);
    campo(3, QStringLiteral("Segundo apellido"), kXCampoA, 2, 170);
    campo(4, QStringLiteral("Nombre"), kXCampoA, 3, 130);
    campo(6, QStringLiteral("Teléfono"), kXCampoA, 4, 120);
    campo(5, QStringLiteral("Fax"), 290, 4, 120, 250);
    campo(7, QStringLiteral("E-mail"), kXCampoA, 5, 320);
    // The address takes three fields on one row, 8, 9 and 10, which CopiarDatosEnvio reads as
    // Siglas, Domicilio and Numero.
    campo(8, QStringLiteral("Domicilio"), kXCampoA, 6, 28);
    campo(9, QString(), 152, 6, 238);
    campo(10, QString(), 394, 6, 46);
    campo(11, QStringLiteral("Escalera"), kXCampoA, 7, 28);
    campo(12, QStringLiteral("Piso"), 200, 7, 28, 160);
    campo(13, QStringLiteral("Puerta"), 290, 7, 28, 240);
    campo(14, QStringLiteral("Código postal"), kXCampoA, 8, 60);
    campo(15, QStringLiteral("Población"), kXCampoA, 9, 290);
    campo(16, QStringLiteral("Cód. municipio"), kXCampoA, 10, 60);
    campo(17, QStringLiteral("Provincia"), kXCampoA, 11, 290);

    campo(18, QStringLiteral("% Retención"), kXCampoB, 0, 60);
    campo(19, QStringLiteral("% I.V.A."), kXCampoB, 1, 60);
    campo(20, QStringLiteral("% Descuento"), kXCampoB, 2, 60);
    // The IBAN is spread over fields 37 and 21 to 24 on row 3; only field 37 carries the caption.
    campo(37, QStringLiteral("IBAN"), kXCampoB, 3, 46);
    campo(21, QString(), 630, 3, 46);
    campo(22, QString(), 680, 3, 46);
    campo(23, QString(), 730, 3, 28);
    campo(24, QString(), 762, 3, 100);
    // Field 25 is checked against bancos_ by BancoRemesaExiste, when Intro is pressed in it and
    // when the record is validated.
    campo(25, QStringLiteral("Banco remesa"), kXCampoB, 4, 34);

    etiqueta(QStringLiteral("LbCriterios"), QStringLiteral("Criterios Selección"),
             QRect(kXEtiquetaB, Y(5) + 2, 300, kAltoCampo));
    // Rows 6 to 10 each hold one order field (26 to 30) and a label LbCriterio[1..5] whose text
    // LeerCriterios fills in.
    for (int i = 1; i <= 5; ++i) {
        const int fila = 5 + i;
        etiqueta(QStringLiteral("LbOrden%1").arg(i), QStringLiteral("%1º").arg(i),
                 QRect(kXEtiquetaB + 10, Y(fila) + 2, 30, kAltoCampo));
        campo(25 + i, QString(), kXEtiquetaB + 44, fila, 40);
        LbCriterio[i] = etiqueta(QStringLiteral("LbCriterio%1").arg(i), QString(),
                                 QRect(kXEtiquetaB + 92, Y(fila), 300, kAltoCampo));
        LbCriterio[i]->setAutoFillBackground(true);
    }

    etiqueta(QStringLiteral("LbInterviene"), QStringLiteral("Interviene en ..."),
             QRect(kXEtiquetaB, Y(11) + 2, 110, kAltoCampo));
    // Both arrays have a blank entry at index 0 so that boxes 1 to 4 line up with ChInterviene;
    // box i sits at 580 + (i-1)*70, so box 3 (QOX) is at 720.
    const char* siglas[] = {"", "MAZ", "NEV", "QOX", "DUV"};
    const char* nombres[] = {"", " Mazerine ", " Nevoria ", " Cobrix ", " Duvalis "};
    for (int i = 1; i <= 4; ++i) {
        auto* ch = new QCheckBox(QString::fromLatin1(siglas[i]), this);
        ch->setObjectName(QStringLiteral("ChInterviene%1").arg(i));
        ch->setToolTip(QString::fromLatin1(nombres[i]));
        ch->setGeometry(kXCampoB + (i - 1) * 70, Y(11), 66, kAltoCampo);
        ChInterviene[i] = ch;
    }

    // A click on this label copies the address into the shipping fields 31 to 35
    // (CopiarDatosEnvio, through eventFilter).
    LbEnvio = etiqueta(QStringLiteral("LbEnvio"), QStringLiteral("Datos de Envio "),
                       QRect(kXEtiquetaA, Y(12) + 8, 200, kAltoCampo));
    LbEnvio->setToolTip(QStringLiteral(" Copiar los mismos del Domicilio "));
    LbEnvio->setCursor(Qt::PointingHandCursor);
    campo(31, QStringLiteral("Nombre"), kXCampoA, 13, 340);
    campo(32, QStringLiteral("Dirección"), kXCampoA, 14, 340);
    campo(33, QStringLiteral("Código postal"), kXCampoA, 15, 60);
    campo(34, QStringLiteral("Población"), kXCampoA, 16, 340);
    campo(35, QStringLiteral("Provincia"), kXCampoA, 17, 340);

    // The invoice notes: edited in the notes window only.
    auto* notas = new QPlainTextEdit(this);
    notas->setObjectName(QStringLiteral("Cmp36"));
    notas->hide();
    Cmp[36] = notas;

    // ColocarImBrw moves this icon next to field 15, 16 or 25 and hides it for every other field.
    ImBrw = etiqueta(QStringLiteral("ImBrw"), QString(), QRect(0, 0, 20, 20));
    ImBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Ayuda "));
    ImBrw->setCursor(Qt::PointingHandCursor);
    ImBrw->hide();

    ImVistaGen = etiqueta(QStringLiteral("ImVistaGen"), QString(), QRect(800, 8, 20, 20));
    ImVistaGen->setToolTip(QStringLiteral(" Vista General "));
    ImVistaGen->hide();

    // The frame drawn around the icon button under the mouse lets mouse events through, so it
    // never blocks the button beneath it.
    ShOp = new QFrame(this);
    ShOp->setObjectName(QStringLiteral("ShOp"));
    ShOp->setFrameShape(QFrame::Box);
    ShOp->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShOp->hide();

    const QString opciones[][2] = {
        {QStringLiteral("SALIR"), QStringLiteral(" S a l i r ")},
        {QStringLiteral("Eliminar"), QStringLiteral(" Ctrl+E  Eliminar ")},
        {QStringLiteral("Grabar"), QStringLiteral(" Ctrl+G  Grabar ")},
        {QStringLiteral("Nuevo"), QStringLiteral(" Ctrl+N  Nuevo ")},
        {QStringLiteral("Resumen"), QStringLiteral(" Ctrl+F Resumen de Datos ")},
        {QStringLiteral("Anotar"), QStringLiteral(" Ctrl+A  Anotar ")},
    };
    const QString movimientos[][2] = {
        {QStringLiteral("Primero"), QStringLiteral(" F5  Primero ")},
        {QStringLiteral("Anterior"), QStringLiteral(" F6  Anterior ")},
        {QStringLiteral("Buscar"), QStringLiteral(" Ctrl+B  Buscar ")},
        {QStringLiteral("Siguiente"), QStringLiteral(" F7  Siguiente ")},
        {QStringLiteral("Ultimo"), QStringLiteral(" F8  Ultimo ")},
    };
    // Option labels on the right, navigation on the left, each over its icon button.
    auto boton = [this](const QString& nombre, const QRect& r) {
        auto* im = new QLabel(this);
        im->setObjectName(nombre);
        im->setGeometry(r);
        return im;
    };
    // Navigation button i is at 10 + i*84 (Primero at 10, Ultimo at 346); the indices match the
    // cases of LbMov_Click.
    for (int i = 0; i < 5; ++i) {
        const QRect r(kXEtiquetaA + i * 84, kYOpciones, 81, 25);
        ImMov[i] = boton(QStringLiteral("ImMov%1").arg(i), r);
        CrearMovimiento(i, movimientos[i][0], movimientos[i][1], r)->setAlignment(Qt::AlignCenter);
    }
    // Option i is at 436 + i*70. Index 3 is Nuevo, whose enabled state Nuevo and CopiarDatosEnvio
    // check, and index 5 is Anotar, handled by OpcionPropia.
    for (int i = 0; i < 6; ++i) {
        const QRect r(kXEtiquetaB - 24 + i * 70, kYOpciones, 67, 25);
        ImOp[i] = boton(QStringLiteral("ImOp%1").arg(i), r);
        CrearOpcion(i, opciones[i][0], opciones[i][1], r)->setAlignment(Qt::AlignCenter);
    }
    LbAyuda->setGeometry(kXEtiquetaA + 24, kYOpciones + 40, kAncho - 50, 44);
}

void EntradaDatos::AbrirFicheros()
{
    AppState& app = App();
    // A database that is not open throws inside the retried step, just as a failing openTable
    // does. ConReintento then reports it, and its false result marks the opening as failed.
    aperturaFallida_ = !RutinasGen::ConReintento(app, kNombre, QStringLiteral("AbrirFicheros%()"), QString(), [&] {
        if (!app.BDGeneral || !app.BDFacturas)
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        Registros = app.BDGeneral->openTable(kTabla);
        TableCursorOptions soloLectura;
        soloLectura.readOnly = true;
        // The banks table is only searched, in BancoRemesaExiste, so it is opened read-only.
        bancos_ = app.BDFacturas->openTable(QStringLiteral("Bancos"), soloLectura);
    });
}

void EntradaDatos::LeerCriterios()
{
    // The five names returned fill LbCriterio[1] to [5] in order; with no result, or on an error,
    // the labels stay empty.
    IgnorarErrores("without the firm's record the criteria keep their captions", [&] {
        if (const auto nombres = RutinasClientes::LeerCriterios(App()))
            for (int i = 1; i <= 5; ++i)
                LbCriterio[i]->setText((*nombres)[i - 1]);
    });
}

void EntradaDatos::Colores()
{
    const AppState& app = App();
    PonerColorTexto(LbTitulo, app.ColorTitulo);
    PonerColorTexto(LbCodigo, app.ColorBlanco);
    PonerColorFondo(LbCodigo, app.ColorBorde);
    ImBrw->setPixmap(MenuConIconos::ImBuscar(app.ColorAPL, ImBrw->size()));
    Im[0]->setPixmap(MenuConIconos::ImBuscar2(app.ColorAPL, Im[0]->size()));
    for (int i = 1; i <= 4; ++i)
        PonerColorTexto(ChInterviene[i], app.ColorTexto);
    for (int i = 1; i <= 5; ++i) {
        PonerColorFondo(LbCriterio[i], app.ColorFondo);
        PonerColorTexto(LbCriterio[i], app.ColorTextoCampo);
    }
    PonerColorTexto(ShOp, app.ColorBorde);
}

// ---- State -------------------------------------------------------------------------------------

QLineEdit* EntradaDatos::CmpCodigo() const { return qobject_cast<QLineEdit*>(Campo(0)); }


// A client counts for this window's previous and next moves only when its Apl3 field is nonzero.
bool EntradaDatos::EsDeQox() { return Registros.field(QStringLiteral("Apl3")).toInt() != 0; }

// Walks back to the nearest client with Apl3 set. Running off the start lands on the first record,
// even if that record has Apl3 zero.
void EntradaDatos::AnteriorQox()
{
    for (;;) {
        Registros.movePrevious();
        if (Registros.bof()) {
            Registros.moveFirst();
            return;
        }
        if (EsDeQox())
            return;
    }
}

// Mirrors AnteriorQox forwards: running off the end lands on the last record, whatever its Apl3.
void EntradaDatos::SiguienteQox()
{
    for (;;) {
        Registros.moveNext();
        if (Registros.eof()) {
            Registros.moveLast();
            return;
        }
        if (EsDeQox())
            return;
    }
}

// Leaves code entry. It drops the code box's validator, enables the fields and options, presents
// the current record, and swaps the label back in. The modified mark is cleared because presenting
// the record has just filled the fields.
void EntradaDatos::ModoRegistro()
{
    QLineEdit* codigo = CmpCodigo();
    codigo->setValidator(nullptr);
    RutinasMnt::HabilitarCampos(*this, true);
    RutinasMnt::HabilitarOpciones(*this, true);
    RutinasMnt::RegPresentar(*this, Registros);
    LbCodigo->show();
    codigo->hide();
    QuitarMarcaModificado();
    EnfocarCampo(UltimoCampo());
}

// Returns false only when the table is empty and the user turns down creating a record, in which
// case the window is already closed. An empty remembered code, or one not found, falls back to the
// first record.
bool EntradaDatos::MostrarInicial()
{
    if (RutinasMnt::Registros(Registros) == 0) {
        if (!RutinasMnt::PreguntarCrearRegistro(*this)) {
            Cerrar();
            return false;
        }
        Nuevo();
        return true;
    }
    const QString ultimo = RutinasGen::LeerIni(App(), App().FicheroIni, QStringLiteral("General"),
                                               QStringLiteral("UltimoCodigoQox"))
                               .trimmed();
    try {
        if (ultimo.isEmpty() || !Registros.seek(QStringLiteral("="), DbValue(ultimo)))
            Registros.moveFirst();
    } catch (const LegacyError&) {
        // If the seek itself throws, the first record is tried once more, with errors ignored.
        IgnorarErrores("an empty or unreadable cursor is shown as having no record", [&] {
            Registros.moveFirst();
        });
    }
    ModoRegistro();
    return true;
}

void EntradaDatos::PrimeraActivacion()
{
    // activada_ tells the destructor that a client may be on screen to remember.
    activada_ = true;
    if (aperturaFallida_) {
        Cerrar();
        return;
    }
    if (!MostrarInicial())
        return;
    // Sub-windows open straight away only when a tab was requested before activation, as
    // AbrirEntradaDatos does, and a record exists.
    if (RutinasMnt::Registros(Registros) > 0 && HelpContextID != -1)
        BucleSubventanas();
}

// ---- Options -----------------------------------------------------------------------------------

void EntradaDatos::OpcionSalir() { Salir(); }
void EntradaDatos::OpcionEliminar() { Eliminar(); }
void EntradaDatos::OpcionNuevo() { Nuevo(); }

void EntradaDatos::OpcionFicha()
{
    // The record is saved first so that the printed card matches what is on screen; a save that
    // does not pass prints nothing.
    if (RutinasMnt::RegGrabar(*this, Registros))
        ImprimirFicha(TextoCmp(0), RutinasMnt::TituloCliente(*this));
}

void EntradaDatos::OpcionPropia(int opcion)
{
    if (opcion == 5)
        Anotar();
}

void EntradaDatos::Salir()
{
    if (PidiendoCodigo()) {
        Cerrar();
        return;
    }
    // GrabarAntesDeSalir returning false lets the window close, and true keeps it open. The count
    // of Rechazos taken before the call tells afterwards whether a failed check already placed the
    // focus.
    const int rechazos = Rechazos;
    if (!RutinasMnt::GrabarAntesDeSalir(*this, Registros)) {
        Cerrar();
        return;
    }
    // A save refused by its checks has put the focus on the field to mend.
    if (PidiendoCodigo())
        CmpCodigo()->setFocus(Qt::OtherFocusReason);
    else if (Rechazos == rechazos)
        EnfocarCampo(1);
}

void EntradaDatos::reject()
{
    // While a code is asked for there is no record on screen to save.
    if (PidiendoCodigo())
        Cerrar();
    else
        FormularioMnt::reject();
}

void EntradaDatos::Nuevo()
{
    // A disabled Nuevo option means a code is already being asked for, so a second Nuevo is
    // ignored.
    if (LbOp[3] && !LbOp[3]->isEnabled())
        return;
    {
        // The wait cursor lasts only for the save of the shown record; a save that does not pass
        // keeps that record on screen.
        CursorEspera reloj;
        if (RutinasMnt::Registros(Registros) > 0 && !RutinasMnt::RegGrabar(*this, Registros))
            return;
    }
    RutinasMnt::LimpiarCampos(*this);
    RutinasMnt::HabilitarCampos(*this, false);
    RutinasMnt::HabilitarOpciones(*this, false);
    LbOp[3]->setEnabled(false);
    ImBrw->hide();
    ImBrwTag = -1;
    QuitarMarcaModificado();

    QLineEdit* codigo = CmpCodigo();
    // The validator limits the box to code characters; ModoRegistro and AbandonarCodigo remove it
    // again.
    if (!codigo->validator())
        codigo->setValidator(new RutinasClientes::ValidadorCodigo(codigo));
    codigo->clear();
    codigo->setEnabled(true);
    codigo->show();
    LbCodigo->hide();
    codigo->setFocus(Qt::OtherFocusReason);
}

bool EntradaDatos::CrearCliente(const QString& codigo)
{
    return RutinasMnt::AnadirRegistro(App(), Registros, {kNombre, QStringLiteral("RegNuevo%()"), kTabla},
                                      [&](Recordset& rs) { RutinasClientes::ValoresNuevoCliente(rs, codigo); });
}

void EntradaDatos::AceptarCodigo()
{
    AppState& app = App();
    // The typed code is normalised before it is checked; an empty result only beeps and keeps the
    // box open.
    const QString codigo = RutinasClientes::NormalizarCodigo(CmpCodigo()->text());
    if (codigo.isEmpty()) {
        app.prompter().beep();
        return;
    }
    bool existe = false;
    // A failed existence check that is not retried leaves the box as it is.
    if (!RutinasGen::ConReintento(app, kNombre, QStringLiteral("RegNuevo%()"), kTabla,
                                  [&] { existe = RutinasClientes::ExisteCodigo(app, codigo); }))
        return;
    // A duplicate code keeps the box open, so the user can type another.
    if (existe) {
        Cursor::Normal();
        app.prompter().info(QStringLiteral("El código ya existe."), QStringLiteral("Información"));
        return;
    }
    {
        CursorEspera reloj;
        if (!CrearCliente(codigo))
            return;
    }
    // After creation the focus goes to field 1, the N.I.F., as the first field to fill in.
    Teclado->UltimoCampo = QStringLiteral("1");
    ModoRegistro();
}

void EntradaDatos::AbandonarCodigo()
{
    QLineEdit* codigo = CmpCodigo();
    codigo->setValidator(nullptr);
    codigo->clear();
    // Escape returns to the remembered client or to the first one, or, when the table is empty, to
    // the question about creating one.
    MostrarInicial();
}

void EntradaDatos::Eliminar()
{
    AppState& app = App();
    QString codigo;
    bool otra = false;
    // If the record cannot be read, the code is taken from field 0, and the client is treated as
    // not taking part in another program.
    try {
        codigo = Registros.field(kCodigo).toString();
        otra = RutinasMnt::IntervieneOtraApl(Registros, 3);
    } catch (const LegacyError&) {
        codigo = TextoCmp(0).trimmed();
    }
    // The client's invoices go with it: the user is told which before saying Sí.
    RutinasClientes::FacturasDeCliente facturas;
    if (!RutinasGen::ConReintento(app, kNombre, QStringLiteral("RegEliminarM%()"), QString(), [&] {
            if (!app.BDFacturas)
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            facturas = RutinasClientes::FacturasCliente(*app.BDFacturas, codigo);
        })) {
        EnfocarCampo(UltimoCampo());
        return;
    }
    Cursor::Normal();
    // The question lists the client's invoices, and the last argument becomes 1 instead of 0
    // whenever there are invoices.
    if (!app.prompter().yesNo(RutinasClientes::PreguntaEliminarCliente(facturas, otra), MsgIcon::Question,
                              QStringLiteral("Eliminar"), facturas.facturas.isEmpty() ? 0 : 1)) {
        EnfocarCampo(UltimoCampo());
        return;
    }
    {
        CursorEspera reloj;
        // A failed deletion closes the window instead of showing a record that may be gone.
        if (!RutinasClientes::EliminarCliente(app, codigo, kNombre)) {
            Cerrar();
            return;
        }
    }
    QuitarMarcaModificado();
    // Deleting the last client leaves nothing to show, so the fields are cleared and the window
    // closes.
    if (RutinasMnt::Registros(Registros) == 0) {
        RutinasMnt::LimpiarCampos(*this);
        Cursor::Normal();
        app.prompter().info(QStringLiteral("Se han eliminado todos los registros."), QStringLiteral("Información"));
        Cerrar();
        return;
    }
    try {
        // The next client with Apl3 set is shown, or the last record when there is none after it.
        SiguienteQox();
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, kNombre, QStringLiteral("RegEliminarM%()"));
        Cerrar();
        return;
    }
    RutinasMnt::RegPresentar(*this, Registros);
    EnfocarCampo(UltimoCampo());
}

void EntradaDatos::Anotar()
{
    // Notes need a client code; without one only the focus is restored.
    if (!TextoCmp(0).trimmed().isEmpty()) {
        Notas notas(App(), TextoCmp(0), TextoCmp(36), this);
        App().prompter().exec(notas);
        // Accepted notes are the client's change like any typed one: leaving asks to save them.
        if (notas.Aceptado()) {
            PonerTextoCmp(36, notas.Texto());
            MarcarModificado();
        }
    }
    EnfocarCampo(UltimoCampo());
}

void EntradaDatos::SaltarACodigo()
{
    // Buscar is disabled while a code is asked for, and then no jump is made.
    if (!LbMov[2] || !LbMov[2]->isEnabled())
        return;
    if (!RutinasMnt::RegGrabar(*this, Registros))
        return;
    SelecUnCodigo selector(App(), this);
    App().prompter().exec(selector);
    const QString codigo = selector.Codigo();
    if (!codigo.isEmpty()) {
        // The position is remembered so that a code which is not found puts the cursor back on the
        // client that was shown.
        Bookmark antes;
        IgnorarErrores("without a current record there is no place to come back to", [&] {
            if (Registros.hasCurrent())
                antes = Registros.bookmark();
        });
        bool encontrado = false;
        IgnorarErrores("a code that cannot be sought counts as not found", [&] {
            encontrado = Registros.seek(QStringLiteral("="), DbValue(codigo));
        });
        if (!encontrado && antes.isValid()) {
            IgnorarErrores("the cursor stays where the failed search left it", [&] {
                Registros.setBookmark(antes);
            });
        }
    }
    // The record is presented again even when the picker was cancelled; it is the same client
    // then.
    RutinasMnt::RegPresentar(*this, Registros);
    EnfocarCampo(UltimoCampo());
}

void EntradaDatos::CopiarDatosEnvio()
{
    // Nuevo is disabled while a code is asked for, and with no record on screen there is no
    // address to copy.
    if (!LbOp[3] || !LbOp[3]->isEnabled())
        return;
    // The shipping data is built from the name fields 2 to 4 and the address fields 8 to 15 and
    // 17; field 16, the municipality code, is left out.
    RutinasClientes::DireccionCliente d;
    d.Nombre = TextoCmp(4);
    d.Apellido1 = TextoCmp(2);
    d.Apellido2 = TextoCmp(3);
    d.Siglas = TextoCmp(8);
    d.Domicilio = TextoCmp(9);
    d.Numero = TextoCmp(10);
    d.Escalera = TextoCmp(11);
    d.Piso = TextoCmp(12);
    d.Puerta = TextoCmp(13);
    d.CodigoPostal = TextoCmp(14);
    d.Poblacion = TextoCmp(15);
    d.Provincia = TextoCmp(17);
    const RutinasClientes::DatosEnvio e = RutinasClientes::ComponerDatosEnvio(d);
    // The copy is saved like typed data, so leaving must not lose it.
    RutinasMnt::AsignarCampos(*this, {{31, e.NombreEnvio},
                                      {32, e.DireccionEnvio},
                                      {33, e.CodigoPostalEnvio},
                                      {34, e.PoblacionEnvio},
                                      {35, e.ProvinciaEnvio}});
    // The shipping name prints on the invoice and goes into the receipts: a shortened one is shown
    // to the user, who may write it another way.
    if (e.NombreCortado) {
        App().prompter().info(RutinasClientes::AvisoNombreCortado(e.NombreEntero, RutinasClientes::LongitudCampo(31),
                                                                  e.NombreEnvio));
        EnfocarCampo(31);
    }
}

void EntradaDatos::ImBrw_Click()
{
    // ImBrwTag holds the field the list was opened for, set by ColocarImBrw, by Ctrl+L, or by an
    // unknown bank on Intro.
    switch (ImBrwTag) {
    case 15:
    case 16:
        ElegirMunicipio(*this, ImBrwTag, QStringLiteral("ENT"));
        break;
    case 25: {
        QString elegido;
        {
            CursorEspera reloj;
            elegido = BrwLlamada(QStringLiteral("Bancos"), QString(), QString());
        }
        if (elegido.isEmpty()) {
            EnfocarCampo(25);  // cancelled: back to the field that opened the list
            break;
        }
        if (TextoCmp(25) != elegido) {
            PonerTextoCmp(25, elegido);
            MarcarModificado();
        }
        // A chosen bank moves the focus on to field 26, the first order field.
        EnfocarCampo(26);
        break;
    }
    default: break;
    }
}

// ---- Moves and tabs ----------------------------------------------------------------------------

void EntradaDatos::LbMov_Click(int movimiento)
{
    // The index must be 0 to 4 and its button enabled; the record is saved before any move, and a
    // save that does not pass keeps it on screen.
    if (movimiento < 0 || movimiento > 4 || !LbMov[movimiento] || !LbMov[movimiento]->isEnabled())
        return;
    CursorEspera reloj;
    if (!RutinasMnt::RegGrabar(*this, Registros))
        return;
    try {
        switch (movimiento) {
        case 0: Registros.moveFirst(); break;
        case 1: AnteriorQox(); break;
        case 2: RutinasMnt::RegBuscar(*this, Registros, QStringLiteral("EntradaDatosT")); break;
        case 3: SiguienteQox(); break;
        case 4: Registros.moveLast(); break;
        default: break;
        }
    } catch (const LegacyError& e) {
        // A move that fails is reported, and the record the cursor is on is still presented.
        RutinasGen::TratarError(App(), e, kNombre, QStringLiteral("RegSituarM()"));
    }
    RutinasMnt::RegPresentar(*this, Registros);
    EnfocarCampo(UltimoCampo());
}

void EntradaDatos::LbMnt_MouseDown(int carpeta, Qt::MouseButton boton)
{
    if (carpeta < 0 || carpeta > 1 || !LbMnt[carpeta] || !LbMnt[carpeta]->isEnabled())
        return;
    QString clave;
    // The right button first picks a key from the tab's list, and cancelling that list opens
    // nothing; the left button opens the tab with an empty key; any other button does nothing.
    if (boton == Qt::RightButton) {
        clave = RutinasMnt::BrwSubMnt(*this, carpeta, TextoCmp(0));
        if (clave.isEmpty())
            return;
    } else if (boton != Qt::LeftButton) {
        return;
    }
    // The sub-window opens only when a client exists and the shown record has been saved.
    if (RutinasMnt::Registros(Registros) > 0 && RutinasMnt::RegGrabar(*this, Registros)) {
        HelpContextID = carpeta;
        Tag = clave;
        BucleSubventanas();
    }
}

void EntradaDatos::BucleSubventanas()
{
    try {
        AbrirSubventanas();
    } catch (const LegacyError& e) {
        // A sub-window that failed to open is told to the user; the clients window stays.
        RutinasGen::TratarError(App(), e, kNombre, QStringLiteral("BucleSubventanas()"), kTabla);
    }
}

void EntradaDatos::AbrirSubventanas()
{
    AppState& app = App();
    // Only the active window's buttons show: while a sub-window works over this one, this one's
    // rows of options and moves are hidden, and come back when the sub-windows are done.
    std::vector<QPointer<QWidget>> ocultos;
    // Only buttons that were visible are hidden and remembered, so the guard shows again exactly
    // those; QPointer skips any that were destroyed in the meantime.
    auto ocultar = [&ocultos](QWidget* b) {
        if (b && !b->isHidden()) {
            b->hide();
            ocultos.emplace_back(b);
        }
    };
    for (QWidget* b : LbOp)
        ocultar(b);
    for (QWidget* b : LbMov)
        ocultar(b);
    for (QWidget* b : ImOp)
        ocultar(b);
    for (QWidget* b : ImMov)
        ocultar(b);
    ocultar(ShOp);
    const auto mostrar = qScopeGuard([&ocultos] {
        for (const QPointer<QWidget>& b : ocultos)
            if (b)
                b->show();
    });
    // Each pass uses up the request by setting HelpContextID to -1; only a sub-window's Peticion
    // sets it again. For example, tab 0's window closing with Peticion.Carpeta 1 opens tab 1 next,
    // with Peticion.Clave as the Tag.
    while (HelpContextID != -1) {
        const int n = HelpContextID;
        HelpContextID = -1;
        if (n != 0 && n != 1)
            continue;
        std::unique_ptr<FormularioMnt> sub;
        // A SubventanaCliente factory in Selectores takes the place of the built-in windows; a
        // null result from it skips that request.
        if (const auto& crear = Selectores::De(app).SubventanaCliente) {
            sub = crear(n, TextoCmp(0), Tag, this);
        } else if (n == 0) {
            sub = std::make_unique<ConceptosCli>(app, TextoCmp(0), Tag, this);
        } else {
            sub = std::make_unique<Incidencias>(app, TextoCmp(0), Tag, this);
        }
        if (!sub)
            continue;
        sub->Parametro = QString::number(n);
        sub->Tag = Tag;
        if (auto* cliente = dynamic_cast<SubventanaCliente*>(sub.get()))
            cliente->TituloCli = RutinasMnt::TituloCliente(*this);
        // The sub-window's own tab looks like the open one.
        if (sub->LbMnt[n])
            PonerColorTexto(sub->LbMnt[n], app.ColorTexto);
        if (sub->Carpeta[n]) {
            PonerColorFondo(sub->Carpeta[n], app.ColorFondo);
            PonerColorTexto(sub->Carpeta[n], app.ColorBorde);
        }
        app.prompter().exec(*sub);
        if (sub->Peticion.Carpeta != -1) {
            HelpContextID = sub->Peticion.Carpeta;
            Tag = sub->Peticion.Clave;
        }
    }
}

// ---- Keys and mouse ----------------------------------------------------------------------------

void EntradaDatos::Cmp_GotFocus(int indice) { ColocarImBrw(indice); }

// Leaving the N.I.F. runs the pending check on it, and leaving the town (field 15) clears the
// municipality code and province if the town has changed.
void EntradaDatos::Cmp_LostFocus(int indice)
{
    // The code box never takes part in the modified mark: it only asks for the code of a new client.
    if (indice == 0)
        QuitarMarcaModificado();
    else if (indice == 1)
        MntClientes::ComprobarNifPendiente(*this, 1);
    else if (indice == 15)
        ComprobarMunicipio(*this, QStringLiteral("ENT"));
}

void EntradaDatos::ColocarImBrw(int indice)
{
    QWidget* c = Campo(indice);
    if (c && (indice == 15 || indice == 16 || indice == 25)) {
        // The icon goes 45 scaled pixels past the field's right edge and 15 above its top, and is
        // raised so it is not covered by other controls.
        ImBrw->move(c->x() + c->width() + Pixeles(45), c->y() - Pixeles(15));
        ImBrwTag = indice;
        ImBrw->show();
        ImBrw->raise();
    } else {
        ImBrw->hide();
        ImBrwTag = -1;
    }
}

bool EntradaDatos::TeclaCodigo(QKeyEvent* ke)
{
    const auto estado = ke->modifiers() & ~Qt::KeypadModifier;
    const int tecla = ke->key();
    // Intro with Shift, Ctrl or Alt is consumed without accepting; a plain Intro creates the
    // client.
    if (Intro(tecla)) {
        if (!(estado & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            AceptarCodigo();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        AbandonarCodigo();
        return true;
    }
    // The field moves of the other fields do not apply here.
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_F1)
        return true;
    // Pasting goes through the box's validator, which keeps only the code's characters.
    if (ke->matches(QKeySequence::Paste))
        return false;
    const QString texto = ke->text();
    // A printable character typed without Ctrl or Alt is consumed, and so dropped, when it is not
    // valid in a code.
    if (!texto.isEmpty() && texto[0].isPrint() && !(estado & (Qt::ControlModifier | Qt::AltModifier)))
        return !RutinasClientes::CaracterCodigoValido(texto[0]);
    return false;
}

bool EntradaDatos::TeclaCampo(int indice, QKeyEvent* ke)
{
    if (indice == 0)
        return TeclaCodigo(ke);
    AppState& app = App();
    const auto estado = ke->modifiers() & ~Qt::KeypadModifier;
    const int tecla = ke->key();
    // Intro on the N.I.F. runs its check and is then passed on, so the usual move to the next
    // field still happens.
    if (Intro(tecla) && estado == Qt::NoModifier) {
        if (indice == 1) {
            MntClientes::ComprobarNif(*this, 1);
            return false;
        }
        if (indice == 25) {
            // An unknown bank on Intro opens the bank list right away, and the Intro is consumed
            // so the focus stays on that field.
            if (!BancoRemesaExiste()) {
                Cursor::Normal();
                app.prompter().info(QStringLiteral("El banco no existe."), QStringLiteral("Información"));
                ImBrwTag = 25;
                ImBrw_Click();
                return true;
            }
            return false;
        }
    }
    // F4 in the e-mail field starts a message to the address it holds.
    if (tecla == Qt::Key_F4 && indice == 7) {
        RutinasGen::EnviarCorreo(app, TextoCmp(7).trimmed(), QString(), QString(), QString(), QString());
        return true;
    }
    if (tecla == Qt::Key_L && estado == Qt::ControlModifier && (indice == 15 || indice == 16 || indice == 25)) {
        ImBrwTag = indice;
        ImBrw_Click();
        return true;
    }
    if (tecla == Qt::Key_Delete) {
        // Delete is consumed in any field that has a list, so such a field keeps a value chosen
        // from its list.
        const auto campo = CamposMnt::Buscar(CamposClientes::EntradaDatos().campos, indice);
        if (campo && campo->TieneLista())
            return true;
    }
    return false;
}

bool EntradaDatos::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* w = qobject_cast<QWidget*>(objeto);
    // Only widgets of this window are handled here; everything else goes straight to the base
    // class.
    if (!w || w->window() != this)
        return FormularioMnt::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(evento);
        const auto estado = ke->modifiers() & ~Qt::KeypadModifier;
        // Ctrl+U jumps to a code from any widget of the window.
        if (ke->key() == Qt::Key_U && estado == Qt::ControlModifier) {
            SaltarACodigo();
            return true;
        }
        // The program boxes move on like the fields do.
        for (int i = 1; i <= 4; ++i) {
            if (objeto != ChInterviene[i] || estado != Qt::NoModifier)
                continue;
            if (Intro(ke->key()) || ke->key() == Qt::Key_Down) {
                focusNextPrevChild(true);
                return true;
            }
            if (ke->key() == Qt::Key_Up) {
                focusNextPrevChild(false);
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(evento);
        // A release counts as a click only with the left button and inside the widget, so dragging
        // off a widget cancels the click.
        if (me->button() != Qt::LeftButton || !w->rect().contains(me->position().toPoint()))
            break;
        if (objeto == Im[0]) {
            SaltarACodigo();
            return true;
        }
        if (objeto == ImBrw) {
            ImBrw_Click();
            return true;
        }
        if (objeto == LbEnvio) {
            CopiarDatosEnvio();
            return true;
        }
        break;
    }
    case QEvent::Enter: {
        // Moving onto the help line removes the frame around the icon buttons.
        if (objeto == LbAyuda) {
            ShOp->hide();
            break;
        }
        // The icon button under the mouse (or under its label) gets a frame.
        for (int i = 0; i < 9; ++i) {
            QLabel* im = nullptr;
            if (objeto == ImOp[i] || (i < static_cast<int>(LbOp.size()) && objeto == LbOp[i]))
                im = ImOp[i];
            else if (objeto == ImMov[i] || (i < static_cast<int>(LbMov.size()) && objeto == LbMov[i]))
                im = ImMov[i];
            if (im) {
                const int m = Pixeles(15);
                ShOp->setGeometry(im->geometry().adjusted(-m, -m, m, m));
                ShOp->show();
                break;
            }
        }
        break;
    }
    default: break;
    }
    return FormularioMnt::eventFilter(objeto, evento);
}

// ---- The main window's option ------------------------------------------------------------------

void AbrirEntradaDatos(Principal& principal, std::optional<int> peticion)
{
    AppState& app = AppDe(principal);
    EntradaDatos ventana(app, VentanaDe(principal));
    // A requested tab is set before exec, so that PrimeraActivacion opens its sub-window.
    if (peticion)
        ventana.HelpContextID = *peticion;
    app.prompter().exec(ventana);
}

// ---- The engine's hooks ----------------------------------------------------------------------

const QList<CampoMnt>& EntradaDatos::TablaCampos() const { return CamposClientes::EntradaDatos().campos; }
QString EntradaDatos::TablaDatos() const { return CamposClientes::EntradaDatos().tabla; }
Database* EntradaDatos::BaseDatos() { return App().BDGeneral.get(); }
void EntradaDatos::LbVRO_Click() { RutinasMnt::MostrarCalculadora(*this); }
QString EntradaDatos::TipoBrwCarpeta(int carpeta) const { return CamposClientes::TipoBrwCarpeta(carpeta); }
// Remembers the town just presented, so that ComprobarMunicipio later clears the code and province
// only when the town has changed.
void EntradaDatos::PresentarExtra(Recordset& rs)
{
    MntClientes::PresentarCliente(*this, rs);
    MunicipioPresentado(*this, QStringLiteral("ENT"));
}
void EntradaDatos::Validar(ValidacionMnt& v)
{
    // The municipality is checked first, so a changed town has its code and province cleared
    // before the client checks run.
    ComprobarMunicipio(*this, QStringLiteral("ENT"));
    MntClientes::ValidarCliente(*this, v);
    // The bank error points at field 25, which is where the user is sent to correct it.
    if (!BancoRemesaExiste())
        v.Anadir(QStringLiteral("=> El banco de remesa no existe."), 25);
}

bool EntradaDatos::BancoRemesaExiste()
{
    bool existe = false;
    IgnorarErrores("a bank list that cannot be read counts as not having the bank", [&] {
        // The bank is looked up by the number taken from field 25, among the banks of the current
        // AsesorActual.
        existe = RutinasClientes::ExisteBancoRemesa(bancos_, App().AsesorActual,
                                                    RutinasClientes::NumeroBanco(TextoCmp(25)));
    });
    return existe;
}
void EntradaDatos::GrabarExtra(Recordset& rs) { MntClientes::GrabarProgramas(*this, rs); }
bool EntradaDatos::SituarClave(Recordset& rs, const QString& clave) { return MntClientes::SituarCliente(rs, clave); }

// Only the code is used; the card is printed without the title passed in.
void EntradaDatos::ImprimirFicha(const QString& codigo, const QString&)
{
    MntClientes::FichaCliente(*this, codigo);
}
