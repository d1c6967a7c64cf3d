/*
 * Derives a series' invoice counter from the highest NumeroFactura that Cabeceras holds for an
 * advisor and series. MayorNumero runs the one query. SiguienteLibre adds one to its result, while
 * ContadorValido and the database overload of ContadorTrasBorrado pass it to the pure overload,
 * which holds the whole rule.
 */
#include "clients/contador_serie.h"

#include "platform/db/database.h"
#include "platform/db/text_collation.h"

#include <algorithm>

namespace ContadorSerie {

QString CanalAlmacenado(const QString& canal)
{
    // A series made only of blanks is sought as exactly two blanks; any other text is passed
    // untrimmed, so a leading blank still counts.
    return canal.trimmed().isEmpty() ? QStringLiteral("  ") : canal;
}

bool MismaSerie(const QString& a, const QString& b)
{
    // The text order already leaves trailing blanks aside and counts leading ones.
    return SpanishText::equal(a, b);
}

std::optional<std::int64_t> MayorNumero(Database& facturas, std::int64_t asesor, const QString& canal)
{
    const DbValue mayor =
        facturas.scalar(QStringLiteral("SELECT MAX(NumeroFactura) FROM [Cabeceras] WHERE Asesor=? AND CanalFactura=?"),
                        {asesor, CanalAlmacenado(canal)});
    // MAX over no rows gives NULL, which is how a series with no invoices is told apart from one
    // that has some.
    if (mayor.isNull())
        return std::nullopt;
    return mayor.toInt64();
}

std::int64_t SiguienteLibre(Database& facturas, std::int64_t asesor, const QString& canal)
{
    const std::optional<std::int64_t> mayor = MayorNumero(facturas, asesor, canal);
    return mayor ? *mayor + 1 : 1;
}

std::int64_t ContadorValido(Database& facturas, std::int64_t asesor, const QString& canal, std::int64_t contador)
{
    return ContadorTrasBorrado(contador, MayorNumero(facturas, asesor, canal), {});
}

std::int64_t ContadorTrasBorrado(Database& facturas, std::int64_t asesor, const QString& canal, std::int64_t contador,
                                 const std::vector<std::int64_t>& borrados)
{
    return ContadorTrasBorrado(contador, MayorNumero(facturas, asesor, canal), borrados);
}

std::int64_t ContadorTrasBorrado(std::int64_t contador, std::optional<std::int64_t> mayor,
                                 const std::vector<std::int64_t>& borrados)
{
    const std::int64_t siguiente = mayor ? *mayor + 1 : 1;
    // Highest left 20, deleted {5}: max(contador, 21). Highest left 12, deleted {13, 14}: 13,
    // whatever contador was.
    if (borrados.empty() || (mayor && *mayor > borrados.back()))
        return std::max(contador, siguiente);
    // Nothing left, deleted {7, 8}: the counter goes back to 7.
    return mayor ? siguiente : borrados.front();
}

}  // namespace ContadorSerie
