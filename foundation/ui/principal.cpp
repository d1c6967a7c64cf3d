/*
 * Builds and drives the main window: a fixed-size page of clickable option labels in three
 * columns, a top band of theme pictures, a bottom bar of further options and the data folder, and
 * three pop-up menus. The windows it opens come from VentanasPrincipal callbacks, and any of them
 * may be empty. On first show Form_Activate runs the start sequence, which calls back into this
 * window. Every choice goes through Elegir, which first waits for any running backup. A close asks
 * through VroSalir unless CierreProgramado is set, and then Form_Unload runs.
 */
#include "foundation/ui/principal.h"

#include "foundation/app_state.h"
#include "foundation/ui/arranque.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"
#include "foundation/ui/colores.h"
#include "foundation/ejecutar_exe.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/vro_salir.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/core/cursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kTitulo = QStringLiteral("Información");
const QString kModulo = QStringLiteral("Principal");

// This is the window's size before Pixeles converts it. construir fixes the window to it and
// places ImTema just below its height.
constexpr int kAncho = 12885;
constexpr int kAlto = 8850;

// The columns of options: the group title and its labels, top and bottom.
struct Grupo {
    int titulo;  // index of LbTit; -1 none
    std::vector<int> opciones;
};
// Each column holds two blocks, top then bottom; each block has an optional title from kTitulos
// and the LbOp indices under it in order. Indices of 100 and above are drawn larger, with a
// diamond bullet. The third column's lower block has no title (-1), so a spacer takes its place.
const std::array<std::array<Grupo, 2>, 3> kColumnas = {{
    {{{0, {0, 1, 2, 3}}, {3, {100, 101, 102, 103}}}},
    {{{1, {4, 5, 7, 8, 19}}, {4, {14, 15, 16, 17, 18, 24}}}},
    {{{2, {9, 10, 11, 12, 13}}, {-1, {6, 20, 21, 22, 23}}}},
}};
const QString kTitulos[5] = {
    QStringLiteral("Datos generales"), QStringLiteral("Facturas, recibos y remesas"),
    QStringLiteral("Otros listados"), QStringLiteral("Acceder a ..."), QStringLiteral("Utilidades")};
// These are the bottom bar's options in order. A separator is made before each one, and the first
// separator stays hidden.
const int kBarraInferior[] = {110, 111, 112, 113, 120, 121};

// The season picture: a small fir tree with a star.
QPixmap DibujoFiestas(QSize tam)
{
    QPixmap pm(tam);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn on a 100 by 100 grid scaled to the pixmap, so any size keeps the shapes
    // in place along each axis.
    p.scale(tam.width() / 100.0, tam.height() / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 72, 32));
    p.drawRect(QRectF(44, 80, 12, 16));
    p.setBrush(QColor(20, 120, 50));
    for (int i = 0; i < 3; ++i) {
        QPainterPath t;
        // The three triangles overlap, each lower one wider than the last. For example, i=0 spans
        // x 26..74 at base 48, and i=2 spans x 10..90 at base 84.
        const qreal top = 14 + i * 20, base = 48 + i * 18, medio = 24 + i * 8;
        t.moveTo(50, top);
        t.lineTo(50 + medio, base);
        t.lineTo(50 - medio, base);
        t.closeSubpath();
        p.drawPath(t);
    }
    p.setBrush(QColor(230, 30, 40));
    for (const QPointF c : {QPointF(40, 44), QPointF(60, 60), QPointF(36, 76), QPointF(66, 82)})
        p.drawEllipse(c, 4, 4);
    p.setBrush(QColor(250, 200, 20));
    QPainterPath estrella;
    // Ten points alternate between an outer radius of 12 and an inner radius of 5, 36 degrees
    // apart, starting straight up from the centre (50,12). Together they make a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 5 : 12;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF q(50 + r * std::cos(a), 12 + r * std::sin(a));
        i ? estrella.lineTo(q) : estrella.moveTo(q);
    }
    estrella.closeSubpath();
    p.drawPath(estrella);
    return pm;
}

// The help picture: a question mark in a circle of the theme.
QPixmap DibujoAyuda(QSize tam, const QColor& color)
{
    QPixmap pm(tam);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(120), 2));
    p.setBrush(color);
    // The circle is inset by 2 so the 2-pixel pen stays inside the pixmap.
    p.drawEllipse(QRectF(2, 2, tam.width() - 4, tam.height() - 4));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The glyph is two thirds of the picture's height, centred in the full rectangle.
    f.setPixelSize(tam.height() * 2 / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), tam), Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}

// Makes a frameless strip of fixed height that serves as a coloured rule. AsignarRestoColores
// fills it with a theme colour.
QFrame* Linea(QWidget* padre, const QString& nombre, int alto)
{
    auto* l = new QFrame(padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::NoFrame);
    l->setFixedHeight(alto);
    return l;
}

}  // namespace

// construir must run before Form_Initialize, because Form_Initialize fills and colours widgets
// that construir creates, such as LbOp[111], the separators and LineaSup.
Principal::Principal(AppState& app, VentanasPrincipal ventanas, QWidget* parent)
    : QWidget(parent), app_(app), ventanas_(std::move(ventanas))
{
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(QStringLiteral("Cobrix"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    construir();
    Form_Initialize();
}

// A backup still running stops at its next step, leaving no half file.
Principal::~Principal() = default;

// A sequence given here is used by Form_Activate instead of building one from AppState. Either way
// it is released once the start has run.
void Principal::setArranque(std::unique_ptr<Arranque::Secuencia> arranque) { arranque_ = std::move(arranque); }

// ---- Construction ------------------------------------------------------------------------------

QLabel* Principal::crearPunto(bool hermano)
{
    // The Index property records the bullet's position in LbPunto, not the option next to it.
    // hermano picks the diamond, in a larger font and width.
    auto* punto = new QLabel(hermano ? QStringLiteral("\u25C6") : QStringLiteral("\u25A0"), this);
    punto->setObjectName(QStringLiteral("LbPunto"));
    punto->setProperty("Index", static_cast<int>(LbPunto.size()));
    punto->setFont(hermano ? FuenteWindows(QStringLiteral("Arial"), 12)
                           : FuenteWindows(QStringLiteral("Ms Sans Serif"), 7));
    punto->setFixedWidth(Pixeles(hermano ? 330 : 240));
    punto->setAlignment(Qt::AlignCenter);
    LbPunto.push_back(punto);
    return punto;
}

// An index with no OpcionPrincipal still gets a label, with empty text. The label is stored in
// LbOp at that index, so LbOp must reach the highest index used (121). The event filter gives each
// label its hover bolding and its clicks.
QLabel* Principal::crearOpcion(int index, bool hermano)
{
    const OpcionPrincipal* opcion = BuscarOpcion(index);
    auto* l = new QLabel(opcion ? opcion->caption : QString(), this);
    l->setObjectName(QStringLiteral("LbOp"));
    l->setProperty("Index", index);
    l->setFont(hermano ? FuenteWindows(QStringLiteral("Verdana"), 11.25)
                       : FuenteWindows(QStringLiteral("Verdana"), 9.75));
    l->setCursor(Qt::PointingHandCursor);
    l->setMouseTracking(true);
    l->installEventFilter(this);
    LbOp[index] = l;
    return l;
}

void Principal::construir()
{
    setFixedSize(Pixeles(kAncho), Pixeles(kAlto));
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Qt::white);
    setPalette(fondo);
    setAutoFillBackground(true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Top band: program picture with the year, name banner, season picture, version.
    auto* banda = new QHBoxLayout;
    banda->setContentsMargins(Pixeles(120), Pixeles(30), Pixeles(240), Pixeles(30));
    banda->setSpacing(Pixeles(180));
    ImApli = new QLabel(this);
    ImApli->setObjectName(QStringLiteral("ImApli"));
    ImApli->setFixedSize(MenuConIconos::TamApli);
    // The year label is a child of the program picture and sits over its lower third. On a 76 by
    // 76 picture it spans y 48..73 (50 - 2 = 48, height 25).
    LbEjercicio = new QLabel(QString::number(AppState::Ejercicio), ImApli);
    LbEjercicio->setObjectName(QStringLiteral("LbEjercicio"));
    LbEjercicio->setFont(FuenteWindows(QStringLiteral("Arial"), 15.75, true));
    LbEjercicio->setAlignment(Qt::AlignCenter);
    LbEjercicio->setGeometry(0, ImApli->height() * 2 / 3 - 2, ImApli->width(), ImApli->height() / 3);
    banda->addWidget(ImApli, 0, Qt::AlignVCenter);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(MenuConIconos::TamNom);
    banda->addWidget(Image1, 0, Qt::AlignVCenter);
    banda->addStretch(1);
    ImNav = new QLabel(this);
    ImNav->setObjectName(QStringLiteral("ImNav"));
    ImNav->setFixedSize(Pixeles(900), Pixeles(900));
    banda->addWidget(ImNav, 0, Qt::AlignVCenter);
    LbVer = new QLabel(this);
    LbVer->setObjectName(QStringLiteral("LbVer"));
    LbVer->setFont(FuenteWindows(QStringLiteral("Verdana"), 8.25));
    banda->addWidget(LbVer, 0, Qt::AlignBottom);
    auto* bandaW = new QWidget(this);
    bandaW->setFixedHeight(Pixeles(1200));
    bandaW->setLayout(banda);
    raiz->addWidget(bandaW);

    // Five one-pixel rules under the band, each coloured later with a different theme colour to
    // form stripes.
    for (int i = 0; i < 5; ++i) {
        LineaSup[i] = Linea(this, QStringLiteral("LineaSup"), 1);
        LineaSup[i]->setProperty("Index", i);
        raiz->addWidget(LineaSup[i]);
    }

    // The three columns of options.
    auto* columnas = new QGridLayout;
    columnas->setContentsMargins(Pixeles(360), Pixeles(360), Pixeles(240), Pixeles(120));
    columnas->setHorizontalSpacing(Pixeles(240));
    columnas->setVerticalSpacing(Pixeles(360));
    for (int c = 0; c < 3; ++c) {
        columnas->setColumnStretch(c, 1);
        for (int g = 0; g < 2; ++g) {
            const Grupo& grupo = kColumnas[c][g];
            auto* caja = new QVBoxLayout;
            caja->setSpacing(Pixeles(150));
            // A block without a title gets a spacer in place of the title and its gap.
            if (grupo.titulo >= 0) {
                auto* t = new QLabel(kTitulos[grupo.titulo], this);
                t->setObjectName(QStringLiteral("LbTit"));
                t->setProperty("Index", grupo.titulo);
                t->setFont(FuenteWindows(QStringLiteral("Verdana"), 11.25, true));
                LbTit[grupo.titulo] = t;
                caja->addWidget(t);
                caja->addSpacing(Pixeles(90));
            } else {
                caja->addSpacing(Pixeles(480));
            }
            for (int indice : grupo.opciones) {
                const bool hermano = indice >= 100;
                auto* fila = new QHBoxLayout;
                fila->setSpacing(Pixeles(60));
                auto* punto = crearPunto(hermano);
                fila->addWidget(punto);
                fila->addWidget(crearOpcion(indice, hermano));
                fila->addStretch(1);
                caja->addLayout(fila);
                if (indice == 103) {
                    // An option of the suite that this version does not offer.
                    punto->hide();
                    LbOp[103]->hide();
                }
            }
            caja->addStretch(1);
            columnas->addLayout(caja, g, c);
        }
    }
    // Row 0 (the top blocks) keeps its size, row 1 takes the spare height, and row 2 holds the
    // help picture at the bottom left.
    columnas->setRowStretch(0, 0);
    columnas->setRowStretch(1, 1);
    ImAyuda = new QLabel(this);
    ImAyuda->setObjectName(QStringLiteral("ImAyuda"));
    ImAyuda->setFixedSize(Pixeles(600), Pixeles(600));
    ImAyuda->setCursor(Qt::PointingHandCursor);
    ImAyuda->setToolTip(QStringLiteral(" Manual de ayuda "));
    ImAyuda->installEventFilter(this);
    columnas->addWidget(ImAyuda, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    raiz->addLayout(columnas, 1);

    LineaInferior = Linea(this, QStringLiteral("LineaInferior"), 1);
    raiz->addWidget(LineaInferior);

    // Bottom bar: further options, then the data folder.
    auto* barra = new QVBoxLayout;
    barra->setContentsMargins(Pixeles(240), Pixeles(90), Pixeles(240), Pixeles(90));
    barra->setSpacing(Pixeles(45));
    auto* otras = new QHBoxLayout;
    otras->setSpacing(Pixeles(90));
    const QFont fuenteBarra = FuenteWindows(QStringLiteral("Microsoft Sans Serif"), 8.25);
    Label1 = new QLabel(QStringLiteral("Otras opciones:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(FuenteWindows(QStringLiteral("Microsoft Sans Serif"), 8.25, true));
    otras->addWidget(Label1);
    bool primero = true;
    for (int indice : kBarraInferior) {
        auto* sep = new QLabel(QStringLiteral("|"), this);
        sep->setObjectName(QStringLiteral("LbSeparador"));
        sep->setFont(fuenteBarra);
        sep->setProperty("Index", indice);
        // The first separator is created but never shown. Form_Initialize shows or hides each of
        // the others according to whether its option has text.
        if (primero)
            sep->hide();
        primero = false;
        separadores_.push_back(sep);
        otras->addWidget(sep);
        auto* l = crearOpcion(indice);
        l->setFont(fuenteBarra);
        otras->addWidget(l);
    }
    otras->addStretch(1);
    barra->addLayout(otras);
    LbCopia = new QLabel(QStringLiteral("Copia de seguridad semanal en curso... "), this);
    LbCopia->setObjectName(QStringLiteral("LbCopia"));
    LbCopia->setFont(fuenteBarra);
    LbCopia->hide();
    // On the data folder's line, so that the window keeps its layout while it shows.
    auto* lineaDatos = new QHBoxLayout;
    lineaDatos->addWidget(LbCopia);
    LbPathDatos = new QLabel(this);
    LbPathDatos->setObjectName(QStringLiteral("LbPathDatos"));
    LbPathDatos->setFont(fuenteBarra);
    LbPathDatos->setToolTip(QStringLiteral(" Cambiar directorio de datos "));
    LbPathDatos->setCursor(Qt::PointingHandCursor);
    LbPathDatos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A long folder must not widen the window.
    LbPathDatos->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LbPathDatos->installEventFilter(this);
    lineaDatos->addWidget(LbPathDatos, 1);
    barra->addLayout(lineaDatos);
    raiz->addLayout(barra);

    // Out of sight.
    LbFecha = new QLabel(this);
    LbFecha->setObjectName(QStringLiteral("LbFecha"));
    LbFecha->hide();
    ImMnt = new QLabel(this);
    ImMnt->setObjectName(QStringLiteral("ImMnt"));
    ImMnt->hide();
    ImTema = new QLabel(this);
    ImTema->setObjectName(QStringLiteral("ImTema"));
    // ImTema is placed below the window's own height, so it exists but is never seen inside the
    // fixed-size window.
    ImTema->setGeometry(0, Pixeles(kAlto) + 10, Pixeles(900), Pixeles(900));

    // Pop-up menus.
    MnCodigos = new QMenu(QStringLiteral("Gestión de Códigos"), this);
    MnCodigos->setObjectName(QStringLiteral("MnCodigos"));
    // The menu actions sit at the sparse indices 0, 5, 10 and 15 in MnCod, and MnCod_Click
    // switches on those same values. The action at 5 is hidden below.
    const std::pair<int, QString> codigos[] = {{0, QStringLiteral("Duplicar")},
                                               {5, QStringLiteral("Cambiar")},
                                               {10, QStringLiteral("Importar")},
                                               {15, QStringLiteral("Exportar")}};
    for (const auto& [i, texto] : codigos) {
        MnCod[i] = MnCodigos->addAction(texto);
        // The i = i copy is needed because a structured binding cannot be captured directly before
        // C++20.
        connect(MnCod[i], &QAction::triggered, this, [this, i = i] { Elegir([this, i] { MnCod_Click(i); }); });
    }
    MnCod[5]->setVisible(false);

    MnBaseDatos = new QMenu(QStringLiteral("Utilidades para Base de Datos"), this);
    MnBaseDatos->setObjectName(QStringLiteral("MnBaseDatos"));
    const std::pair<int, QString> bd[] = {{0, QStringLiteral("Buscar un Valor")},
                                          {5, QStringLiteral("Copia de Seguridad")},
                                          {6, QStringLiteral("Restaurar Copia Seguridad")},
                                          {10, QStringLiteral("Analizar la Base de Datos")}};
    for (const auto& [i, texto] : bd) {
        MnBD[i] = MnBaseDatos->addAction(texto);
        connect(MnBD[i], &QAction::triggered, this, [this, i = i] { Elegir([this, i] { MnBD_Click(i); }); });
    }
    MnBD[5]->setVisible(false);
    MnBD[6]->setVisible(false);

    MnExesAnteriores = new QMenu(QStringLiteral("Exes anteriores"), this);
    MnExesAnteriores->setObjectName(QStringLiteral("MnExesAnteriores"));
    // Only the first action starts visible, holding the none-found text. BuscarExesAnteriores
    // fills in the found programs and shows them.
    for (int i = 0; i < static_cast<int>(MnExes.size()); ++i) {
        MnExes[i] = MnExesAnteriores->addAction(QString());
        MnExes[i]->setVisible(i == 0);
        connect(MnExes[i], &QAction::triggered, this, [this, i] { Elegir([this, i] { MnExes_Click(i); }); });
    }
    MnExes[0]->setText(QStringLiteral("(No existe ninguna versión anterior)"));
}

// Setting CierreProgramado lets the first show start the sequence, which showEvent checks. It also
// means a close before the start completes skips the exit question. The transfer option stays
// disabled until the start calls habilitarTraspaso.
void Principal::Form_Initialize()
{
    CierreProgramado = true;
    AplicacionSalida = -1;
    LbOp[111]->setEnabled(false);
    // The ini file name is set before the colours load and before every LeerIni below that reads
    // it.
    app_.FicheroIni = QStringLiteral("VRO.INI");
    Tema::CargarColores(app_);

    RutinasMnt::AspectoForm(app_, this);
    setWindowTitle(windowTitle() + QLatin1Char(' ') + QString::number(AppState::Ejercicio));
    LbEjercicio->setText(QString::number(AppState::Ejercicio));
    AsignarRestoColores();

    LbVer->setText(QStringLiteral("Versión ") + AppState::Version);
    LbPathDatos->clear();
    const QDate hoy = app_.clock().today();
    LbFecha->setText(SpanishFormat::formatDate(hoy, QStringLiteral("dddddd")));

    // These tags are the program-name prefixes that AccederAplicacion and Form_Unload join with
    // the year and ".EXE".
    const std::pair<int, const char*> hermanos[] = {{100, "MAZ"}, {101, "NEV"}, {102, "DUV"}};
    for (const auto& [i, tag] : hermanos)
        LbOp[i]->setProperty("Tag", QString::fromLatin1(tag));

    const QString web = RutinasGen::LeerIni(app_, app_.FicheroIni, QStringLiteral("Fabricante"),
                                            QStringLiteral("Web"));
    const QString correo = RutinasGen::LeerIni(app_, app_.FicheroIni, QStringLiteral("Fabricante"),
                                               QStringLiteral("Email"));
    const std::pair<int, QString> contacto[] = {{120, web}, {121, correo}};
    for (const auto& [i, texto] : contacto) {
        LbOp[i]->setText(texto);
        // An empty web or mail entry hides its option, and the loop below then hides the separator
        // before it.
        LbOp[i]->setVisible(!texto.isEmpty());
    }
    for (QLabel* sep : separadores_) {
        const int i = sep->property("Index").toInt();
        // The first separator stays hidden whatever its option holds.
        if (i != kBarraInferior[0])
            sep->setVisible(!LbOp[i]->text().isEmpty());
    }

    ImNav->setCursor(Qt::WhatsThisCursor);
    // The picture is always drawn but shown only during the season, and ImTema is hidden at the
    // same time.
    ImNav->setPixmap(DibujoFiestas(ImNav->size()));
    const bool fiestas = Arranque::EsTemporadaFiestas(hoy);
    ImNav->setVisible(fiestas);
    if (fiestas) {
        ImNav->setToolTip(QStringLiteral(" VRO les desea Felices Fiestas y un próspero Año Nuevo "));
        ImTema->hide();
    }

    // A window not yet on a screen may have no screen(), so the primary screen is used for the
    // height check.
    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (pantalla && Arranque::PantallaInsuficiente(pantalla->geometry().height()))
        app_.prompter().info(Arranque::AvisoResolucion, kTitulo);
}

void Principal::AsignarRestoColores()
{
    // These pictures are redrawn at their labels' sizes from the theme number. This runs at start
    // and after each theme change, always after AspectoForm.
    ImApli->setPixmap(MenuConIconos::ImApli(app_.ColorAPL, ImApli->size()));
    Image1->setPixmap(MenuConIconos::ImNom(app_.ColorAPL, Image1->size()));
    ImAyuda->setPixmap(DibujoAyuda(ImAyuda->size(), app_.ColorTitulo));
    for (QLabel* t : LbTit)
        PonerColorTexto(t, app_.ColorBorde);
    PonerColorTexto(LbEjercicio, app_.ColorBlanco);
    const QColor franjas[5] = {app_.ColorFondo, app_.ColorCampo, app_.ColorBoton, app_.ColorBorde,
                               app_.ColorAcento};
    for (int i = 0; i < 5; ++i)
        PonerColorFondo(LineaSup[i], franjas[i]);
    PonerColorFondo(LineaInferior, app_.ColorTexto);
    for (QLabel* p : LbPunto)
        PonerColorTexto(p, app_.ColorBorde);
}

// ---- Start-up ----------------------------------------------------------------------------------

void Principal::showEvent(QShowEvent* event)
{
    // The start is deferred with a zero timer so it runs once the show has finished. The flags
    // stop a later show from starting it again.
    QWidget::showEvent(event);
    if (CierreProgramado && !arrancado_)
        QTimer::singleShot(0, this, &Principal::Form_Activate);
}

void Principal::Form_Activate()
{
    // The guard is repeated here because two shows could queue two calls before the first one
    // runs.
    if (!CierreProgramado || arrancado_)
        return;
    arrancado_ = true;
    CierreProgramado = false;

    // The title is compared after Form_Initialize has added the year to it. A mismatch only warns,
    // and the start goes on.
    if (windowTitle() != AppState::TituloAplicacion)
        app_.prompter().info(QStringLiteral("No coincide el Título de la aplicación con el Principal.Caption"),
                             QStringLiteral("Información Interna"));

    // The callbacks let the start sequence act on this window without knowing it. The optional
    // ones stay empty when the matching VentanasPrincipal entry is empty.
    Arranque::Acciones acciones;
    if (ventanas_.RecuperarActualizacion)
        acciones.recuperarActualizacion = [this] { return ventanas_.RecuperarActualizacion(*this); };
    acciones.mostrarPathDatos = [this](const QString& texto) { LbPathDatos->setText(texto); };
    acciones.mostrarEspera = [this](const QString& texto) { MostrarEspera(texto); };
    acciones.habilitarTraspaso = [this] { LbOp[111]->setEnabled(true); };
    if (ventanas_.Reparacion)
        acciones.reparar = [this](const QString& fichero) { return ventanas_.Reparacion(*this, fichero); };
    acciones.pedirNuevoDirectorio = [this] { return PedirNuevoDirectorio(); };
    acciones.reformatearDbApl = [this] { ReformatearDbApl(); };
    acciones.copiaSeguridad = [this](CopiaSeguridad::Plan plan) { IniciarCopiaSeguridad(std::move(plan)); };
    acciones.procesarLineaComandos = [this] { ProcesarLineaComandos(); };

    bool ok = false;
    try {
        if (!arranque_)
            arranque_ = std::make_unique<Arranque::Secuencia>(app_);
        ok = arranque_->Ejecutar(acciones);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app_, e, kModulo, QStringLiteral("Form_Activate"));
    }
    // The sequence is released whether it succeeded, failed or threw. A LegacyError counts as a
    // failure, because ok then stays false.
    arranque_.reset();
    Cursor::Normal();
    if (!ok) {
        // CierreProgramado is set first so that close skips the exit question.
        CierreProgramado = true;
        close();
        return;
    }
    emit arranqueListo();
    if (Arranque::MedirArranque()) {
        // After the window has drawn itself; the exit waits for a backup still running.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Arranque::ImprimirListo();
                CierreProgramado = true;
                close();
            },
            Qt::QueuedConnection);
    }
}

void Principal::MostrarEspera(const QString& texto)
{
    LbPathDatos->setText(texto);
    // The start runs as soon as the window is shown, before it may be on the screen: what the
    // window system has for it is taken first, so that the line can be drawn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LbPathDatos->repaint();
}

void Principal::IniciarCopiaSeguridad(CopiaSeguridad::Plan plan)
{
    // Only one backup runs at a time, and a plan that arrives while one is running is dropped.
    if (copia_)
        return;
    LbCopia->show();
    setCursor(Qt::BusyCursor);
    // Told on the copy's thread; heard on this one, unless an option or the exit waited for it
    // first (then copia_ is already gone and this does nothing).
    copia_ = std::make_unique<CopiaSeguridad::EnCurso>(std::move(plan), app_.threads(), [this] {
        QMetaObject::invokeMethod(this, [this] { terminarCopiaSeguridad(); }, Qt::QueuedConnection);
    });
}

bool Principal::CopiaSeguridadEnCurso() const { return copia_ != nullptr; }

void Principal::EsperarCopiaSeguridad()
{
    if (!copia_)
        return;
    CursorEspera reloj;
    terminarCopiaSeguridad();
}

void Principal::terminarCopiaSeguridad()
{
    if (!copia_)
        return;
    // esperar blocks until the copy ends. copia_ is reset before the notice, so the queued
    // completion call that arrives afterwards finds nothing and returns.
    const CopiaSeguridad::Informe informe = copia_->esperar();
    copia_.reset();
    LbCopia->hide();
    unsetCursor();
    CopiaSeguridad::Avisar(app_, informe);
}

// Every option, menu action and key goes through here, so none of them starts while a backup is
// still writing.
void Principal::Elegir(const std::function<void()>& opcion)
{
    EsperarCopiaSeguridad();
    opcion();
}

bool Principal::PedirNuevoDirectorio()
{
    // This hands Arranque a way to open the change-folder window, and the bool it returns is
    // Arranque's own result.
    return Arranque::PedirNuevoDirectorio(app_, [this] { Abrir(ventanas_.CambiarDir); });
}

void Principal::ProcesarLineaComandos()
{
    try {
        // A number from the command line runs the C option with that number, after the same backup
        // wait as any other choice.
        if (const auto numero = Arranque::PeticionLineaComandos(lineaComandos_))
            Elegir([this, n = *numero] { LlamarOpcion(QStringLiteral("C"), n); });
    } catch (...) {
        // A failure of the command line leaves the program as it started.
    }
    Cursor::Normal();
}

// ---- Options -----------------------------------------------------------------------------------

void Principal::Abrir(const VentanasPrincipal::Ventana& ventana)
{
    // An empty callback shows the not-available notice instead of opening anything.
    if (ventana)
        ventana(*this);
    else
        RutinasGen::AvisoOpcionNoDisponible(app_);
}

void Principal::LbOp_Click(int index)
{
    const OpcionPrincipal* opcion = BuscarOpcion(index);
    if (!opcion)
        return;
    Cursor::Espera();
    try {
        // Options flagged clientes run only when RutinasMnt::HayContribuyentes is true. The others
        // always run.
        if (!opcion->clientes || RutinasMnt::HayContribuyentes(app_))
            opcion->accion(*this);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app_, e, kModulo, QStringLiteral("LbOp_Click"));
    }
    Cursor::Normal();
}

void Principal::LlamarOpcion(const QString& letra, std::optional<int> numero)
{
    Cursor::Espera();
    if (letra == QLatin1String("C")) {
        if (ventanas_.Contribuyentes)
            ventanas_.Contribuyentes(*this, numero);
        else
            RutinasGen::AvisoOpcionNoDisponible(app_);
    } else if (letra == QLatin1String("L")) {
        Abrir(ventanas_.LimitesLisFactura);
    } else if (letra == QLatin1String("R")) {
        Abrir(ventanas_.LimitesRemesa);
    } else if (letra == QLatin1String("B")) {
        Abrir(ventanas_.LimitesRecibo);
    } else if (letra == QLatin1String("G")) {
        // ValorRetorno is cleared before and after, so only a value set by the generation window
        // decides whether the invoice viewer opens next.
        app_.ValorRetorno.clear();
        Abrir(ventanas_.GeneracionFac);
        if (!app_.ValorRetorno.toString().isEmpty())
            Abrir(ventanas_.VerFactura);
        app_.ValorRetorno.clear();
    } else if (letra == QLatin1String("M")) {
        Abrir(app_.ModoCantidad() ? ventanas_.EntradaFacturasCan : ventanas_.EntradaFacturas);
    }
    Cursor::Normal();
}

void Principal::mostrarMenu(QMenu* menu)
{
    Cursor::Normal();
    // The menu opens at the mouse position and this returns at once. The chosen action later runs
    // through Elegir.
    menu->popup(QCursor::pos());
}

void Principal::MostrarMenuCodigos() { mostrarMenu(MnCodigos); }
void Principal::MostrarMenuBD() { mostrarMenu(MnBaseDatos); }

void Principal::MnCod_Click(int index)
{
    Cursor::Espera();
    try {
        // The indices match those given to MnCod in construir. 0 and 5 pass "D" and "C", and 10
        // and 15 pass "I" and "E".
        switch (index) {
        case 0:
        case 5:
            if (RutinasMnt::HayContribuyentes(app_)) {
                if (ventanas_.CambiarDuplicarCodigo)
                    ventanas_.CambiarDuplicarCodigo(*this, index == 0 ? QStringLiteral("D") : QStringLiteral("C"));
                else
                    RutinasGen::AvisoOpcionNoDisponible(app_);
            }
            break;
        case 10:
        case 15:
            if (ventanas_.TraspasarCodigos)
                ventanas_.TraspasarCodigos(*this, index == 10 ? QStringLiteral("I") : QStringLiteral("E"));
            else
                RutinasGen::AvisoOpcionNoDisponible(app_);
            break;
        default: break;
        }
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app_, e, kModulo, QStringLiteral("MnCod_Click"));
    }
    Cursor::Normal();
}

void Principal::MnBD_Click(int index)
{
    try {
        if (index == 0) {
            Cursor::Espera();
            if (RutinasMnt::HayContribuyentes(app_))
                Abrir(ventanas_.Buscar);
        } else if (index == 10) {
            // Analysis runs with the databases closed. If AbrirBDs then returns anything but -1,
            // the window closes without asking; with -1 it stays open.
            if (!ventanas_.AnalizarBD) {
                RutinasGen::AvisoOpcionNoDisponible(app_);
                return;
            }
            Cursor::Espera();
            RutinasGen::CerrarBDs(app_);
            ventanas_.AnalizarBD(*this);
            if (RutinasGen::AbrirBDs(app_, [this](const QString& t) { LbPathDatos->setText(t); }) != -1) {
                Cursor::Normal();
                CierreProgramado = true;
                close();
                return;
            }
        }
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app_, e, kModulo, QStringLiteral("MnBD_Click"));
    }
    Cursor::Normal();
}

void Principal::CambiarDirectorioDatos()
{
    Cursor::Espera();
    app_.ValorRetorno.clear();
    Abrir(ventanas_.CambiarDir);
    app_.ValorRetorno.clear();
    // If the change window leaves the general database open, nothing more is done. Otherwise
    // AbrirBDs is tried: -1 reformats and keeps the window open, and any other result closes it
    // without asking.
    if (app_.BDGeneral && app_.BDGeneral->isOpen()) {
        Cursor::Normal();
        return;
    }
    if (RutinasGen::AbrirBDs(app_, [this](const QString& t) { LbPathDatos->setText(t); }) == -1) {
        RutinasGen::ReformatearBD(app_);
        ReformatearDbApl();
        Cursor::Normal();
        return;
    }
    Cursor::Normal();
    CierreProgramado = true;
    close();
}

void Principal::TraspasoDatos()
{
    // F2 goes through the same check, so the transfer does nothing until the start sequence
    // enables LbOp[111].
    if (!LbOp[111]->isEnabled())
        return;
    Cursor::Espera();
    Abrir(ventanas_.TraspasoEjer);
    Cursor::Normal();
}

void Principal::MostrarAcercaDe()
{
    Cursor::Espera();
    Abrir(ventanas_.AcercaDe);
    Cursor::Normal();
}

void Principal::MostrarAyuda() { Abrir(ventanas_.Ayuda); }

void Principal::CambiarColorApli()
{
    // The form look and the pictures are reapplied only when a theme was chosen.
    if (Tema::ElegirColorApli(app_, this)) {
        RutinasMnt::AspectoForm(app_, this);
        AsignarRestoColores();
    }
}

void Principal::CerrarVentana() { close(); }

void Principal::TraspasoMazerine()
{
    // The transfer window opens only when the other program's executable is in the program folder.
    // Otherwise a notice is shown.
    if (RutinasGen::ExisteFichero(RutinasGen::RutaPrograma(app_, QStringLiteral("MAZ2023.EXE")))) {
        Abrir(ventanas_.TraspasoQoxMaz);
        return;
    }
    Cursor::Normal();
    app_.prompter().info(
        QStringLiteral("No está disponible la aplicación de Mazerine 2023 para realizar el traspaso."), kTitulo);
}

void Principal::EjecutarEditor(const QString& titulo, const QString& programa)
{
    // The editor gets one argument, "3," followed by the general database's absolute path. That
    // path is the open database's, or else the computed default.
    const QString general = app_.BDGeneral && app_.BDGeneral->isOpen() ? app_.BDGeneral->path()
                                                                        : ProgramFolders::RutaBDGeneral(app_);
    EjecutarExe(titulo, RutinasGen::RutaPrograma(app_, programa),
                {QStringLiteral("3,") + QFileInfo(general).absoluteFilePath()});
}

void Principal::EjecutarExe(const QString& titulo, const QString& programa, const QStringList& argumentos)
{
    RutinasGen::EjecutarExe(app_, titulo, programa, argumentos);
}

// ---- Exit and other programs -------------------------------------------------------------------

void Principal::closeEvent(QCloseEvent* event)
{
    // descargada_ lets a close that comes after Form_Unload through, without asking or unloading
    // again.
    if (descargada_) {
        event->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

bool Principal::Form_QueryUnload()
{
    // Programmed closes return true at once. For a user close, any answer but "No" in TextoRetorno
    // closes, so a VroSalir closed without an answer leaves it empty and counts as yes.
    if (CierreProgramado)
        return true;
    Cursor::Normal();
    app_.TextoRetorno.clear();
    {
        VroSalir salir(app_, this);
        app_.prompter().exec(salir);
    }
    const bool salir = app_.TextoRetorno != QStringLiteral("No");
    app_.TextoRetorno.clear();
    return salir;
}

void Principal::Form_Unload()
{
    // This is set first so that a close during the steps below is accepted directly.
    descargada_ = true;
    EsperarCopiaSeguridad();
    RutinasGen::CerrarBDs(app_);
    try {
        if (app_.BDTemporal)
            app_.BDTemporal->close();
    } catch (...) {
    }
    app_.BDTemporal.reset();

    try {
        // AplicacionSalida, set by AccederAplicacion, names the option whose program starts once
        // the databases are closed. The -1 set in Form_Initialize starts none.
        if (AplicacionSalida >= 0 && AplicacionSalida < static_cast<int>(LbOp.size()) && LbOp[AplicacionSalida]) {
            QLabel* l = LbOp[AplicacionSalida];
            Cursor::Espera();
            EjecutarExe(l->toolTip(),
                        RutinasGen::RutaPrograma(app_, l->property("Tag").toString()
                                                           + QString::number(AppState::Ejercicio)
                                                           + QStringLiteral(".EXE")));
            Cursor::Normal();
        }
        // ActualizarVersion leaves a command that starts detached, while CerrarParaActualizar
        // leaves it empty, so nothing starts. Without an update, a pending EjecutarEXE entry in
        // the ini is cleared.
        if (ActualizarAlSalir) {
            if (!ComandoActualizacion.programa.isEmpty())
                app_.launcher().startDetached(ComandoActualizacion.programa, ComandoActualizacion.argumentos);
        } else if (!RutinasGen::LeerIni(app_, app_.FicheroIni, QStringLiteral("Actualizaciones"),
                                        QStringLiteral("EjecutarEXE"))
                        .isEmpty()) {
            // Only an existing value is cleared, so that leaving before the program folder is
            // known writes nothing.
            RutinasGen::EscribirIni(app_, app_.FicheroIni, QStringLiteral("Actualizaciones"),
                                    QStringLiteral("EjecutarEXE"), QString());
        }
    } catch (...) {
    }
    // Any failure above is swallowed, so the cursor is always reset and programaTerminado is
    // always emitted.
    Cursor::Normal();
    emit programaTerminado();
}

void Principal::ActualizarVersion(const Comando& comando)
{
    // The update is recorded in the ini and the window closes without asking. Form_Unload then
    // starts the command.
    ActualizarAlSalir = true;
    ComandoActualizacion = comando;
    RutinasGen::EscribirIni(app_, app_.FicheroIni, QStringLiteral("Actualizaciones"), QStringLiteral("EjecutarEXE"),
                            app_.PathAplicacion + QStringLiteral("Nev2023.Exe"));
    CierreProgramado = true;
    close();
}

void Principal::CerrarParaActualizar()
{
    ActualizarAlSalir = true;
    ComandoActualizacion = {};
    CierreProgramado = true;
    close();
}

void Principal::AccederAplicacion(int index)
{
    QLabel* l = index >= 0 && index < static_cast<int>(LbOp.size()) ? LbOp[index] : nullptr;
    const QString tag = l ? l->property("Tag").toString() : QString();
    const QString programa = RutinasGen::RutaPrograma(
        app_, tag + QString::number(AppState::Ejercicio) + QStringLiteral(".EXE"));
    // A tag T and the year Y give the path of TY.EXE in the program folder. Only when that file
    // exists does the window close without asking, and Form_Unload then starts the program.
    if (!tag.isEmpty() && RutinasGen::ExisteFichero(programa)) {
        CierreProgramado = true;
        AplicacionSalida = index;
        close();
        return;
    }
    Cursor::Normal();
    app_.prompter().info(QStringLiteral("El aplicativo no se encuentra disponible hasta la publicación de "
                                        "los modelos oficiales."),
                         kTitulo);
}

void Principal::BuscarExesAnteriores()
{
    const auto exes = RutinasGen::BuscarExesAnteriores(app_);
    Cursor::Normal();
    // With no result the method ends without a message. An empty list gets the notice instead.
    if (!exes)
        return;
    if (exes->isEmpty()) {
        app_.prompter().info(QStringLiteral("No existen programas de ejercicios anteriores."), kTitulo);
        return;
    }
    // Each found program fills the next action and keeps its path in the action's data for
    // MnExes_Click. The first one overwrites the placeholder at 0.
    for (int n = 0; n < exes->size(); ++n) {
        MnExes[n]->setText(exes->at(n).caption());
        MnExes[n]->setData(exes->at(n).ruta);
        MnExes[n]->setVisible(true);
    }
    mostrarMenu(MnExesAnteriores);
}

void Principal::MnExes_Click(int index)
{
    const QString ruta = MnExes[index]->data().toString();
    // The placeholder action has no path in its data, so choosing it does nothing.
    if (ruta.isEmpty())
        return;
    Cursor::Espera();
    EjecutarExe(MnExes[index]->text(), ruta);
    Cursor::Normal();
}

// ---- Mouse and keys ----------------------------------------------------------------------------

void Principal::ResaltarOpcion(int index)
{
    // Only labels whose weight changes get a new font. An index of -1 unbolds them all.
    for (int i = 0; i < static_cast<int>(LbOp.size()); ++i) {
        if (!LbOp[i])
            continue;
        QFont f = LbOp[i]->font();
        if (f.bold() != (i == index)) {
            f.setBold(i == index);
            LbOp[i]->setFont(f);
        }
    }
}

bool Principal::eventFilter(QObject* watched, QEvent* event)
{
    auto* etiqueta = qobject_cast<QLabel*>(watched);
    if (!etiqueta)
        return QWidget::eventFilter(watched, event);
    // A click is a left release that is still inside the label, so pressing and then dragging off
    // the label cancels it.
    const bool clic = event->type() == QEvent::MouseButtonRelease
                      && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                      && etiqueta->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (etiqueta->objectName() == QLatin1String("LbOp")) {
        const int index = etiqueta->property("Index").toInt();
        switch (event->type()) {
        case QEvent::Enter: ResaltarOpcion(index); break;
        case QEvent::Leave: ResaltarOpcion(-1); break;
        default: break;
        }
        if (clic) {
            // The release is consumed so the label does nothing else with it.
            Elegir([this, index] { LbOp_Click(index); });
            return true;
        }
    } else if (etiqueta == LbPathDatos && clic) {
        Elegir([this] { CambiarDirectorioDatos(); });
        return true;
    } else if (etiqueta == ImAyuda && clic) {
        Elegir([this] { MostrarAyuda(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Principal::keyPressEvent(QKeyEvent* event)
{
    // F2 and F3 act only without Shift, Ctrl, Alt or Meta, while F1 and Esc act whatever modifiers
    // are held.
    const bool sinModificadores =
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        == 0;
    switch (event->key()) {
    case Qt::Key_F1: Elegir([this] { MostrarAyuda(); }); return;
    case Qt::Key_F2:
        if (sinModificadores)
            Elegir([this] { TraspasoDatos(); });
        return;
    case Qt::Key_F3:
        if (sinModificadores)
            Elegir([this] { CambiarDirectorioDatos(); });
        return;
    // Esc goes through close, so the exit question and the unload run just as they do for the
    // close box.
    case Qt::Key_Escape: close(); return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}
