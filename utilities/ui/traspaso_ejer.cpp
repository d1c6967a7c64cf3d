/*
 * Builds and drives a fixed-size dialog that carries records from the previous year into the
 * current one over a range of codes. The constructor lays out the labels, the Desde/Hasta limit
 * fields, the option boxes and the Inicio/Salir row. It then hands the two limit fields to
 * RutinasGen::InstalarCamposLimite, with callbacks for keys and for placing the list icon. Opening
 * the files waits for Form_Activate, which the first showEvent queues once; it fills bases_, sets
 * the bank and concept boxes, and rejects the dialog when opening fails. Inicio gathers the fields
 * into an Opciones and runs RutinasTraspasoEjer::Traspasar on bases_, showing each code as it is
 * carried.
 */
#include "utilities/ui/traspaso_ejer.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// The module name also serves as the object name and as the key given to the limit-field
// installer.
const QString& kNombre = RutinasTraspasoEjer::Modulo;

}  // namespace

TraspasoEjer::TraspasoEjer(AppState& app, QWidget* padre) : QDialog(padre), app_(app)
{
    setObjectName(kNombre);
    setWindowTitle(RutinasTraspasoEjer::TituloVentana(app_));
    // Geometry throughout is given in twips and turned into pixels by Pixeles and RectTwips.
    setFixedSize(Pixeles(6300), Pixeles(5550));

    FormBuilder f(*this);
    LbAnt = f.caption(QString::number(AppState::EjercicioAnterior), RectTwips(300, 150, 1600, 600),
                      QStringLiteral("LbAnt"));
    LbAct = f.caption(QString::number(AppState::Ejercicio), RectTwips(4400, 150, 1600, 600), QStringLiteral("LbAct"));
    Lb[2] = f.caption(QStringLiteral("T r a s p a s o"), RectTwips(1900, 300, 2500, 330), QStringLiteral("Lb2"));
    for (QLabel* l : {LbAnt, LbAct, Lb[2]})
        l->setAlignment(Qt::AlignCenter);

    CbTras = new QComboBox(this);
    CbTras->setObjectName(QStringLiteral("CbTras"));
    CbTras->addItems({QStringLiteral("Todos los campos"), QStringLiteral("Sólo las descripciones"),
                      QStringLiteral("Sólo los campos xxxxxxx")});
    CbTras->setCurrentIndex(0);
    // CbTras stays disabled at index 0 and Inicio never reads it, so it only shows the mode.
    CbTras->setEnabled(false);
    CbTras->setGeometry(RectTwips(300, 950, 5700, 330));

    const QString titulos[2] = {QStringLiteral("&Desde"), QStringLiteral("&Hasta")};
    for (int i = 0; i < 2; ++i) {
        // The two fields sit 450 twips apart, so Desde is at 1500 and Hasta at 1950.
        Cmp[i] = f.lineEdit(QStringLiteral("Cmp%1").arg(i), RectTwips(1300, 1500 + i * 450, 1500, 330));
        Lb[i] = f.captionLeftOf(*Cmp[i], titulos[i], Pixeles(300), QStringLiteral("Lb%1").arg(i));
        Lb[i]->setBuddy(Cmp[i]);
        Cmp[i]->setMaxLength(9);
    }
    // Hasta starts as nine Z's, which fills the nine-character limit. Form_Activate sets the same
    // value again once the files are open.
    Cmp[1]->setText(QStringLiteral("ZZZZZZZZZ"));

    // LbCod shares Hasta's row and stays hidden until Inicio shows the code being carried.
    LbCod = f.caption(QString(), RectTwips(3400, 1950, 2600, 330), QStringLiteral("LbCod"));
    LbCod->hide();

    // The helper creates the focus frame and the list icon into ShCmp and ImBrw, which is why they
    // can be used on the next line.
    RutinasGen::CrearMarcoEIcono(this, ShCmp, ImBrw);
    ImBrw->hide();

    auto casilla = [&](const QString& nombre, const QString& texto, int arriba) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(nombre);
        c->setGeometry(RectTwips(300, arriba, 5700, 330));
        // A click returns the focus to the first limit.
        connect(c, &QCheckBox::clicked, this, [this] { Cmp[0]->setFocus(Qt::OtherFocusReason); });
        return c;
    };
    ChInciden = casilla(QStringLiteral("ChInciden"), QStringLiteral("Traspasar &Incidencias"), 2500);
    ChCon = casilla(QStringLiteral("ChCon"), QStringLiteral("Traspasar &Conceptos generales"), 2850);
    ChBan = casilla(QStringLiteral("ChBan"), QStringLiteral("Traspasar &Bancos"), 3200);
    ChAviso = casilla(QStringLiteral("ChAviso"), QStringLiteral("&Avisar si un código ya ha sido traspasado"), 3550);
    ChAviso->setChecked(true);
    // Focus entering this box hides the list icon (see eventFilter).
    ChAviso->installEventFilter(this);

    Label1 = f.caption(QStringLiteral("No repetir el traspaso si ya se ha realizado"), RectTwips(300, 4000, 5700, 330),
                       QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);

    const auto botones = f.acceptCancelRow(QStringLiteral("&Salir"));
    CmOp[0] = botones.accept;
    CmOp[1] = botones.cancel;
    CmOp[0]->setText(QStringLiteral("&Inicio"));
    CmOp[0]->setObjectName(QStringLiteral("CmOp0"));
    CmOp[1]->setObjectName(QStringLiteral("CmOp1"));
    // With neither auto-default nor default set, Return is not turned into an Inicio click by the
    // dialog's default-button handling.
    CmOp[0]->setAutoDefault(false);
    CmOp[0]->setDefault(false);
    // The builder returns a layout, so it is wrapped in a widget to give it a fixed twip geometry
    // like the other controls.
    auto* fila = new QWidget(this);
    fila->setLayout(botones.row);
    fila->setGeometry(RectTwips(300, 4550, 5700, 600));
    connect(CmOp[0], &QPushButton::clicked, this, &TraspasoEjer::Inicio);
    connect(CmOp[1], &QPushButton::clicked, this, &QDialog::reject);
    // Focus on either button also hides the list icon.
    for (QPushButton* b : CmOp)
        b->installEventFilter(this);

    // The fonts and colours below come after the shared form look, so they are the last ones set
    // on these widgets.
    RutinasMnt::AspectoForm(app_, this, 0, 0, true, true);
    LbAct->setFont(FuenteWindows(QStringLiteral("Arial"), 24, true));
    LbAnt->setFont(FuenteWindows(QStringLiteral("Arial"), 18, true));
    Lb[2]->setFont(FuenteWindows(QStringLiteral("Arial"), 10, true));
    PonerColorTexto(Label1, QColor(Qt::red));
    for (QWidget* w : {static_cast<QWidget*>(Cmp[0]), static_cast<QWidget*>(Cmp[1]), static_cast<QWidget*>(CbTras)}) {
        PonerColorTexto(w, app_.ColorTextoCampo);
        PonerColorFondo(w, app_.ColorFondo);
    }
    for (QCheckBox* c : {ChInciden, ChCon, ChBan, ChAviso})
        PonerColorTexto(c, app_.ColorTexto);
    // The callbacks get the field index, 0 for Desde or 1 for Hasta, which is also the index into
    // Cmp.
    Teclado = RutinasGen::InstalarCamposLimite(
        app_, this, kNombre, Cmp[0], Cmp[1], ShCmp, ImBrw,
        [this](int indice, QKeyEvent* ke) { return TeclaCampo(indice, ke); },
        [this](int indice) { ColocarIcono(indice); });
}

TraspasoEjer::~TraspasoEjer() = default;

void TraspasoEjer::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // activada_ stops later shows from reopening the files. The zero-delay timer runs
    // Form_Activate only after control returns to the event loop.
    if (!activada_) {
        activada_ = true;
        // After the window is on screen, as an activation handler would.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

bool TraspasoEjer::Form_Activate()
{
    using namespace RutinasTraspasoEjer;
    EstadoInicial estado;
    // Any result other than Abierta closes the window before any box is touched.
    if (AbrirBDTras(app_, bases_, &estado) != Apertura::Abierta) {
        reject();
        return false;
    }
    // The state read from the files decides both whether a box is ticked and whether the user may
    // change it. Incidencias and the warning box keep their constructor values.
    auto aplicar = [](QCheckBox* c, const Casilla& e) {
        c->setChecked(e.marcada);
        c->setEnabled(e.habilitada);
    };
    aplicar(ChBan, estado.bancos);
    aplicar(ChCon, estado.conceptos);
    Cmp[1]->setText(QStringLiteral("ZZZZZZZZZ"));
    Cmp[0]->setFocus(Qt::OtherFocusReason);
    Cursor::Normal();
    return true;
}

void TraspasoEjer::ColocarIcono(int indice)
{
    RutinasGen::ColocarIconoLista(ImBrw, Cmp[indice]);
    ImBrw->show();
    // Remembering the index lets ImBrw_Click write the chosen code into the field beside the icon.
    campoIcono_ = indice;
}

bool TraspasoEjer::TeclaCampo(int indice, QKeyEvent* ke)
{
    // Return and the list shortcut are turned into Inicio and ImBrw_Click here. The bool goes back
    // to the keyboard installer.
    return RutinasGen::TeclaLimite(ke, indice, 1, [this] { Inicio(); }, [this] { ImBrw_Click(); });
}

void TraspasoEjer::Inicio()
{
    Cmp[0]->setFocus(Qt::OtherFocusReason);
    RutinasTraspasoEjer::Opciones op;
    op.desde = Cmp[0]->text();
    op.hasta = Cmp[1]->text();
    op.incidencias = ChInciden->isChecked();
    op.conceptos = ChCon->isChecked();
    op.bancos = ChBan->isChecked();
    op.aviso = ChAviso->isChecked();
    // Inicio stays disabled for the whole synchronous run, so it cannot be started again from
    // inside it.
    CmOp[0]->setEnabled(false);
    LbCod->clear();
    LbCod->show();
    RutinasTraspasoEjer::Traspasar(app_, bases_, op, [this](const QString& codigo) {
        LbCod->setText(codigo);
        // repaint paints at once, because the run holds the GUI thread and queued updates would
        // not appear until it ends.
        LbCod->repaint();
    });
    // The button and the code label are restored however Traspasar returns normally.
    CmOp[0]->setEnabled(true);
    LbCod->hide();
    Cmp[0]->setFocus(Qt::OtherFocusReason);
}

void TraspasoEjer::ImBrw_Click()
{
    EspecBrw e;
    e.tipo = QStringLiteral("EntradaDatos");
    e.titulo = QStringLiteral("Búsqueda de Clientes en el ejercicio %1  (sólo en esta aplicación)")
                   .arg(AppState::EjercicioAnterior);
    // Only clients marked Apl3=1 are listed, in code order.
    e.sql = QStringLiteral("SELECT Codigo, Nif, Apellido1, Apellido2, Nombre FROM [Contribuyentes] WHERE Apl3=1 "
                           "ORDER BY Codigo");
    e.columnas = {Brw::Columna(QStringLiteral("Código"), QStringLiteral("Codigo"), 1400),
                  Brw::Columna(QStringLiteral("Dni"), QStringLiteral("Nif"), 1400),
                  Brw::Columna(QStringLiteral("1r Apellido"), QStringLiteral("Apellido1"), 2500),
                  Brw::Columna(QStringLiteral("2º Apellido"), QStringLiteral("Apellido2"), 2500),
                  Brw::Columna(QStringLiteral("Nombre"), QStringLiteral("Nombre"), 2000)};
    e.altoFila = 270;
    e.moduloError = RutinasTraspasoEjer::Modulo;
    e.rutinaError = QStringLiteral("BrwLlamadaTE%()");
    QLineEdit* campo = Cmp[campoIcono_];
    // The general database is passed only while open; otherwise the browser gets nullptr. An empty
    // result leaves the field as it was.
    const QString codigo = RutinasMnt::BrwMostrar(app_, e, bases_.general.isOpen() ? &bases_.general : nullptr);
    if (!codigo.isEmpty())
        campo->setText(codigo);
    campo->setFocus(Qt::OtherFocusReason);
}

bool TraspasoEjer::eventFilter(QObject* objeto, QEvent* evento)
{
    // A left-button release on the icon opens the list and is consumed so it goes no further.
    if (objeto == ImBrw && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        ImBrw_Click();
        return true;
    }
    if (evento->type() == QEvent::FocusIn && (objeto == ChAviso || objeto == CmOp[0] || objeto == CmOp[1]))
        ImBrw->hide();
    return QDialog::eventFilter(objeto, evento);
}
