#include "clients/registro_traspasos.h"

#include "foundation/esquema.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/text_collation.h"

#include <optional>

namespace RegistroTraspasos {

namespace {

const QString kTabla = QStringLiteral("CodigosTraspasados");

QString Tabla(const QString& base) { return QStringLiteral("%1.[%2]").arg(base, kTabla); }

// The rows of the client now under a code (bound twice). A blank equals '' in the text order.
const QString kDelCliente =
    QStringLiteral("(CodigoActual = ? OR ((CodigoActual IS NULL OR CodigoActual = '') AND Codigo = ?))");

bool EnBlanco(const QString& texto) { return texto.trimmed().isEmpty(); }

}  // namespace

bool Entrada::Traspasado() const { return !EnBlanco(diaHora); }

bool Entrada::Cambiado() const { return !EnBlanco(codigoActual) && !SpanishText::equal(codigoActual, codigo); }

QString Entrada::Actual() const { return Cambiado() ? codigoActual : codigo; }

void AsegurarCampos(Database& facturas)
{
    Esquema::CompletarCampos(facturas, *Esquema::BuscarTabla(Esquema::TablasFacturas(), kTabla));
}

QHash<QString, Entrada> Leer(Database& bd, const QString& base)
{
    QHash<QString, Entrada> registro;
    std::optional<int> actual;
    bd.forEachRow(QStringLiteral("SELECT * FROM %1").arg(Tabla(base)), {}, [&](const Recordset& r) {
        if (!actual)
            actual = r.fieldIndex(QStringLiteral("CodigoActual"));
        Entrada e;
        e.codigo = r.field(QStringLiteral("Codigo")).toString();
        e.diaHora = r.field(QStringLiteral("DiaHora")).toString();
        if (*actual >= 0)
            e.codigoActual = r.field(*actual).toString();
        registro.insert(SpanishText::fold(e.codigo), e);
        return true;
    });
    return registro;
}

void CambiarCodigo(Database& bd, const QString& base, const QString& actual, const QString& nuevo)
{
    const QString tabla = Tabla(base);
    const std::int64_t seguidas =
        bd.execute(QStringLiteral("UPDATE %1 SET CodigoActual = ? WHERE %2").arg(tabla, kDelCliente),
                   {DbValue(nuevo), DbValue(actual), DbValue(actual)});
    // A client no row names: last year's client of its code, if any, is this one. A row of that code
    // that names another client stays: this client is not last year's of its code.
    if (seguidas == 0)
        bd.execute(QStringLiteral("INSERT INTO %1 (Codigo, DiaHora, CodigoActual) SELECT ?, ' ', ? "
                                  "WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE Codigo = ?)")
                       .arg(tabla),
                   {DbValue(actual), DbValue(nuevo), DbValue(actual)});
    // Back under its code of last year: a carried client is as it was; one never carried leaves
    // nothing to keep.
    bd.execute(QStringLiteral("UPDATE %1 SET CodigoActual = ' ' WHERE Codigo = ? AND CodigoActual = ?").arg(tabla),
               {DbValue(nuevo), DbValue(nuevo)});
    bd.execute(QStringLiteral("DELETE FROM %1 WHERE Codigo = ? AND (CodigoActual IS NULL OR CodigoActual = '') "
                              "AND (DiaHora IS NULL OR DiaHora = '')")
                   .arg(tabla),
               {DbValue(nuevo)});
}

void BorrarCliente(Database& bd, const QString& base, const QString& codigo)
{
    bd.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Tabla(base), kDelCliente), {DbValue(codigo), DbValue(codigo)});
}

}  // namespace RegistroTraspasos
