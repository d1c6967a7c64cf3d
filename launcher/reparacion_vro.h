#pragma once
// The launcher's repair of the year's databases in one data folder: always the general database
// GEN23.MDB, then the database of each program ticked (Cobrix QOX23, Nevoria NEV23, Duvalis DUV23,
// Mazerine MAZ23). Each file is repaired and compacted by the db layer's routine (platform/db/
// repair.h), which keeps the file as it was beside it (a damaged one under a dated name of its
// own), and gets back the indexes of its model. The first failure stops the process.
//
// The checks of "INICIO" and the process are plain functions; the window (ui/reparar_bd_vro.h)
// only shows them.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class AppState;

namespace Vro {

struct AplicacionReparable {
    QString nombre;   // the box's caption
    QString fichero;  // its database, "QOX23.MDB"
};
// The four programs in box order: Cobrix, Nevoria, Duvalis, Mazerine.
const std::array<AplicacionReparable, 4>& AplicacionesReparables();
// "GEN23.MDB".
QString FicheroGeneral();

using Marcadas = std::array<bool, 4>;

// The folder text right-trimmed and with its final "/".
QString BarraFinal(const QString& texto);
// The file of that name in the folder, whatever the case of its name; "" when there is none.
QString FicheroEnCarpeta(const QString& carpeta, const QString& nombre);
// True when the folder is there; a folder that cannot be looked at counts as missing.
bool ExisteDirectorio(const QString& ruta);
// True when any of the five databases is in the folder (the ticks do not matter).
bool ExistenBasesDatos(const QString& carpeta);

struct ComprobacionInicio {
    enum class Paso { Correcto, SinAplicacion, SinParticion, ParticionNoExiste, SinBasesDatos };
    Paso paso = Paso::Correcto;
    QString mensaje;      // "" when correct
    bool focoEnCasillas = false;  // the focus goes to the first box, else to the folder field
    QString carpeta;      // the folder with its final "/"
};
ComprobacionInicio ComprobarInicio(const Marcadas& marcadas, const QString& carpeta);

inline const QString TituloPregunta = QStringLiteral("Proceso de REPARAR Bases de Datos");
QString PreguntaInicio();

// The databases to process in order: GEN23.MDB, then each ticked program's, those that exist.
QStringList BasesDatosAProcesar(const QString& carpeta, const Marcadas& marcadas);

struct OpcionesProceso {
    // Pauses of the process, in seconds (events keep being handled); tests set them to zero.
    double pausaTrasReparar = 0.4;
    double pausaTrasCompactar = 0.2;
    // The progress label ("" empties it).
    std::function<void(const QString&)> mensaje;
};

// Repairs and compacts every database of BasesDatosAProcesar, and puts back the indexes of its
// model (the program folder's "2023/_" file of its name, when there is one) where they differ.
// Throws LegacyError (its description names the file) at the first failure; `procesadas` then
// holds the databases done before it. `avisos`, when given, gets the notices of the rebuilds of
// each database done that were not yet shown (RutinasGen::AvisosPendientes: this run's, and those
// a killed repair could not show), whose notes stay until the caller has shown them and removes
// them (RutinasGen::QuitarNotaReparacion), and one line for each table whose indexes were put back.
void ProcesoReparacion(AppState& app, const QString& carpeta, const Marcadas& marcadas,
                       const OpcionesProceso& opciones, QStringList& procesadas, QStringList* avisos = nullptr);

// The text of MostrarError: the error's description and the process that failed.
QString TextoError(const QString& descripcion, const QString& proceso);

}  // namespace Vro
