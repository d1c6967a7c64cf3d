#pragma once
// A billing database for the remittance tests: the firm, two banks (1 and 2) and invoices of
// series A and B with accounts of several entities, among them one of 0.00, one of -5.00 and one
// without an account; a scratch database; the year's folder with the XML template and bank list.

#include "foundation/app_state.h"
#include "platform/core/currency.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>

namespace remesa_fixture {

struct FacturaFx {
    const char* canal;
    int numero;
    const char* codigo;
    const char* total;
    int banco = 1;
    const char* entidad = "";
    const char* oficina = "";
    const char* dc = "";
    const char* cuenta = "";
};

inline void CopiarDatos(AppState& app, const QString& nombre)
{
    QFile::copy(SourceDir() + QStringLiteral("data/2023/") + nombre,
                app.PathAplicacion + QStringLiteral("2023/") + nombre);
}

// Opens the databases under `raiz` and fills them.
inline void Crear(AppState& app, const QString& raiz)
{
    auto U = [](const char* t) { return QString::fromUtf8(t); };
    bd_fixture::AbrirDatos(app, raiz, false);
    app.BDTemporal = std::make_shared<Database>(Database::create(raiz + QStringLiteral("tmp.mdb"), QString()));
    app.PathAplicacion = raiz + QStringLiteral("app/");
    QDir().mkpath(app.PathAplicacion + QStringLiteral("2023"));
    CopiarDatos(app, QStringLiteral("Norma19.Xml"));
    CopiarDatos(app, QStringLiteral("Bancos.Txt"));
    Database& fac = *app.BDFacturas;
    fac.execute(U("INSERT INTO Asesoria (Asesor, Nif, Nombre) VALUES (0, 'B12345674', 'Asesoría Ñandú')"));
    fac.execute(U("INSERT INTO Bancos (Asesor, CodigoBanco, NombreBanco, BancoEntidad, BancoOficina, BancoDC, "
                  "BancoCuenta) VALUES (0, 1, 'Uno', '0081', '0200', '20', '3333333333'), "
                  "(0, 2, 'Dos', '0182', '1234', '80', '2222222222')"));
    const FacturaFx facturas[] = {
        {"A", 1, "C002", "100.00", 1, "2100", "0418", "45", "0200051332"},
        {"A", 2, "C001", "50.00", 1, "0182", "1234", "81", "0200000789"},
        {"A", 3, "C002", "30.00", 1, "2100", "0418", "45", "0200051332"},
        {"A", 4, "C003", "40.00", 2, "0049", "1500", "06", "1234567890"},
        {"A", 5, "C004", "0.00", 1, "0182", "1234", "81", "0200000789"},
        {"A", 6, "C005", "-5.00", 1, "0182", "1234", "81", "0200000789"},
        {"A", 7, "C006", "12.00", 1},
        {"B", 1, "C001", "20.00", 1, "0182", "1234", "81", "0200000789"},
    };
    for (const FacturaFx& f : facturas)
        fac.execute(U("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, "
                      "TotalFactura, BancoAsesorRemesa, BancoEntidad, BancoOficina, BancoDC, BancoCuenta) "
                      "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {U(f.canal), f.numero, U(f.codigo), U("Cliente ") + U(f.codigo),
                     *Currency::parse(U(f.total)), f.banco, U(f.entidad), U(f.oficina), U(f.dc),
                     U(f.cuenta)});
}

inline void Cerrar(AppState& app)
{
    app.BDTemporal.reset();
    bd_fixture::CerrarDatos(app);
}

}  // namespace remesa_fixture
