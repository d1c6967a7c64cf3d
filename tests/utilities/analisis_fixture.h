#pragma once
// A program folder with the two model databases and a data folder with the two data databases
// equal to them, for the analysis and repair tests.

#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"
#include "utilities/analisis_bd.h"

#include "platform/core/storage.h"

#include <QDir>
#include <QFile>
#include <functional>

// A storage service with the free bytes a test sets for each path; the test's folder is a volume
// mounted inside the root one.
struct AlmacenPrueba : Storage {
    std::function<std::uint64_t(const QString&)> libres = [](const QString&) { return std::uint64_t(1) << 40; };
    std::uint64_t freeBytes(const QString& ruta) const override { return libres(ruta); }
    QList<StorageVolume> volumes() const override
    {
        StorageVolume raiz;
        raiz.rootPath = QStringLiteral("/");
        StorageVolume datos;
        datos.rootPath = montaje;
        return {raiz, datos};
    }
    QString montaje;
};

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
        auto almacen = std::make_unique<AlmacenPrueba>();
        almacen_ = almacen.get();
        almacen->montaje = t->folders.root().chopped(1);
        app().setStorage(std::move(almacen));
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
    AlmacenPrueba* almacen_ = nullptr;
};
