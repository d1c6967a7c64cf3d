/*
 * Works out the database password and the messages about where it came from. LeerClave picks the
 * source in a fixed order: a non-empty environment variable, then the first line of clave.bd in
 * the Windows folder, then the built-in default. It also records when the key file exists but
 * yields nothing. ClaveBD returns only the key, while AvisoFicheroClave and AvisoClaveNoAbre read
 * the source again on each call and describe it without including the key. AvisoClaveNoAbre also
 * asks CopiaSeguridad which files have a weekly backup.
 */
#include "foundation/clave_bd.h"

#include "foundation/app_state.h"
#include "foundation/copia_seguridad.h"
#include "platform/core/locations.h"

#include <QFile>
#include <QFileInfo>

namespace RutinasGen {

// Also the fallback key whenever the environment variable is unset and the key file is absent or
// unusable.
QString ClaveBDPredeterminada() { return QStringLiteral("kolpa"); }

namespace {

// Where the database password comes from, and what the key file gave.
struct OrigenClave {
    enum class Tipo { Entorno, Fichero, SinFichero, FicheroInservible } tipo;
    QString fichero;   // <Windows folder>/clave.bd
    QString problema;  // FicheroInservible: "está vacío", "no se puede leer"
    QString clave;
};

// The environment variable wins even when a key file exists, and an empty variable counts as
// unset. The file's key replaces the default only when its first line is non-empty once line
// endings are stripped, so a file starting with a blank line is unusable even if later lines hold
// text.
OrigenClave LeerClave(const Locations& locations)
{
    OrigenClave o{OrigenClave::Tipo::SinFichero, locations.windowsDir + QStringLiteral("clave.bd"), {}, {}};
    const QByteArray entorno = qgetenv("FENDRAL_DB_KEY");
    if (!entorno.isEmpty()) {
        o.tipo = OrigenClave::Tipo::Entorno;
        o.clave = QString::fromUtf8(entorno);
        return o;
    }
    o.clave = ClaveBDPredeterminada();
    if (!QFileInfo::exists(o.fichero))
        return o;
    QFile fichero(o.fichero);
    // A path that exists but is not a regular file, or a file that cannot be opened, is reported
    // as unreadable while the default key stays in clave.
    if (!QFileInfo(o.fichero).isFile() || !fichero.open(QIODevice::ReadOnly)) {
        o.tipo = OrigenClave::Tipo::FicheroInservible;
        o.problema = QStringLiteral("no se puede leer");
        return o;
    }
    QString linea = QString::fromUtf8(fichero.readLine());
    // Strips every trailing CR and LF, so "abc\r\n" and "abc\n" both give "abc"; spaces are kept
    // as part of the key.
    while (linea.endsWith(QLatin1Char('\n')) || linea.endsWith(QLatin1Char('\r')))
        linea.chop(1);
    if (linea.isEmpty()) {
        o.tipo = OrigenClave::Tipo::FicheroInservible;
        o.problema = QStringLiteral("está vacío");
        return o;
    }
    o.tipo = OrigenClave::Tipo::Fichero;
    o.clave = linea;
    return o;
}

// What to do about a key that opens neither year database: where it came from.
QString OrigenDeLaClave(const OrigenClave& o)
{
    switch (o.tipo) {
    case OrigenClave::Tipo::Entorno:
        return QStringLiteral("La clave configurada es la de la variable de entorno FENDRAL_DB_KEY: ponga en "
                              "ella la clave con la que se crearon.");
    case OrigenClave::Tipo::Fichero:
        return QStringLiteral("La clave configurada es la del fichero '") + o.fichero
               + QStringLiteral("': escriba en él la clave con la que se crearon.");
    case OrigenClave::Tipo::SinFichero:
        return QStringLiteral("No hay fichero de clave de las bases de datos y se usa la clave predeterminada "
                              "del programa: si estas bases de datos se crearon con otra clave, escríbala en el "
                              "fichero '")
               + o.fichero + QStringLiteral("'.");
    case OrigenClave::Tipo::FicheroInservible:
        break;
    }
    return QStringLiteral("El fichero de la clave '") + o.fichero + QStringLiteral("' ") + o.problema
           + QStringLiteral(" y se usa la clave predeterminada del programa: escriba en él la clave con la que se "
                            "crearon.");
}

}  // namespace

// Reads the environment and the file again on every call; nothing is cached.
QString ClaveBD(const Locations& locations) { return LeerClave(locations).clave; }

QString ClaveBD(const AppState& app) { return ClaveBD(app.locations); }

QString AvisoFicheroClave(const AppState& app)
{
    const OrigenClave o = LeerClave(app.locations);
    if (o.tipo != OrigenClave::Tipo::FicheroInservible)
        return {};
    return QStringLiteral("El fichero de la clave de las bases de datos '") + o.fichero + QStringLiteral("' ")
           + o.problema + QStringLiteral(": se usa la clave predeterminada del programa.");
}

namespace {

// "A", "A y B", "A, B y C".
QString Enumerar(const QStringList& nombres)
{
    // No names gives an empty string and one name gives that name; for three, "A", "B", "C"
    // becomes "A, B y C".
    if (nombres.size() < 2)
        return nombres.join(QString());
    return nombres.mid(0, nombres.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + nombres.last();
}

}  // namespace

QString AvisoClaveNoAbre(const AppState& app, const QStringList& rutas)
{
    if (rutas.isEmpty())
        return {};
    const bool una = rutas.size() == 1;
    // The folder and the Seguridad path come from the first path alone, which relies on every path
    // sharing one folder.
    const QFileInfo primera(rutas.first());
    const QString carpeta = primera.absolutePath() + u'/';
    const QString seguridad = carpeta + QStringLiteral("Seguridad/");
    QStringList nombres, conCopia;
    for (const QString& ruta : rutas) {
        const QString nombre = QFileInfo(ruta).fileName();
        nombres << nombre;
        if (!CopiaSeguridad::CopiaSemanal(ruta).isEmpty())
            conCopia << nombre;
    }
    QString texto = (una ? QStringLiteral("La base de datos %1 de la carpeta '%2' no se abre con la clave de las "
                                          "bases de datos configurada: se creó con otra clave, o no es una base de "
                                          "datos de este programa. Si la clave es la correcta, puede que esté dañada; ")
                         : QStringLiteral("Las bases de datos %1 de la carpeta '%2' no se abren con la clave de las "
                                          "bases de datos configurada: se crearon con otra clave, o no son bases de "
                                          "datos de este programa. Si la clave es la correcta, puede que estén "
                                          "dañadas; "))
                        .arg(Enumerar(nombres), carpeta);
    // Names only the files that have a weekly copy; when at least one has a copy, the ones without
    // are not mentioned.
    if (conCopia.isEmpty())
        texto += (una ? QStringLiteral("no hay copia de seguridad semanal de ella en la carpeta '")
                      : QStringLiteral("no hay copia de seguridad semanal de ellas en la carpeta '"))
                 + seguridad + QStringLiteral("'.");
    else
        texto += QStringLiteral("hay copia de seguridad semanal de ") + Enumerar(conCopia)
                 + QStringLiteral(" en la carpeta '") + seguridad + QStringLiteral("'.");
    return texto + QStringLiteral("\n\n") + OrigenDeLaClave(LeerClave(app.locations));
}

}  // namespace RutinasGen
