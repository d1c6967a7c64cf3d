/*
 * Reads the municipality and province tables from the program's table folder, lists the
 * municipality lines in a searchable dialog, and turns the chosen line into
 * "code;municipality;province;" left in the application's TextoRetorno. The free functions do the
 * text work: they normalize line ends, drop blank lines, flatten the province table into
 * alternating code and name, search forward, and build or cut the result string. TipoMUNI loads
 * the tables in its constructor while Tag is still empty, and Form_Activate reloads them when Tag
 * asks for the IGIC table. The search box, the Siguiente button and the list keys then drive
 * CmSig_Click and Aceptar. SeleccionarMunicipio sets Parametro and Tag, activates the window, runs
 * it only when the list has lines, and returns TextoRetorno.
 */
#include "clients/ui/municipios.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/text_codec.h"
#include "platform/db/text_collation.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>

namespace {

// Module name passed to the retry helper when a table cannot be read.
const QString kModulo = QStringLiteral("TipoMUNI");

// Splits a table's text at its line ends (CR LF, and LF or CR alone as well).
QStringList Lineas(const QByteArray& contenido)
{
    QString texto = TextCodec::decodeUtf8OrWindows1252(contenido);
    // CR LF must be replaced before lone CRs are; in the other order each CR LF would become two
    // line ends and add an empty line.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A trailing line end leaves a last empty element. LineasMunicipios drops it, while
    // ListaProvincias keeps it.
    return texto.split(QLatin1Char('\n'));
}

// The number at the start of a text, blanks skipped, as the classic Val() reads it.
int ValorInicial(const QString& texto)
{
    // Blanks are skipped even between digits, so " 0 7x" gives 7; text that starts with a
    // non-digit gives 0.
    int n = 0;
    for (QChar c : texto) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - u'0');
        // Reading stops once the value passes 1000, so a long digit run cannot overflow int;
        // "9999" still returns 9999.
        if (n > 1000)
            break;
    }
    return n;
}

}  // namespace

namespace Municipios {

// No separator is added, so PathAplicacion must already end with one.
QString CarpetaTablas(const AppState& app) { return app.PathAplicacion + QStringLiteral("2023/"); }

QStringList LineasMunicipios(const QByteArray& contenido)
{
    QStringList resultado;
    // Only the blank test uses the trimmed text; the line is kept whole so the column positions
    // CadenaMunicipio relies on stay in place.
    for (const QString& linea : Lineas(contenido))
        if (!linea.trimmed().isEmpty())
            resultado << linea;
    return resultado;
}

QStringList ListaProvincias(const QByteArray& contenido)
{
    // Lines and tabs both become ';', so "01\tAlava\n02\tAlbacete" gives 01, Alava, 02, Albacete,
    // and the name of province 2 is element 3. A blank line or an extra field in the table would
    // shift every later name.
    QString texto = Lineas(contenido).join(QLatin1Char(';'));
    texto.replace(QLatin1Char('\t'), QLatin1Char(';'));
    return texto.split(QLatin1Char(';'));
}

QString ProvinciaDeLinea(const QString& linea, const QStringList& provincias)
{
    // A line "28079 Madrid" gives "028", so d is 28 and the name is element 55. An empty line
    // gives "0" and so d is 0.
    const int d = ValorInicial(QLatin1Char('0') + linea.left(2));
    if (d < 1 || d > 52)
        return {};
    // value() also yields "" when the list is shorter than the element asked for, for example when
    // the province table was not read.
    return provincias.value(2 * d - 1);
}

QString CadenaMunicipio(const QString& linea, const QStringList& provincias)
{
    // The sixth character is skipped as a separator. "28079 Madrid  " becomes "28079;Madrid;" plus
    // the province name and a closing ';'.
    return linea.left(5) + QLatin1Char(';') + linea.mid(6).trimmed() + QLatin1Char(';')
           + ProvinciaDeLinea(linea, provincias) + QLatin1Char(';');
}

int BuscarLinea(const QStringList& lineas, const QString& texto, int seleccionada)
{
    if (texto.trimmed().isEmpty())
        return -1;
    // Starting after the selected row lets repeated searches step to the next match. No selection
    // (-1) starts at row 0, and qMax keeps lower values at 0.
    for (int i = qMax(seleccionada + 1, 0); i < lineas.size(); ++i)
        if (SpanishText::contains(lineas.at(i), texto))
            return i;
    return -1;
}

QString RecortarCadenaMunicipio(const QString& cadena, int largoCodigo, int largoMunicipio,
                                int largoProvincia)
{
    // The closing ';' of a pick yields an empty fourth part, and join keeps it.
    QStringList partes = cadena.split(QLatin1Char(';'));
    const int largos[3] = {largoCodigo, largoMunicipio, largoProvincia};
    for (int k = 0; k < 3 && k < partes.size(); ++k)
        if (largos[k] > 0 && partes[k].size() > largos[k])
            partes[k] = partes[k].left(largos[k]).trimmed();
    return partes.join(QLatin1Char(';'));
}

QString SeleccionarMunicipio(AppState& app, const QString& parametro, QWidget* padre,
                             const QString& tag)
{
    TipoMUNI ventana(app, padre ? padre : QApplication::activeWindow());
    ventana.Parametro = parametro;
    ventana.Tag = tag;
    // Form_Activate runs here, after Tag is set, so the IGIC table is loaded before the window
    // shows. When the list is empty the window is never run and TextoRetorno stays as the
    // constructor cleared it.
    if (ventana.Form_Activate())
        app.prompter().exec(ventana);
    return app.TextoRetorno;
}

}  // namespace Municipios

// ---- TipoMUNI --------------------------------------------------------------------------------

TipoMUNI::TipoMUNI(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("TipoMUNI"));
    setWindowTitle(QStringLiteral("Selecione la población"));

    LbBuscar = new QLabel(QStringLiteral("&Buscar..."), this);
    LbBuscar->setObjectName(QStringLiteral("LbBuscar"));
    Cmp = new QLineEdit(this);
    Cmp->setObjectName(QStringLiteral("Cmp"));
    LbBuscar->setBuddy(Cmp);
    CmSig = new QPushButton(QStringLiteral("&Siguiente"), this);
    CmSig->setObjectName(QStringLiteral("CmSig"));
    // Enter in the search box is handled by eventFilter, so the button must not act as the default
    // one.
    CmSig->setAutoDefault(false);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setUniformItemSizes(true);
    List1->setFont(FuenteWindows(QStringLiteral("Courier New"), 9));
    List1->setMinimumSize(Pixeles(6600), Pixeles(4500));

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(LbBuscar, 0, 0);
    rejilla->addWidget(Cmp, 0, 1);
    rejilla->addWidget(CmSig, 0, 2);
    rejilla->addWidget(List1, 1, 0, 1, 3);
    setTabOrder(Cmp, CmSig);
    setTabOrder(CmSig, List1);

    connect(CmSig, &QPushButton::clicked, this, &TipoMUNI::CmSig_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Aceptar(); });
    // The filter routes Cmp's focus-in and Enter on both widgets to the search and accept logic.
    Cmp->installEventFilter(this);
    List1->installEventFilter(this);

    RutinasMnt::AspectoForm(app_, this);
    // Cleared so that a window closed without a pick returns "".
    app_.TextoRetorno.clear();
    // Tag is still empty here, so this reads the regular table; Form_Activate reloads when Tag is
    // "IGIC".
    CargarValores();
    PonerColorTexto(Cmp, app_.ColorTextoCampo);
    PonerColorFondo(Cmp, app_.ColorFondo);
    PonerColorTexto(List1, app_.ColorTexto);
}

bool TipoMUNI::CargarValores()
{
    const QString nombre = Tag == QLatin1String("IGIC") ? Municipios::FicheroMunicipiosIgic
                                                        : Municipios::FicheroMunicipios;
    // Recorded even when the read then fails, so Form_Activate does not retry the same table.
    cargado_ = nombre;
    List1->clear();
    lineas_.clear();
    provincias_.clear();

    const QString carpeta = Municipios::CarpetaTablas(app_);
    const struct {
        QString fichero;
        QString descripcion;
    } tablas[2] = {{nombre, QStringLiteral("Municipios")},
                   {Municipios::FicheroProvincias, QStringLiteral("Provincias")}};
    for (int t = 0; t < 2; ++t) {
        const QString ruta = carpeta + tablas[t].fichero;
        if (!RutinasGen::ExisteFichero(ruta)) {
            app_.prompter().info(QStringLiteral("No se encuentra el fichero de ") + tablas[t].descripcion
                                 + QStringLiteral(":\n\n") + ruta
                                 + QStringLiteral("\n\nIntente reinstalar la aplicación o contacte "
                                                  "con Vro Informática."));
            // A missing province table still counts as success, with the list filled and province
            // names empty. A missing municipality table returns false with an empty list.
            return t > 0;
        }
        QByteArray contenido;
        if (!RutinasGen::ConReintento(app_, kModulo, QStringLiteral("CargarValores()"), ruta,
                                      [&] { contenido = RutinasGen::LeerFichero(ruta); }))
            return t > 0;
        if (t == 0) {
            lineas_ = Municipios::LineasMunicipios(contenido);
            // List rows and lineas_ share indexes, which FilaSeleccionada and Aceptar rely on.
            List1->addItems(lineas_);
        } else {
            provincias_ = Municipios::ListaProvincias(contenido);
        }
    }
    return true;
}

bool TipoMUNI::Form_Activate()
{
    // Later calls, such as the one from showEvent after SeleccionarMunicipio has already
    // activated, only report whether the list has rows.
    if (!activacionPendiente_)
        return List1->count() > 0;
    activacionPendiente_ = false;
    if (Tag == QLatin1String("IGIC") && cargado_ != Municipios::FicheroMunicipiosIgic)
        CargarValores();
    if (List1->count() == 0)
        return false;
    List1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    const QString texto = Parametro.trimmed();
    // The text is only placed in the box; the search runs when the user presses Enter or
    // Siguiente.
    if (!texto.isEmpty())
        Cmp->setText(texto);
    return true;
}

void TipoMUNI::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!Form_Activate())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

int TipoMUNI::FilaSeleccionada() const
{
    const QList<QListWidgetItem*> seleccion = List1->selectedItems();
    // The list is single-selection, so at most one item is selected.
    return seleccion.isEmpty() ? -1 : List1->row(seleccion.first());
}

void TipoMUNI::CmSig_Click()
{
    const QString texto = Cmp->text();
    if (texto.trimmed().isEmpty())
        return;
    // The search starts after the selected row. Cmp_GotFocus clears that selection whenever the
    // box regains focus, so a new search there starts from the top.
    const int fila = Municipios::BuscarLinea(lineas_, texto, FilaSeleccionada());
    if (fila >= 0) {
        List1->setCurrentRow(fila, QItemSelectionModel::ClearAndSelect);
        List1->scrollToItem(List1->item(fila));
    } else {
        app_.prompter().info(QStringLiteral("El valor no se ha encontrado."));
    }
    // Moving focus to the list lets Enter accept the found line; a click on Siguiente keeps the
    // selection and finds the next match.
    List1->setFocus();
}

void TipoMUNI::Aceptar()
{
    const int fila = FilaSeleccionada();
    if (fila < 0)
        return;
    // value() yields "" for a row outside lineas_.
    app_.TextoRetorno = Municipios::CadenaMunicipio(lineas_.value(fila), provincias_);
    accept();
}

// Entering the search box starts the next search from the top.
void TipoMUNI::Cmp_GotFocus()
{
    List1->scrollToTop();
    List1->clearSelection();
    // Leaving no current row makes FilaSeleccionada -1, so BuscarLinea begins at row 0.
    List1->setCurrentRow(-1);
    Cmp->selectAll();
}

bool TipoMUNI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Cmp && event->type() == QEvent::FocusIn) {
        // Focus-in is not consumed and still reaches the base filter.
        Cmp_GotFocus();
    } else if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (watched == Cmp)
                CmSig_Click();
            else if (watched == List1)
                Aceptar();
            // Enter is consumed on both widgets, so it goes no further than this filter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
