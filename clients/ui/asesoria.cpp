/*
 * Edits the firm's single record in the Asesoria table in a dialog that has no navigation and no
 * deletion. The constructor builds the boxes, opens the table and connects the keyboard and notes
 * hooks. PrimeraActivacion then shows the record through PresentarAsesoria, which creates the
 * record when it is missing, or closes the window. Leaving a series letter box runs SerieCambiada,
 * which refills the number box from the stored counter or from the series' next free number.
 * GrabarAsesoria writes every box in one transaction and adjusts the counters of renamed series.
 * The three per-series arrays carry state between showing, SerieCambiada and saving, and
 * salidaDecidida_ keeps the save question from being asked twice on one exit.
 */
#include "clients/ui/asesoria.h"
#include "clients/campos_mnt_clientes.h"
#include "clients/ui/mnt_clientes.h"

#include "clients/contador_serie.h"
#include "clients/rutinas_clientes.h"

#include "clients/ui/elegir_municipio.h"
#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/campos_mnt.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/teclado.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"
#include "platform/core/ignorar_errores.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <optional>

namespace {

// The table opened into Registros, and the table name passed to ConReintento with each step.
const QString kTabla = QStringLiteral("Asesoria");
// Used as the key of the save's seek and as the firm passed to the series counter routines.
constexpr int kAsesor = 0;  // the firm's one record
// The two series: the letter's box, the number's box and the counter's field.
constexpr int kCanal[2] = {18, 20};
// Index i of kCanal, kNumero, kCampoNumero and kCampoCanal all describe series i. Series 0 uses
// boxes 18 and 19, and series 1 uses boxes 20 and 21, as laid out in Construir.
constexpr int kNumero[2] = {19, 21};
// Record fields that the save reads and writes directly, beside the values CamposARegistro copies
// from the boxes.
const char* const kCampoNumero[2] = {"NumeroFactura1", "NumeroFactura2"};
const char* const kCampoCanal[2] = {"CanalFactura1", "CanalFactura2"};
// The notes box is a QPlainTextEdit, not a line box, so it is reached through Notas() and has its
// own focus handling.
constexpr int kIndiceNotas = 27;
constexpr int kIndiceCantidad = 28;

constexpr int kAlto = 22;       // a field's height
constexpr int kFila = 27;       // distance between rows
constexpr int kMargen = 14;

}  // namespace

Asesoria::Asesoria(AppState& app, QWidget* parent) : FormularioMnt(app, QStringLiteral("Asesoria"), parent)
{
    setWindowTitle(QStringLiteral("Datos de la Asesoría"));
    // The widgets are created before AspectoForm, DefineCamposMnt and the colour calls, because
    // all of these work on them.
    Construir();

    RutinasMnt::AspectoForm(app, this, 0, 0, true, true);
    RutinasMnt::IniAyuda(*this);

    Database* db = BaseDatos();
    // A failed open only sets aperturaFallida_. The window is closed later, in PrimeraActivacion,
    // not in the constructor.
    aperturaFallida_ = !RutinasGen::ConReintento(app, Nombre(), QStringLiteral("AbrirFicheros%()"), kTabla, [&] {
        if (!db)
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        Registros = db->openTable(kTabla);
    });

    RutinasMnt::PresentarEjercicio(app, LbVRO, 10000, LbTitulo->y() * TwipsPorPixel + 90);
    RutinasMnt::DefineCamposMnt(app, *this);
    // Box 0 is the NIF box, and the same index is passed to the NIF checks on Enter and on leaving
    // the box.
    MntClientes::PrepararNif(*this, 0);
    PonerColorTexto(LbTitulo, app.ColorTitulo);
    PonerColorTexto(Linea, app.ColorBorde);
    PonerColorFondo(Linea, app.ColorBorde);
    // The browse image is sized to its pixmap and stays hidden until a town box takes focus.
    ImBrw->setPixmap(MenuConIconos::ImBuscar(app.ColorAPL));
    ImBrw->adjustSize();
    ImBrw->hide();

    Teclado->TeclaPropia = [this](int indice, QKeyEvent* tecla) { return TeclaCampo(indice, tecla); };
    // Returns true when PreguntarSalida says to stay, after a Cancel or a failed save, and false
    // once leaving is settled. salidaDecidida_ is set first so that reject() does not ask a second
    // time.
    Teclado->GrabarAntesDeSalir = [this] {
        if (!PreguntarSalida())
            return true;
        salidaDecidida_ = true;
        return false;
    };
    // Typing in the notes counts as a change of the record, as leaving a changed field does.
    connect(Notas()->document(), &QTextDocument::modificationChanged, this, [this](bool cambiado) {
        // Only the change to modified is acted on. The setModified(false) calls after showing and
        // saving also emit this signal, with false, and must not mark the record.
        if (cambiado)
            MarcarModificado();
    });
}

Asesoria::~Asesoria() = default;

// Null when box 27 is not a QPlainTextEdit.
QPlainTextEdit* Asesoria::Notas() const { return qobject_cast<QPlainTextEdit*>(Campo(kIndiceNotas)); }

void Asesoria::Construir()
{
    // A provisional size. The width places the title line, the notes and the buttons, and the
    // height is replaced at the end once the help line is placed.
    resize(820, 640);

    LbTitulo = new QLabel(QStringLiteral("Asesoría"), this);
    LbTitulo->setObjectName(QStringLiteral("LbTitulo"));
    LbTitulo->setFont(FuenteWindows(QStringLiteral("Arial"), 14, true));
    LbTitulo->setGeometry(kMargen, 8, 300, 28);
    Linea = new QFrame(this);
    Linea->setObjectName(QStringLiteral("Linea1"));
    Linea->setFrameShape(QFrame::HLine);
    // The line spans the window less a margin on each side: 820 - 2*14 = 792 pixels.
    Linea->setGeometry(kMargen, 40, width() - 2 * kMargen, 2);

    FormBuilder f(*this);
    // Makes a one-row caption that has no box of its own.
    auto rotulo = [&](const QString& texto, int x, int y, int ancho) {
        return f.caption(texto, QRect(x, y, ancho, kAlto));
    };

    // Each row is kFila (27) below the last, so NIF sits at 56, Sigla at 83 and the mail folder
    // box 17 at 56 + 8*27 = 272.
    int y = 56;
    CrearCampo(0, QRect(120, y, 100, kAlto), QStringLiteral("NIF"), kMargen);
    CrearCampo(1, QRect(300, y, 400, kAlto), QStringLiteral("Nombre"), 240);
    y += kFila;
    CrearCampo(2, QRect(120, y, 32, kAlto), QStringLiteral("Sigla"), kMargen);
    CrearCampo(3, QRect(230, y, 300, kAlto), QStringLiteral("Domicilio"), 160);
    CrearCampo(4, QRect(600, y, 50, kAlto), QStringLiteral("Número"), 540);
    y += kFila;
    CrearCampo(5, QRect(120, y, 32, kAlto), QStringLiteral("Esc."), kMargen);
    CrearCampo(6, QRect(230, y, 32, kAlto), QStringLiteral("Piso"), 160);
    CrearCampo(7, QRect(340, y, 32, kAlto), QStringLiteral("Puerta"), 280);
    CrearCampo(8, QRect(500, y, 60, kAlto), QStringLiteral("Código postal"), 400);
    y += kFila;
    CrearCampo(9, QRect(120, y, 320, kAlto), QStringLiteral("Población"), kMargen);
    CrearCampo(10, QRect(580, y, 60, kAlto), QStringLiteral("Cód.Población"), 480);
    y += kFila;
    CrearCampo(11, QRect(120, y, 320, kAlto), QStringLiteral("Provincia"), kMargen);
    y += kFila;
    CrearCampo(12, QRect(120, y, 130, kAlto), QStringLiteral("Teléfono"), kMargen);
    CrearCampo(13, QRect(310, y, 130, kAlto), QStringLiteral("Fax"), 270);
    CrearCampo(14, QRect(540, y, 28, kAlto), QStringLiteral("Nº Copias"), 460);
    y += kFila;
    CrearCampo(15, QRect(120, y, 400, kAlto), QStringLiteral("E-mail"), kMargen);
    y += kFila;
    CrearCampo(16, QRect(120, y, 560, kAlto), QStringLiteral("Página Web"), kMargen);
    y += kFila;
    CrearCampo(17, QRect(120, y, 560, kAlto), QStringLiteral("Partición E-Mail"), kMargen);

    // The invoice counters on the left, the selection criteria on the right.
    y += kFila + 10;
    // Both columns start at yBloque, 10 pixels below the next row step: the counters from x 14 and
    // the criteria from x 360.
    const int yBloque = y;
    rotulo(QStringLiteral("Contador de Facturas"), kMargen, y, 200);
    y += kFila - 6;
    rotulo(QStringLiteral("Canal       Número de factura"), 60, y, 240);
    y += kFila - 6;
    // The number boxes 19 and 21 have no caption of their own; the heading row names both columns.
    CrearCampo(18, QRect(60, y, 40, kAlto), QStringLiteral("1º"), kMargen + 10);
    CrearCampo(19, QRect(130, y, 120, kAlto));
    y += kFila;
    CrearCampo(20, QRect(60, y, 40, kAlto), QStringLiteral("2º"), kMargen + 10);
    CrearCampo(21, QRect(130, y, 120, kAlto));

    // The criteria column restarts at the block's top instead of following the counters.
    int yc = yBloque;
    rotulo(QStringLiteral("Criterios Selección"), 360, yc, 200);
    const QString ordinales[] = {QStringLiteral("1º"), QStringLiteral("2º"), QStringLiteral("3º"),
                                 QStringLiteral("4º"), QStringLiteral("5º")};
    yc += kFila - 6;
    // Boxes 22 to 26, 25 pixels apart. The loop leaves yc one step below the fifth box, at yBloque
    // + 21 + 5*25 = yBloque + 146.
    for (int k = 0; k < 5; ++k, yc += kFila - 2)
        CrearCampo(22 + k, QRect(390, yc, 300, kAlto), ordinales[k], 360);

    // The notes follow the criteria column. That column ends at yBloque + 143, lower than the
    // counter rows, which end at yBloque + 91.
    y = yc + 6;
    rotulo(QStringLiteral("Notas, avisos, información de interés, . . ."), kMargen, y, 400);
    y += kFila - 4;
    // Built by hand instead of through CrearCampo, but named Cmp27 and put in Cmp[27] so that
    // index 27 finds it like the other boxes.
    auto* notas = new QPlainTextEdit(this);
    notas->setObjectName(QStringLiteral("Cmp%1").arg(kIndiceNotas));
    notas->setGeometry(kMargen, y, width() - 2 * kMargen, 70);
    notas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the notes instead of typing a tab character, as it does in the line boxes.
    notas->setTabChangesFocus(true);
    Cmp[kIndiceNotas] = notas;
    y += 78;
    // Box 28 sits 78 pixels below the notes' top, 8 pixels under their 70-pixel height.
    CrearCampo(kIndiceCantidad, QRect(230, y, 50, kAlto), QStringLiteral("Visualizar cantidad en facturas"), kMargen);

    // Index 0 is Salir and index 1 is Aceptar, matching CmOp_Click. Aceptar is constructed first,
    // so Qt's default tab order reaches it before Salir.
    CmOp[1] = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmOp[1]->setObjectName(QStringLiteral("CmOp1"));
    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[0]->setObjectName(QStringLiteral("CmOp0"));
    for (int i = 0; i < 2; ++i) {
        // Enter presses the button that has the focus only; in the fields it moves on.
        CmOp[i]->setAutoDefault(true);
        CmOp[i]->setDefault(false);
        // i is captured by value, so each button reports its own index.
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    // Aceptar sits at width - 228 and Salir at width - 114. Both are 100 wide, with one margin
    // between them and one after.
    CmOp[1]->setGeometry(width() - 2 * (100 + kMargen), y, 100, 28);
    CmOp[0]->setGeometry(width() - (100 + kMargen), y, 100, 28);

    LbAyuda->setGeometry(kMargen + 24, y + 40, width() - 2 * kMargen - 24, 40);
    // The window ends under the help line, so that the line is shown whole.
    resize(width(), LbAyuda->geometry().bottom() + 1 + kMargen);

    ImBrw = new QLabel(this);
    ImBrw->setObjectName(QStringLiteral("ImBrw"));
    ImBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Ayuda "));
    ImBrw->setCursor(Qt::PointingHandCursor);
    // The filter turns a click on the image into ImBrw_Click and handles the notes' focus changes;
    // see eventFilter.
    ImBrw->installEventFilter(this);
    notas->installEventFilter(this);
}

// ---- Showing the record ----------------------------------------------------------------------

void Asesoria::PrimeraActivacion()
{
    // The failed open is checked first, so PresentarAsesoria never runs on a table that was not
    // opened. Either failure closes the window before any box takes focus.
    if (aperturaFallida_ || !PresentarAsesoria()) {
        Cerrar();
        return;
    }
    EnfocarCampo(0);
}

bool Asesoria::PresentarAsesoria()
{
    AppState& app = App();
    const QString rutina = QStringLiteral("PresentaValores%()");
    auto paso = [&](const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, Nombre(), rutina, kTabla, f);
    };
    // A table that did not open gives false here, which makes PrimeraActivacion close the window.
    if (!Registros.isOpen())
        return false;

    bool existe = false;
    // The firm's record is the one whose key is 0.
    if (!paso([&] { existe = Registros.seek(QStringLiteral("="), DbValue(0)); }))
        return false;
    if (!existe) {
        // Any pending edit is dropped before AnadirRegistro adds the record with the defaults from
        // ValoresNuevaAsesoria.
        RutinasMnt::DescartarEdicion(Registros);
        if (!RutinasMnt::AnadirRegistro(app, Registros, {Nombre(), rutina, kTabla},
                                        RutinasClientes::ValoresNuevaAsesoria))
            return false;
        // The new record is sought again so that Registros is positioned on it before
        // RegPresentar. Not finding it counts as a failure.
        if (!paso([&] { existe = Registros.seek(QStringLiteral("="), DbValue(0)); }) || !existe)
            return false;
    }

    RutinasMnt::RegPresentar(*this, Registros);
    // Fills the town boxes using the ASE code that every municipality routine in this window uses.
    MunicipioPresentado(*this, QStringLiteral("ASE"));
    for (int i = 0; i < 2; ++i) {
        // All three start equal: the number box's counter belongs to the stored letter until
        // SerieCambiada changes it.
        serieGuardada_[i] = serieDelContador_[i] = TextoCmp(kCanal[i]);
        contadorGuardado_[i] = TextoCmp(kNumero[i]);
    }
    if (QPlainTextEdit* notas = Notas()) {
        // A blank note shows empty, so that what the user types is not followed by the blank.
        if (notas->toPlainText().trimmed().isEmpty())
            notas->clear();
        notas->document()->setModified(false);
    }
    // Cleared after the boxes are filled, so the window starts unchanged.
    QuitarMarcaModificado();
    return true;
}

// ---- Saving ----------------------------------------------------------------------------------

bool Asesoria::GrabarAsesoria()
{
    AppState& app = App();
    Database* db = BaseDatos();
    // Checked before the wait cursor is set, so this early return needs no cleanup.
    if (!db || !Registros.isOpen())
        return false;

    // From here, every return goes through fallo or through the success path, and both restore the
    // normal cursor.
    Cursor::Espera();
    // Stays empty until the first step opens it, so fallo rolls back only a transaction that
    // exists and is still active.
    std::optional<Transaction> tx;
    auto paso = [&](const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, Nombre(), QStringLiteral("GrabarAsesoria%()"), kTabla, f);
    };
    auto fallo = [&] {
        RutinasMnt::DescartarEdicion(Registros);
        IgnorarErrores("the save already failed and was reported; the rollback only tidies up", [&] {
            if (tx && tx->isActive())
                tx->rollback();
        });
        Cursor::Normal();
        return false;
    };

    // Opening the transaction is itself a step. If it fails, tx stays empty.
    if (!paso([&] { tx.emplace(*db); }))
        return fallo();
    std::array<QString, 2> anteriores;  // the series as stored
    if (!paso([&] {
            // A pending edit is cancelled so that edit() or addNew() starts from the stored
            // record.
            if (Registros.editMode() != EditMode::None)
                Registros.cancelUpdate();
            // Reset at the start of the step so that each run of it begins empty. An added record
            // keeps empty strings as its stored series.
            anteriores = {};
            if (Registros.seek(QStringLiteral("="), DbValue(kAsesor))) {
                for (int i = 0; i < 2; ++i) {
                    const DbValue canal = Registros.field(QLatin1String(kCampoCanal[i]));
                    // A null letter is taken as an empty string.
                    anteriores[i] = canal.isNull() ? QString() : canal.toString();
                }
                Registros.edit();
            } else {
                Registros.addNew();
                Registros.setField(QStringLiteral("Asesor"), DbValue(kAsesor));
            }
        }))
        return fallo();

    // A blank quantity box is saved as "No", and the box shows that value afterwards.
    if (TextoCmp(kIndiceCantidad).trimmed().isEmpty())
        PonerTextoCmp(kIndiceCantidad, QStringLiteral("No"));
    // Copies every box into the record; the later steps only adjust fields already written.
    if (!paso([&] { RutinasMnt::CamposARegistro(*this, Registros); }))
        return fallo();
    // A series renamed takes its own counter in this same write.
    std::array<std::optional<std::int64_t>, 2> contadores;
    QStringList avisos;
    if (!paso([&] {
            // Cleared on each run of the step so that notices are not collected twice.
            avisos.clear();
            for (int i = 0; i < 2; ++i) {
                const QString canal = TextoCmp(kCanal[i]);
                const QString campo = QLatin1String(kCampoNumero[i]);
                // The number as copied from the box. ContadorSerieCambiada also gets the stored
                // and typed letters, and whether the box's counter already belongs to the typed
                // letter.
                const std::int64_t tecleado = Registros.field(campo).toInt64();
                const std::int64_t contador = RutinasClientes::ContadorSerieCambiada(
                    *db, kAsesor, anteriores[i], canal, tecleado, ContadorSerie::MismaSerie(serieDelContador_[i], canal));
                contadores[i].reset();
                // Example: the box shows 150 and the routine returns 150, so nothing changes and
                // no notice is queued. If it returns 201, the field becomes 201, contadores keeps
                // 201 for the box, and a notice is added.
                if (contador == tecleado)
                    continue;
                Registros.setField(campo, DbValue(contador));
                contadores[i] = contador;
                avisos << RutinasClientes::AvisoContadorSerie(*db, kAsesor, canal, contador);
            }
        }))
        return fallo();

    QString cantidad;
    if (!paso([&] {
            // The folder typed for mailed invoices is kept; a blank folder or note is stored as
            // the blank text.
            for (const QString& campo : {QStringLiteral("ParticionEMail"), QStringLiteral("Aviso")})
                if (Registros.field(campo).toString().trimmed().isEmpty())
                    Registros.setField(campo, DbValue(QStringLiteral(" ")));
            // A copies value that reads as 0 is stored as 1.
            if (Registros.field(QStringLiteral("NumeroCopias")).toInt() == 0)
                Registros.setField(QStringLiteral("NumeroCopias"), DbValue(1));
            RutinasGen::IniCamposRegistro(Registros);
            cantidad = Registros.field(QStringLiteral("MostrarCantidad")).toString().trimmed();
        }))
        return fallo();
    // The record is written before the commit. A failure in either step rolls back through fallo.
    if (!paso([&] { Registros.update(); }))
        return fallo();
    if (!paso([&] { tx->commit(); }))
        return fallo();

    // Only a committed record changes what the rest of the program works with.
    app.MostrarCantidad = RutinasGen::LeerModoCantidad(cantidad);
    // The firm's name follows the saved box 1, without surrounding spaces.
    app.NombreEmpresa = TextoCmp(1).trimmed();
    for (int i = 0; i < 2; ++i) {
        // Only series whose counter changed get their number box rewritten. The saved state is
        // taken after that, so the next SerieCambiada compares against what was written.
        if (contadores[i])
            PonerTextoCmp(kNumero[i], QString::number(*contadores[i]));
        serieGuardada_[i] = serieDelContador_[i] = TextoCmp(kCanal[i]);
        contadorGuardado_[i] = TextoCmp(kNumero[i]);
    }
    QuitarMarcaModificado();
    if (QPlainTextEdit* notas = Notas())
        notas->document()->setModified(false);
    Cursor::Normal();
    // Notices are shown last, after the commit and after the cursor is back to normal.
    for (const QString& aviso : avisos)
        app.prompter().info(aviso);
    return true;
}

// ---- Buttons and closing ---------------------------------------------------------------------

void Asesoria::CmOp_Click(int indice)
{
    switch (indice) {
    // Salir goes through reject, which asks about unsaved changes.
    case 0: reject(); break;
    case 1:
        // Failing checks keep the window open with nothing saved.
        if (!RutinasMnt::RegValidar(*this))
            return;
        if (GrabarAsesoria()) {
            salidaDecidida_ = true;
            accept();
        }
        break;
    default: break;
    }
}

bool Asesoria::PreguntarSalida()
{
    Cursor::Normal();
    ActualizarMarca();
    if (!Modificado())
        return true;
    const MsgAnswer r = App().prompter().ask({QStringLiteral("¿ Grabar antes de Salir ?"),
                                              MsgButtons::YesNoCancel, MsgIcon::Question,
                                              QStringLiteral("Salir")});
    switch (r) {
    // Yes leaves only when both the checks and the save succeed, and otherwise the window stays.
    // Any other answer, Cancel included, also stays.
    case MsgAnswer::Yes: return RutinasMnt::RegValidar(*this) && GrabarAsesoria();
    case MsgAnswer::No: return true;
    default: return false;
    }
}

void Asesoria::reject()
{
    // The question is skipped when Aceptar or the keyboard's exit hook has already settled the
    // exit.
    if (!salidaDecidida_ && !PreguntarSalida())
        return;
    salidaDecidida_ = true;
    QDialog::reject();
}

void Asesoria::showEvent(QShowEvent* evento)
{
    // Each showing starts unsettled, so a reopened window asks again before leaving.
    salidaDecidida_ = false;
    FormularioMnt::showEvent(evento);
}

// ---- Fields ----------------------------------------------------------------------------------

bool Asesoria::TeclaCampo(int indice, QKeyEvent* tecla)
{
    // The keypad modifier is masked off. Ctrl+L counts, but Ctrl+Shift+L does not, because only
    // Ctrl may remain.
    const bool soloCtrl = (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (indice == 0 && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
        && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Returns false after the check, like an unhandled key, unlike the branches below that
        // return true.
        MntClientes::ComprobarNif(*this, 0);
        return false;
    }
    // Only the town boxes 9 and 10 open the municipality picker.
    if (tecla->key() == Qt::Key_L && soloCtrl && (indice == 9 || indice == 10)) {
        campoBrw_ = indice;
        ImBrw_Click();
        return true;
    }
    if (tecla->key() == Qt::Key_F4 && indice == 15) {
        // F4 in the mail box starts a message to its address, with the other four parts left
        // empty.
        RutinasGen::EnviarCorreo(App(), TextoCmp(15).trimmed(), QString(), QString(), QString(), QString());
        return true;
    }
    if (tecla->key() == Qt::Key_F4 && indice == 16) {
        RutinasGen::AbrirPaginaWeb(App(), TextoCmp(16).trimmed());
        return true;
    }
    return false;
}

void Asesoria::Cmp_GotFocus(int indice)
{
    QWidget* campo = Campo(indice);
    if ((indice == 9 || indice == 10) && campo) {
        // Remembered so that Ctrl+L and a click on the image open the picker for the last town box
        // focused.
        campoBrw_ = indice;
        // The image sits 45 pixels right of the box's right edge and 15 above its top, both
        // converted through Pixeles.
        ImBrw->move(campo->x() + campo->width() + Pixeles(45), campo->y() - Pixeles(15));
        ImBrw->show();
        ImBrw->raise();
    } else {
        ImBrw->hide();
    }
}

void Asesoria::Cmp_LostFocus(int indice)
{
    if (indice == 0)
        MntClientes::ComprobarNifPendiente(*this, 0);
    if (indice == 9)
        ComprobarMunicipio(*this, QStringLiteral("ASE"));
    // Only boxes 18 and 20 match, as series 0 and 1.
    for (int i = 0; i < 2; ++i)
        if (indice == kCanal[i])
            SerieCambiada(i);
}

void Asesoria::SerieCambiada(int serie)
{
    const QString canal = TextoCmp(kCanal[serie]);
    // Nothing to do while the letter is still the one the number box's counter belongs to, so
    // leaving the box unchanged does not read again.
    if (ContadorSerie::MismaSerie(canal, serieDelContador_[serie]))
        return;
    // Example: stored letter A with counter 120. Typing B reads B's next free number, say 35, and
    // shows a notice. Going back to A restores 120 with no read and no notice.
    QString numero = contadorGuardado_[serie];
    QString aviso;
    // Back to the stored letter, the stored counter is the series' own again.
    if (!ContadorSerie::MismaSerie(canal, serieGuardada_[serie])) {
        Database* db = BaseDatos();
        const auto leer = [&] {
            if (!db)
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            // Reads the next free number of the typed letter, together with the notice that
            // describes it.
            const std::int64_t siguiente = ContadorSerie::SiguienteLibre(*db, kAsesor, canal);
            numero = QString::number(siguiente);
            aviso = RutinasClientes::AvisoContadorSerie(*db, kAsesor, canal, siguiente);
        };
        // On failure serieDelContador_ keeps the old letter, so the save sees a mismatch and
        // ContadorSerieCambiada picks the counter.
        if (!RutinasGen::ConReintento(App(), Nombre(), QStringLiteral("SerieCambiada()"), QStringLiteral("Cabeceras"),
                                      leer))
            return;  // the save numbers it
    }
    serieDelContador_[serie] = canal;
    // Only a different number marks the record. Returning to the stored letter while the stored
    // number is still shown changes nothing.
    if (TextoCmp(kNumero[serie]) != numero) {
        PonerTextoCmp(kNumero[serie], numero);
        MarcarModificado();
    }
    // Only a read gives a notice; returning to the stored letter gives none.
    if (!aviso.isEmpty())
        App().prompter().info(aviso);
}

void Asesoria::ImBrw_Click()
{
    // campoBrw_ starts at 9 until a town box takes focus.
    ElegirMunicipio(*this, campoBrw_, QStringLiteral("ASE"));
}

void Asesoria::NotasConFoco()
{
    // The common entry routine of the other fields, without selecting the text.
    ImBrw->hide();
    LsCmp->hide();
    Teclado->UltimoCampo = QString::number(kIndiceNotas);
    LbAyuda->setText(RutinasMnt::LeerAyudaCampo(*this, kIndiceNotas));
    // Draws the keyboard's focus frame around the notes, as the other boxes get on entry.
    Teclado->ColocarMarco(Notas());
}

bool Asesoria::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ImBrw && evento->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
            ImBrw_Click();
        // Every mouse release on the image is consumed, but only the left button opens the picker.
        return true;
    }
    if (objeto == Notas()) {
        // Focus moved by switching windows or by a popup is ignored. Returning to the window does
        // not rerun the entry routine, and a popup does not hide the frame.
        if (evento->type() == QEvent::FocusIn
            && static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason)
            NotasConFoco();
        else if (evento->type() == QEvent::FocusOut
                 && static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason
                 && static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason)
            Teclado->OcultarMarco();
    }
    // The notes' focus events are not consumed and still reach FormularioMnt.
    return FormularioMnt::eventFilter(objeto, evento);
}

// ---- The engine's hooks ----------------------------------------------------------------------

const QList<CampoMnt>& Asesoria::TablaCampos() const { return CamposClientes::Asesoria().campos; }
QString Asesoria::TablaDatos() const { return CamposClientes::Asesoria().tabla; }
void Asesoria::Validar(ValidacionMnt& v)
{
    // The town is checked again before the firm's checks, as it is on leaving box 9.
    ComprobarMunicipio(*this, QStringLiteral("ASE"));
    MntClientes::ValidarAsesoria(*this, v);
}
bool Asesoria::TeclasOpciones() const { return false; }
