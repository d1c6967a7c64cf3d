#pragma once
// Fixture rows written as "Campo=valor" lines: each value typed as the table's field is.

#include "platform/core/currency.h"
#include "platform/db/db_value.h"
#include "platform/db/schema.h"

#include <QDate>
#include <QString>

namespace fila_fixture {

inline DbValue Valor(const FieldDef& campo, const QString& texto)
{
    switch (campo.type) {
    case JetType::Currency: return *Currency::parse(texto);
    case JetType::DateTime: return QDate::fromString(texto, Qt::ISODate);
    case JetType::Short:
    case JetType::Long: return texto.toInt();
    default: return texto;
    }
}

}  // namespace fila_fixture
