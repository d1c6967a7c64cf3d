#include "collections/ui/limites_remesa.h"

#include "collections/ui/limites_comun.h"
#include "collections/ui/limites_remesa_cod.h"
#include "foundation/app_state.h"
#include "foundation/descriptor_campo.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/elegir_directorio.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/lista_campos.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/ui/form_builder.h"

#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace RutinasLimitesRemesa;

namespace {
const QString kInformacion = QStringLiteral("Información");
bool EsCampoFecha(int i) { return i == kFechaPresentacion || i == kFechaCargo; }
}  // namespace

LimitesRemesa::LimitesRemesa(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(Nombre);
    setWindowTitle(QStringLiteral("Generar remesas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(10200), Pixeles(5760));
    CrearControles();
    RutinasMnt::AspectoForm(app_, this);
    DefinirCampos();
    PonerAyudas();
    for (QLabel* im : ImBrw)
        im->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL));
}

LimitesRemesa::~LimitesRemesa() { app_.TextoRetorno.clear(); }

void LimitesRemesa::CrearControles()
{
    FormBuilder f(*this);
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho, bool negrita = false) {
        return f.caption(texto, RectTwips(x, y, ancho, 285), {}, negrita);
    };
    auto campo = [&](int i, int x, int y, int ancho) {
        return Cmp[i] = f.lineEdit(QStringLiteral("Cmp%1").arg(i), RectTwips(x, y, ancho, 300));
    };
    auto marco = [&](int x, int y, int ancho, int alto) {
        auto* m = new QFrame(this);
        m->setFrameShape(QFrame::Box);
        m->setGeometry(RectTwips(x, y, ancho, alto));
        return m;
    };
    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();

    // Bank and suffix.
    marco(120, 120, 4800, 1080);
    etiqueta(QStringLiteral("Banco a Remesar"), 240, 180, 3000, true);
    etiqueta(QStringLiteral("Código"), 240, 645, 900);
    campo(kBanco, 1200, 630, 500);
    etiqueta(QStringLiteral("Sufijo NIF"), 2400, 645, 1200);
    campo(kSufijo, 3600, 630, 600);

    // Dates.
    marco(5040, 120, 5040, 1080);
    etiqueta(QStringLiteral("Fechas (dd-mm-aaaa)"), 5160, 180, 3000, true);
    etiqueta(QStringLiteral("Presentación"), 5160, 645, 1300);
    campo(kFechaPresentacion, 6480, 630, 1200);
    etiqueta(QStringLiteral("Cargo"), 7800, 645, 700);
    campo(kFechaCargo, 8520, 630, 1200);

    // Selection.
    marco(120, 1320, 9960, 1560);
    etiqueta(QStringLiteral("Selección de Canal /  Número de Factura"), 240, 1380, 4500, true);
    OpSel[0] = new QRadioButton(QStringLiteral("E n t r e   L í m i t e s"), this);
    OpSel[1] = new QRadioButton(QStringLiteral("C ó d i g o   a   C ó d i g o"), this);
    for (int i = 0; i < 2; ++i) {
        OpSel[i]->setObjectName(QStringLiteral("OpSel%1").arg(i));
        OpSel[i]->setGeometry(RectTwips(240, 1800 + i * 480, 3300, 300));
        connect(OpSel[i], &QRadioButton::clicked, this, [this, i] { OpSel_Click(i); });
    }
    LbRango[0] = etiqueta(QStringLiteral("Desde"), 3720, 1815, 700);
    campo(kCanal1, 4440, 1800, 450);
    campo(kNumero1, 4980, 1800, 1300);
    LbRango[1] = etiqueta(QStringLiteral("Hasta"), 3720, 2295, 700);
    campo(kCanal2, 4440, 2280, 450);
    campo(kNumero2, 4980, 2280, 1300);
    Cmp[kCanal2]->setEnabled(false);
    CmSel = new QPushButton(QStringLiteral("Seleccionar los &Códigos"), this);
    CmSel->setObjectName(QStringLiteral("CmSel"));
    CmSel->setAutoDefault(false);
    CmSel->setGeometry(RectTwips(7080, 1980, 2880, 450));
    connect(CmSel, &QPushButton::clicked, this, [this] { CmSel_Click(); });

    // Output.
    marco(120, 3000, 9960, 1920);
    etiqueta(QStringLiteral("Soporte Remesa"), 240, 3060, 3000, true);
    etiqueta(QStringLiteral("Fichero"), 240, 3495, 1200);
    campo(kFichero, 1440, 3480, 1800);
    etiqueta(QStringLiteral("Tipo presentación  (sólo SEPA)"), 3600, 3495, 3000);
    campo(kTipoAdeudo, 6720, 3480, 2400);
    etiqueta(QStringLiteral("Texto"), 240, 3975, 1200);
    campo(kTexto1, 1440, 3960, 8400);
    etiqueta(QStringLiteral("Directorio"), 240, 4455, 1200);
    campo(kParti, 1440, 4440, 8040);

    const int yImagen[] = {660, 1830, 2310, 4470};
    const int xImagen[] = {1760, 6340, 6340, 9540};
    for (int i = 0; i < 4; ++i) {
        ImBrw[i] = new QLabel(this);
        ImBrw[i]->setObjectName(QStringLiteral("ImBrw%1").arg(i));
        ImBrw[i]->setGeometry(RectTwips(xImagen[i], yImagen[i], 240, 240));
        ImBrw[i]->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
        ImBrw[i]->setCursor(Qt::PointingHandCursor);
        ImBrw[i]->setVisible(i == 3);
        ImBrw[i]->installEventFilter(this);
    }

    // Buttons.
    const char* textos[] = {"&Salir", "&Listar Recibos", "&Grabar Remesa XML", "Listar &Resumen",
                            "Grabar Remesa SEP&A", "Grabar Remesa &N19"};
    const int x[] = {8520, 0, 120, 2220, 4320, 6420};
    for (int i = 0; i < 6; ++i) {
        CmOp[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        CmOp[i]->setGeometry(RectTwips(x[i], 5100, i == 0 ? 1560 : 2040, 450));
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[1]->hide();

    const int orden[] = {kBanco, kSufijo, kFechaPresentacion, kFechaCargo, kCanal1, kNumero1, kCanal2, kNumero2,
                         kFichero, kTipoAdeudo, kTexto1, kParti};
    QWidget* anterior = nullptr;
    for (int i : orden) {
        if (anterior)
            setTabOrder(anterior, Cmp[i]);
        anterior = Cmp[i];
    }
    for (int i : {2, 3, 4, 5, 0}) {
        setTabOrder(anterior, CmOp[i]);
        anterior = CmOp[i];
    }

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    lista_ = new ListaCampos(*Teclado);
    LsCmp = lista_->Lista();
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) { return TeclaPropia(i, ke); };
    Teclado->AlEntrar = [this](int i) { AlEntrarEnCampo(i); };
    Teclado->AlSalir = [this](int i) { AlSalirDeCampo(i); };
    OpcionesCampo opciones;
    opciones.marco = true;
    for (int i = 0; i < kNumeroCampos; ++i)
        Teclado->Instalar(Cmp[i], i, opciones);
}

void LimitesRemesa::DefinirCampos()
{
    const QString sinLista = QStringLiteral("@");
    auto definir = [&](int i, const char* nombre, const char* tipo, const QString& lista) {
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(nombre), QString::fromLatin1(tipo), lista);
    };
    definir(kBanco, "Banco", "N02  ", sinLista);
    definir(kSufijo, "Sufijo", "A03  ", sinLista);
    definir(kFechaPresentacion, "FechaPresentacion", "F10  ", sinLista);
    definir(kFechaCargo, "FechaCargo", "F10  ", sinLista);
    definir(kCanal1, "Canal1", "A02  ", sinLista);
    definir(kNumero1, "Numero1", "n09  ", sinLista);
    definir(kCanal2, "Canal2", "A02  ", sinLista);
    definir(kNumero2, "Numero2", "n09  ", sinLista);
    definir(kFichero, "Fichero", "A12  ", sinLista);
    definir(kTexto1, "Texto1", "A99  ", sinLista);
    definir(kParti, "Parti", "A70  ", sinLista);
    definir(kTipoAdeudo, "TipoAdeudo", "LA5  ",
            QStringLiteral("****02") + RutinasMnt::RetornaLista(app_, QStringLiteral("TIPOADEUDO")));
}

void LimitesRemesa::PonerAyudas()
{
    for (int i = 0; i < kNumeroCampos; ++i)
        RutinasMnt::PonerAyudaCampo(app_, Nombre, i, Cmp[i]);
}

void LimitesRemesa::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void LimitesRemesa::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    if (!app_.BDFacturas || !app_.BDFacturas->isOpen()) {
        RutinasGen::TratarError(app_, LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta.")),
                                Nombre, QStringLiteral("AbrirFicheros%()"));
        QDialog::reject();
        return;
    }
    Cursor::Normal();
    Cmp[kFichero]->setText(kFicheroInicial);
    Cmp[kTipoAdeudo]->setText(kTipoAdeudoInicial);
    Cmp[kParti]->setText(CarpetaInicial(app_));
    OpSel[0]->setChecked(true);
    OpSel_Click(0);
    Cmp[kBanco]->setFocus(Qt::OtherFocusReason);
}

RutinasLimitesRemesa::TextosCampos LimitesRemesa::Textos() const
{
    TextosCampos t;
    for (int i = 0; i < kNumeroCampos; ++i)
        t[i] = Cmp[i]->text();
    return t;
}

bool LimitesRemesa::CodigoACodigo() const { return OpSel[1]->isChecked(); }

bool LimitesRemesa::BancoExiste(QString* nombre) const
{
    const qint64 codigo = NumeroDeCampo(Cmp[kBanco]->text());
    bool existe = false;
    app_.BDFacturas->forEachRow(QStringLiteral("SELECT NombreBanco FROM [Bancos] WHERE Asesor=0 AND CodigoBanco=?"),
                                {DbValue(codigo)}, [&](const Recordset& r) {
                                    existe = true;
                                    if (nombre)
                                        *nombre = r.field(0).isNull() ? QString() : r.field(0).toString();
                                    return false;
                                });
    return existe;
}

// ---- Modes and picker -----------------------------------------------------------------------

void LimitesRemesa::OpSel_Click(int indice)
{
    const bool rango = indice == 0;
    OpSel[indice]->setChecked(true);
    LimitesComun::ModoSeleccion({LbRango, Cmp[kCanal1], Cmp[kNumero1], Cmp[kCanal2], Cmp[kNumero2], CmSel}, rango);
    if (rango) {
        Cmp[kCanal1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (int i = 0; i < 3; ++i)
        ImBrw[i]->hide();
    CmSel->setFocus(Qt::OtherFocusReason);
    CmSel_Click();
}

void LimitesRemesa::CmSel_Click()
{
    QString nombreBanco;
    if (!BancoExiste(&nombreBanco)) {
        app_.prompter().info(QStringLiteral("El código del banco informado no existe."), kInformacion);
        RutinasGen::DevolverFoco(Cmp[kBanco]);
        return;
    }
    app_.TextoRetorno.clear();
    LimitesRemesaCod picker(app_, QString::number(NumeroDeCampo(Cmp[kBanco]->text())), nombreBanco, this);
    if (app_.prompter().exec(picker) == QDialog::Accepted)
        estado_.Seleccion = picker.Resultado();
    else
        estado_.Seleccion.clear();
}

// ---- Buttons -----------------------------------------------------------------------------------

void LimitesRemesa::CmOp_Click(int indice)
{
    app_.ValorRetorno = QString();
    if (indice == 0) {
        Salir();
        return;
    }
    try {
        const bool bancoExiste = BancoExiste();
        Cmp[kParti]->setText(NormalizarCarpeta(Cmp[kParti]->text()));
        const QString carpeta = Cmp[kParti]->text();
        const bool carpetaExiste = !carpeta.isEmpty() && QDir(carpeta).exists();
        const Comprobacion c = ComprobarBoton(Textos(), indice, CodigoACodigo(), bancoExiste, carpetaExiste);
        if (c.PreguntarCarpeta) {
            if (!app_.prompter().yesNo(kPreguntaCarpeta)) {
                Cmp[kParti]->setFocus(Qt::OtherFocusReason);
                return;
            }
            if (!QDir().mkpath(carpeta))
                app_.prompter().info(QStringLiteral("No se ha podido crear el directorio ") + carpeta, kInformacion);
            return;
        }
        if (!c.Correcta()) {
            app_.prompter().info(c.Mensaje, kInformacion);
            Cmp[c.Foco]->setFocus(Qt::OtherFocusReason);
            return;
        }
        const RutinasRemesa::ParametrosRemesa p = ParametrosDeCampos(Textos(), CodigoACodigo());
        Cmp[kSufijo]->setText(p.Sufijo);
        RutinasRemesa::GeneraRemesa(app_, indice, carpeta, p, estado_);
        Cmp[kBanco]->setFocus(Qt::OtherFocusReason);
        RutinasGen::EscribirIni(app_, app_.FicheroIni, QStringLiteral("General"), QStringLiteral("PathRemesa"),
                                carpeta);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app_, e, QStringLiteral("Rutinas limites remesa"), QString());
    }
}

void LimitesRemesa::Salir()
{
    app_.TextoRetorno.clear();
    QDialog::reject();
}

void LimitesRemesa::reject() { Salir(); }

// ---- Fields ------------------------------------------------------------------------------------

void LimitesRemesa::AlEntrarEnCampo(int indice)
{
    ImBrw[0]->setVisible(indice == kBanco);
    ImBrw[1]->setVisible(indice == kNumero1 && !CodigoACodigo());
    ImBrw[2]->setVisible(indice == kNumero2 && !CodigoACodigo());
}

void LimitesRemesa::AlSalirDeCampo(int indice)
{
    if (indice == kCanal1)
        Cmp[kCanal2]->setText(Cmp[kCanal1]->text());
}

bool LimitesRemesa::IntroEnCampo(int indice) { return LimitesComun::IntroFecha(app_, Cmp[indice]); }

bool LimitesRemesa::TeclaPropia(int indice, QKeyEvent* ke)
{
    const Qt::KeyboardModifiers estado = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int tecla = ke->key();
    if (tecla == Qt::Key_L && estado == Qt::ControlModifier
        && (indice == kBanco || indice == kNumero1 || indice == kNumero2)) {
        ImBrw_Click(indice == kBanco ? 0 : indice == kNumero1 ? 1 : 2);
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
    if (tecla == Qt::Key_Down && !estado && !LsCmp->isHidden()) {
        LsCmp->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !estado && EsCampoFecha(indice)) {
        if (IntroEnCampo(indice)) {
            int avance = Qt::Key_Return;
            RutinasGen::TeclasNavegacion(Cmp[indice], avance, Qt::NoModifier);
        }
        return true;
    }
    if (indice != kFichero && indice != kSufijo)
        return false;

    // The file name takes its own characters; the suffix 0-9 and A-Z, typed or pasted.
    QLineEdit* campo = Cmp[indice];
    auto admitir = [&](const QString& texto) {
        const int limite = indice == kFichero ? 12 : 3;
        for (QChar c : texto) {
            QString s = indice == kSufijo ? FiltrarSufijo(QString(c)) : (CaracterDeFichero(c) ? QString(c) : QString());
            if (s.isEmpty())
                continue;
            if (campo->text().size() - campo->selectedText().size() >= limite)
                break;
            campo->insert(s);
        }
    };
    if (ke->matches(QKeySequence::Paste)) {
        // A pasted suffix is taken as it is and checked by the buttons.
        if (indice == kSufijo)
            return false;
        if (const QClipboard* p = QGuiApplication::clipboard())
            admitir(p->text());
        return true;
    }
    const QString texto = ke->text();
    if (!texto.isEmpty() && texto[0].isPrint()) {
        admitir(texto);
        return true;
    }
    return false;
}

void LimitesRemesa::AceptarLista() { lista_->Aceptar(); }

void LimitesRemesa::ImBrw_Click(int indice)
{
    if (indice == 0) {
        const QString codigo = Selectores::PedirBrw(app_, QStringLiteral("Bancos"), Cmp[kBanco]->text().trimmed());
        if (!codigo.isEmpty())
            Cmp[kBanco]->setText(codigo);
        RutinasGen::DevolverFoco(Cmp[kBanco]);
        return;
    }
    if (indice == 1 || indice == 2) {
        LimitesComun::ElegirFactura(app_, Cmp[kCanal1]->text(), Cmp[indice == 1 ? kCanal1 : kCanal2],
                                    Cmp[indice == 1 ? kNumero1 : kNumero2]);
        return;
    }
    if (indice == 3) {
        QString inicio = Cmp[kParti]->text();
        if (inicio.isEmpty())
            inicio = CarpetaInicial(app_);
        const QString elegida = ElegirDirectorio::Mostrar(
            app_, QStringLiteral("Seleccionar la Partición donde se desea copiar el archivo"), inicio,
            QStringLiteral("*.*"), this);
        if (!elegida.isEmpty())
            Cmp[kParti]->setText(NormalizarCarpeta(elegida));
        Cmp[kParti]->setFocus(Qt::OtherFocusReason);
    }
}

bool LimitesRemesa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        for (int i = 0; i < 4; ++i)
            if (objeto == ImBrw[i]) {
                ImBrw_Click(i);
                return true;
            }
    }
    return QDialog::eventFilter(objeto, evento);
}
