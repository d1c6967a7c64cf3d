#pragma once
// The carry-over's log, CodigosTraspasados in the billing database: one row for each of last year's
// codes whose carry-over is settled. Codigo is last year's code; DiaHora the moment of its first
// carry-over (blank for a code changed this year that was never carried); CodigoActual the code
// the client has now when a change of code this year gave it another (blank otherwise).
//
// The carry-over reads it to know that last year's client is this year's under another code; the
// change of a code and the deletion of a client keep it, in their own transactions. The log is
// reached as `base`.[CodigosTraspasados], `base` being "main" or the alias of the attached billing
// database. Codes are bound parameters and compare through the databases' text order.

#include <QHash>
#include <QString>

class Database;

namespace RegistroTraspasos {

struct Entrada {
    QString codigo;        // last year's
    QString diaHora;
    QString codigoActual;  // blank: the client still has `codigo`

    // Whether the client was carried over (its first carry has a moment).
    bool Traspasado() const;
    // Whether a change of code this year gave the client another code.
    bool Cambiado() const;
    // The code the client has now.
    QString Actual() const;
};

// Adds CodigoActual to a billing database made before the log had it. `facturas` is a connection
// whose main database is the billing one. Throws LegacyError.
void AsegurarCampos(Database& facturas);

// Every row of the log, by last year's code folded as the text order folds it. A file without
// CodigoActual reads as no change of code. Throws LegacyError.
QHash<QString, Entrada> Leer(Database& bd, const QString& base);

// In a change of code, after the client now under `actual` moved to `nuevo`: the rows that named
// `actual` name `nuevo`; a client with no row gets one that keeps the change (last year's client
// of that code is this one); a client back under its own code of last year has no change left to
// keep. Needs AsegurarCampos. Throws LegacyError.
void CambiarCodigo(Database& bd, const QString& base, const QString& actual, const QString& nuevo);

// In the deletion of the client now under `codigo`: the rows that name it go, so that a later
// carry-over may bring it back. Needs AsegurarCampos. Throws LegacyError.
void BorrarCliente(Database& bd, const QString& base, const QString& codigo);

}  // namespace RegistroTraspasos
