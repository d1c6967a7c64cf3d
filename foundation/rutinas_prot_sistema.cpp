/*
 * Answers questions about the running computer: its name (the host name, with fallbacks), the
 * operating system and its kernel. It also builds the About window's texts from the application's
 * constants and the ini file's maker section. It picks that window's caption from the program
 * code.
 */
#include "foundation/rutinas_prot_sistema.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"

#include <QSysInfo>

namespace RutinasProt {

QString NombreOrdenador(const QString& maquina, const QString& usuario)
{
    // Names are trimmed before the test, so a host name made only of blanks falls through to the
    // user.
    const QString m = maquina.trimmed();
    if (!m.isEmpty())
        return m;
    const QString u = usuario.trimmed();
    if (!u.isEmpty())
        return u;
    return QStringLiteral("SinIdentificacion");
}

namespace {
QString usuarioSesion()
{
    // LOGNAME is used only when USER is blank.
    QString u = qEnvironmentVariable("USER");
    if (u.trimmed().isEmpty())
        u = qEnvironmentVariable("LOGNAME");
    return u;
}
}  // namespace

QString NombreOrdenador()
{
    return NombreOrdenador(QSysInfo::machineHostName(), usuarioSesion());
}

QString NombreOrdenadorMayusculas()
{
    // The names are upper-cased before the rule runs, so the final fallback keeps its mixed case.
    return NombreOrdenador(QSysInfo::machineHostName().toUpper(), usuarioSesion().toUpper());
}

QString VersionSistema()
{
    return QSysInfo::prettyProductName() + QStringLiteral(", núcleo ") + QSysInfo::kernelType()
           + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

TextosAcercaDe TextosInf2(const AppState& app)
{
    TextosAcercaDe t;
    t.version = QStringLiteral("Ejercicio ") + QString::number(AppState::Ejercicio)
                + QStringLiteral(", versión ") + AppState::Version;

    const QString seccion = QStringLiteral("Fabricante");
    const struct {
        const char* clave;
        const char* rotulo;
    } lineas[] = {{"Telefono", "Teléfono: "}, {"Web", "Web: "}, {"Email", "E-mail: "}};
    QStringList contacto;
    // The lines come in a fixed order (telephone, web, e-mail), and blank values are skipped, so
    // there are no empty lines and the text is "" when none is set.
    for (const auto& l : lineas) {
        const QString valor =
            RutinasGen::LeerIni(app, app.FicheroIni, seccion, QString::fromLatin1(l.clave)).trimmed();
        if (!valor.isEmpty())
            contacto << QString::fromUtf8(l.rotulo) + valor;
    }
    t.contacto = contacto.join(QLatin1Char('\n'));
    // The range ends at the application's exercise year.
    t.aviso = QStringLiteral("Copyright © 1995-%1 VRO Informática. Reservados todos los derechos.")
                  .arg(AppState::Ejercicio);
    return t;
}

QString CaptionAcercaDe(const QString& idAplicacion, const QString& captionActual)
{
    // Only the first three characters count, compared in upper case: "maz01" is taken as "MAZ".
    const QString codigo = idAplicacion.left(3).toUpper();
    if (codigo == QLatin1String("QOX"))
        return QStringLiteral("Acerca de Cobrix");
    if (codigo == QLatin1String("MAZ"))
        return QStringLiteral("Acerca de Mazerine");
    if (codigo == QLatin1String("DUV"))
        return QStringLiteral("Acerca de Duvalis");
    if (codigo == QLatin1String("NEV"))
        return QStringLiteral("Acerca de Nevoria");
    if (codigo == QLatin1String("KEZ"))
        return QStringLiteral("Acerca de Pesalia");
    return captionActual;
}

}  // namespace RutinasProt
