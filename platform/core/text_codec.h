#pragma once
// Windows-1252, the code page of files exchanged with banks and of settings written by older
// programs, and the rule for reading a text file whose encoding is not known.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace TextCodec {

// Every byte maps to one character. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, so nothing is lost.
QString decodeWindows1252(QByteArrayView bytes);
// Characters the code page cannot hold become "?" (one per character, surrogate pairs included).
QByteArray encodeWindows1252(QStringView text);
bool canEncodeWindows1252(QStringView text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes);
// One leading byte-order mark is dropped; the rest is UTF-8 when valid, else Windows-1252. Any
// further mark is kept as the character U+FEFF, so the text says what the file holds.
QString decodeUtf8OrWindows1252(QByteArrayView bytes);

}  // namespace TextCodec
