#include "launcher/ui/cambiar_dir_vro.h"

#include "foundation/app_state.h"
#include "foundation/ui/elegir_directorio.h"
#include "foundation/program_folders.h"
#include "launcher/rutinas_vro_inicio.h"
#include "launcher/ui/rutinas_vro_ventanas.h"
#include "platform/core/file_utils.h"
#include "platform/core/cursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Vro {

namespace {
const QString kGeneral = QStringLiteral("General");

QToolButton* Boton(QWidget* padre, const QString& nombre, const QString& ayuda)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

CambiarDir::CambiarDir(AppState& app, VroInicio::Lanzador lanzador, QWidget* parent)
    : QDialog(parent), app_(app), lanzador_(std::move(lanzador))
{
    setObjectName(QStringLiteral("CambiarDir"));
    setWindowTitle(QStringLiteral("Cambiar Directorio de Datos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Shape1[1] = new QFrame(this);
    Shape1[1]->setObjectName(QStringLiteral("Shape1_1"));
    Shape1[1]->setFrameStyle(QFrame::Box | QFrame::Plain);

    const char* textos[] = {"", "Directorio actual donde están los datos", "Directorio donde están los datos",
                            "Directorio donde están instalados los programas (*.EXE)", "",
                            "Directorio donde está el fichero VRO.INI"};
    for (int i = 0; i < 6; ++i) {
        if (i == 4)
            continue;
        Lb[i] = new QLabel(QString::fromUtf8(textos[i]), Shape1[1]);
        Lb[i]->setObjectName(QStringLiteral("Lb_%1").arg(i));
    }
    for (int i = 0; i < 3; ++i) {
        Cmp[i] = new QLineEdit(Shape1[1]);
        Cmp[i]->setObjectName(QStringLiteral("Cmp_%1").arg(i));
        Cmp[i]->setMinimumWidth(420);
        Cmp[i]->installEventFilter(this);
    }
    Lb[3]->setBuddy(Cmp[1]);
    Lb[2]->setBuddy(Cmp[0]);

    const QIcon carpeta = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (int i = 0; i < 4; ++i) {
        Img[i] = Boton(Shape1[1], QStringLiteral("Img_%1").arg(i), QStringLiteral(" Ver el contenido de este directorio ... "));
        Img[i]->setIcon(carpeta);
        connect(Img[i], &QToolButton::clicked, this, [this, i] { Img_Click(i); });
    }
    Image1 = Boton(Shape1[1], QStringLiteral("Image1"), QStringLiteral(" Cambiar el directorio de datos ... "));
    Image2 = Boton(Shape1[1], QStringLiteral("Image2"), QStringLiteral(" Cambiar el directorio de programas ... "));
    for (QToolButton* b : {Image1, Image2})
        b->setText(QStringLiteral("..."));
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2_Click(); });
    ImgVer = Boton(Shape1[1], QStringLiteral("ImgVer"), QStringLiteral(" Ver el contenido del fichero VRO.INI "));
    connect(ImgVer, &QToolButton::clicked, this, [this] { ImgVer_Click(); });

    auto* caja = new QGridLayout(Shape1[1]);
    caja->setContentsMargins(10, 8, 10, 10);
    caja->addWidget(Lb[3], 0, 0, 1, 3);
    caja->addWidget(Cmp[1], 1, 0);
    caja->addWidget(Img[1], 1, 1);
    caja->addWidget(Image2, 1, 2);
    caja->setRowMinimumHeight(2, 8);
    caja->addWidget(Lb[2], 3, 0, 1, 3);
    caja->addWidget(Cmp[0], 4, 0);
    caja->addWidget(Img[0], 4, 1);
    caja->addWidget(Image1, 4, 2);
    for (QWidget* oculto : {static_cast<QWidget*>(Cmp[2]), static_cast<QWidget*>(Lb[0]), static_cast<QWidget*>(Lb[1]),
                            static_cast<QWidget*>(Lb[5]), static_cast<QWidget*>(Img[2]), static_cast<QWidget*>(Img[3]),
                            static_cast<QWidget*>(ImgVer)})
        oculto->hide();

    CmOp[1] = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp_%1").arg(i));
        CmOp[i]->setMinimumWidth(110);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[1]->setDefault(true);
    CmOp[0]->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmOp[1]);
    botones->addWidget(CmOp[0]);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Shape1[1]);
    principal->addLayout(botones);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    RutinasVroInicio::CentrarForm(this);
}

void CambiarDir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activado_) {
        activado_ = true;
        Form_Activate();
    }
}

bool CambiarDir::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* c : Cmp)
            if (watched == c)
                RutinasVroInicio::SeleccionarTexto(c);
    return QDialog::eventFilter(watched, event);
}

void CambiarDir::Form_Activate()
{
    app_.ValorRetorno.clear();
    // The stored folders, or the defaults the launcher window shows; nothing is written until
    // "Aceptar".
    const VroInicio::CarpetasVro c = VroInicio::CarpetasIniciales(
        RutinasVroInicio::LeerIni(app_, app_.FicheroIni, kGeneral, QStringLiteral("PathAplicacion")),
        RutinasVroInicio::LeerIni(app_, app_.FicheroIni, kGeneral, QStringLiteral("PathDatos")), lanzador_.carpeta);
    Cmp[1]->setText(c.pathAplicacion.isEmpty() ? ProgramFolders::NormalizarCarpeta(lanzador_.carpeta)
                                               : c.pathAplicacion);
    Cmp[0]->setText(c.mostrada);
    Cmp[2]->setText(app_.locations.windowsDir);
    Cursor::Normal();
}

void CambiarDir::Image1_Click()
{
    ElegirDirectorio::ElegirParaCaja(app_, Cmp[0], ElegirDirectorio::InicioDatos(), {}, this);
}

void CambiarDir::Image2_Click()
{
    ElegirDirectorio::ElegirParaCaja(app_, Cmp[1], ElegirDirectorio::InicioProgramas(),
                                     ElegirDirectorio::PatronProgramas, this);
}

void CambiarDir::Img_Click(int index) { ElegirDirectorio::AbrirCarpetaDeCaja(app_, Cmp[index]); }

void CambiarDir::ImgVer_Click()
{
    const QString ini = FileUtils::resolveIgnoringCase(ProgramFolders::NormalizarCarpeta(Cmp[2]->text().trimmed())
                                                       + QStringLiteral("VRO.Ini"));
    if (QFileInfo(ini).isFile())
        RutinasVroInicio::AbrirPagina(app_, ini);
}

void CambiarDir::CmOp_Click(int index)
{
    if (index == 0) {
        reject();
        return;
    }
    if (OpAceptar())
        accept();
}

bool CambiarDir::OpAceptar()
{
    const VroInicio::AceptacionCarpetas r =
        VroInicio::AceptarCarpetas(app_, Cmp[1]->text(), Cmp[0]->text(), lanzador_.nombre);
    if (!r.programas.isEmpty())
        Cmp[1]->setText(r.programas);
    if (!r.datos.isEmpty())
        Cmp[0]->setText(r.datos);
    if (r.campo >= 0)
        Cmp[r.campo]->setFocus();
    return r.aceptada;
}

}  // namespace Vro
