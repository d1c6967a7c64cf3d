#include "foundation/rutinas_gen_reparacion.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/core/file_utils.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/repair.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace RutinasGen {

namespace {

// A rebuild's notice as the note keeps it: the names, and the weekly copy as it was at the rebuild
// (a later backup renews the weekly copy, not the dated one).
struct Reconstruccion {
    QString ruta, copia;
    QStringList tablas;
    QString semanal;     // the weekly copy; "" when there was none
    QDate fechaSemanal;
    QTime horaSemanal;   // not in a note of an earlier version
    QString conservada;  // its dated copy; "" when it could not be kept apart
    // The rebuilt file (FileUtils::fileIdentity), and whether it is known to have taken the
    // database's name; neither in a note of an earlier version.
    QString reconstruida;
    bool sustituida = false;
    bool ilegible = false;  // an earlier note that could not be read
};

Reconstruccion DatosDe(const RepairResult& r)
{
    Reconstruccion d;
    d.ruta = r.path;
    d.copia = r.copyPath;
    d.tablas = r.tablesWithLostRows;
    d.reconstruida = r.rebuiltId;
    d.semanal = CopiaSeguridad::CopiaSemanal(r.path);
    if (!d.semanal.isEmpty()) {
        const QDateTime hecha = QFileInfo(d.semanal).lastModified();
        d.fechaSemanal = hecha.date();
        d.horaSemanal = hecha.time();
        d.conservada = CopiaSeguridad::CopiaConservada(r.path);
    }
    return d;
}

// Whether the rebuilt file took the database's name: a repair killed, or whose rename failed,
// between its note and its swap left the damaged file in its place. The file there now is the
// rebuilt one until something else takes its place; the note marks it for good once it has.
bool Sustituida(const Reconstruccion& d)
{
    return d.ilegible || d.sustituida || d.reconstruida.isEmpty()
           || FileUtils::fileIdentity(d.ruta) == d.reconstruida;
}

// "del 15-06-2023 a las 09:00".
QString FechaCopiaSemanal(const Reconstruccion& d)
{
    QString texto = QStringLiteral("del ") + SpanishFormat::ddmmyyyy(d.fechaSemanal);
    if (d.horaSemanal.isValid())
        texto += QStringLiteral(" a las ") + d.horaSemanal.toString(QStringLiteral("HH:mm"));
    return texto;
}

// What the message says of the weekly copy of a rebuilt database. It was made at the first start
// of its week: what was typed after it and not recovered is only in the damaged file's copy.
QString AvisoCopiaSemanal(const Reconstruccion& d)
{
    if (d.semanal.isEmpty())
        return {};
    const QString fecha = FechaCopiaSemanal(d);
    const QString despues = QStringLiteral(" Lo que se tecleó después y no se ha podido recuperar solo está en la "
                                           "copia de la base de datos dañada.");
    if (!d.conservada.isEmpty())
        return QStringLiteral("\nLa copia de seguridad semanal ") + fecha
               + QStringLiteral(", anterior a la reconstrucción, se conserva en '") + d.conservada
               + QStringLiteral("' y las copias semanales siguientes no la reemplazan: guarda la base de datos tal "
                                "como estaba a esa hora.")
               + despues;
    return QStringLiteral("\nLa copia de seguridad semanal ") + fecha + QStringLiteral(", '") + d.semanal
           + QStringLiteral("', guarda la base de datos tal como estaba a esa hora, pero no se ha podido conservar "
                            "aparte: cópiela en otra carpeta antes de la próxima copia semanal, que la reemplazará.")
           + despues;
}

// A repair that did not swap its rebuilt file in: the database is as it was, damaged; only the
// copies that are there are named.
QString TextoInterrumpida(const Reconstruccion& d)
{
    QString texto = QStringLiteral("La reparación de la base de datos '") + d.ruta
                    + QStringLiteral("' se interrumpió antes de terminar: la base de datos no se ha reconstruido y "
                                     "sigue como estaba, con las partes dañadas que encontró la reparación.");
    if (QFileInfo::exists(d.copia))
        texto += QStringLiteral("\nUna copia de la base de datos tal como estaba se ha guardado en '") + d.copia
                 + QStringLiteral("'.");
    if (!d.conservada.isEmpty() && QFileInfo::exists(d.conservada))
        texto += QStringLiteral("\nLa copia de seguridad semanal ") + FechaCopiaSemanal(d)
                 + QStringLiteral(", anterior a los daños, se conserva en '") + d.conservada + QStringLiteral("'.");
    return texto + QStringLiteral("\nVuelva a repararla: salga de los programas y use \"Reparar Bases de Datos\" de "
                                  "Vro2023.");
}

// What is told of a note that cannot be read; `queda`: the note is left for the user to remove.
QString AvisoNotaIlegible(const QString& ruta, bool queda)
{
    const QString nota = NotaReparacion(ruta);
    QString texto = QStringLiteral("No se ha podido leer el aviso que una reparación dejó en '") + nota
                    + QStringLiteral("': la base de datos '") + ruta
                    + QStringLiteral("' puede haberse reconstruido sin recuperar todos sus registros. La base de datos "
                                     "tal como estaba se guarda junto a ella, con la fecha y la hora de la reparación "
                                     "en el nombre ('")
                    + QFileInfo(ruta).fileName()
                    + QStringLiteral(".AAAAMMDD-HHMMSS.CPY'), y la copia de seguridad semanal anterior a la "
                                     "reconstrucción, en la carpeta 'Seguridad', con su fecha en el nombre.");
    if (queda)
        texto += QStringLiteral(" Cuando las haya revisado, borre '") + nota + QStringLiteral("'.");
    return texto;
}

QString Texto(const Reconstruccion& d)
{
    if (d.ilegible)
        return AvisoNotaIlegible(d.ruta, false);
    if (!Sustituida(d))
        return TextoInterrumpida(d);
    QString texto = QStringLiteral("La base de datos '") + d.ruta + QStringLiteral("' estaba dañada y se ha reconstruido");
    if (d.tablas.isEmpty())
        texto += QStringLiteral(" sin perder registros.");
    else
        texto += QStringLiteral(". No se han podido recuperar todos los registros de: ") + d.tablas.join(QStringLiteral(", "))
                 + u'.';
    return texto + QStringLiteral("\nLa base de datos tal como estaba se ha guardado en '") + d.copia
           + QStringLiteral("'.") + AvisoCopiaSemanal(d);
}

QJsonObject AJson(const Reconstruccion& d)
{
    QJsonObject o;
    o[QStringLiteral("base")] = d.ruta;
    if (d.ilegible) {
        o[QStringLiteral("ilegible")] = true;
        return o;
    }
    o[QStringLiteral("copia")] = d.copia;
    o[QStringLiteral("tablas")] = QJsonArray::fromStringList(d.tablas);
    if (!d.reconstruida.isEmpty())
        o[QStringLiteral("reconstruida")] = d.reconstruida;
    if (d.sustituida)
        o[QStringLiteral("sustituida")] = true;
    if (!d.semanal.isEmpty()) {
        o[QStringLiteral("semanal")] = d.semanal;
        o[QStringLiteral("fechaSemanal")] = d.fechaSemanal.toString(Qt::ISODate);
        o[QStringLiteral("horaSemanal")] = d.horaSemanal.toString(Qt::ISODate);
        o[QStringLiteral("conservada")] = d.conservada;
    }
    return o;
}

std::optional<Reconstruccion> DeJson(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    Reconstruccion d;
    d.ruta = o.value(QStringLiteral("base")).toString();
    d.ilegible = o.value(QStringLiteral("ilegible")).toBool();
    if (d.ruta.isEmpty())
        return std::nullopt;
    if (d.ilegible)
        return d;
    d.copia = o.value(QStringLiteral("copia")).toString();
    const QJsonValue tablas = o.value(QStringLiteral("tablas"));
    if (d.copia.isEmpty() || !tablas.isArray())
        return std::nullopt;
    for (const QJsonValue& t : tablas.toArray())
        d.tablas << t.toString();
    d.reconstruida = o.value(QStringLiteral("reconstruida")).toString();
    d.sustituida = o.value(QStringLiteral("sustituida")).toBool();
    d.semanal = o.value(QStringLiteral("semanal")).toString();
    d.fechaSemanal = QDate::fromString(o.value(QStringLiteral("fechaSemanal")).toString(), Qt::ISODate);
    d.horaSemanal = QTime::fromString(o.value(QStringLiteral("horaSemanal")).toString(), Qt::ISODate);
    d.conservada = o.value(QStringLiteral("conservada")).toString();
    if (!d.semanal.isEmpty() && !d.fechaSemanal.isValid())
        return std::nullopt;
    return d;
}

// The rebuilds the note holds: none without a note; nullopt when it is there but cannot be read.
std::optional<QList<Reconstruccion>> LeerNota(const QString& nota)
{
    const QFileInfo fi(nota);
    if (!fi.exists() && !fi.isSymLink())
        return QList<Reconstruccion>();
    QFile f(nota);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    const QJsonValue avisos = doc.object().value(QStringLiteral("avisos"));
    if (!avisos.isArray())
        return std::nullopt;
    QList<Reconstruccion> out;
    for (const QJsonValue& v : avisos.toArray()) {
        const auto d = DeJson(v);
        if (!d)
            return std::nullopt;
        out << *d;
    }
    return out;
}

void EscribirNota(const QString& nota, const QJsonArray& avisos)
{
    FileUtils::writeAtomically(nota, QJsonDocument(QJsonObject{{QStringLiteral("avisos"), avisos}}).toJson());
}

// Adds the rebuild to the note, written whole and flushed with its folder before the rebuilt file
// takes the database's name. An earlier rebuild that never took the name was interrupted: this one
// tells what it would have told. One that did is marked so before this one takes its place.
void DejarNota(const RepairResult& r)
{
    const QString nota = NotaReparacion(r.path);
    QJsonArray avisos;
    if (const auto previas = LeerNota(nota)) {
        for (Reconstruccion d : *previas) {
            if (!Sustituida(d))
                continue;
            d.sustituida = !d.ilegible;
            avisos.append(AJson(d));
        }
    } else {
        Reconstruccion ilegible;
        ilegible.ruta = r.path;
        ilegible.ilegible = true;
        avisos.append(AJson(ilegible));
    }
    avisos.append(AJson(DatosDe(r)));
    EscribirNota(nota, avisos);
}

// Once a repair has ended, one way or another: marks the rebuilds whose file is the one in the
// database's place, so that a file put there later (the folder moved to another disk, a copy put
// back by hand) does not make them look interrupted. Not done is no harm: the file still tells.
void AsentarNota(const QString& ruta)
{
    const QString nota = NotaReparacion(ruta);
    const auto entradas = LeerNota(nota);
    if (!entradas || entradas->isEmpty())
        return;
    QJsonArray avisos;
    bool cambia = false;
    for (Reconstruccion d : *entradas) {
        if (!d.sustituida && !d.ilegible && Sustituida(d)) {
            d.sustituida = true;
            cambia = true;
        }
        avisos.append(AJson(d));
    }
    if (!cambia)
        return;
    try {
        EscribirNota(nota, avisos);
    } catch (const LegacyError&) {
    }
}

}  // namespace

RepairResult RepararBD(AppState& app, const QString& ruta, const std::function<void(RepairStage)>& progreso,
                       const std::function<void(RepairSwap)>& antesDeSustituir)
{
    RepairOptions o;
    o.tempFolder = DirectorioTemporal(app);
    o.stamp = app.clock().now();
    o.progress = progreso;
    o.beforeSwap = antesDeSustituir;
    // Before the rebuilt file takes the database's name: a repair killed after that finds a sound
    // file the next time, and the next backup would replace the only copy with the lost rows; and
    // nothing would tell the user of the rows lost but the note.
    o.beforeReplacing = [&ruta](const RepairResult& r) {
        try {
            CopiaSeguridad::ConservarCopiaSemanal(ruta);
        } catch (const LegacyError&) {
            // The file is rebuilt all the same: the message asks the user to keep the copy.
        }
        DejarNota(r);
    };
    try {
        const RepairResult r = DbRepair::repairAndCompact(ruta, ClaveBD(app), o);
        AsentarNota(ruta);
        return r;
    } catch (...) {
        AsentarNota(ruta);
        throw;
    }
}

QString AvisoReconstruccion(const RepairResult& resultado)
{
    if (!resultado.rebuilt)
        return {};
    return Texto(DatosDe(resultado));
}

QString NotaReparacion(const QString& ruta) { return QFileInfo(ruta).absoluteFilePath() + QStringLiteral(".aviso"); }

QStringList AvisosPendientes(const QString& ruta, bool* reconstruida)
{
    const auto entradas = LeerNota(NotaReparacion(ruta));
    if (reconstruida)
        *reconstruida = !entradas || std::any_of(entradas->begin(), entradas->end(), Sustituida);
    if (!entradas)
        return {AvisoNotaIlegible(ruta, true)};
    QStringList out;
    for (const Reconstruccion& d : *entradas)
        out << Texto(d);
    return out;
}

void QuitarNotaReparacion(const QString& ruta)
{
    const QString nota = NotaReparacion(ruta);
    if (!LeerNota(nota))
        return;
    if (QFile::remove(nota))
        FileUtils::syncFolder(QFileInfo(nota).absolutePath());
}

QString ConAvisos(const QString& mensaje, const QStringList& avisos)
{
    QString texto = mensaje;
    for (const QString& a : avisos)
        texto += QStringLiteral("\n\n") + a;
    return texto;
}

QString AvisoReparacionFallida(const LegacyError& error, const QString& ruta)
{
    QString texto = error.description();
    if (ClaseError(error.number()) == 1)
        return texto;
    if (error.number() == ErrorNumbers::UnrecognizedFormat)
        texto += QStringLiteral("\n\nEl fichero no es una base de datos de este programa, o la clave de las bases "
                                "de datos configurada no lo abre.");
    const QString copia = CopiaSeguridad::CopiaSemanal(ruta);
    if (!copia.isEmpty()) {
        const QString nombre = QFileInfo(ruta).fileName();
        texto += QStringLiteral("\n\nHay una copia de seguridad semanal de esta base de datos, del ")
                 + SpanishFormat::ddmmyyyy(QFileInfo(copia).lastModified().date()) + QStringLiteral(": '") + copia
                 + QStringLiteral("'. Para volver a ella, salga de los programas, cambie el nombre de '") + ruta
                 + QStringLiteral("' (no lo borre) y copie en su lugar la copia semanal con el nombre '") + nombre
                 + QStringLiteral("'.");
    }
    return texto;
}

}  // namespace RutinasGen
