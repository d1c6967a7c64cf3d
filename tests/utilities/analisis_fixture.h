#pragma once
// A program folder with the two model databases and a data folder with the two data databases
// equal to them, for the analysis and repair tests.

#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"
#include "utilities/analisis_bd.h"

#include <QDir>
#include <QFile>

class AnalisisTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app().PathAplicacion = t->folders.root() + QStringLiteral("App/");
        QDir().mkpath(app().PathAplicacion + QStringLiteral("2023"));
        Esquema::CrearBaseDatos(modelo(QStringLiteral("GEN23.MDB")), RutinasGen::ClaveBDPredeterminada(),
                                Esquema::TablasGeneral());
        Esquema::CrearBaseDatos(modelo(QStringLiteral("QOX23.MDB")), RutinasGen::ClaveBDPredeterminada(),
                                Esquema::TablasFacturas());
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
        opciones.volumen = [](const QString&) { return AnalisisBD::Volumen{std::int64_t(1) << 40, QStringLiteral("/")}; };
    }

    QString modelo(const QString& nombre) const
    {
        return t->state().PathAplicacion + QStringLiteral("2023/_") + nombre;
    }
    QString datos(const QString& nombre) const { return t->state().PathDatos + nombre; }

    Database AbrirModelo(const QString& nombre)
    {
        return Database::open(modelo(nombre), RutinasGen::ClaveBDPredeterminada());
    }
    Database AbrirDatos(const QString& nombre) { return Database::open(datos(nombre), RutinasGen::ClaveBD(app())); }

    AnalisisBD::Resultado Analizar() { return AnalisisBD::OpAnalizar(app(), opciones); }

    // The result lines of one run, without the headings and blank lines.
    static QStringList Hallazgos(const AnalisisBD::Resultado& r)
    {
        QStringList out;
        for (const QString& l : r.lineas) {
            if (l.startsWith(QStringLiteral("- ")))
                out << l;
        }
        return out;
    }

    static QString Limpio() { return QStringLiteral("- No se ha detectado ninguna anomalía en esta base de datos."); }

    AnalisisBD::Opciones opciones;
};
