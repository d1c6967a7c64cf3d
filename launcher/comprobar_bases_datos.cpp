#include "launcher/comprobar_bases_datos.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/db/database.h"

#include <QFile>

namespace VroInicio {

namespace {

const QString kValor = QStringLiteral("Vro2023");

// The database and the files the engine keeps beside it (journal, lock).
void Borrar(const QString& ruta)
{
    for (const QString& f : {ruta, ruta + QStringLiteral("-journal"), ruta + QStringLiteral(".lck")})
        QFile::remove(f);
}

}  // namespace

QString ComprobarMotorBD(const QString& carpetaTemporal, const QString& clave)
{
    const QString ruta = carpetaTemporal + FicheroComprobacion;
    QString fallo = FalloCrearBD;
    try {
        // Files left by an interrupted check.
        Borrar(ruta);
        {
            Database bd = Database::create(ruta, clave);
            bd.execute(QStringLiteral("CREATE TABLE Comprobacion (Valor TEXT)"));
            bd.execute(QStringLiteral("INSERT INTO Comprobacion (Valor) VALUES (?)"), {DbValue(kValor)});
            bd.close();
        }
        fallo = FalloAbrirBD;
        {
            Database bd = Database::open(ruta, clave);
            const bool leido = bd.scalar(QStringLiteral("SELECT Valor FROM Comprobacion")).toString() == kValor;
            const bool cifrado = !bd.scalar(QStringLiteral("PRAGMA cipher_version")).toString().isEmpty();
            bd.close();
            if (leido && cifrado)
                fallo.clear();
        }
    } catch (...) {
    }
    Borrar(ruta);
    return fallo;
}

QString ComprobarMotorBD(const AppState& app)
{
    QString carpeta;
    try {
        carpeta = RutinasGen::DirectorioTemporal(app);
    } catch (...) {
        return FalloCrearBD;
    }
    return ComprobarMotorBD(carpeta, RutinasGen::ClaveBD(app));
}

}  // namespace VroInicio
