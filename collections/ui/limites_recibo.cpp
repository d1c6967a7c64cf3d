#include "collections/ui/limites_recibo.h"

#include "collections/ui/limites_comun.h"
#include "collections/ui/limites_remesa_cod.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/ui/form_builder.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <memory>

using namespace RutinasLimitesRecibo;

namespace {
const QString kInformacion = QStringLiteral("Información");
bool EsCampoFecha(int i) { return i == kFechaPresentacion || i == kFechaCargo; }
constexpr int kCampos[] = {kFechaPresentacion, kFechaCargo, kCanal1, kNumero1, kCanal2, kNumero2, kTexto};
}  // namespace

LimitesRecibo::LimitesRecibo(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(Nombre);
    setWindowTitle(kTitulo);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(10200), Pixeles(4560));
    CrearControles();
    RutinasMnt::AspectoForm(app_, this);
    DefinirCampos();
    PonerAyudas();
    for (int i : {1, 2})
        ImBrw[i]->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL));
    for (QRadioButton* op : OpSel) {
        QPalette p = op->palette();
        p.setColor(QPalette::WindowText, app_.ColorTexto);
        op->setPalette(p);
    }
    // The text is shown in the field colours of its own.
    QPalette p = Cmp[kTexto]->palette();
    p.setColor(QPalette::Base, app_.ColorFondo);
    p.setColor(QPalette::Text, app_.ColorTextoCampo);
    Cmp[kTexto]->setPalette(p);
}

LimitesRecibo::~LimitesRecibo() { app_.TextoRetorno.clear(); }

void LimitesRecibo::CrearControles()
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

    marco(120, 120, 9960, 900);
    etiqueta(QStringLiteral("Fechas (dd-mm-aaaa)"), 240, 180, 3000, true);
    etiqueta(QStringLiteral("Presentación"), 240, 585, 1300);
    campo(kFechaPresentacion, 1560, 570, 1200);
    etiqueta(QStringLiteral("Cargo"), 3240, 585, 700);
    campo(kFechaCargo, 3960, 570, 1200);

    marco(120, 1140, 9960, 1560);
    etiqueta(QStringLiteral("Selección de Canal /  Número de Factura"), 240, 1200, 4500, true);
    OpSel[0] = new QRadioButton(QStringLiteral("E n t r e   L í m i t e s"), this);
    OpSel[1] = new QRadioButton(QStringLiteral("C ó d i g o   a   C ó d i g o"), this);
    for (int i = 0; i < 2; ++i) {
        OpSel[i]->setObjectName(QStringLiteral("OpSel%1").arg(i));
        OpSel[i]->setGeometry(RectTwips(240, 1620 + i * 480, 3300, 300));
        connect(OpSel[i], &QRadioButton::clicked, this, [this, i] { OpSel_Click(i); });
    }
    LbRango[0] = etiqueta(QStringLiteral("Desde"), 3720, 1635, 700);
    campo(kCanal1, 4440, 1620, 450);
    campo(kNumero1, 4980, 1620, 1300);
    LbRango[1] = etiqueta(QStringLiteral("Hasta"), 3720, 2115, 700);
    campo(kCanal2, 4440, 2100, 450);
    campo(kNumero2, 4980, 2100, 1300);
    Cmp[kCanal2]->setEnabled(false);
    CmSel = new QPushButton(QStringLiteral("Seleccionar los &Códigos"), this);
    CmSel->setObjectName(QStringLiteral("CmSel"));
    CmSel->setAutoDefault(false);
    CmSel->setGeometry(RectTwips(7080, 1800, 2880, 450));
    connect(CmSel, &QPushButton::clicked, this, [this] { CmSel_Click(); });
    for (int i : {1, 2}) {
        ImBrw[i] = new QLabel(this);
        ImBrw[i]->setObjectName(QStringLiteral("ImBrw%1").arg(i));
        ImBrw[i]->setGeometry(RectTwips(6340, i == 1 ? 1650 : 2130, 240, 240));
        ImBrw[i]->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
        ImBrw[i]->setCursor(Qt::PointingHandCursor);
        ImBrw[i]->hide();
        ImBrw[i]->installEventFilter(this);
    }

    marco(120, 2820, 9960, 840);
    etiqueta(QStringLiteral("Texto"), 240, 3105, 1100, true);
    campo(kTexto, 1440, 3090, 6000);
    Cmp[kTexto]->setMaxLength(kLongitudTexto);

    const char* textos[] = {"&Salir", "&Listar Recibos"};
    const int x[] = {8520, 120};
    for (int i = 0; i < 2; ++i) {
        CmOp[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        CmOp[i]->setGeometry(RectTwips(x[i], 3900, i == 0 ? 1560 : 2040, 450));
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }

    QWidget* anterior = nullptr;
    for (int i : kCampos) {
        if (anterior)
            setTabOrder(anterior, Cmp[i]);
        anterior = Cmp[i];
    }
    setTabOrder(anterior, CmOp[1]);
    setTabOrder(CmOp[1], CmOp[0]);

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) { return TeclaPropia(i, ke); };
    Teclado->AlEntrar = [this](int i) { AlEntrarEnCampo(i); };
    Teclado->AlSalir = [this](int i) { AlSalirDeCampo(i); };
    OpcionesCampo opciones;
    opciones.marco = true;
    for (int i : kCampos) {
        OpcionesCampo o = opciones;
        if (i == kTexto) {
            // Every key but Enter, which moves on; the box holds at most 40 characters.
            o.filtrar = false;
        }
        Teclado->Instalar(Cmp[i], i, o);
    }
}

void LimitesRecibo::DefinirCampos()
{
    const QString sinLista = QStringLiteral("@");
    auto definir = [&](int i, const char* nombre, const char* tipo) {
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(nombre), QString::fromLatin1(tipo), sinLista);
    };
    definir(kFechaPresentacion, "FechaPresentacion", "F10  ");
    definir(kFechaCargo, "FechaCargo", "F10  ");
    definir(kCanal1, "Canal1", "A02  ");
    definir(kNumero1, "Numero1", "n09  ");
    definir(kCanal2, "Canal2", "A02  ");
    definir(kNumero2, "Numero2", "n09  ");
}

void LimitesRecibo::PonerAyudas()
{
    for (int i : kCampos)
        RutinasMnt::PonerAyudaCampo(app_, Nombre, i, Cmp[i]);
}

void LimitesRecibo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void LimitesRecibo::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    if (!app_.BDFacturas || !app_.BDFacturas->isOpen()) {
        RutinasGen::TratarError(app_,
                                LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta.")),
                                Nombre, QStringLiteral("AbrirFicheros%()"));
        QDialog::reject();
        return;
    }
    Cursor::Normal();
    OpSel[0]->setChecked(true);
    OpSel_Click(0);
    Cmp[kFechaPresentacion]->setFocus(Qt::OtherFocusReason);
}

RutinasLimitesRecibo::TextosCampos LimitesRecibo::Textos() const
{
    TextosCampos t;
    for (int i : kCampos)
        t[i] = Cmp[i]->text();
    return t;
}

bool LimitesRecibo::CodigoACodigo() const { return OpSel[1]->isChecked(); }

// ---- Modes and picker -----------------------------------------------------------------------

void LimitesRecibo::OpSel_Click(int indice)
{
    const bool rango = indice == 0;
    OpSel[indice]->setChecked(true);
    LimitesComun::ModoSeleccion({LbRango, Cmp[kCanal1], Cmp[kNumero1], Cmp[kCanal2], Cmp[kNumero2], CmSel}, rango);
    if (rango) {
        Cmp[kCanal1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (int i : {1, 2})
        ImBrw[i]->hide();
    CmSel->setFocus(Qt::OtherFocusReason);
    CmSel_Click();
}

void LimitesRecibo::CmSel_Click()
{
    std::unique_ptr<LimitesRemesaCod> picker;
    {
        CursorEspera espera;
        app_.TextoRetorno.clear();
        picker = std::make_unique<LimitesRemesaCod>(app_, QString(), QString(), this);
    }
    if (app_.prompter().exec(*picker) == QDialog::Accepted)
        seleccion_ = picker->Resultado();
    else
        seleccion_.clear();
}

// ---- Buttons -----------------------------------------------------------------------------------

void LimitesRecibo::CmOp_Click(int indice)
{
    app_.ValorRetorno = QString();
    if (indice == 0) {
        Salir();
        return;
    }
    const Comprobacion c = ComprobarListar(Textos(), CodigoACodigo());
    if (!c.Correcta()) {
        app_.prompter().info(c.Mensaje, kInformacion);
        Cmp[c.Foco]->setFocus(Qt::OtherFocusReason);
        return;
    }
    GeneraRecibo(app_, ParametrosDeCampos(Textos(), CodigoACodigo()), seleccion_);
    Cmp[kFechaPresentacion]->setFocus(Qt::OtherFocusReason);
}

void LimitesRecibo::Salir()
{
    app_.TextoRetorno.clear();
    QDialog::reject();
}

void LimitesRecibo::reject() { Salir(); }

// ---- Fields ------------------------------------------------------------------------------------

void LimitesRecibo::AlEntrarEnCampo(int indice)
{
    ImBrw[1]->setVisible(indice == kNumero1 && !CodigoACodigo());
    ImBrw[2]->setVisible(indice == kNumero2 && !CodigoACodigo());
}

void LimitesRecibo::AlSalirDeCampo(int indice)
{
    if (indice == kCanal1)
        Cmp[kCanal2]->setText(Cmp[kCanal1]->text());
}

bool LimitesRecibo::IntroEnCampo(int indice) { return LimitesComun::IntroFecha(app_, Cmp[indice]); }

bool LimitesRecibo::TeclaPropia(int indice, QKeyEvent* ke)
{
    const Qt::KeyboardModifiers estado = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int tecla = ke->key();
    if (tecla == Qt::Key_L && estado == Qt::ControlModifier && (indice == kNumero1 || indice == kNumero2)) {
        ImBrw_Click(indice == kNumero1 ? 1 : 2);
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !estado && EsCampoFecha(indice)) {
        if (IntroEnCampo(indice)) {
            int avance = Qt::Key_Return;
            RutinasGen::TeclasNavegacion(Cmp[indice], avance, Qt::NoModifier);
        }
        return true;
    }
    return false;
}

void LimitesRecibo::ImBrw_Click(int indice)
{
    if (indice != 1 && indice != 2)
        return;
    LimitesComun::ElegirFactura(app_, Cmp[kCanal1]->text(), Cmp[indice == 1 ? kCanal1 : kCanal2],
                                Cmp[indice == 1 ? kNumero1 : kNumero2]);
}

bool LimitesRecibo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        for (int i : {1, 2})
            if (objeto == ImBrw[i]) {
                ImBrw_Click(i);
                return true;
            }
    }
    return QDialog::eventFilter(objeto, evento);
}
