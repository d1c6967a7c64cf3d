#pragma once
// A data folder with both year databases open (as after start-up), writers for clients and for the
// rows that carry a client code, and row counters over both databases.

#include "foundation/colores.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/db/database.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"

#include <memory>
#include <vector>

namespace clientes_fixture {

struct Cliente {
    QString codigo;
    int apl3 = 1;
    int apl1 = 0;
    QString nif = QStringLiteral("12345678Z");
    QString apellido1 = QStringLiteral("Pérez");
};

class ClientesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        principal_fixture::ProgramaAbierto(app(), t->folders.root());
    }
    Database& Gen() { return *app().BDGeneral; }
    Database& Fac() { return *app().BDFacturas; }

    void Alta(const Cliente& c)
    {
        Gen().execute(QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Nif, Apellido1, Apellido2, Nombre, "
                                     "Apl1, Apl2, Apl3, Apl4, Apl5) VALUES (?, ?, ?, ' ', ' ', ?, 0, ?, 0, 0)"),
                      {DbValue(c.codigo), DbValue(c.nif), DbValue(c.apellido1), DbValue(c.apl1), DbValue(c.apl3)});
    }
    // One row in each table of the billing database that carries the client's code.
    void Filas(const QString& codigo, int numeroFactura)
    {
        Fac().execute(QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto) VALUES (0, ?, 'A01')"),
                      {DbValue(codigo)});
        Fac().execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto) VALUES (0, ?, 'A01')"),
                      {DbValue(codigo)});
        Factura(codigo, QStringLiteral("A"), numeroFactura);
        Fac().execute(QStringLiteral("INSERT INTO [CodigosTraspasados] (Codigo, DiaHora) VALUES (?, 'ayer')"),
                      {DbValue(codigo)});
    }
    // An invoice of the firm to the client: its header and one line.
    void Factura(const QString& codigo, const QString& canal, int numero)
    {
        Fac().execute(QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, Codigo) "
                                     "VALUES (0, ?, ?, ?)"),
                      {DbValue(canal), DbValue(numero), DbValue(codigo)});
        Fac().execute(QStringLiteral("INSERT INTO [Lineas] (Asesor, Codigo, CanalFactura, NumeroFactura) "
                                     "VALUES (0, ?, ?, ?)"),
                      {DbValue(codigo), DbValue(canal), DbValue(numero)});
    }
    // Rows of the code in Contribuyentes and in each of the five billing tables, in that order.
    std::vector<std::int64_t> Cuentas(const QString& codigo)
    {
        std::vector<std::int64_t> r;
        r.push_back(Gen().scalar(QStringLiteral("SELECT COUNT(*) FROM [Contribuyentes] WHERE Codigo = ?"),
                                 {DbValue(codigo)}).toInt64());
        for (const char* tabla : {"ConceptosCliente", "Incidencias", "Cabeceras", "Lineas", "CodigosTraspasados"})
            r.push_back(Fac().scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE Codigo = ?").arg(QLatin1String(tabla)),
                                     {DbValue(codigo)}).toInt64());
        return r;
    }
    DbValue CampoCliente(const QString& codigo, const QString& campo)
    {
        return Gen().scalar(QStringLiteral("SELECT [%1] FROM [Contribuyentes] WHERE Codigo = ?").arg(campo),
                            {DbValue(codigo)});
    }
    void Recordar(const QString& codigo)
    {
        principal_fixture::EscribirVro(app(), QStringLiteral("General"), QStringLiteral("UltimoCodigoQox"), codigo);
    }
    QString Recordado() const
    {
        return principal_fixture::LeerVro(*app_(), QStringLiteral("General"), QStringLiteral("UltimoCodigoQox"));
    }

private:
    const AppState* app_() const { return t->app.get(); }
};

}  // namespace clientes_fixture
