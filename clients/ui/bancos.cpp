/*
 * Maintains the bank records of the Bancos table one at a time, with option and navigation labels,
 * search images and a code box for new banks. The constructor builds the widgets and opens the
 * table. PrimeraActivacion and EstadoInicial then close, start a new bank, or show the record
 * RutinasMnt::SituarInicio positioned on. Nuevo saves the shown bank and switches to code entry,
 * where the hidden box 0 replaces the code label. Enter there runs ConfirmarCodigo, which checks
 * that the number is valid and unused, and CrearBanco writes the bank with its defaults and shows
 * it. While PidiendoCodigo() holds, Salir and reject() close without going through the
 * save-before-leaving path.
 */
#include "clients/ui/bancos.h"
#include "foundation/rutinas_imp_informes.h"
#include "clients/campos_mnt_clientes.h"
#include "clients/ui/mnt_clientes.h"

#include "clients/rutinas_clientes.h"
#include "clients/ui/elegir_municipio.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/campos_mnt.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/teclado.h"
#include "platform/db/database.h"
#include "platform/ui/form_builder.h"
#include "platform/core/ignorar_errores.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The table opened into Registros, and the table name passed to ConReintento with each step.
const QString kTabla = QStringLiteral("Bancos");

constexpr int kAlto = 22;
constexpr int kFila = 28;
constexpr int kMargen = 14;

}  // namespace

Bancos::Bancos(AppState& app, QWidget* parent) : FormularioMnt(app, QStringLiteral("Bancos"), parent)
{
    setWindowTitle(QStringLiteral("Bancos"));
    Construir();

    Database* db = BaseDatos();
    // A failed open is only recorded; PrimeraActivacion closes the window.
    aperturaFallida_ = !RutinasGen::ConReintento(app, Nombre(), QStringLiteral("AbrirFicheros%()"), kTabla, [&] {
        if (!db)
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        Registros = db->openTable(kTabla);
    });

    EjercicioEnTitulo = true;
    RutinasMnt::AspectoMnt(*this);
    RutinasMnt::DefineCamposMnt(app, *this);
    // Box 1 is the NIF here, because box 0 holds the code.
    MntClientes::PrepararNif(*this, 1);
    PonerColorTexto(LbTitulo, app.ColorTitulo);
    PonerColorTexto(LbCaptionCodigo, app.ColorAcento);
    PonerColorTexto(Linea, app.ColorBorde);
    PonerColorFondo(Linea, app.ColorBorde);
    PonerColorTexto(ShOp, app.ColorBorde);
    // Both images show the search pixmap: Im0 beside the code, and ImBrw beside a town box.
    for (QLabel* imagen : {ImBrw, Im0}) {
        imagen->setPixmap(MenuConIconos::ImBuscar(app.ColorAPL));
        imagen->adjustSize();
    }
    // Only ImBrw is hidden; it appears when box 10 or 11 takes focus.
    ImBrw->hide();

    Teclado->TeclaPropia = [this](int indice, QKeyEvent* tecla) { return TeclaCampo(indice, tecla); };
}

Bancos::~Bancos() = default;

void Bancos::Construir()
{
    resize(840, 560);

    LbTitulo = new QLabel(QStringLiteral("Bancos"), this);
    LbTitulo->setObjectName(QStringLiteral("LbTitulo"));
    LbTitulo->setFont(FuenteWindows(QStringLiteral("Arial"), 14, true));
    LbTitulo->setGeometry(kMargen, 8, 300, 28);
    Linea = new QFrame(this);
    Linea->setObjectName(QStringLiteral("Linea1"));
    Linea->setFrameShape(QFrame::HLine);
    Linea->setGeometry(kMargen, 40, 600, 2);

    FormBuilder f(*this);
    auto rotulo = [&](const QString& texto, int x, int y, int ancho) {
        return f.caption(texto, QRect(x, y, ancho, kAlto));
    };

    int y = 54;
    // Kept so that the constructor can colour this caption with the accent colour.
    LbCaptionCodigo = rotulo(QStringLiteral("Código"), kMargen, y, 100);
    LbCaptionCodigo->setObjectName(QStringLiteral("LbCaptionCodigo"));
    // LbCodigo and the hidden box 0 share the rectangle at (120, y). The label shows the code of
    // the shown bank, and the box replaces it only while a new code is typed.
    LbCodigo = new QLabel(this);
    LbCodigo->setObjectName(QStringLiteral("LbCodigo"));
    LbCodigo->setGeometry(120, y, 50, kAlto);
    LbCodigo->setAlignment(Qt::AlignCenter);
    LbCodigo->setAutoFillBackground(true);
    CrearCampo(0, QRect(120, y, 50, kAlto), QString(), 0)->hide();
    // A left click on Im0 runs movement 2, Buscar, through eventFilter.
    Im0 = new QLabel(this);
    Im0->setObjectName(QStringLiteral("Im0"));
    Im0->setToolTip(QStringLiteral(" Ctrl+U  Un código "));
    Im0->setCursor(Qt::PointingHandCursor);
    Im0->move(180, y + 3);

    // The first data row sits 6 pixels further down than one row step, leaving room under the code
    // row.
    y += kFila + 6;
    CrearCampo(1, QRect(120, y, 100, kAlto), QStringLiteral("NIF"), kMargen);
    CrearCampo(2, QRect(300, y, 300, kAlto), QStringLiteral("Nombre"), 240);
    y += kFila;
    CrearCampo(3, QRect(120, y, 32, kAlto), QStringLiteral("Sigla"), kMargen);
    CrearCampo(4, QRect(230, y, 260, kAlto), QStringLiteral("Domicilio"), 160);
    CrearCampo(5, QRect(560, y, 50, kAlto), QStringLiteral("Número"), 500);
    y += kFila;
    CrearCampo(6, QRect(120, y, 32, kAlto), QStringLiteral("Esc."), kMargen);
    CrearCampo(7, QRect(230, y, 32, kAlto), QStringLiteral("Piso"), 160);
    CrearCampo(8, QRect(340, y, 32, kAlto), QStringLiteral("Puerta"), 280);
    CrearCampo(9, QRect(500, y, 60, kAlto), QStringLiteral("Código postal"), 400);
    y += kFila;
    CrearCampo(10, QRect(120, y, 300, kAlto), QStringLiteral("Población"), kMargen);
    CrearCampo(11, QRect(550, y, 60, kAlto), QStringLiteral("Cód.Población"), 450);
    y += kFila;
    CrearCampo(12, QRect(120, y, 300, kAlto), QStringLiteral("Provincia"), kMargen);
    y += kFila;
    CrearCampo(13, QRect(120, y, 130, kAlto), QStringLiteral("Teléfono"), kMargen);
    CrearCampo(14, QRect(310, y, 130, kAlto), QStringLiteral("Fax"), 270);
    y += kFila;
    CrearCampo(15, QRect(120, y, 400, kAlto), QStringLiteral("E-mail"), kMargen);
    y += kFila;
    CrearCampo(16, QRect(120, y, 490, kAlto), QStringLiteral("Página Web"), kMargen);

    // The account, with its IBAN prefix first on screen.
    y += kFila + 8;
    // The account's boxes start right of their caption, which is wider than the others.
    constexpr int x = 146;
    rotulo(QStringLiteral("   IBAN         Entidad         Oficina           DC          Número de Cuenta"), x, y,
           480);
    y += kFila - 6;
    // The caption fills the space left of the boxes: 146 - 14 - 4 = 128 pixels.
    rotulo(QStringLiteral("Nº Cuenta Corriente"), kMargen, y, x - kMargen - 4);
    // Box 21, the IBAN prefix, comes first at x 146, and boxes 17 to 20 follow at 70, 145, 220 and
    // 280 pixels on. Screen order and index order differ.
    CrearCampo(21, QRect(x, y, 50, kAlto));
    CrearCampo(17, QRect(x + 70, y, 50, kAlto));
    CrearCampo(18, QRect(x + 145, y, 50, kAlto));
    CrearCampo(19, QRect(x + 220, y, 32, kAlto));
    CrearCampo(20, QRect(x + 280, y, 120, kAlto));

    // Options on the right, navigation along the bottom, each over its icon button.
    const QString opciones[] = {QStringLiteral("SALIR"), QStringLiteral("Eliminar"), QStringLiteral("Grabar"),
                                QStringLiteral("Nuevo"), QStringLiteral("Ficha")};
    const QString ayudasOp[] = {QStringLiteral(" S a l i r "), QStringLiteral(" Ctrl+E  Eliminar "),
                                QStringLiteral(" Ctrl+G  Grabar "), QStringLiteral(" Ctrl+N  Nuevo "),
                                QStringLiteral(" Ctrl+F  Listar Ficha ")};
    // Options form a column at x 680, 40 pixels apart: SALIR at 56 and Ficha at 56 + 4*40 = 216.
    // Each icon and its label share one rectangle.
    for (int i = 0; i < 5; ++i) {
        const QRect r(680, 56 + i * 40, 90, 28);
        ImOp[i] = new QLabel(this);
        ImOp[i]->setObjectName(QStringLiteral("ImOp%1").arg(i));
        ImOp[i]->setGeometry(r);
        CrearOpcion(i, opciones[i], ayudasOp[i], r)->setAlignment(Qt::AlignCenter);
    }
    // Index 2, Buscar, is also what a click on Im0 runs.
    const QString movimientos[] = {QStringLiteral("Primero"), QStringLiteral("Anterior"), QStringLiteral("Buscar"),
                                   QStringLiteral("Siguiente"), QStringLiteral("Ultimo")};
    const QString ayudasMov[] = {QStringLiteral(" F5  Primero "), QStringLiteral(" F6  Anterior "),
                                 QStringLiteral(" Ctrl+B  Buscar "), QStringLiteral(" F7  Siguiente "),
                                 QStringLiteral(" F8  Ultimo ")};
    const int yMov = y + kFila + 24;
    for (int i = 0; i < 5; ++i) {
        // Movement labels sit at x 120, 220, 320, 420 and 520, each 90 wide.
        const QRect r(120 + i * 100, yMov, 90, 28);
        ImMov[i] = new QLabel(this);
        ImMov[i]->setObjectName(QStringLiteral("ImMov%1").arg(i));
        ImMov[i]->setGeometry(r);
        CrearMovimiento(i, movimientos[i], ayudasMov[i], r)->setAlignment(Qt::AlignCenter);
    }
    ShOp = new QFrame(this);
    ShOp->setObjectName(QStringLiteral("ShOp"));
    ShOp->setFrameShape(QFrame::Box);
    // The highlight frame lets mouse events pass through, so covering an icon does not take the
    // icon's Enter and Leave events away from the filter.
    ShOp->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShOp->hide();

    LbAyuda->setGeometry(kMargen + 24, yMov + 44, 760, 40);

    ImBrw = new QLabel(this);
    ImBrw->setObjectName(QStringLiteral("ImBrw"));
    ImBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Ayuda "));
    ImBrw->setCursor(Qt::PointingHandCursor);

    // LbAyuda is filtered only so that entering or leaving it hides the highlight frame.
    for (QWidget* w : std::initializer_list<QWidget*>{Im0, ImBrw, LbAyuda})
        w->installEventFilter(this);
    // Both the icon and the label of each option and movement are filtered, so hovering either one
    // frames the icon.
    for (int i = 0; i < 5; ++i)
        for (QWidget* w : {static_cast<QWidget*>(ImOp[i]), static_cast<QWidget*>(LbOp[i]),
                           static_cast<QWidget*>(ImMov[i]), static_cast<QWidget*>(LbMov[i])})
            w->installEventFilter(this);
}

// ---- First activation and the shown bank -----------------------------------------------------

void Bancos::PrimeraActivacion()
{
    // A failed open closes the window before SituarInicio would use the table.
    if (aperturaFallida_) {
        Cerrar();
        return;
    }
    EstadoInicial();
}

void Bancos::EstadoInicial()
{
    switch (RutinasMnt::SituarInicio(*this, Registros)) {
    case RutinasMnt::Inicio::SinRegistros: Cerrar(); return;
    // Crear starts code entry instead of showing a record.
    case RutinasMnt::Inicio::Crear: Nuevo(); return;
    case RutinasMnt::Inicio::HayRegistro: break;
    }
    // MostrarBanco runs before RegPresentar, so the record appears with its fields enabled and the
    // code label visible.
    MostrarBanco();
    RutinasMnt::RegPresentar(*this, Registros);
    // Focus goes to the NIF, because the code cannot be edited.
    EnfocarCampo(1);
}

void Bancos::MostrarBanco()
{
    RutinasMnt::HabilitarCampos(*this, true);
    RutinasMnt::HabilitarOpciones(*this, true);
    if (QWidget* codigo = Campo(0))
        codigo->hide();
    LbCodigo->show();
    // Leaving the code box is not a change of the bank now shown.
    QuitarMarcaModificado();
}

void Bancos::Nuevo()
{
    // With at least one record, the shown bank is saved first, and a false result from RegGrabar
    // keeps it shown with no new bank started. With no records there is nothing to save.
    if (RutinasMnt::Registros(Registros) > 0 && !RutinasMnt::RegGrabar(*this, Registros))
        return;
    RutinasMnt::LimpiarCampos(*this);
    RutinasMnt::HabilitarCampos(*this, false);
    RutinasMnt::HabilitarOpciones(*this, false);
    // Option 3, Nuevo, is also disabled explicitly while a code is typed.
    LbOp[3]->setEnabled(false);
    ImBrw->hide();
    LbCodigo->hide();
    // The shown bank was saved: emptying its boxes is not a change.
    QuitarMarcaModificado();
    // Box 0 is enabled and shown after the fields are disabled, so it is the box that takes the
    // code.
    QWidget* codigo = Campo(0);
    codigo->setEnabled(true);
    codigo->show();
    codigo->setFocus(Qt::OtherFocusReason);
}

void Bancos::ConfirmarCodigo()
{
    AppState& app = App();
    bool esNumero = false;
    // A "0" is put in front so that an empty box reads as 0. "" gives 0 and a beep, "12" gives
    // "012" = 12, and "-5" becomes "0-5", which is not a number and also beeps.
    const int codigo = (QStringLiteral("0") + TextoCmp(0).trimmed()).toInt(&esNumero);
    if (!esNumero || codigo == 0) {
        app.prompter().beep();
        return;
    }
    qint64 existentes = 0;
    if (!RutinasGen::ConReintento(app, Nombre(), QStringLiteral("RegNuevo%()"), kTabla, [&] {
            Database* db = BaseDatos();
            if (!db)
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            // Counts the banks of firm 0 with this code. An existing one keeps the user in code
            // entry with a notice.
            existentes = db->scalar(QStringLiteral("SELECT COUNT(*) FROM [Bancos] WHERE Asesor=0 AND CodigoBanco=?"),
                                    {DbValue(codigo)})
                             .toInt64();
        }))
        return;
    if (existentes > 0) {
        app.prompter().info(QStringLiteral("El código ya existe."));
        return;
    }
    CrearBanco(codigo);
}

bool Bancos::CrearBanco(int codigo)
{
    AppState& app = App();
    auto paso = [&](const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, Nombre(), QStringLiteral("RegNuevo%()"), kTabla, f);
    };
    const bool creado = paso([&] {
        // A pending edit is cancelled so that addNew starts a fresh record.
        if (Registros.editMode() != EditMode::None)
            Registros.cancelUpdate();
        Registros.addNew();
        // Only the code, firm 0 and Siglas CL are set here; the remaining fields are left to
        // IniCamposRegistro before update writes the record.
        Registros.setField(QStringLiteral("CodigoBanco"), DbValue(codigo));
        Registros.setField(QStringLiteral("Asesor"), DbValue(0));
        Registros.setField(QStringLiteral("Siglas"), DbValue(QStringLiteral("CL")));
        RutinasGen::IniCamposRegistro(Registros);
        Registros.update();
    });
    if (!creado) {
        // The failed add is discarded so that Registros is not left in an edit.
        RutinasMnt::DescartarEdicion(Registros);
        return false;
    }
    bool encontrado = false;
    // The bank is sought by its key, firm 0 and the code, so Registros is positioned on the record
    // just written. Not finding it returns false with nothing shown.
    if (!paso([&] { encontrado = Registros.seek(QStringLiteral("="), DbValues{DbValue(0), DbValue(codigo)}); })
        || !encontrado)
        return false;
    MostrarBanco();
    RutinasMnt::RegPresentar(*this, Registros);
    EnfocarCampo(1);
    return true;
}

// ---- Options ---------------------------------------------------------------------------------

void Bancos::OpcionSalir()
{
    // While a new code is typed the shown bank has already been saved.
    if (PidiendoCodigo() || !RutinasMnt::GrabarAntesDeSalir(*this, Registros))
        Cerrar();
    else
        EnfocarTrasCancelar();
}

void Bancos::OpcionNuevo() { Nuevo(); }

// Clients name the bank they are remitted through by its number: the question names those that a
// deletion would leave with a bank that no longer exists, and then Enter keeps the bank.
void Bancos::OpcionEliminar()
{
    AppState& app = App();
    int banco = 0;
    QStringList clientes;
    // Reads the shown bank's code and the clients that name it, from BDGeneral, in one step. A
    // failure refocuses the last field and deletes nothing.
    if (!RutinasGen::ConReintento(app, Nombre(), QStringLiteral("RegEliminar%()"), QStringLiteral("Contribuyentes"), [&] {
            if (!app.BDGeneral)
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            banco = Registros.field(QStringLiteral("CodigoBanco")).toInt();
            clientes = RutinasClientes::ClientesDeBanco(*app.BDGeneral, banco);
        })) {
        EnfocarCampo(UltimoCampo());
        return;
    }
    // The last argument is 1 only when some client names this bank. The window closes when
    // RegEliminar returns false.
    if (!RutinasMnt::RegEliminar(*this, Registros, RutinasClientes::PreguntaEliminarBanco(banco, clientes),
                                 clientes.isEmpty() ? 0 : 1))
        Cerrar();
}

void Bancos::OpcionFicha()
{
    // Prints only after a successful save, so the card matches the record as stored. The card is
    // keyed by the code in box 0.
    if (RutinasMnt::RegGrabar(*this, Registros))
        ImprimirFicha(TextoCmp(0).trimmed(), QString());
}

void Bancos::EnfocarTrasCancelar()
{
    // In code entry focus returns to the code box, and otherwise to the NIF.
    if (PidiendoCodigo())
        EnfocarCampo(0);
    else
        EnfocarCampo(1);
}

void Bancos::reject()
{
    // In code entry the shown bank was already saved by Nuevo, so the window closes without the
    // base class's handling.
    if (PidiendoCodigo()) {
        Cerrar();
        return;
    }
    FormularioMnt::reject();
    // Still visible means the base reject did not close the window, so focus goes back to the code
    // or the NIF.
    if (isVisible())
        EnfocarTrasCancelar();
}

// ---- Fields ----------------------------------------------------------------------------------

bool Bancos::TeclaCampo(int indice, QKeyEvent* tecla)
{
    const int k = tecla->key();
    const bool soloCtrl = (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // Enter in the code box is taken whatever the modifiers, unlike Enter in the NIF box below.
    if (indice == 0 && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        ConfirmarCodigo();
        return true;
    }
    if (indice == 0 && k == Qt::Key_Escape) {
        // Esc abandons the new code and goes back through EstadoInicial, which shows a record,
        // starts a new bank or closes.
        EstadoInicial();
        return true;
    }
    if (indice == 1 && (k == Qt::Key_Return || k == Qt::Key_Enter)
        && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        MntClientes::ComprobarNif(*this, 1);
        // Returns false after the check, like an unhandled key, unlike the branches that return
        // true.
        return false;
    }
    // Here the town boxes are 10 and 11; either one opens the picker with Ctrl alone.
    if (k == Qt::Key_L && soloCtrl && (indice == 10 || indice == 11)) {
        campoBrw_ = indice;
        ImBrw_Click();
        return true;
    }
    if (k == Qt::Key_F4 && indice == 15) {
        RutinasGen::EnviarCorreo(App(), TextoCmp(15).trimmed(), QString(), QString(), QString(), QString());
        return true;
    }
    if (k == Qt::Key_F4 && indice == 16) {
        RutinasGen::AbrirPaginaWeb(App(), TextoCmp(16).trimmed());
        return true;
    }
    return false;
}

void Bancos::Cmp_GotFocus(int indice)
{
    QWidget* campo = Campo(indice);
    if ((indice == 10 || indice == 11) && campo) {
        // Remembered so that Ctrl+L and a click on the image open the picker for the last town box
        // focused.
        campoBrw_ = indice;
        // The image sits 45 pixels right of the box and 15 above it, both converted through
        // Pixeles.
        ImBrw->move(campo->x() + campo->width() + Pixeles(45), campo->y() - Pixeles(15));
        ImBrw->show();
        ImBrw->raise();
    } else {
        ImBrw->hide();
    }
}

void Bancos::ImBrw_Click()
{
    // Opens the municipality picker on box campoBrw_ with the BAN code that this window's town
    // routines use.
    ElegirMunicipio(*this, campoBrw_, QStringLiteral("BAN"));
}

bool Bancos::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    // Releases on either image are consumed. A left release on Im0 runs movement 2, Buscar, and
    // one on ImBrw opens the picker.
    if (tipo == QEvent::MouseButtonRelease && (objeto == ImBrw || objeto == Im0)) {
        if (static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            if (objeto == ImBrw)
                ImBrw_Click();
            else
                LbMov_Click(2);
        }
        return true;
    }
    // Hovering LbAyuda hides the frame. On an option or a movement, icon or label, Enter draws the
    // frame 2 pixels outside the icon and Leave hides it.
    if (tipo == QEvent::Enter || tipo == QEvent::Leave) {
        if (objeto == LbAyuda) {
            ShOp->hide();
        } else {
            for (int i = 0; i < 5; ++i) {
                QLabel* imagen = nullptr;
                if (objeto == ImOp[i] || objeto == LbOp[i])
                    imagen = ImOp[i];
                else if (objeto == ImMov[i] || objeto == LbMov[i])
                    imagen = ImMov[i];
                if (!imagen)
                    continue;
                if (tipo == QEvent::Enter) {
                    ShOp->setGeometry(imagen->geometry().adjusted(-2, -2, 2, 2));
                    ShOp->show();
                    ShOp->raise();
                } else {
                    ShOp->hide();
                }
                // An object belongs to at most one pair, so the search stops at the first match.
                break;
            }
        }
    }
    // Hover events are not consumed and still reach FormularioMnt.
    return FormularioMnt::eventFilter(objeto, evento);
}

// ---- The engine's hooks ----------------------------------------------------------------------

const QList<CampoMnt>& Bancos::TablaCampos() const { return CamposClientes::Bancos().campos; }
QString Bancos::TablaDatos() const { return CamposClientes::Bancos().tabla; }
void Bancos::PresentarExtra(Recordset&)
{
    // Fills the code label, the NIF's state and the town for the record being shown, with BAN as
    // the municipality code.
    MntClientes::PresentarCodigo(*this);
    MntClientes::NifPresentado(*this, 1);
    MunicipioPresentado(*this, QStringLiteral("BAN"));
}

void Bancos::Cmp_LostFocus(int indice)
{
    if (indice == 1)
        MntClientes::ComprobarNifPendiente(*this, 1);
    else if (indice == 10)
        ComprobarMunicipio(*this, QStringLiteral("BAN"));
}
void Bancos::Validar(ValidacionMnt& v)
{
    // The town is checked again before the bank's own checks, as it is on leaving box 10.
    ComprobarMunicipio(*this, QStringLiteral("BAN"));
    MntClientes::ValidarBanco(*this, v);
}
bool Bancos::SituarClave(Recordset& rs, const QString& clave) { return MntClientes::SituarBanco(rs, clave); }

void Bancos::ImprimirFicha(const QString& codigo, const QString&)
{
    // The second argument is not used; the card is previewed by the bank's code alone.
    MntClientes::PrevisualizarFicha(*this, RutinasImp::kListaBancos, codigo, QString());
}
