#pragma once
// The central error handler: every routine that reads or writes data or files hands its failures
// here. The answer tells the caller to repeat the failed step (99) or to give up (1, 2, 0).

#include "platform/core/legacy_error.h"

#include <QString>
#include <functional>
#include <optional>

class AppState;
class Database;

namespace RutinasGen {

constexpr int RespuestaReintentar = 99;  // class 1, the user chose Retry
constexpr int RespuestaCancelar = 1;     // class 1, the user chose Cancel
constexpr int RespuestaDefectuosa = 2;   // class 2, damaged database
constexpr int RespuestaOtro = 0;         // any other error, after the report window

// 1 for a locked file or record, 2 for a damaged database, else the number itself.
int ClaseError(int numero);

// Talks to the user about the error and answers 99, 1, 2 or 0.
int TratarError(AppState& app, const LegacyError& error, const QString& modulo,
                const QString& rutina, const QString& fichero = {});

// Runs `step` and, while it fails with a LegacyError and the handler answers 99, runs it again.
// Returns true when the step succeeded; otherwise false with the handler's answer in *respuesta.
bool ConReintento(AppState& app, const QString& modulo, const QString& rutina,
                  const QString& fichero, const std::function<void()>& step,
                  int* respuesta = nullptr);

// ConReintento for a step inside a transaction of `db`: a repeat (99) runs the step again only while
// the transaction is still open, never on its own after the engine rolled the transaction back.
bool ConReintentoEnTransaccion(AppState& app, Database& db, const QString& modulo, const QString& rutina,
                               const QString& fichero, const std::function<void()>& step);

}  // namespace RutinasGen
