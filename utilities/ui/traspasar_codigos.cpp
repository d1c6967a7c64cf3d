/*
 * TraspasarCodigos is the code export and import window. The caller sets Parametro and Tag after
 * construction, so the captions, the initial folders and the focus are applied in Form_Activate,
 * which the first showEvent posts. The run button goes through Ejecutar, which prepares the
 * folders and the destination drive. It then calls Exportar, which optionally asks for a range
 * with LimitesTra, looks up the codes and calls ExportarCodigos, or Importar, which lets the user
 * prune the importable lines in SelecCodigosASCII and calls ImportarCodigos. The nested windows
 * answer through app.ValorRetorno, which is emptied before each is shown.
 */
#include "utilities/ui/traspasar_codigos.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/selectores.h"
#include "platform/ui/form_builder.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/elegir_directorio.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace TraspasoCodigos {

// The tag is checked first, so "C" or "R" override Parametro. For example, tag "T" with "I" gives
// "Importar Códigos ", and both empty give the combined caption.
QString CaptionVentana(const QString& parametro, const QString& tag)
{
    if (tag == QLatin1String("C"))
        return QStringLiteral("Copia de Seguridad");
    if (tag == QLatin1String("R"))
        return QStringLiteral("Restaurar Copia de Seguridad");
    if (parametro == QLatin1String("I"))
        return QStringLiteral("Importar Códigos ");
    if (parametro == QLatin1String("E"))
        return QStringLiteral("Exportar Códigos ");
    return QStringLiteral("Exportar - Importar Códigos");
}

QString CaptionBoton(const QString& tag)
{
    // "T" and any tag other than "C" or "R" both give a "Seleccionar..." caption, but with
    // different mnemonic letters.
    if (tag == QLatin1String("T"))
        return QStringLiteral("Sele&ccionar...");
    if (tag == QLatin1String("C") || tag == QLatin1String("R"))
        return QStringLiteral("I&nicio");
    return QStringLiteral("S&eleccionar...");
}

}  // namespace TraspasoCodigos

using namespace TraspasoCodigos;

namespace {

const QString kInformacion = QStringLiteral("Información");

void PonerAyudas(AppState& app, const QString& ventana, const std::array<QLineEdit*, 2>& campos)
{
    // Each field's help is registered under the window's name and the field's index.
    for (int i = 0; i < 2; ++i)
        RutinasMnt::PonerAyudaCampo(app, ventana, i, campos[i]);
}

QPushButton* Boton(QDialog* ventana, const QString& texto, int indice, int x, int y)
{
    auto* b = new QPushButton(texto, ventana);
    b->setObjectName(QStringLiteral("CmOp%1").arg(indice));
    // autoDefault is off, so a button that takes focus does not become the one Enter presses.
    b->setAutoDefault(false);
    b->setGeometry(RectTwips(x, y, 1500, 450));
    return b;
}

}  // namespace

// ---- TraspasarCodigos ----------------------------------------------------------------------------

TraspasarCodigos::TraspasarCodigos(AppState& app, QWidget* parent)
    : QDialog(parent), app_(app)
{
    setObjectName(Nombre);
    // Parametro and Tag are still empty here, so the title is the combined caption until
    // Form_Activate sets the real one.
    setWindowTitle(CaptionVentana(QString(), QString()));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(7200), Pixeles(3480));
    CrearControles();
    RutinasMnt::AspectoForm(app_, this);
    PonerAyudas(app_, Nombre, Cmp);
    Image1->setIcon(QIcon(MenuConIconos::ImBuscar(app_.ColorAPL)));
}

void TraspasarCodigos::CrearControles()
{
    auto* marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("Shape1"));
    marco->setFrameShape(QFrame::Box);
    marco->setGeometry(RectTwips(120, 120, 6960, 2520));

    FormBuilder f(*this);
    const char* textos[2] = {"Directorio Origen", "Directorio Destino"};
    for (int i = 0; i < 2; ++i) {
        // Each label and field pair is 840 units below the previous one: the labels sit at 300 and
        // 1140, the fields at 600 and 1440.
        Lb[i] = f.caption(QString::fromUtf8(textos[i]), RectTwips(360, 300 + i * 840, 3000, 285),
                          QStringLiteral("Lb%1").arg(i));
        Cmp[i] = f.lineEdit(QStringLiteral("Cmp%1").arg(i), RectTwips(360, 600 + i * 840, 6000, 315));
    }
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral(" Ctrl+B  Buscar Directorio "));
    Image1->setAutoRaise(true);
    Image1->setFocusPolicy(Qt::NoFocus);
    // The icon starts beside field 0; AlEntrarEnCampo moves it to whichever field gains focus.
    Image1->setGeometry(RectTwips(6480, 615, 330, 300));
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });

    ChAviso = new QCheckBox(QStringLiteral("&Avisar si el código ya existe"), this);
    ChAviso->setObjectName(QStringLiteral("ChAviso"));
    ChAviso->setGeometry(RectTwips(360, 2100, 4200, 300));
    ChAviso->setChecked(true);

    LbTras = f.caption(QString(), RectTwips(240, 2760, 3600, 285), QStringLiteral("LbTras"));

    CmOp[0] = Boton(this, QStringLiteral("&Salir"), 0, 5580, 2820);
    // This is built from an empty tag, so the button reads "S&eleccionar..." until Form_Activate
    // applies Tag.
    CmOp[1] = Boton(this, CaptionBoton(QString()), 1, 3960, 2820);
    for (int i = 0; i < 2; ++i)
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    setTabOrder(Cmp[0], Cmp[1]);
    setTabOrder(Cmp[1], ChAviso);
    setTabOrder(ChAviso, CmOp[1]);
    setTabOrder(CmOp[1], CmOp[0]);

    // The key handler calls back into this window for help, for its own keys (TeclaPropia) and on
    // entry to a field (AlEntrarEnCampo). filtrar is off for both folder fields.
    Teclado = new TecladoCampos(app_, this);
    Teclado->MostrarAyuda = [this] { Selectores::PedirAyuda(app_); };
    Teclado->TeclaPropia = [this](int i, QKeyEvent* ke) { return TeclaPropia(i, ke); };
    Teclado->AlEntrar = [this](int i) { AlEntrarEnCampo(i); };
    OpcionesCampo opciones;
    opciones.filtrar = false;
    for (int i = 0; i < 2; ++i)
        Teclado->Instalar(Cmp[i], i, opciones);
}

void TraspasarCodigos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

TraspasoCodigos::Modo TraspasarCodigos::Modo() const
{
    // Any value other than "I", including an empty one, counts as export.
    return Parametro == QLatin1String("I") ? Modo::Importar : Modo::Exportar;
}

void TraspasarCodigos::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    setWindowTitle(CaptionVentana(Parametro, Tag));
    CmOp[1]->setText(CaptionBoton(Tag));
    const Carpetas c = CarpetasIniciales(app_, Modo());
    Cmp[0]->setText(c.origen);
    Cmp[1]->setText(c.destino);
    // An import starts in the origin field and an export in the destination field.
    Cmp[Modo() == Modo::Importar ? 0 : 1]->setFocus(Qt::OtherFocusReason);
}

void TraspasarCodigos::AlEntrarEnCampo(int indice)
{
    // The field index is recorded so that Image1_Click acts on the field beside which the icon now
    // sits.
    campoActual_ = indice;
    const QRect g = Cmp[indice]->geometry();
    Image1->move(g.right() + Pixeles(120), g.top());
}

bool TraspasarCodigos::TeclaPropia(int indice, QKeyEvent* ke)
{
    // Only Shift, Ctrl and Alt are compared, so Ctrl+B matches with keypad or other modifiers
    // present but not with Shift or Alt added.
    const Qt::KeyboardModifiers estado = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (ke->key() == Qt::Key_B && estado == Qt::ControlModifier) {
        campoActual_ = indice;
        Image1_Click();
        return true;
    }
    // Escape closes the window whatever modifiers are held.
    if (ke->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Enter does nothing in a folder field.
    return (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !estado;
}

void TraspasarCodigos::Image1_Click()
{
    QLineEdit* campo = Cmp[campoActual_];
    const QString actual = campo->text().trimmed();
    // An empty field starts the picker at the data start folder; otherwise it starts at the
    // field's text.
    const QString elegido = ElegirDirectorio::Mostrar(app_, {}, actual.isEmpty() ? ElegirDirectorio::InicioDatos() : actual,
                                                      {}, this);
    // Cancelling returns an empty string, which leaves the field unchanged.
    if (!elegido.isEmpty())
        campo->setText(elegido);
    campo->setFocus(Qt::OtherFocusReason);
}

void TraspasarCodigos::CmOp_Click(int indice)
{
    if (indice == 0) {
        reject();
        return;
    }
    // An export runs only when HayContribuyentes is true.
    if (Modo() == Modo::Exportar && !RutinasMnt::HayContribuyentes(app_))
        return;
    Ejecutar();
}

void TraspasarCodigos::MostrarProgreso(const QString& texto)
{
    LbTras->setText(texto);
    LbTras->repaint();
}

void TraspasarCodigos::Ejecutar()
{
    // The run button is disabled and the warning box hidden during the run. A hidden checkbox
    // keeps its state, so Exportar and Importar still read it.
    CmOp[1]->setEnabled(false);
    ChAviso->hide();
    Carpetas carpetas{Cmp[0]->text(), Cmp[1]->text()};
    try {
        // PrepararCarpetas receives the folders by reference. Whatever it leaves in them is shown
        // in the fields before the run goes on.
        if (PrepararCarpetas(app_, Modo(), carpetas)) {
            Cmp[0]->setText(carpetas.origen);
            Cmp[1]->setText(carpetas.destino);
            // The destination drive is checked before either direction runs.
            if (UnidadPreparada(app_, carpetas.destino, Modo())) {
                if (Modo() == Modo::Importar)
                    Importar(carpetas);
                else
                    Exportar(carpetas);
            }
        }
    } catch (const LegacyError& e) {
        // The error is reported with the name of the step. The method does not return here, so the
        // restore steps below run on both paths.
        Cursor::Normal();
        RutinasGen::TratarError(app_, e, Nombre, QStringLiteral("Validaciones%()"));
    }
    Cursor::Normal();
    CmOp[1]->setEnabled(true);
    ChAviso->show();
    LbTras->clear();
    Cmp[Modo() == Modo::Importar ? 0 : 1]->setFocus(Qt::OtherFocusReason);
}

void TraspasarCodigos::Exportar(Carpetas& carpetas)
{
    // Without the tag "T", every code is exported and no range is asked for.
    QString rango = kRangoCompleto;
    if (Tag == QLatin1String("T")) {
        app_.ValorRetorno = QString();
        LimitesTra limites(app_, this);
        app_.prompter().exec(limites);
        // Cancelling LimitesTra leaves ValorRetorno empty, which ends the export here.
        rango = app_.ValorRetorno.toString();
        if (rango.isEmpty())
            return;
    }
    QStringList codigos;
    // ConReintento runs the search under the "Contribuyentes" name. When it returns false, nothing
    // is exported.
    if (!RutinasGen::ConReintento(app_, Nombre, QStringLiteral("BuscarLimites$()"), QStringLiteral("Contribuyentes"),
                                  [&] { codigos = CodigosEntreLimites(app_, rango); }))
        return;
    if (codigos.isEmpty()) {
        app_.prompter().info(QStringLiteral("No existen códigos entre los límites seleccionados."), kInformacion);
        return;
    }
    CursorEspera reloj;
    ExportarCodigos(app_, carpetas, codigos, ChAviso->isChecked(),
                    [this](const QString& t) { MostrarProgreso(t); });
}

void TraspasarCodigos::Importar(Carpetas& carpetas)
{
    // Emptied first, so that closing the list without accepting leaves an empty value.
    app_.ValorRetorno = QString();
    SelecCodigosASCII lista(app_, this);
    // The list reads the origin folder from Parametro and keeps the destination folder in Tag.
    lista.Parametro = carpetas.origen;
    lista.Tag = carpetas.destino;
    app_.prompter().exec(lista);
    const QString codigos = app_.ValorRetorno.toString();
    // The early return on an empty answer keeps split from producing a single empty code.
    if (codigos.isEmpty())
        return;
    CursorEspera reloj;
    // The answer is split on "|", the separator SelecCodigosASCII joins the codes with.
    ImportarCodigos(app_, carpetas, codigos.split(QLatin1Char('|')), ChAviso->isChecked(),
                    [this](const QString& t) { MostrarProgreso(t); });
}

// ---- LimitesTra ----------------------------------------------------------------------------------

LimitesTra::LimitesTra(AppState& app, QWidget* parent)
    : LimitesCodigos(app, Nombre, QSize(4680, 2400), QRect(120, 120, 4440, 1440), parent)
{
    // Called from the derived constructor, so any virtual call inside Preparar reaches
    // LimitesTra's overrides, including Resultado.
    Preparar();
}

QString LimitesTra::Resultado(const QString& desde, const QString& hasta) const
{
    // Builds the range string from the two limits with RangoCodigos.
    return RangoCodigos(desde, hasta);
}

// ---- SelecCodigosASCII ---------------------------------------------------------------------------

SelecCodigosASCII::SelecCodigosASCII(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(Nombre);
    setWindowTitle(QStringLiteral("Seleccionar Códigos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(7560), Pixeles(5640));

    FormBuilder f(*this);
    Lb[1] = f.caption(QStringLiteral("Lista de códigos que se importarán"), RectTwips(240, 180, 5000, 285),
                      QStringLiteral("Lb1"));
    LsLimites = new QListWidget(this);
    LsLimites->setObjectName(QStringLiteral("LsLimites"));
    LsLimites->setGeometry(RectTwips(240, 480, 7080, 3960));
    // The list is sorted, and a click toggles a line's selection, so several lines can be marked
    // for Eliminar.
    LsLimites->setSortingEnabled(true);
    LsLimites->setSelectionMode(QAbstractItemView::MultiSelection);
    LsLimites->setFont(FuenteWindows(QStringLiteral("Courier New"), 9));
    // The list, Aceptar and Eliminar stay disabled until Form_Activate has loaded the lines.
    LsLimites->setEnabled(false);
    LsLimites->installEventFilter(this);
    Lb[0] = f.caption(QStringLiteral("Número de códigos"), RectTwips(240, 4560, 1800, 285), QStringLiteral("Lb0"));
    LbNumCod = f.caption(QString(), RectTwips(2100, 4560, 1200, 285), QStringLiteral("LbNumCod"));

    CmOp[1] = Boton(this, QStringLiteral("&Aceptar"), 1, 2460, 4980);
    CmOp[2] = Boton(this, QStringLiteral("&Eliminar"), 2, 4080, 4980);
    CmOp[0] = Boton(this, QStringLiteral("&Salir"), 0, 5820, 4980);
    CmOp[1]->setDefault(true);
    for (int i = 0; i < 3; ++i)
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    CmOp[1]->setEnabled(false);
    CmOp[2]->setEnabled(false);
    RutinasMnt::AspectoForm(app_, this);
}

void SelecCodigosASCII::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!activada_)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void SelecCodigosASCII::MostrarNumero()
{
    const int n = LsLimites->count();
    // Zero lines leaves the count blank rather than showing 0.
    LbNumCod->setText(n == 0 ? QString() : QString::number(n));
}

void SelecCodigosASCII::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    QStringList lineas;
    try {
        CursorEspera reloj;
        // The callback shows a running count while the files are read, before the final count from
        // MostrarNumero.
        lineas = FicherosImportables(Parametro, [this](int n) {
            LbNumCod->setText(QString::number(n));
            LbNumCod->repaint();
        });
        LsLimites->addItems(lineas);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app_, e, Nombre, QStringLiteral("CargarCodigosASC%()"), Parametro);
        // On a read error, and on an empty result below, the window closes through the reject
        // override, so the caller gets an empty answer.
        reject();
        return;
    }
    if (lineas.isEmpty()) {
        app_.prompter().info(QStringLiteral("En la partición origen:\n\n") + Parametro
                                 + QStringLiteral("\n\nno se ha encontrado ningún código para traspasar ."),
                             QStringLiteral("Traspaso de Códigos"));
        reject();
        return;
    }
    MostrarNumero();
    LsLimites->setEnabled(true);
    CmOp[1]->setEnabled(true);
    CmOp[2]->setEnabled(true);
    LsLimites->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    LsLimites->setFocus(Qt::OtherFocusReason);
}

void SelecCodigosASCII::Eliminar()
{
    int posicion = LsLimites->currentRow();
    // Rows are removed from the end so that takeItem does not shift rows not yet visited. posicion
    // drops by one for each removed row above it, so it keeps pointing at the same line. For
    // example, with rows 0 to 4, current row 3 and rows 1 and 3 selected: removing 3 leaves
    // posicion at 3, removing 1 brings it to 2, and after the clamp old row 4 becomes current.
    for (int i = LsLimites->count() - 1; i >= 0; --i) {
        if (LsLimites->item(i)->isSelected()) {
            delete LsLimites->takeItem(i);
            if (i < posicion)
                --posicion;
        }
    }
    if (LsLimites->count() > 0) {
        // The clamp covers a removed last line and no current row (-1, clamped to 0).
        posicion = std::clamp(posicion, 0, LsLimites->count() - 1);
        LsLimites->clearSelection();
        LsLimites->setCurrentRow(posicion, QItemSelectionModel::ClearAndSelect);
        LsLimites->setFocus(Qt::OtherFocusReason);
    } else {
        // When the list is empty, only Salir is left.
        CmOp[1]->setEnabled(false);
        CmOp[2]->setEnabled(false);
    }
    MostrarNumero();
}

void SelecCodigosASCII::CmOp_Click(int indice)
{
    switch (indice) {
    case 0: reject(); break;
    case 2: Eliminar(); break;
    case 1: {
        if (LsLimites->count() == 0)
            return;
        QStringList codigos;
        // Every remaining line is sent, selected or not. CodigoDeLinea takes each line's code, and
        // the codes are joined with "|".
        for (int i = 0; i < LsLimites->count(); ++i)
            codigos << CodigoDeLinea(LsLimites->item(i)->text());
        app_.ValorRetorno = codigos.join(QLatin1Char('|'));
        accept();
        break;
    }
    default: break;
    }
}

void SelecCodigosASCII::reject()
{
    // Every way of closing without Aceptar ends here (Salir, Escape, the close button and the load
    // failures), so each leaves ValorRetorno empty.
    app_.ValorRetorno = QString();
    QDialog::reject();
}

bool SelecCodigosASCII::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == LsLimites && evento->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(evento);
        // Delete works only while Eliminar is enabled, so it does nothing once the list is empty.
        if (ke->key() == Qt::Key_Delete && CmOp[2]->isEnabled()) {
            Eliminar();
            return true;
        }
        if (ke->key() == Qt::Key_F1) {
            Selectores::PedirAyuda(app_);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
