#pragma once
// The text order of every text column: case-insensitive for all Spanish letters, accented vowels
// and ü equal to their base vowel, Ç equal to C, Ñ a letter of its own after N and before O,
// trailing blanks ignored. Stored indexes depend on this order, so it is a small fixed table of
// ours that no library upgrade can change.
//
// The connection registers it as the collation "ES" (every text column is declared with
// COLLATE ES) and replaces LIKE with a function that folds the same way (with % and _).

#include <QString>
#include <QStringView>

namespace SpanishText {

// The name of the collation registered on every connection.
inline constexpr const char* CollationName = "ES";

// < 0, 0, > 0.
int compare(QStringView a, QStringView b);
inline bool equal(QStringView a, QStringView b) { return compare(a, b) == 0; }
// A form equal for exactly the texts that compare() finds equal (for hashing and lookups).
QString fold(QStringView s);
// SQL LIKE with this folding: % any run, _ one character; no escape character.
bool like(QStringView pattern, QStringView text);
// Whether `text` holds `part` with this folding (no wildcards; blanks count, trailing ones too).
bool contains(QStringView text, QStringView part);
// Patterns written with * ? # to SQL: * → %, ? → _, # → _ (one digit, loosened to one
// character), [x] becomes x when it holds one character (the escape of * ? #). A % or _ in the
// given pattern becomes a wildcard too (there is no escape).
QString likePatternFromJet(QStringView jetPattern);

}  // namespace SpanishText
