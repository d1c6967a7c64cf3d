#pragma once
// The carry-over of a range of clients from last year's databases (GEN22.MDB, QOX22.MDB) into this
// year's, callable without the window (utilities/ui/traspaso_ejer.h).
//
// Last year's files are opened read-only on connections of their own. The run reads the carry-over's
// log (RegistroTraspasos) and asks its repeat questions first, then writes everything on one
// connection of its own (this year's general database with the billing database attached) in one
// transaction: the firm's record (keeping this year's series and counters), the banks and the
// general concepts once, and for each carried client its concepts (and incidents), the client
// itself and its log row. A client whose code was changed this year is carried under the code it
// has now. After an error that is not retried nothing has changed.
// Codes and limits are bound parameters; table and field names come from both years' schemas.

#include "clients/registro_traspasos.h"
#include "platform/core/prompter.h"
#include "platform/db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class AppState;

namespace RutinasTraspasoEjer {

// The window's name: its error module title and its section of the field help.
inline const QString Modulo = QStringLiteral("TraspasoEjer");

// "QOX - Traspaso de Datos del ejercicio 2022 al 2023".
QString TituloVentana(const AppState& app);

// Last year's file names in the data folder: "GEN22.MDB" and "QOX22.MDB".
QString NombreGeneralAnterior(const AppState& app);
QString NombreFacturasAnterior(const AppState& app);

// The moment of a first carry-over as the log keeps it: "lunes, 6 de marzo de 2023 a las 09:05".
QString TextoDiaHora(const QDateTime& momento);

// The window's connections: last year's databases, open read-only, and the run's own connection
// to this year's general database with the billing database attached.
struct BasesTraspaso {
    Database general;
    Database facturas;
    Database actual;
};

// The state of the boxes "Traspasar Bancos" and "Traspasar Conceptos generales" at opening, from
// this year's table ("Bancos", "ConceptosGenerales"): empty, ticked and disabled (it will be filled
// from last year's); with rows, enabled and unticked (ticking it replaces this year's rows).
struct Casilla {
    bool marcada = false;
    bool habilitada = true;
};
struct EstadoInicial {
    Casilla bancos;
    Casilla conceptos;
};

enum class Apertura { Abierta, NoNecesario, Error };

// Without last year's billing database (found whatever its case): "No es necesario realizar el
// traspaso de datos." and NoNecesario. Otherwise both files are opened read-only with the database
// password, this year's files on the run's connection and, with `estado`, the boxes are read from
// this year's billing database; a failure goes to the error handler ("AbrirBDTras%()"; 99 repeats)
// and gives Error with nothing left open.
Apertura AbrirBDTras(AppState& app, BasesTraspaso& bases, EstadoInicial* estado = nullptr);

struct Opciones {
    QString desde;
    QString hasta = QStringLiteral("ZZZZZZZZZ");
    bool incidencias = false;  // ChInciden
    bool conceptos = false;    // ChCon: replace this year's general concepts
    bool bancos = false;       // ChBan: replace this year's banks
    bool aviso = true;         // ChAviso: ask before carrying a logged code again
};

enum class Resultado {
    Finalizado,  // committed, closing message shown
    SinLimites,  // both limits blank
    SinCodigos,  // no client of last year in the range
    Cancelado,   // Cancel to a repeat question: nothing written
    Error,       // an error not retried: nothing written
};

// The question before a logged code is carried again (ChAviso): what the log says of it (carried
// on a date, or changed this year to the code named) and what a Yes replaces, this year's concepts
// of the client (and incidents, with `incidencias`). Yes, No and Cancel; Enter answers No.
MsgRequest PreguntaRepetir(const QString& codigo, const RegistroTraspasos::Entrada& entrada, bool incidencias);

// The code being carried ("" at the end).
using Progreso = std::function<void(const QString& codigo)>;

// "&Inicio": the limits, the selection of last year's clients of this program (Apl3 = 1) between
// the limits in either order, the repeat questions, the carry in one transaction and the closing
// message "El traspaso de datos del ejercicio anterior ha finalizado.". Needs the connections of
// AbrirBDTras.
Resultado Traspasar(AppState& app, BasesTraspaso& bases, const Opciones& opciones,
                    const Progreso& progreso = {});

}  // namespace RutinasTraspasoEjer
