/*
 * Builds the phone and e-mail dialog. RutinasTelEmail reads the named clients from the general
 * database and the named banks from the invoices database into EntradaTelEmail values, then sorts
 * them by their joined line. The dialog copies those entries into a five-column model. The reading
 * waits until the first show, and a failed or empty read rejects the dialog. LlenarGrid adds model
 * rows in the order of entradas_, and EliminarSeleccionadas removes rows from both, so each model
 * row index matches its entry's index.
 */
#include "clients/ui/tel_email.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"
#include "platform/core/cursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

const QString kModulo = QStringLiteral("TelEmail");

// A Null column reads as an empty string.
QString Texto(const DbValue& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

QString EntradaTelEmail::Linea() const
{
    // The name comes first in the joined text, so it leads the comparison that BuscarRegistros
    // sorts by.
    return QStringList{Nombre, Nif, Telefono, Email, Tipo}.join(QLatin1Char('|'));
}

namespace RutinasTelEmail {

bool CargarRegistros(AppState& app, Database* bd, const QString& expresionNombre,
                     const QString& tabla, std::vector<EntradaTelEmail>& entradas)
{
    // For the banks this gives "Select NombreBanco as vNombre,Nif,Telefono,Email,'Bancos' as Tipo
    // from [Bancos]", so each row carries the name of its source table as its fifth column.
    const QString sql = QStringLiteral("Select ") + expresionNombre
                        + QStringLiteral(" as vNombre,Nif,Telefono,Email,'") + tabla
                        + QStringLiteral("' as Tipo from [") + tabla + QStringLiteral("]");
    // Rows are gathered in a local vector that each attempt clears first, so a retried read never
    // duplicates rows. `entradas` only receives rows from a read that finished.
    std::vector<EntradaTelEmail> leidas;
    // The lambda may run more than once. Only the returned flag decides whether the rows are
    // appended.
    const bool ok = RutinasGen::ConReintento(app, kModulo, QStringLiteral("CargarRegistros%()"), tabla, [&] {
        leidas.clear();
        // A missing or closed database is thrown inside the lambda, so it takes the same error
        // path as a failed query.
        if (!bd || !bd->isOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        Recordset rs = bd->query(sql);
        for (; !rs.eof(); rs.moveNext()) {
            EntradaTelEmail e;
            // A blank part (no second surname) leaves one blank between the others.
            e.Nombre = Texto(rs.field(0)).simplified();
            // A name that is blank after simplifying is skipped. This includes a client whose Null
            // part made the whole concatenation Null.
            if (e.Nombre.isEmpty())
                continue;
            e.Nif = Texto(rs.field(1));
            e.Telefono = Texto(rs.field(2));
            e.Email = Texto(rs.field(3));
            e.Tipo = Texto(rs.field(4));
            leidas.push_back(std::move(e));
        }
    });
    // New rows go after the ones already there, so the clients stand before the banks until the
    // sort.
    if (ok)
        entradas.insert(entradas.end(), leidas.begin(), leidas.end());
    return ok;
}

bool BuscarRegistros(AppState& app, std::vector<EntradaTelEmail>& entradas)
{
    Cursor::Espera();
    // Every search starts from an empty list.
    entradas.clear();
    bool ok = CargarRegistros(app, app.BDGeneral.get(), NombreClientes, QStringLiteral("Contribuyentes"), entradas);
    // The banks are read only when the clients were read. After a failure the clients already read
    // are still sorted and kept, and false is returned.
    if (ok)
        ok = CargarRegistros(app, app.BDFacturas.get(), NombreBancos, QStringLiteral("Bancos"), entradas);
    // The parts are kept apart, so that a "|" inside a name never moves a value to another column.
    std::stable_sort(entradas.begin(), entradas.end(), [](const EntradaTelEmail& a, const EntradaTelEmail& b) {
        return SpanishText::compare(a.Linea(), b.Linea()) < 0;
    });
    Cursor::Normal();
    return ok;
}

QString TelefonoLimpio(const QString& telefono)
{
    QString t = telefono.trimmed();
    // For example, " (91) 555-12.34 " becomes "915551234".
    for (QChar c : {QLatin1Char(' '), QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('('), QLatin1Char(')')})
        t.remove(c);
    return t;
}

}  // namespace RutinasTelEmail

TelEmail::TelEmail(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("TelEmail"));
    setWindowTitle(QStringLiteral("Lista de Teléfonos y Email"));
    resize(860, 520);

    // The model's five columns match the header labels. Column 3 holds the e-mail address that
    // EnviarEmail reads.
    modelo_ = new QStandardItemModel(0, 5, this);
    modelo_->setHorizontalHeaderLabels({QStringLiteral("Apellidos y Nombre"), QStringLiteral("NIF"),
                                        QStringLiteral("Teléfono"), QStringLiteral("Email"),
                                        QStringLiteral("Tipo")});
    DbGrid = new QTableView(this);
    DbGrid->setObjectName(QStringLiteral("DbGrid"));
    DbGrid->setGeometry(8, 8, 844, 460);
    DbGrid->setModel(modelo_);
    DbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list is only to look at and to pick from.
    DbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGrid->verticalHeader()->setDefaultSectionSize(Pixeles(240));
    DbGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Only the first four columns get a width; the fifth, Tipo, stretches to the grid's right
    // edge.
    const int anchos[] = {300, 90, 100, 220};
    for (int i = 0; i < 4; ++i)
        DbGrid->setColumnWidth(i, anchos[i]);
    DbGrid->horizontalHeader()->setStretchLastSection(true);

    const QString textos[] = {QStringLiteral("&Salir"), QStringLiteral("Enviar un &Email"),
                              QStringLiteral("Llamar por &Teléfono")};
    for (int i = 0; i < 3; ++i) {
        CmOp[i] = new QPushButton(textos[i], this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        // With autoDefault off, a focused button does not become the default one that Enter would
        // press.
        CmOp[i]->setAutoDefault(false);
        // `i` is captured by value, so each button reports its own index.
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[0]->setToolTip(QStringLiteral(" Esc - Salir "));
    CmOp[0]->setGeometry(732, 478, 120, 32);
    CmOp[1]->setGeometry(8, 478, 160, 32);
    CmOp[2]->setGeometry(176, 478, 160, 32);
    // Button 2 is hidden, and CmOp_Click has no case for it.
    CmOp[2]->hide();

    RutinasMnt::AspectoForm(app_, this);
    PonerColorFondo(DbGrid, app_.ColorFondo);
    PonerColorTexto(DbGrid, app_.ColorTextoCampo);
}

TelEmail::~TelEmail() = default;

void TelEmail::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The flag makes the records load only on the first show, even if the dialog is hidden and
    // shown again.
    if (!activado_) {
        activado_ = true;
        // A zero timer runs Form_Activate from the event loop after the show event has returned.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void TelEmail::Form_Activate()
{
    if (!RutinasTelEmail::BuscarRegistros(app_, entradas_) || entradas_.empty()) {
        reject();
        return;
    }
    LlenarGrid();
}

void TelEmail::LlenarGrid()
{
    // Clearing first makes a second call rebuild the grid instead of appending to it.
    modelo_->removeRows(0, modelo_->rowCount());
    for (const EntradaTelEmail& e : entradas_) {
        QList<QStandardItem*> fila;
        // The grid shows the cleaned telephone, while entradas_ keeps it as read.
        for (const QString& texto : {e.Nombre, e.Nif, RutinasTelEmail::TelefonoLimpio(e.Telefono), e.Email, e.Tipo})
            fila << new QStandardItem(texto);
        modelo_->appendRow(fila);
    }
    // The first row is made current, so EnviarEmail has a row without a click.
    if (modelo_->rowCount() > 0)
        DbGrid->setCurrentIndex(modelo_->index(0, 0));
    DbGrid->viewport()->update();
}

void TelEmail::CmOp_Click(int indice)
{
    switch (indice) {
    case 0: reject(); break;
    case 1: EnviarEmail(); break;
    default: break;
    }
}

void TelEmail::EnviarEmail()
{
    // The current row is used, not the selection; the row is -1 when there is no current index.
    const int fila = DbGrid->currentIndex().row();
    if (fila < 0 || fila >= modelo_->rowCount())
        return;
    // The address comes from column 3 as shown and is passed on even when it is empty.
    const QString direccion = modelo_->item(fila, 3)->text();
    RutinasGen::EnviarCorreo(app_, direccion, QString(), QString(),
                             QStringLiteral("De ") + app_.NombreEmpresa, QString());
}

QString TelEmail::FilasSeleccionadas() const
{
    QList<int> filas;
    // With whole-row selection each selected row appears once. Sorting then gives, for example,
    // rows 4 and 1 as ";1;4;".
    for (const QModelIndex& i : DbGrid->selectionModel()->selectedRows())
        filas << i.row();
    std::sort(filas.begin(), filas.end());
    if (filas.isEmpty())
        return {};
    QString texto = QStringLiteral(";");
    for (int f : filas)
        texto += QString::number(f) + QLatin1Char(';');
    return texto;
}

void TelEmail::EliminarSeleccionadas()
{
    QList<int> filas;
    for (const QModelIndex& i : DbGrid->selectionModel()->selectedRows())
        filas << i.row();
    // Removing from the highest row down keeps the lower indices valid. For rows 2 and 5, row 5
    // goes first, then row 2.
    std::sort(filas.begin(), filas.end(), std::greater<int>());
    for (int f : filas) {
        modelo_->removeRow(f);
        // The entry is erased only while its index is inside entradas_, which keeps the vector in
        // step with the model.
        if (f < static_cast<int>(entradas_.size()))
            entradas_.erase(entradas_.begin() + f);
    }
}
