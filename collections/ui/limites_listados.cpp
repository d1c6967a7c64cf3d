#include "collections/ui/limites_listados.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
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

using namespace ListadosFacturacion;

namespace {

const QString kSinLista = QStringLiteral("@");

// What the client code and channel fields accept besides the keys that type nothing.
bool CaracterDeCodigo(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-'
           || u == u'Ç' || u == u'Ñ' || u == u'ç' || u == u'ñ';
}

// A printable key that a code field does not take; swallowed.
bool TeclaFueraDeCodigo(QKeyEvent* ke)
{
    const QString texto = ke->text();
    return !texto.isEmpty() && texto[0].isPrint() && !CaracterDeCodigo(texto[0]);
}

bool EsCtrlL(QKeyEvent* ke)
{
    return ke->key() == Qt::Key_L
           && (ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
}

}  // namespace

// ---- The shared window --------------------------------------------------------------------------

LimitesListado::LimitesListado(AppState& app, const QString& nombre, const QString& titulo, QSize twips,
                               QWidget* parent)
    : QDialog(parent), app_(app), nombre_(nombre)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(twips.width()), Pixeles(twips.height()));

    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();

    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[1] = new QPushButton(QStringLiteral("&Listar"), this);
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    // The buttons side by side at the bottom right, "&Listar" first.
    CmOp[1]->setGeometry(RectTwips(twips.width() - 3480, twips.height() - 690, 1500, 450));
    CmOp[0]->setGeometry(RectTwips(twips.width() - 1800, twips.height() - 690, 1500, 450));
}

QLineEdit* LimitesListado::Campo(int indice, const QRect& twips)
{
    if (static_cast<int>(Cmp.size()) <= indice)
        Cmp.resize(indice + 1, nullptr);
    FormBuilder f(*this);
    return Cmp[indice] = f.lineEdit(QStringLiteral("Cmp%1").arg(indice), twips);
}

void LimitesListado::Preparar(int camposFecha)
{
    camposFecha_ = camposFecha;
    QWidget* anterior = nullptr;
    for (QWidget* w : Cmp) {
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    }
    setTabOrder(anterior, CmOp[1]);
    setTabOrder(CmOp[1], CmOp[0]);

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) {
        const int tecla = ke->key();
        const bool sinModificador = !(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (TeclaPropia(i, ke))
            return true;
        if (tecla == Qt::Key_Escape) {
            Salir();
            return true;
        }
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && sinModificador && i < camposFecha_) {
            if (IntroEnCampo(i)) {
                int avance = Qt::Key_Return;
                RutinasGen::TeclasNavegacion(Cmp[i], avance, Qt::NoModifier);
            }
            return true;
        }
        return false;
    };
    Teclado->AlEntrar = [this](int i) { AlEntrarEnCampo(i); };
    OpcionesCampo opciones;
    opciones.marco = true;
    for (int i = 0; i < static_cast<int>(Cmp.size()); ++i)
        Teclado->Instalar(Cmp[i], i, opciones);
    RutinasMnt::AspectoForm(app_, this);
    PonerAyudas();
}

void LimitesListado::PonerAyudas()
{
    if (app_.FicheroIniAyuda.isEmpty())
        return;
    for (int i = 0; i < static_cast<int>(Cmp.size()); ++i) {
        const QString texto = RutinasGen::LeerIni(app_, app_.FicheroIniAyuda, nombre_, QString::number(i));
        if (!texto.isEmpty())
            Cmp[i]->setToolTip(QString(texto).replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
}

void LimitesListado::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void LimitesListado::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    if (!abierta_) {
        QDialog::reject();
        return;
    }
    const std::vector<QString> v = ValoresIniciales();
    for (std::size_t i = 0; i < v.size() && i < Cmp.size(); ++i)
        Cmp[i]->setText(v[i]);
    Cursor::Normal();
    Cmp[0]->setFocus(Qt::OtherFocusReason);
}

std::vector<QString> LimitesListado::Textos() const
{
    std::vector<QString> t;
    for (const QLineEdit* c : Cmp)
        t.push_back(c->text());
    return t;
}

void LimitesListado::CmOp_Click(int indice)
{
    if (indice == 0)
        Salir();
    else if (indice == 1)
        Listar();
}

void LimitesListado::Listar()
{
    app_.ValorRetorno = QString();
    const Comprobacion c = Comprobar();
    if (!c.Correcta()) {
        app_.prompter().info(c.Mensaje, c.Titulo);
        if (c.Foco >= 0 && c.Foco < static_cast<int>(Cmp.size()))
            Cmp[c.Foco]->setFocus(Qt::OtherFocusReason);
        return;
    }
    Ejecutar();
    update();
    Cmp[0]->setFocus(Qt::OtherFocusReason);
}

void LimitesListado::Salir()
{
    app_.ValorRetorno = QString();
    QDialog::reject();
}

void LimitesListado::reject()
{
    if (!abierta_)
        QDialog::reject();
    else
        Salir();
}

bool LimitesListado::IntroEnCampo(int indice)
{
    QLineEdit* campo = Cmp[indice];
    if (const std::optional<QString> fecha = CompletarFechaLimite(campo->text())) {
        campo->setText(*fecha);
        return true;
    }
    app_.prompter().info(kFechaIncorrecta, kTituloInformacion);
    campo->clear();
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- Journal ------------------------------------------------------------------------------------

LimitesDiario::LimitesDiario(AppState& app, QWidget* parent)
    : LimitesListado(app, Nombre, QStringLiteral("Listado Diario de Cobrix"), QSize(6840, 4620), parent)
{
    FormBuilder f(*this);
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho, bool negrita = false) {
        return f.caption(texto, RectTwips(x, y, ancho, 285), {}, negrita);
    };
    etiqueta(QStringLiteral("Inicio"), 2400, 240, 1500);
    etiqueta(QStringLiteral("Final"), 4320, 240, 1500);
    etiqueta(QStringLiteral("FACTURA (día-mes)"), 240, 555, 2100, true);
    Campo(kFechaInicial, RectTwips(2400, 540, 900, 300));
    Campo(kFechaFinal, RectTwips(4320, 540, 900, 300));
    etiqueta(QStringLiteral("Desde"), 2400, 960, 1500);
    etiqueta(QStringLiteral("Hasta"), 4320, 960, 1500);
    etiqueta(QStringLiteral("CLIENTE ¹"), 240, 1275, 2100, true);
    Campo(kCodigoF, RectTwips(2400, 1260, 1500, 300));
    Campo(kCodigoD, RectTwips(4320, 1260, 1500, 300));
    etiqueta(QStringLiteral("Canal factura ¹"), 240, 1755, 2100);
    Campo(kCodigoG, RectTwips(2400, 1740, 450, 300));
    etiqueta(QStringLiteral("Número de remesa ²"), 240, 2175, 2100);
    Campo(kBanco, RectTwips(2400, 2160, 450, 300));

    const QRect sitios[] = {RectTwips(3960, 1290, 240, 240), RectTwips(5880, 1290, 240, 240),
                            RectTwips(2910, 2190, 240, 240)};
    for (int i = 0; i < 3; ++i) {
        ImBrw[i] = new QLabel(this);
        ImBrw[i]->setObjectName(QStringLiteral("ImBrw%1").arg(i));
        ImBrw[i]->setGeometry(sitios[i]);
        ImBrw[i]->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
        ImBrw[i]->setCursor(Qt::PointingHandCursor);
        ImBrw[i]->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL));
        ImBrw[i]->hide();
        ImBrw[i]->installEventFilter(this);
    }

    LbNotas = new QLabel(this);
    LbNotas->setObjectName(QStringLiteral("LbNotas"));
    LbNotas->setWordWrap(true);
    LbNotas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbNotas->setGeometry(RectTwips(240, 2640, 6360, 1200));
    LbNotas->setText(QStringLiteral("NOTAS :\n(1) Si no se informa el canal o los límites de Cliente, se presentarán "
                                    "todas las facturas entre las fechas seleccionadas.\n(2) Si no se informa "
                                    "número de remesa se listarán todas."));
    CmOp[1]->setGeometry(RectTwips(3360, 3960, 1500, 450));
    CmOp[0]->setGeometry(RectTwips(5040, 3960, 1500, 450));

    Preparar(2);
    const char* nombres[] = {"FechaInicial", "FechaFinal", "CodigoF", "CodigoD", "CodigoG", "Banco"};
    const char* tipos[] = {"F05  ", "F05  ", "A09  ", "A09  ", "A02  ", "A02  "};
    for (int i = 0; i < kCamposDiario; ++i)
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(nombres[i]), QString::fromLatin1(tipos[i]),
                                kSinLista);

    abierta_ = RutinasGen::ConReintento(app_, Nombre, QStringLiteral("AbrirFicheros%()"), QStringLiteral("Bancos"), [this] {
        if (!app_.BDFacturas || !app_.BDFacturas->isOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
    });
}

std::vector<QString> LimitesDiario::ValoresIniciales() const
{
    const TextosDiario v = ValoresInicialesDiario(app_.clock().today());
    return {v.begin(), v.end()};
}

TextosDiario LimitesDiario::Campos() const
{
    TextosDiario t;
    for (int i = 0; i < kCamposDiario; ++i)
        t[i] = Cmp[i]->text();
    return t;
}

Comprobacion LimitesDiario::Comprobar()
{
    return ComprobarDiario(Campos(), [this](int banco) {
        bool existe = false;
        RutinasGen::ConReintento(app_, Nombre, QStringLiteral("GeneraLimitesRes()"), QStringLiteral("Bancos"),
                                 [&] { existe = ExisteBanco(app_, banco); });
        return existe;
    });
}

void LimitesDiario::Ejecutar() { ListarDiario(app_, Campos()); }

bool LimitesDiario::TeclaPropia(int indice, QKeyEvent* ke)
{
    const bool codigo = indice == kCodigoF || indice == kCodigoD;
    if (EsCtrlL(ke) && (codigo || indice == kBanco)) {
        ImBrw_Click(indice == kCodigoF ? 0 : indice == kCodigoD ? 1 : 2);
        return true;
    }
    return codigo && TeclaFueraDeCodigo(ke);
}

void LimitesDiario::AlEntrarEnCampo(int indice)
{
    ImBrw[0]->setVisible(indice == kCodigoF);
    ImBrw[1]->setVisible(indice == kCodigoD);
    ImBrw[2]->setVisible(indice == kBanco);
}

void LimitesDiario::ImBrw_Click(int indice)
{
    if (indice < 0 || indice > 2)
        return;
    QLineEdit* campo = Cmp[indice == 0 ? kCodigoF : indice == 1 ? kCodigoD : kBanco];
    if (indice < 2 && !RutinasMnt::HayContribuyentes(app_))
        return;
    const QString tipo = indice == 2 ? QStringLiteral("Bancos") : QStringLiteral("EntradaDatos");
    const QString codigo = Selectores::PedirBrw(app_, tipo, campo->text().trimmed());
    if (!codigo.isEmpty())
        campo->setText(codigo);
    RutinasGen::DevolverFoco(campo);
}

bool LimitesDiario::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
        for (int i = 0; i < 3; ++i)
            if (objeto == ImBrw[i]) {
                ImBrw_Click(i);
                return true;
            }
    return LimitesListado::eventFilter(objeto, evento);
}

// ---- Summary ------------------------------------------------------------------------------------

LimitesResumen::LimitesResumen(AppState& app, QWidget* parent)
    : LimitesListado(app, Nombre, QStringLiteral("Listado Resumen Facturas"), QSize(6240, 3180), parent)
{
    FormBuilder f(*this);
    auto etiqueta = [&](const QString& texto, int x, int y, int ancho, bool negrita = false) {
        return f.caption(texto, RectTwips(x, y, ancho, 285), {}, negrita);
    };
    etiqueta(QStringLiteral("Factura :"), 240, 240, 2000, true);
    etiqueta(QStringLiteral("Día/Mes inicio"), 360, 615, 1800);
    Campo(kResumenFechaInicial, RectTwips(2220, 600, 900, 300));
    etiqueta(QStringLiteral("Día/Mes final"), 360, 1035, 1800);
    Campo(kResumenFechaFinal, RectTwips(2220, 1020, 900, 300));
    etiqueta(QStringLiteral("Canal"), 360, 1455, 1800);
    Campo(kResumenCanal, RectTwips(2220, 1440, 450, 300));

    etiqueta(QStringLiteral("Clasificado por :"), 3600, 240, 2400, true);
    const QString textos[] = {QStringLiteral("N.I.F."), QStringLiteral("Apellidos y nombre"), QStringLiteral("Código")};
    for (int i = 0; i < 3; ++i) {
        Op[i] = new QRadioButton(textos[i], this);
        Op[i]->setObjectName(QStringLiteral("Op%1").arg(i));
        Op[i]->setGeometry(RectTwips(3720, 600 + i * 420, 2400, 300));
    }
    Op[1]->setChecked(true);

    Preparar(2);
    for (QRadioButton* o : Op) {
        QPalette p = o->palette();
        p.setColor(QPalette::WindowText, app_.ColorTexto);
        o->setPalette(p);
    }
    RutinasMnt::DefineCampo(app_, Cmp[0], 0, QStringLiteral("FechaInicial"), QStringLiteral("F05  "), kSinLista);
    RutinasMnt::DefineCampo(app_, Cmp[1], 1, QStringLiteral("FechaFinal"), QStringLiteral("F05  "), kSinLista);
    RutinasMnt::DefineCampo(app_, Cmp[2], 2, QStringLiteral("CodigoF"), QStringLiteral("A02  "), kSinLista);
}

std::vector<QString> LimitesResumen::ValoresIniciales() const
{
    const TextosResumen v = ValoresInicialesResumen(app_.clock().today());
    return {v.begin(), v.end()};
}

Comprobacion LimitesResumen::Comprobar()
{
    const std::vector<QString> t = Textos();
    return ComprobarResumen({t[0], t[1], t[2]});
}

void LimitesResumen::Ejecutar()
{
    const std::vector<QString> t = Textos();
    OrdenResumen orden = OrdenResumen::Nombre;
    if (Op[0]->isChecked())
        orden = OrdenResumen::Nif;
    else if (Op[2]->isChecked())
        orden = OrdenResumen::Codigo;
    ListarResumen(app_, {t[0], t[1], t[2]}, orden);
}

bool LimitesResumen::TeclaPropia(int indice, QKeyEvent* ke)
{
    if (indice != kResumenCanal)
        return false;
    // A channel has no list: Ctrl+L does nothing here.
    if (EsCtrlL(ke))
        return true;
    return TeclaFueraDeCodigo(ke);
}

// ---- Incidents ----------------------------------------------------------------------------------

LimitesIncidencias::LimitesIncidencias(AppState& app, QWidget* parent)
    : LimitesListado(app, Nombre, QStringLiteral("Listado Incidencias"), QSize(5040, 2220), parent)
{
    FormBuilder f(*this);
    f.caption(QStringLiteral("Día/Mes Inicio"), RectTwips(360, 375, 1800, 285));
    Campo(kIncFechaInicial, RectTwips(2220, 360, 900, 300));
    f.caption(QStringLiteral("Día/Mes Final"), RectTwips(360, 795, 1800, 285));
    Campo(kIncFechaFinal, RectTwips(2220, 780, 900, 300));
    Preparar(2);
    RutinasMnt::DefineCampo(app_, Cmp[0], 0, QStringLiteral("FechaInicial"), QStringLiteral("F05  "), kSinLista);
    RutinasMnt::DefineCampo(app_, Cmp[1], 1, QStringLiteral("FechaFinal"), QStringLiteral("F05  "), kSinLista);
}

std::vector<QString> LimitesIncidencias::ValoresIniciales() const
{
    const TextosIncidencias v = ValoresInicialesIncidencias(app_.clock().today());
    return {v.begin(), v.end()};
}

Comprobacion LimitesIncidencias::Comprobar()
{
    const std::vector<QString> t = Textos();
    return ComprobarIncidencias({t[0], t[1]});
}

void LimitesIncidencias::Ejecutar()
{
    const std::vector<QString> t = Textos();
    ListadoIncidencias(app_, {t[0], t[1]});
}
