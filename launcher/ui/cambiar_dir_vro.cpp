/*
 * Dialog that edits the stored program and data folders. The constructor takes the visible
 * controls from the shared folder panel and adds hidden ones. On the first show it reads both
 * folders through VroInicio::CarpetasIniciales. Aceptar passes the field texts to
 * VroInicio::AceptarCarpetas, whose result may rewrite either field, move the focus and decide
 * whether the dialog closes.
 */
#include "launcher/ui/cambiar_dir_vro.h"

#include "foundation/app_state.h"
#include "foundation/ui/panel_carpetas.h"
#include "foundation/program_folders.h"
#include "launcher/rutinas_vro_inicio.h"
#include "launcher/ui/rutinas_vro_ventanas.h"
#include "platform/core/file_utils.h"
#include "platform/core/cursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace Vro {

namespace {
// Settings section that holds both PathAplicacion and PathDatos.
const QString kGeneral = QStringLiteral("General");
}  // namespace

CambiarDir::CambiarDir(AppState& app, VroInicio::Lanzador lanzador, QWidget* parent)
    : QDialog(parent), app_(app), lanzador_(std::move(lanzador))
{
    setObjectName(QStringLiteral("CambiarDir"));
    setWindowTitle(QStringLiteral("Cambiar Directorio de Datos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const PanelCarpetas panel = CrearPanelCarpetas(app_, *this);
    Shape1[1] = panel.Shape1;
    Lb[3] = panel.LbProgramas;
    Lb[2] = panel.LbDatos;
    Image1 = panel.Image1;
    Image2 = panel.Image2;
    for (int i = 0; i < 2; ++i) {
        Cmp[i] = panel.Cmp[i];
        Img[i] = panel.Img[i];
    }
    // Kept hidden: the settings file's folder, its view button and two captions.
    Cmp[2] = new QLineEdit(Shape1[1]);
    Cmp[2]->setObjectName(QStringLiteral("Cmp_2"));
    Lb[5] = new QLabel(QStringLiteral("Directorio donde está el fichero VRO.INI"), Shape1[1]);
    Lb[5]->setObjectName(QStringLiteral("Lb_5"));
    Lb[1] = new QLabel(QStringLiteral("Directorio actual donde están los datos"), Shape1[1]);
    Lb[1]->setObjectName(QStringLiteral("Lb_1"));
    Lb[0] = new QLabel(Shape1[1]);
    Lb[0]->setObjectName(QStringLiteral("Lb_0"));
    for (int i = 2; i < 4; ++i) {
        Img[i] = new QToolButton(Shape1[1]);
        Img[i]->setObjectName(QStringLiteral("Img_%1").arg(i));
    }
    ImgVer = new QToolButton(Shape1[1]);
    ImgVer->setObjectName(QStringLiteral("ImgVer"));
    ImgVer->setToolTip(QStringLiteral(" Ver el contenido del fichero VRO.INI "));
    // The hidden widgets are parented to Shape1[1], so they are destroyed with it even though they
    // are never displayed here.
    for (QWidget* oculto : std::initializer_list<QWidget*>{Cmp[2], Lb[0], Lb[1], Lb[5], Img[2], Img[3], ImgVer})
        oculto->hide();

    // All four Img buttons get the folder icon, the two hidden ones included.
    const QIcon carpeta = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (int i = 0; i < 4; ++i) {
        Img[i]->setIcon(carpeta);
    }
    // This covers the hidden Cmp[2] as well, since Cmp has three entries.
    for (QLineEdit* c : Cmp)
        c->installEventFilter(this);
    for (QToolButton* b : {Image1, Image2})
        b->setText(QStringLiteral("..."));
    connect(ImgVer, &QToolButton::clicked, this, [this] { ImgVer_Click(); });

    CmOp = panel.CmOp;
    // Button 0 cancels and button 1 accepts; CmOp_Click tells them apart by this index.
    for (int i = 0; i < 2; ++i)
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });

    RutinasVroInicio::CentrarForm(this);
}

void CambiarDir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The fields are filled only on the first show, so showing the dialog again keeps what the
    // user typed.
    if (!activado_) {
        activado_ = true;
        Form_Activate();
    }
}

bool CambiarDir::eventFilter(QObject* watched, QEvent* event)
{
    // When focus enters any of the three fields, its whole text is selected.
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
    // When no program folder comes back, the launcher's own folder is shown, normalised.
    Cmp[1]->setText(c.pathAplicacion.isEmpty() ? ProgramFolders::NormalizarCarpeta(lanzador_.carpeta)
                                               : c.pathAplicacion);
    Cmp[0]->setText(c.mostrada);
    Cmp[2]->setText(app_.locations.windowsDir);
    Cursor::Normal();
}

void CambiarDir::ImgVer_Click()
{
    // VRO.Ini is looked up case-insensitively in the hidden Cmp[2] folder; nothing opens unless it
    // is a regular file.
    const QString ini = FileUtils::resolveIgnoringCase(ProgramFolders::NormalizarCarpeta(Cmp[2]->text().trimmed())
                                                       + QStringLiteral("VRO.Ini"));
    if (QFileInfo(ini).isFile())
        RutinasVroInicio::AbrirPagina(app_, ini);
}

void CambiarDir::CmOp_Click(int index)
{
    // Cancel closes without any check or write.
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
    // AceptarCarpetas may return corrected texts; an empty one leaves its field as typed.
    if (!r.programas.isEmpty())
        Cmp[1]->setText(r.programas);
    if (!r.datos.isEmpty())
        Cmp[0]->setText(r.datos);
    // A negative campo means that no field needs the focus.
    if (r.campo >= 0)
        Cmp[r.campo]->setFocus();
    // False keeps the dialog open.
    return r.aceptada;
}

}  // namespace Vro
