/*
 * Runs the database analysis. OpAnalizar opens the two data databases and their models into one
 * Sesion through AbrirBD, then CompararMDBs adds what each data database lacks and writes its
 * findings to the session's resultado. All four databases are then closed, and RepararCompactar
 * repairs and compacts each data file when HayEspacio allows. The session carries the result
 * lines, the rebuilt paths and the pending notes between these steps. The comparison must run
 * before the repair, because its "no anomaly" line is removed again for a database the repair
 * rebuilt.
 */
#include "utilities/analisis_bd.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"
#include "foundation/esquema.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_reparacion.h"
#include "platform/core/spanish_format.h"
#include "platform/db/repair.h"
#include "platform/db/transaction.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace AnalisisBD {

namespace {

// Every finding line starts with "- ".
QString Linea(const QString& texto) { return QStringLiteral("- ") + texto; }

// QuitarSinAnomalias searches for this exact text, so the line is always built here.
QString LineaSinAnomalias() { return Linea(QStringLiteral("No se ha detectado ninguna anomalía en esta base de datos.")); }

QString Encabezado(const QString& ruta) { return QStringLiteral("Base de Datos: ") + ruta; }

// Removes the "no anomaly" line from that database's block of the result (its heading, an empty
// line, its findings, an empty line), if the block has one.
void QuitarSinAnomalias(QStringList& resultado, const QString& ruta)
{
    // The first line equal to the heading marks the block; a path that was never compared has no
    // block, and nothing is removed.
    const qsizetype encabezado = resultado.indexOf(Encabezado(ruta));
    if (encabezado < 0)
        return;
    // Starts two lines below the heading to skip the empty line that follows it, and stops at the
    // block's closing empty line so no other database's line is touched.
    for (qsizetype i = encabezado + 2; i < resultado.size() && !resultado[i].isEmpty(); ++i) {
        if (resultado[i] == LineaSinAnomalias()) {
            resultado.removeAt(i);
            return;
        }
    }
}

}  // namespace

// The free byte count is clamped to the largest int64 so a huge unsigned value never turns
// negative; a storage error gives -1 instead.
Volumen VolumenDe(const AppState& app, const QString& ruta)
{
    Volumen v;
    try {
        v.libres = std::int64_t(std::min<std::uint64_t>(app.storage().freeBytes(ruta),
                                                        std::uint64_t(std::numeric_limits<std::int64_t>::max())));
    } catch (const LegacyError&) {
        // -1 tells RepararCompactar that the space is unknown, and the repair then goes ahead.
        v.libres = -1;
    }
    // The volume is the one mounted deepest along the path.
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    for (const StorageVolume& vol : app.storage().volumes()) {
        // A trailing slash is added before the prefix test so that a root such as /mnt/da does not
        // match /mnt/datos/x; a path equal to the root itself also matches.
        const QString raiz = vol.rootPath.endsWith(u'/') ? vol.rootPath : vol.rootPath + u'/';
        // Of the matching roots the longest wins: for /home/u/GEN23.MDB with volumes / and /home,
        // /home is kept. With no match, puntoMontaje stays empty.
        if ((absoluta.startsWith(raiz) || absoluta == vol.rootPath) && vol.rootPath.size() > v.puntoMontaje.size())
            v.puntoMontaje = vol.rootPath;
    }
    return v;
}

Rutas RutasAnalisis(const AppState& app)
{
    Rutas r;
    r.general = ProgramFolders::RutaBDGeneral(app);
    r.modeloGeneral = ProgramFolders::RutaModelo(app, app.NombreBDGeneral);
    r.facturas = ProgramFolders::RutaBDFacturas(app);
    r.modeloFacturas = ProgramFolders::RutaModelo(app, app.IdAplicacion + QStringLiteral(".MDB"));
    return r;
}

// The databases are opened in the array's order. The first failure returns false at once, leaving
// the ones already opened in the session for the caller to close with CerrarBDs.
bool AbrirBD(AppState& app, Sesion& sesion)
{
    const Rutas r = RutasAnalisis(app);
    const QString clave = RutinasGen::ClaveBD(app);
    // The models are opened with the default key and the data databases with the application's
    // key.
    const QString claveModelo = RutinasGen::ClaveBDPredeterminada();
    struct Apertura {
        std::unique_ptr<Database>* destino;
        QString ruta;
        QString clave;
        OpenMode modo;
    };
    const Apertura aperturas[] = {
        {&sesion.general, r.general, clave, OpenMode::Exclusive},
        {&sesion.modeloGeneral, r.modeloGeneral, claveModelo, OpenMode::SharedReadOnly},
        {&sesion.facturas, r.facturas, clave, OpenMode::Exclusive},
        {&sesion.modeloFacturas, r.modeloFacturas, claveModelo, OpenMode::SharedReadOnly},
    };
    for (const Apertura& a : aperturas) {
        // ConReintento runs the open and is false when the error handler gave up; each try
        // replaces whatever the destination already held.
        const bool ok = RutinasGen::ConReintento(app, kVentana, QStringLiteral("AbrirBD%()"), a.ruta, [&] {
            *a.destino = std::make_unique<Database>(Database::open(a.ruta, a.clave, a.modo));
        });
        if (!ok)
            return false;
    }
    return true;
}

// Works on a partly opened session: an empty pointer is not closed but is still reset, so a second
// call finds nothing left to close.
void CerrarBDs(Sesion& sesion)
{
    for (auto* db : {&sesion.general, &sesion.modeloGeneral, &sesion.facturas, &sesion.modeloFacturas}) {
        if (*db)
            (*db)->close();
        db->reset();
    }
}

// Indexes with no fields are dropped from a copy of the model's definition, so the model passed in
// stays unchanged.
int AñadirFichero(AppState& app, Database& datos, const TableDef& modelo, const QString& modulo)
{
    TableDef def = modelo;
    def.indexes.erase(std::remove_if(def.indexes.begin(), def.indexes.end(),
                                     [](const IndexDef& i) { return i.fields.isEmpty(); }),
                      def.indexes.end());
    // The table and its indexes are made together: a failure leaves no half-made table.
    const bool ok = RutinasGen::ConReintento(app, modulo, QStringLiteral("AñadirFichero%()"), modelo.name,
                                             [&] { datos.createTable(def); });
    // 2 and 0 are the only results, and callers only test for non-zero.
    return ok ? 2 : 0;
}

int AñadirCampo(AppState& app, Database& datos, const QString& tabla, const FieldDef& campo)
{
    const bool ok = RutinasGen::ConReintento(app, kVentana, QStringLiteral("AñadirCampo%()"), tabla,
                                             [&] { datos.addField(tabla, campo); });
    return ok ? 2 : 0;
}

int AñadirIndices(AppState& app, Database& datos, const TableDef& modelo, const QString& modulo)
{
    const bool ok = RutinasGen::ConReintento(app, modulo, QStringLiteral("AñadirIndices%()"), modelo.name,
                                             [&] { Esquema::RestaurarIndices(datos, modelo); });
    return ok ? 2 : 0;
}

// Writes one block per database: the heading, an empty line, the finding lines, then an empty
// line. Returns the number of findings.
int CompararMDBs(AppState& app, Sesion& sesion, Database& modelo, Database& datos)
{
    int anomalias = 0;
    auto anadir = [&](const QString& linea) { sesion.resultado << linea; };
    anadir(Encabezado(datos.path()));
    anadir(QString());

    QStringList tablas;
    QString tablaActual;
    const bool leidas = RutinasGen::ConReintento(app, kVentana, QStringLiteral("CompararMDBs%()"), tablaActual,
                                                 [&] { tablas = modelo.tableNames(); });
    // When the table list cannot be read, that counts as one finding and the comparison stops
    // there.
    if (!leidas)
        return anomalias + 1;

    for (const QString& t : tablas) {
        tablaActual = t;
        // The lines of one table are kept apart until it is done, so a repeated step writes them once.
        QStringList lineas;
        int halladas = 0;
        // The whole check of a table runs inside the retry. A repeat therefore clears the lines
        // and the count first, and that table's findings are written only once.
        const bool ok = RutinasGen::ConReintento(app, kVentana, QStringLiteral("CompararMDBs%()"), t, [&] {
            lineas.clear();
            halladas = 0;
            const TableDef m = modelo.tableDef(t);
            // A missing table is created with its fields and indexes, counts as one finding, and
            // skips the field checks.
            if (!datos.tableExists(t)) {
                const int r = AñadirFichero(app, datos, m);
                lineas << Linea(r != 0 ? QStringLiteral("Se ha añadido la tabla '%1'.").arg(t)
                                       : QStringLiteral("No existe la tabla '%1' y NO se ha podido añadir.").arg(t));
                ++halladas;
                return;
            }
            // The table's new fields and its index rebuild commit together.
            Transaction tabla(datos);
            const TableDef d = datos.tableDef(t);
            for (const FieldDef& f : m.fields) {
                sesion.Mensaje(t + QStringLiteral(" - ") + f.name);
                const FieldDef* df = d.field(f.name);
                if (!df) {
                    const int r = AñadirCampo(app, datos, t, f);
                    lineas << Linea(r != 0
                                        ? QStringLiteral("Se ha añadido el campo '%1' en la tabla '%2'.").arg(f.name, t)
                                        : QStringLiteral("No existe el campo '%1' en la tabla '%2' y NO se ha podido añadir.")
                                              .arg(f.name, t));
                    ++halladas;
                } else if (df->type != f.type || !df->typeKnown) {
                    lineas << Linea(QStringLiteral("El tipo del campo '%1' de la tabla '%2' NO es el correcto (tipo=%3).")
                                        .arg(f.name, t)
                                        .arg(df->typeKnown ? static_cast<int>(df->type) : 0));
                    ++halladas;
                } else if (df->size != f.size) {
                    lineas << Linea(QStringLiteral("El tamaño del campo '%1' de la tabla '%2' NO es el correcto (tamaño=%3).")
                                        .arg(f.name, t)
                                        .arg(df->size));
                    ++halladas;
                }
            }
            for (const IndexDef& i : m.indexes)
                sesion.Mensaje(t + QStringLiteral(" - ") + i.name);
            // The indexes are compared against the definition read again here, after any fields
            // were added above.
            if (Esquema::IndicesDiferentes(m, datos.tableDef(t))) {
                const int r = AñadirIndices(app, datos, m);
                lineas << Linea(r != 0 ? QStringLiteral("Se han restaurado los índices de la tabla '%1'.").arg(t)
                                       : QStringLiteral("NO se han podido restaurar los índices de la tabla '%1'.").arg(t));
                ++halladas;
            }
            tabla.commit();
        });
        // If the handler gave up on a table, this adds one finding and ends the comparison; the
        // lines gathered for that table are dropped.
        if (!ok)
            return anomalias + 1;
        for (const QString& l : lineas)
            anadir(l);
        // Worked example: a table that lacks two fields and has different indexes gives three
        // lines and adds 3.
        anomalias += halladas;
    }
    // The "no anomaly" line is written only when no table gave a finding.
    if (anomalias == 0)
        anadir(LineaSinAnomalias());
    anadir(QString());
    return anomalias;
}

// Worked example: a 100,000,000-byte file needs more than 201,000,000 free bytes; exactly
// 201,000,000 is not enough.
bool HayEspacio(std::int64_t tamanoFichero, std::int64_t libres)
{
    return tamanoFichero * 2 + 1000000 < libres;
}

bool RepararCompactar(AppState& app, Sesion& sesion, const QString& ruta)
{
    // The file's size is measured against the free space of the volume that holds it.
    const Volumen v = VolumenDe(app, ruta);
    // Space the storage service cannot tell is not missing space: the repair fails cleanly, leaving
    // the file as it was, if the disk fills up.
    if (v.libres >= 0 && !HayEspacio(QFileInfo(ruta).size(), v.libres)) {
        // The progress text is cleared before the message box appears.
        sesion.Mensaje(QString());
        app.prompter().info(QStringLiteral("En la unidad '") + v.puntoMontaje
                            + QStringLiteral("' no hay espacio suficiente para realizar los procesos de reparación y "
                                             "compactación de las bases de datos. Estos dos procesos no se realizarán."));
        return false;
    }
    // The progress text names the stage and the file: "Reparando" while checking, "Compactando"
    // for every other stage.
    const RepairResult r = RutinasGen::RepararBD(app, ruta, [&](RepairStage etapa) {
        sesion.Mensaje((etapa == RepairStage::Checking ? QStringLiteral("Reparando ... ") : QStringLiteral("Compactando ... "))
                       + ruta);
    });
    if (r.rebuilt)
        sesion.reconstruidas << ruta;
    // Notes left for this file are kept in the session so the closing message can report them.
    if (const QStringList avisos = RutinasGen::AvisosPendientes(ruta); !avisos.isEmpty()) {
        sesion.avisos << avisos;
        sesion.conAvisos << ruta;
    }
    // One line is added for each table that lost rows in the rebuild.
    for (const QString& t : r.tablesWithLostRows)
        sesion.resultado
            << Linea(QStringLiteral("La base de datos '%1' estaba dañada y se ha reconstruido: no se han podido "
                                    "recuperar todos los registros de la tabla '%2'.")
                         .arg(ruta, t));
    if (r.rebuilt) {
        sesion.resultado << Linea(QStringLiteral("La base de datos tal como estaba se ha guardado en '%1'.").arg(r.copyPath));
        if (const QString conservada = CopiaSeguridad::CopiaConservada(ruta); !conservada.isEmpty())
            sesion.resultado << Linea(QStringLiteral("La copia de seguridad semanal anterior a la reconstrucción se "
                                                     "conserva en '%1'.").arg(conservada));
    }
    // True whenever the repair ran, whether or not it rebuilt the file.
    return true;
}

QString RutaAnalisis(const AppState& app) { return RutinasGen::DirectorioTemporal(app) + QStringLiteral("ANALISIS.TXT"); }

// The path is assigned inside the retried step, so it is returned even when a later write fails.
QString OpGuardarAnalisis(AppState& app, const QStringList& resultado)
{
    QString ruta;
    RutinasGen::ConReintento(app, kVentana, QStringLiteral("OpGuardarAnalisis()"), QStringLiteral("ANALISIS.TXT"), [&] {
        ruta = RutaAnalisis(app);
        QStringList lineas;
        // The report header: file path, date, two blank lines, the title and a 44-dash rule,
        // followed by the result lines.
        lineas << QStringLiteral("Fichero: ") + ruta
               << QStringLiteral("Fecha:   ") + SpanishFormat::ddmmyyyy(app.clock().today()) << QStringLiteral(" ")
               << QStringLiteral(" ") << QStringLiteral("RESULTADO DEL ANALISIS DE LAS BASES DE DATOS")
               << QString(44, QLatin1Char('-')) << QStringLiteral(" ");
        lineas << resultado;
        // The lines are joined with CRLF.
        RutinasGen::GrabarFichero(ruta, lineas.join(QStringLiteral("\r\n")));
    });
    return ruta;
}

QString Aviso()
{
    return QStringLiteral("\nIMPORTANTE !!!\n\n"
                          "1. Para ejecutar sin problemas esta opción de menú se aconseja que nadie esté utilizando "
                          "las bases de datos de la aplicación. De esta forma se evitarán posibles bloqueos y errores "
                          "en la compartición de datos.\n\n"
                          "2. Este proceso analizará las bases de datos de la aplicación y revisará todos sus "
                          "componentes: tablas, campos e índices.\n\n");
}

// Worked example: primera {"a",""}, segunda {"B","A","x"} and cuantos 5 give n=2. "a" matches "A"
// and the result is true; "x" is never compared.
bool ExisteEnLista(const QStringList& primera, const QStringList& segunda, int cuantos)
{
    // cuantos is clamped to the size of primera, so a larger count reads no further.
    const int n = std::min<int>(cuantos, int(primera.size()));
    for (int i = 0; i < n; ++i) {
        if (primera[i].isEmpty())
            continue;
        // The condition j+1 < size leaves out segunda's last element.
        for (int j = 0; j + 1 < int(segunda.size()); ++j) {
            if (segunda[j].isEmpty())
                break;
            if (primera[i].compare(segunda[j], Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

Resultado OpAnalizar(AppState& app, const Opciones& opciones)
{
    Resultado res;
    Sesion sesion;
    sesion.mensaje = opciones.mensaje;
    try {
        // When opening fails, terminado stays false and there are no lines.
        if (!AbrirBD(app, sesion)) {
            CerrarBDs(sesion);
            return res;
        }
        sesion.Mensaje(QString());
        const int n1 = CompararMDBs(app, sesion, *sesion.modeloGeneral, *sesion.general);
        const int n2 = CompararMDBs(app, sesion, *sesion.modeloFacturas, *sesion.facturas);
        res.anomalias = n1 + n2;
        // The databases are closed before the repair, which works on their paths.
        CerrarBDs(sesion);

        const Rutas r = RutasAnalisis(app);
        const qsizetype antes = sesion.resultado.size();
        RepararCompactar(app, sesion, r.general);
        RepararCompactar(app, sesion, r.facturas);
        // Each line the repair adds counts as one anomaly. Example: a rebuild where two tables
        // lost rows and a weekly copy was kept adds 2+1+1 = 4.
        res.anomalias += int(sesion.resultado.size() - antes);
        // A rebuilt database had an anomaly after all, which the comparison could not see.
        for (const QString& ruta : sesion.reconstruidas)
            QuitarSinAnomalias(sesion.resultado, ruta);
        sesion.Mensaje(QString());
    } catch (const LegacyError& e) {
        // On this path terminado stays false, the lines gathered so far are returned, and no
        // report file is written.
        RutinasGen::TratarError(app, e, kVentana, QStringLiteral("OpAnalizar()"));
        CerrarBDs(sesion);
        sesion.Mensaje(QString());
        res.lineas = sesion.resultado;
        return res;
    }

    res.terminado = true;
    res.lineas = sesion.resultado;
    if (opciones.interactivo) {
        // A rebuild that a killed repair could not tell is told here even when this run found
        // nothing.
        const QString fin = RutinasGen::ConAvisos(QStringLiteral("Final del análisis."), sesion.avisos);
        // The "Observación" title is used only when there were findings.
        if (res.anomalias == 0)
            app.prompter().info(fin);
        else
            app.prompter().info(fin, QStringLiteral("Observación"));
        // The repair notes are removed only after they were shown, so a non-interactive run keeps
        // them.
        for (const QString& ruta : sesion.conAvisos)
            RutinasGen::QuitarNotaReparacion(ruta);
    }
    // Without findings no report file is written, and fichero stays empty.
    if (res.anomalias == 0)
        return res;
    res.fichero = OpGuardarAnalisis(app, res.lineas);
    // The report is opened with the desktop only in interactive runs.
    if (opciones.interactivo && !res.fichero.isEmpty())
        RutinasGen::AbrirConEscritorio(app, res.fichero, QStringLiteral("el informe del análisis"));
    return res;
}

}  // namespace AnalisisBD

namespace RutinasProt {

// The same builder as the analysis, but under the module text of these routines.
int AñadirFichero(AppState& app, Database& datos, const TableDef& modelo)
{
    return AnalisisBD::AñadirFichero(app, datos, modelo, QStringLiteral("Rutinas de Protección"));
}

int AñadirIndices(AppState& app, Database& datos, const TableDef& modelo)
{
    return AnalisisBD::AñadirIndices(app, datos, modelo, QStringLiteral("Rutinas de Protección"));
}

bool CrearRepresentantes2011(AppState& app)
{
    const QString tabla = QStringLiteral("Representantes");
    bool hecho = false;
    const bool ok = RutinasGen::ConReintento(
        app, QStringLiteral("Rutinas de protección"), QStringLiteral("CrearRepresentantes2011%()"), tabla, [&] {
            Database& db = *app.BDGeneral;
            // An existing table counts as done; its shape is not checked.
            if (db.tableExists(tabla)) {
                hecho = true;
                return;
            }
            // The table and its key together: a failure leaves no table without its key.
            Transaction t(db);
            db.executeDefinition(
                QStringLiteral("CREATE TABLE [") + tabla + QStringLiteral("] ")
                + QStringLiteral("(Nif TEXT(9),Apellido1 TEXT(50),Apellido2 TEXT(20),Nombre TEXT(20),"
                                 "TipoRepresentacion TEXT(50),Persona TEXT(50),TipoVia TEXT(5),Domicilio TEXT(40),"
                                 "OtrosDatosDomicilio TEXT(40),TipoNumeracion TEXT(3),Numero TEXT(5),"
                                 "Calificador TEXT(4),Bloque TEXT(3),Portal TEXT(3),Escalera TEXT(3),Piso TEXT(3),"
                                 "Puerta TEXT(3),Municipio TEXT(40),Poblacion TEXT(40),Provincia TEXT(40),"
                                 "CodigoPoblacion TEXT(5),CodigoPostal TEXT(5),Telefono TEXT(15),Movil TEXT(15),"
                                 "Fax TEXT(15),EMail TEXT(50),Clase TEXT(50),PorcentajeParticipacion CURRENCY,"
                                 "Nominal CURRENCY,ParticipacionB1 TEXT(2),ParticipacionB2 TEXT(2),"
                                 "Administrador TEXT(2),FechaPoder DATETIME,Notaria TEXT(50),Alfa1 TEXT(50),"
                                 "Alfa2 TEXT(50),Alfa3 TEXT(50),Representante TEXT(2),"
                                 "ParticipacionesInferior CURRENCY,ParticipacionesEspecial CURRENCY)"));
            db.executeDefinition(QStringLiteral("CREATE INDEX [Principal] ON [") + tabla
                                 + QStringLiteral("] (Nif) With Primary;"));
            t.commit();
            // This runs after the commit, so the table already exists when it is called.
            PermitirLongitudCero(db, tabla);
            hecho = true;
        });
    // False when the handler gave up, or when the step ended before the table was made.
    return ok && hecho;
}

}  // namespace RutinasProt
