#pragma once
// The character rules of the remittance files: what a name or a text becomes when the file's
// character set cannot hold one of its characters.

#include <QString>
#include <QStringView>
#include <limits>

namespace Remesa {

// The base letter of a Latin letter with a mark ("Ñ" → "N", "ł" → "l", "Ø" → "O"); a null QChar
// for anything else (a plain letter, a digit, a sign, a letter of another script). The code point
// is a whole character (a surrogate pair already combined).
QChar LetraBase(char32_t c);

// A text that the Windows-1252 code page holds character for character: a character it cannot
// hold becomes its base letter when it is a Latin letter with a mark, otherwise a blank; control
// characters (line breaks and tabs among them) become blanks too, so no text can break a record.
// With `mayusculas` each letter is upper-cased first when its capital is in the code page.
// Every character of the input gives exactly one character of the result.
QString TextoWindows1252(QStringView texto, bool mayusculas = false);

// A text of the SEPA character set only (a-z, A-Z, 0-9, / - ? : ( ) . , ' + and the blank): a
// Latin letter with a mark becomes its base letter (Ñ → N, Ç → C, Ü → U), any other character a
// blank. One character of the result for each character of the input.
QString TextoEpc(QStringView texto);

// The text with & < > " and ' written as the named XML entities.
QString EscaparXml(QStringView texto);

// EscaparXml(TextoEpc(texto).left(maximo)) written at the end of `destino` (which `texto` must not
// view): the text cut to the length the message allows, counted before its signs are escaped.
void AnadirTextoEpcXml(QString& destino, QStringView texto,
                       qsizetype maximo = std::numeric_limits<qsizetype>::max());

}  // namespace Remesa
