/*
 * Builds the data and doubles for the code-transfer tests. Insertar writes a row that fills every
 * non-counter column, so Cliente, Concepto and Incidencia name only the columns that matter, and
 * ClienteCompleto combines them into one client spread over the general and invoice databases.
 * FilasCliente reads those rows back as text so two states can be compared. AlmacenPrueba replaces
 * the program's storage with one volume the test controls. TraspasoTest opens the data first, then
 * installs that stub and keeps a raw pointer to it, and creates the QOX/ folder that serves as the
 * file side of an export or import.
 */
#pragma once
// Year databases with a few complete clients for the export, import and search tests, and a
// storage stand-in whose volume the test chooses.

#include "platform/core/storage.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"
#include "utilities/traspaso_codigos.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <map>

namespace traspaso_fixture {

// Inserts a row that sets every column: the given values, else a blank text, 0 or a Null date
// (the way the program stores a record it created).
inline void Insertar(Database& db, const QString& tabla, const std::map<QString, DbValue>& valores)
{
    // Columns, placeholders and values all come from this one field list in a single pass, so the
    // n-th "?" always gets the n-th value. Counter fields are skipped, which leaves their
    // numbering to the database.
    const TableDef def = db.tableDef(tabla);
    QStringList cols, marcas;
    DbValues params;
    for (const FieldDef& f : def.fields) {
        if (f.isCounter())
            continue;
        // The brackets keep column names that contain blanks valid in the SQL.
        cols << QLatin1Char('[') + f.name + QLatin1Char(']');
        marcas << QStringLiteral("?");
        // The lookup goes from each field to the map and never the other way, so a key in valores
        // that names no column of the table is silently ignored.
        auto it = valores.find(f.name);
        if (it != valores.end())
            params.push_back(it->second);
        else if (f.type == JetType::Text || f.type == JetType::Memo)
            params.push_back(DbValue(QStringLiteral(" ")));
        else if (f.type == JetType::DateTime)
            params.push_back(DbValue());
        else if (f.type == JetType::Currency)
            params.push_back(DbValue(Currency()));
        else
            params.push_back(DbValue(0));
    }
    // Only table and column names are spliced into the text. Every value travels as a bound
    // parameter, so quotes or accents in the data need no escaping.
    db.execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                   .arg(tabla, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
               params);
}

// Writes to the general database with a fixed tax id, town and 21% VAT. The notas default of one
// blank matches the blank Insertar uses for any unset text.
inline void Cliente(AppState& app, const QString& codigo, const QString& apellido1, const QString& nombre,
                    const QString& notas = QStringLiteral(" "), int apl3 = 1)
{
    Insertar(*app.BDGeneral, QStringLiteral("Contribuyentes"),
             {{QStringLiteral("Codigo"), DbValue(codigo)},
              {QStringLiteral("Nif"), DbValue(QStringLiteral("12345678Z"))},
              {QStringLiteral("Apellido1"), DbValue(apellido1)},
              {QStringLiteral("Nombre"), DbValue(nombre)},
              {QStringLiteral("Poblacion"), DbValue(QStringLiteral("Logroño"))},
              {QStringLiteral("PorcentajeIVA"), DbValue(Currency::fromUnits(21))},
              {QStringLiteral("PorcentajeRetencion"), DbValue(Currency::fromRaw(152500))},
              {QStringLiteral("Notas"), DbValue(notas)},
              {QStringLiteral("Apl3"), DbValue(apl3)}});
}

// Writes to the invoice database, with every concept set to a monthly period.
inline void Concepto(AppState& app, const QString& codigo, const QString& concepto, Currency importe)
{
    Insertar(*app.BDFacturas, QStringLiteral("ConceptosCliente"),
             {{QStringLiteral("Codigo"), DbValue(codigo)},
              {QStringLiteral("Concepto"), DbValue(concepto)},
              {QStringLiteral("ImporteParticularConcepto"), DbValue(importe)},
              {QStringLiteral("Periodicidad"), DbValue(QStringLiteral("M"))},
              {QStringLiteral("DescripcionPeriodicidad"), DbValue(QStringLiteral("Mensual"))}});
}

// Every incident gets concept I1 and has VAT applied. Only the date, description and amount vary.
inline void Incidencia(AppState& app, const QString& codigo, const QString& descripcion, QDate fecha,
                       Currency importe)
{
    Insertar(*app.BDFacturas, QStringLiteral("Incidencias"),
             {{QStringLiteral("Codigo"), DbValue(codigo)},
              {QStringLiteral("Concepto"), DbValue(QStringLiteral("I1"))},
              {QStringLiteral("FechaIncidencia"), DbValue(fecha)},
              {QStringLiteral("DescripcionConcepto"), DbValue(descripcion)},
              {QStringLiteral("ImporteConcepto"), DbValue(importe)},
              {QStringLiteral("AplicaIVA"), DbValue(QStringLiteral("Sí"))}});
}

// The client of the golden export: a memo with line breaks, accents and "Ñ", decimals, two
// concepts, an incident with a date and one without.
inline void ClienteCompleto(AppState& app, const QString& codigo = QStringLiteral("ÑU1"))
{
    Cliente(app, codigo, QStringLiteral("Muñoz Ibáñez"), QStringLiteral("José Ángel"),
            QStringLiteral("Primera línea\nSegunda: «cita» 50 €\nTercera"));
    // A raw amount with a fractional part, followed by a negative one, so the export has to carry
    // both the decimals and the sign.
    Concepto(app, codigo, QStringLiteral("C1"), Currency::fromRaw(1234567));
    Concepto(app, codigo, QStringLiteral("C2"), Currency::fromRaw(-2500));
    Incidencia(app, codigo, QStringLiteral("Gestión del año"), QDate(2023, 3, 7), Currency::fromRaw(995000));
    // An invalid QDate gives the incident that has no date.
    Incidencia(app, codigo, QStringLiteral("Sin fecha"), QDate(), Currency::fromUnits(5));
}

// Every row of a client in the three tables as text, counters left out.
inline QStringList FilasCliente(AppState& app, const QString& codigo)
{
    // Each line is the table name and ':' followed by each non-counter field's text ending in '|',
    // for example a line beginning "Incidencias:". That lets a client's data before and after a
    // transfer be compared as lists.
    QStringList filas;
    const std::pair<Database*, QString> tablas[] = {{app.BDGeneral.get(), QStringLiteral("Contribuyentes")},
                                                    {app.BDFacturas.get(), QStringLiteral("ConceptosCliente")},
                                                    {app.BDFacturas.get(), QStringLiteral("Incidencias")}};
    for (const auto& [db, tabla] : tablas) {
        const TableDef def = db->tableDef(tabla);
        // ORDER BY rowid keeps insertion order, so two dumps of the same data list their rows in
        // the same sequence.
        Recordset rs = db->query(QStringLiteral("SELECT * FROM [%1] WHERE Codigo = ? ORDER BY rowid").arg(tabla),
                                 {DbValue(codigo)});
        for (; !rs.eof(); rs.moveNext()) {
            QString t = tabla + QLatin1Char(':');
            for (const FieldDef& f : def.fields)
                if (!f.isCounter())
                    t += rs.field(f.name).toString() + QLatin1Char('|');
            filas << t;
        }
    }
    return filas;
}

// The storage service with one volume whose kind and free bytes the test sets.
struct AlmacenPrueba : Storage {
    // The lambda runs once for each AlmacenPrueba and gives a fixed volume with 10,000,000,000
    // free bytes. Tests change its fields to simulate other drives.
    StorageVolume unidad = [] {
        StorageVolume v;
        v.rootPath = QStringLiteral("/media/usb");
        v.bytesAvailable = 10'000'000'000ULL;
        v.kind = VolumeKind::Fixed;
        return v;
    }();
    bool disponible = true;
    std::function<void()> alConsultar;  // may change the volume between questions
    // alConsultar runs before the availability check, so a test can change disponible or unidad in
    // the middle of a sequence of calls. The path argument only appears in the PathNotFound error;
    // the free-byte count is the same for any path.
    std::uint64_t freeBytes(const QString& path) const override
    {
        if (alConsultar)
            alConsultar();
        if (!disponible)
            throw LegacyError(ErrorNumbers::PathNotFound, path);
        return unidad.bytesAvailable;
    }
    // Lists the volume even when disponible is false. Only freeBytes and volumeOf react to that
    // flag.
    QList<StorageVolume> volumes() const override { return {unidad}; }
    // Ignores the path: any path belongs to the single volume unless it has been made unavailable.
    std::optional<StorageVolume> volumeOf(const QString&) const override
    {
        if (!disponible)
            return std::nullopt;
        return unidad;
    }
};

class TraspasoTest : public AppTest {
protected:
    // The databases must be open before the table recordset is created on them. The raw pointer is
    // taken before the move, because after setStorage the app owns the stub.
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::AbrirDatos(app(), t->folders.root());
        app().TablaContribuyentes =
            std::make_shared<Recordset>(app().BDGeneral->openTable(QStringLiteral("Contribuyentes")));
        auto stub = std::make_unique<AlmacenPrueba>();
        almacen = stub.get();
        app().setStorage(std::move(stub));
        // The trailing slash lets callers append file names directly.
        ficheros = t->folders.root() + QStringLiteral("QOX/");
        QDir().mkpath(ficheros);
    }
    void TearDown() override
    {
        // The recordset on Contribuyentes is released before the databases are closed under it.
        app().TablaContribuyentes.reset();
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }
    // The two folder pairs are mirror images: an export reads the data folder and writes to
    // ficheros, and an import reads ficheros and writes to the data folder.
    TraspasoCodigos::Carpetas Exportacion() const { return {app_const().PathDatos, ficheros}; }
    TraspasoCodigos::Carpetas Importacion() const { return {ficheros, app_const().PathDatos}; }
    const AppState& app_const() const { return *t->app; }

    QString ficheros;
    AlmacenPrueba* almacen = nullptr;  // owned by the program state
};

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
inline QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    // ASSERT_TRUE leaves only this helper on failure. The calling test goes on unless it checks
    // for a fatal failure itself.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each golden case is a folder under the source tree, returned with a trailing slash.
inline QString Golden(const QString& caso) { return SourceDir() + QStringLiteral("/tests/utilities/golden/") + caso + QLatin1Char('/'); }

}  // namespace traspaso_fixture
