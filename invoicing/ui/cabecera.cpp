/*
 * Edits one invoice's header slots without writing any table. CrearControles places the boxes in
 * twips, DefineCampos and PonerAyudas style them and attach help, and AbrirFicheros opens a
 * read-only cursor on the clients that the destructor closes. The first show defers Form_Activate
 * to the event loop; it fills the boxes once from the opening slot list, or closes the dialog when
 * the cursor could not be opened. TeclaPropia catches Enter in the code, NIF and date boxes, and
 * the code box can copy a client through CopiarCliente. "&Guardar" checks the dates and account,
 * lets CadenaAlGuardar correct the slots and returns them through Resultado; leaving any other way
 * leaves Resultado empty.
 */
#include "invoicing/ui/cabecera.h"

#include "foundation/ui/rutinas_mnt.h"
#include "clients/rutinas_clientes.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_gen_digitos.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"
#include "platform/ui/form_builder.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using namespace CabeceraFactura;

namespace CabeceraFactura {

QStringList PedirCabecera(AppState& app, const QStringList& cadena, QWidget* padre)
{
    // When Selectores holds a Cabecera entry, it answers instead of the dialog and no window is
    // built.
    const auto& selector = Selectores::De(app).Cabecera;
    if (selector)
        return selector(cadena, padre);
    Cabecera dialogo(app, cadena, padre);
    // The dialog runs modally through the prompter, and Resultado is read only after that returns.
    app.prompter().exec(dialogo);
    return dialogo.Resultado();
}

}  // namespace CabeceraFactura

namespace {

const QString kInformacion = QStringLiteral("Información");

bool EsIntro(const QKeyEvent* ke)
{
    // Return and keypad Enter count, but only without Shift, Ctrl or Alt, so a modified Enter is
    // left to the box's usual handling.
    return (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
           && !(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

// ---- The dialog --------------------------------------------------------------------------------

Cabecera::Cabecera(AppState& app, const QStringList& cadena, QWidget* parent)
    : QDialog(parent), app_(app), cadena_(cadena)
{
    setObjectName(Nombre);
    setWindowTitle(QStringLiteral("Otros Datos de la Factura"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // The size is fixed at 9900 x 7500 twips, converted to pixels, to match the twip layout of
    // CrearControles.
    setFixedSize(Pixeles(9900), Pixeles(7500));

    CrearControles();
    RutinasMnt::AspectoForm(app_, this);
    // A failed open does not stop construction: Form_Activate closes the dialog on it, and reject
    // skips the date check.
    abierta_ = AbrirFicheros();
    DefineCampos();
    PonerAyudas();
}

Cabecera::~Cabecera() { TablaContribuyentes.close(); }

void Cabecera::CrearControles()
{
    // Positions in twips.
    FormBuilder f(*this);
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho, bool negrita = false) {
        // The caption sits 15 twips lower than the box row and is 285 high, against the box's 300.
        return f.caption(texto, RectTwips(x, y + 15, ancho, 285), {}, negrita);
    };
    auto campo = [&](int indice, int x, int y, int ancho) {
        // Each box is stored in Cmp under its slot and named "Cmp" plus the slot; returning it
        // lets a caller hide one, as for kCodigoPoblacion.
        return Cmp[indice] = f.lineEdit(QStringLiteral("Cmp%1").arg(indice), RectTwips(x, y, ancho, 300));
    };
    auto marco = [&](const QString& nombre, const QString& titulo, int x, int y, int ancho, int alto) {
        auto* m = new QFrame(this);
        m->setObjectName(nombre);
        m->setFrameShape(QFrame::Box);
        m->setGeometry(RectTwips(x, y, ancho, alto));
        // The frame's bold title is inset 120 twips from each side and 45 from the top.
        etiqueta(titulo, x + 120, y + 45, ancho - 240, true);
    };

    LbTitulo[0] = new QLabel(QStringLiteral("  Datos de la Factura"), this);
    LbTitulo[0]->setObjectName(QStringLiteral("LbTitulo0"));
    LbTitulo[0]->setFont(FuenteWindows(QStringLiteral("Arial"), 10, true));
    LbTitulo[0]->setGeometry(RectTwips(0, 0, 9900, 390));
    LbTitulo[0]->setAutoFillBackground(true);
    for (int i : {0, 3}) {
        Ln[i] = new QFrame(this);
        Ln[i]->setObjectName(QStringLiteral("Ln%1").arg(i));
        Ln[i]->setFrameShape(QFrame::HLine);
    }
    Ln[0]->setGeometry(RectTwips(0, 405, 9900, 30));
    Ln[3]->setGeometry(RectTwips(120, 6780, 9660, 30));

    // Frames first, so the boxes and the focus frame are drawn over them.
    marco(QStringLiteral("ShPorcentajes"), QStringLiteral("Porcentajes"), 120, 3180, 2400, 1620);
    marco(QStringLiteral("ShBancos"), QStringLiteral("Bancos"), 2640, 3180, 7140, 1620);
    marco(QStringLiteral("ShEnvio"), QStringLiteral("Datos de envio de la Factura"), 120, 4920, 9660, 1260);

    // The focus frame starts hidden and is handed to Teclado, which moves it around the box that
    // has the focus.
    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();

    // The client.
    int y = 600;
    etiqueta(QStringLiteral("Código"), 240, y, 1000);
    campo(kCodigo, 1260, y, 1300);
    etiqueta(QStringLiteral("NIF"), 3000, y, 500);
    campo(kNif, 3540, y, 1300);
    etiqueta(QStringLiteral("Teléfono"), 5040, y, 1000);
    campo(kTelefono, 6060, y, 1400);
    etiqueta(QStringLiteral("Fax"), 7560, y, 500);
    campo(kFax, 8100, y, 1560);
    y = 1020;
    etiqueta(QStringLiteral("Apellidos"), 240, y, 1000);
    campo(kApellido1, 1260, y, 3400);
    campo(kApellido2, 4720, y, 2200);
    etiqueta(QStringLiteral("Nombre"), 7020, y, 800);
    campo(kNombre, 7860, y, 1800);
    y = 1440;
    etiqueta(QStringLiteral("E-mail"), 240, y, 1000);
    campo(kEmail, 1260, y, 3400);
    y = 1860;
    etiqueta(QStringLiteral("Sigla"), 240, y, 1000);
    campo(kSiglas, 1260, y, 450);
    etiqueta(QStringLiteral("Domicilio"), 1860, y, 900);
    campo(kDomicilio, 2820, y, 3840);
    etiqueta(QStringLiteral("Número"), 6780, y, 800);
    campo(kNumero, 7620, y, 600);
    y = 2280;
    etiqueta(QStringLiteral("Esc."), 240, y, 1000);
    campo(kEscalera, 1260, y, 450);
    etiqueta(QStringLiteral("Piso"), 1860, y, 600);
    campo(kPiso, 2460, y, 450);
    etiqueta(QStringLiteral("Puerta"), 3060, y, 700);
    campo(kPuerta, 3780, y, 450);
    etiqueta(QStringLiteral("Código postal"), 4380, y, 1260);
    campo(kCodigoPostal, 5700, y, 800);
    y = 2700;
    etiqueta(QStringLiteral("Población"), 240, y, 1000);
    campo(kPoblacion, 1260, y, 3400);
    // The population code keeps its slot but is never shown.
    campo(kCodigoPoblacion, 4720, y, 700)->hide();
    etiqueta(QStringLiteral("Provincia"), 4800, y, 900);
    campo(kProvincia, 5760, y, 3900);

    // The list picture starts hidden; AlEntrar and AlSalir show it only while the code box has the
    // focus, and clicks reach it through eventFilter.
    ImBrw = new QLabel(this);
    ImBrw->setObjectName(QStringLiteral("ImBrw"));
    ImBrw->setGeometry(RectTwips(2620, 630, 240, 240));
    ImBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Ayuda "));
    ImBrw->setCursor(Qt::PointingHandCursor);
    ImBrw->hide();
    ImBrw->installEventFilter(this);

    // Rates.
    const char* porcentajes[3] = {"Retención", "IVA", "Descuento"};
    // The three rate slots are consecutive from kPorcentajeRetencion, each row 400 twips lower:
    // the discount (i = 2) sits at y 4360.
    for (int i = 0; i < 3; ++i) {
        etiqueta(QString::fromUtf8(porcentajes[i]), 240, 3560 + i * 400, 1000);
        campo(kPorcentajeRetencion + i, 1320, 3560 + i * 400, 900);
    }

    // Banks.
    etiqueta(QStringLiteral("IBAN"), 2760, 3560, 700);
    campo(kBancoIBAN, 3600, 3560, 650);
    etiqueta(QStringLiteral("Nº CC."), 4440, 3560, 700);
    campo(kBancoEntidad, 5160, 3560, 600);
    campo(kBancoOficina, 5820, 3560, 600);
    campo(kBancoDC, 6480, 3560, 400);
    campo(kBancoCuenta, 6940, 3560, 1500);
    etiqueta(QStringLiteral("Remesa"), 2760, 3960, 800);
    campo(kBancoAsesorRemesa, 3600, 3960, 500);

    // Shipping.
    y = 5300;
    etiqueta(QStringLiteral("Nombre"), 240, y, 1000);
    campo(kNombreEnvio, 1260, y, 3600);
    etiqueta(QStringLiteral("Dirección"), 5040, y, 1000);
    campo(kDireccionEnvio, 6060, y, 3600);
    y = 5720;
    etiqueta(QStringLiteral("Cód.Postal"), 240, y, 1000);
    campo(kCodigoPostalEnvio, 1260, y, 700);
    etiqueta(QStringLiteral("Población"), 2100, y, 900);
    campo(kPoblacionEnvio, 3000, y, 2700);
    etiqueta(QStringLiteral("Provincia"), 5820, y, 900);
    campo(kProvinciaEnvio, 6720, y, 2940);

    // Dates.
    y = 6300;
    etiqueta(QStringLiteral("Fecha Factura"), 240, y, 1300);
    campo(kFechaFactura, 1620, y, 1200);
    etiqueta(QStringLiteral("Fecha Cobro"), 3060, y, 1140);
    campo(kFechaPago, 4260, y, 1200);

    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[1] = new QPushButton(QStringLiteral("&Guardar"), this);
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // Without auto-default, Enter in a box never presses a button; it is left to the box
        // handling.
        CmOp[i]->setAutoDefault(false);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[1]->setGeometry(RectTwips(6540, 6900, 1500, 450));
    CmOp[0]->setGeometry(RectTwips(8160, 6900, 1500, 450));

    Cmp[kCodigo]->setValidator(new RutinasClientes::ValidadorCodigo(Cmp[kCodigo]));

    // The focus goes through the boxes as they are placed: the client, the rates, the bank
    // (the IBAN prefix first), the shipping data and the dates, then the buttons.
    QWidget* anterior = nullptr;
    auto siguiente = [&](QWidget* w) {
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    };
    // The IBAN slot numbers after the other bank, shipping and date slots, so it is chained by
    // hand first and the second loop stops just before it.
    for (int i = 0; i <= kPorcentajeDescuento; ++i)
        siguiente(Cmp[i]);
    siguiente(Cmp[kBancoIBAN]);
    for (int i = kBancoEntidad; i < kBancoIBAN; ++i)
        siguiente(Cmp[i]);
    siguiente(CmOp[1]);
    siguiente(CmOp[0]);

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    // The dialog's own keys: TeclaPropia returns true when it dealt with the key itself.
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) { return TeclaPropia(i, ke); };
    Teclado->AlEntrar = [this](int i) { ImBrw->setVisible(i == kCodigo); };
    Teclado->AlSalir = [this](int i) {
        if (i == kCodigo)
            ImBrw->hide();
    };
    OpcionesCampo opciones;
    opciones.marco = true;
    // Every slot gets the focus-frame option.
    for (int i = 0; i < kSlots; ++i)
        Teclado->Instalar(Cmp[i], i, opciones);
}

void Cabecera::DefineCampos()
{
    for (int i = 0; i < kSlots; ++i)
        RutinasMnt::DefineCampo(app_, Cmp[i], i, CampoSlot(i), DescriptorSlot(i), QStringLiteral("@"));
    // The NIF keeps the one form the clients window stores, typed or pasted.
    Cmp[kNif]->setValidator(new RutinasGen::ValidadorNif(Cmp[kNif]));
    PonerColorFondo(LbTitulo[0], app_.ColorAcento);
    PonerColorTexto(LbTitulo[0], app_.ColorBlanco);
    for (int i : {0, 3})
        PonerColorTexto(Ln[i], app_.ColorBorde);
    ImBrw->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL));
}

void Cabecera::PonerAyudas()
{
    for (int i = 0; i < kSlots; ++i)
        RutinasMnt::PonerAyudaCampo(app_, Nombre, i, Cmp[i]);
}

bool Cabecera::AbrirFicheros()
{
    return RutinasGen::ConReintento(
        app_, Nombre, QStringLiteral("AbrirFicheros%()"), QStringLiteral("Contribuyentes"), [this] {
            // Throwing here, inside ConReintento, hands a closed database to its retry and error
            // handling like any other failure to open.
            if (!app_.BDGeneral || !app_.BDGeneral->isOpen())
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
            TableCursorOptions opciones;
            opciones.readOnly = true;
            TablaContribuyentes = app_.BDGeneral->openTable(QStringLiteral("Contribuyentes"), opciones);
        });
}

void Cabecera::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The zero-delay timer runs Form_Activate after the window is on screen; activada_ guards both
    // places, so a later show does not repeat it.
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void Cabecera::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    if (!abierta_) {
        // With no clients cursor the dialog cannot work, so it closes through the base reject,
        // bypassing the date check and leaving Resultado empty.
        QDialog::reject();
        return;
    }
    if (!cadena_.isEmpty())
        OmpleCmp();
    else
        CmOp[0]->setEnabled(false);
    // Filled after OmpleCmp, so a default date replaces only a blank one, new invoice or not.
    if (Cmp[kFechaFactura]->text().isEmpty())
        Cmp[kFechaFactura]->setText(SpanishFormat::ddmmyyyy(FechaPorDefecto(app_.clock().today())));
    Cursor::Normal();
    Cmp[kCodigo]->setFocus(Qt::OtherFocusReason);
}

void Cabecera::OmpleCmp()
{
    const QStringList textos = TextosDeCadena(cadena_, app_.clock().today());
    for (int i = 0; i < kSlots; ++i)
        Cmp[i]->setText(textos[i]);
    // Recording the invoice's client lets CopiarCliente ask before the same client's record
    // overwrites what the invoice holds.
    codigoFactura_ = textos[kCodigo].trimmed();
    // Clearing the list makes the filling happen once.
    cadena_.clear();
}

QStringList Cabecera::Textos() const
{
    QStringList t;
    for (QLineEdit* c : Cmp)
        t.append(c->text());
    return t;
}

bool Cabecera::ClienteACabecera(const QString& codigo)
{
    const Copia c = CopiarCliente(codigo);
    // Conservado, NoExiste and Error all read as nothing copied.
    return c == Copia::Copiado || c == Copia::NombreCortado;
}

Cabecera::Copia Cabecera::CopiarCliente(const QString& codigo)
{
    std::optional<QStringList> valores;
    QString nombreEntero;
    {
        // The wait cursor lasts only for the lookup and is gone before any question or message.
        CursorEspera reloj;
        if (!RutinasGen::ConReintento(app_, Nombre, QStringLiteral("Cliente a Cabecera%()"),
                                      QStringLiteral("Contribuyentes"),
                                      [&] { valores = BuscarCliente(TablaContribuyentes, codigo, &nombreEntero); }))
            return Copia::Error;
    }
    // The lookup succeeded but left no values: no client has that code.
    if (!valores)
        return Copia::NoExiste;
    // The boxes already hold this client's invoice: what they show may be the invoice's own (an
    // address changed for it, say), so Enter passing through the box does not bring the client's
    // record back over it unasked.
    if (SpanishText::equal(codigo, codigoFactura_) && CopiaCambiaDatos(Textos(), *valores)
        && !app_.prompter().yesNo(kSustituirDatos, MsgIcon::Question, kInformacion, 1))
        return Copia::Conservado;
    // Slots 0 to kUltimoSlotCliente are the client's; the rest (dates, and whatever follows) are
    // kept.
    for (int i = 0; i <= kUltimoSlotCliente; ++i)
        Cmp[i]->setText((*valores)[i]);
    // After the copy, a later Enter on the same code asks before overwriting.
    codigoFactura_ = codigo;
    // The shipping name prints on the invoice: a shortened one is shown to the user, who may write
    // it another way.
    if (!nombreEntero.isEmpty()) {
        app_.prompter().info(RutinasClientes::AvisoNombreCortado(
            nombreEntero, DescriptorCampo::Leer(DescriptorSlot(kNombreEnvio)).Longitud, Cmp[kNombreEnvio]->text()));
        Cmp[kNombreEnvio]->setFocus(Qt::OtherFocusReason);
        return Copia::NombreCortado;
    }
    return Copia::Copiado;
}

// ---- Buttons -----------------------------------------------------------------------------------

bool Cabecera::Correcto(const Comprobacion& c)
{
    if (c.Correcta())
        return true;
    app_.prompter().info(c.Mensaje, kInformacion);
    // The message names the failing check and the focus goes to the box that check points at.
    Cmp[c.Foco]->setFocus(Qt::OtherFocusReason);
    return false;
}

bool Cabecera::FechasCorrectas() { return Correcto(ComprobarFechas(Textos())); }

void Cabecera::CmOp_Click(int indice)
{
    // Bounds and disabled buttons are checked here because CmOp_Click is public and can be called
    // directly.
    if (indice < 0 || indice > 1 || !CmOp[indice]->isEnabled())
        return;
    // The dates are checked for both buttons, so even "&Salir" does not leave with a wrong date
    // showing.
    if (!FechasCorrectas())
        return;
    if (indice == 1) {
        // The account is checked only when saving.
        if (!Correcto(ComprobarCuenta(Textos())))
            return;
        const QStringList cadena = CadenaAlGuardar(app_, Textos());
        // The boxes show the corrected slots before closing, and Resultado holds the same list.
        for (int i = 0; i < kSlots; ++i)
            Cmp[i]->setText(cadena[i]);
        resultado_ = cadena;
        accept();
    } else {
        resultado_.clear();
        QDialog::reject();
    }
}

void Cabecera::reject()
{
    // The close box and Esc leave without saving, but never with a wrong date on show.
    if (abierta_ && !FechasCorrectas())
        return;
    resultado_.clear();
    QDialog::reject();
}

// ---- Boxes -------------------------------------------------------------------------------------

bool Cabecera::IntroEnCampo(int indice)
{
    QLineEdit* campo = Cmp[indice];
    switch (indice) {
    case kCodigo: {
        const QString codigo = campo->text().trimmed();
        // An empty code moves on without a lookup.
        if (codigo.isEmpty())
            return true;
        switch (CopiarCliente(codigo)) {
        case Copia::NoExiste: break;
        // After NombreCortado, moving on would take the focus from the shipping name CopiarCliente
        // just gave it.
        case Copia::NombreCortado: return false;  // the focus stays on the shipping name
        default: return true;
        }
        // Only NoExiste reaches here; Copiado, Conservado and Error let the focus move on.
        app_.prompter().info(QStringLiteral("El código no existe."), kInformacion);
        return false;
    }
    case kNif: {
        QString nif = campo->text();
        // The box takes whatever LetraDni returns for its text, and the focus always moves on.
        campo->setText(RutinasGen::LetraDni(app_, nif));
        return true;
    }
    case kFechaFactura:
    case kFechaPago: {
        // The text is formatted before being read, so the check sees what the box will show.
        RutinasMnt::FormatearCampo(campo, false);
        const QString texto = campo->text();
        // A blank payment date is allowed; a blank invoice date fails as a wrong date.
        if (indice == kFechaPago && texto.trimmed().isEmpty())
            return true;
        if (const std::optional<QDate> f = FechaDeTexto(texto)) {
            // A date that parses is written back in the one format the dialog shows.
            campo->setText(SpanishFormat::ddmmyyyy(*f));
            return true;
        }
        app_.prompter().info(indice == kFechaFactura ? kFechaFacturaIncorrecta : kFechaPagoIncorrecta,
                             kInformacion);
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    default: return true;
    }
}

bool Cabecera::TeclaPropia(int indice, QKeyEvent* ke)
{
    const bool codigo = indice == kCodigo;
    // Exactly Ctrl+L: with Shift or Alt added, the key is not taken here.
    if (codigo && ke->key() == Qt::Key_L
        && (ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
        ImBrw_Click();
        return true;
    }
    // Esc in the code box is taken here, so it does not reach the dialog's close handling.
    if (codigo && ke->key() == Qt::Key_Escape)
        return true;
    // Enter elsewhere, or in these boxes with a modifier, is left to Teclado's usual handling.
    if (EsIntro(ke) && (codigo || indice == kNif || indice == kFechaFactura || indice == kFechaPago)) {
        // A key that is not stopped moves on as Enter does in every box.
        if (IntroEnCampo(indice)) {
            int avance = Qt::Key_Return;
            // Moving on is done as a plain Return in the box, the same step Enter takes in every
            // other box.
            RutinasGen::TeclasNavegacion(Cmp[indice], avance, Qt::NoModifier);
        }
        return true;
    }
    return false;
}

void Cabecera::ImBrw_Click()
{
    const QString codigo = Selectores::PedirBrw(app_, QStringLiteral("EntradaDatos"), QString());
    // An empty answer from the list leaves the code as it was; the focus returns to the code box
    // either way.
    if (!codigo.isEmpty())
        Cmp[kCodigo]->setText(codigo);
    Cmp[kCodigo]->setFocus(Qt::OtherFocusReason);
}

bool Cabecera::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only a left-button release on the picture opens the list; every other event goes on to
    // QDialog.
    if (objeto == ImBrw && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        ImBrw_Click();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
