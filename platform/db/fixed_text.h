#pragma once
// A field value as one fixed text, the same on every machine: the form of the client export files
// and of the database search. Numbers plain with a decimal comma and no thousands separator
// ("1234,5", "-0,25", "12"), dates "dd/mm/yyyy" (with " hh:mm:ss" when they carry a time), texts
// as stored, Null as an empty text.

#include "platform/db/db_value.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace SpanishFormat {

QString fixedText(const DbValue& value);

// A date in that form, "dd/mm/yyyy" or "dd/mm/yyyy hh:mm:ss" (one-digit day and month accepted);
// nullopt for anything else or a day that does not exist.
std::optional<QDateTime> parseFixedDate(const QString& text);

}  // namespace SpanishFormat
