#pragma once
// The folder rules of the program and the file names derived from them. Folder texts always end in
// "/"; paths keep the case they were given, and a fixed file name is matched to an existing file
// whatever the case of its name (a file still to be made gets the spelling given here).

#include <QString>

class AppState;

namespace ProgramFolders {

// A folder text with its final "/" (an empty text stays empty).
QString NormalizarCarpeta(const QString& carpeta);

// The data folder for a stored [General] PathDatos value: that folder (with its "/") when it
// exists, else PathAplicacion + "Datos/" (created later by the data-folder preparation).
QString ElegirPathDatos(const QString& pathDatosIni, const QString& pathAplicacion);

// [General] PathAplicacion of the settings file, normalised; "" when not set.
QString PathAplicacionIni(const AppState& app);

// ElegirPathDatos over [General] PathDatos of the settings file and app.PathAplicacion.
QString PathDatosIni(const AppState& app);

// The default data folder: PathAplicacion + "Datos/".
QString PathDatosPorDefecto(const QString& pathAplicacion);

// Sets PathAplicacion (normalised), FicheroIniAyuda and PathDatos from the settings file.
void AsignarCarpetas(AppState& app, const QString& pathAplicacion);

// "GEN" and 2023 -> "GEN23.MDB".
QString NombreBD(const QString& prefijo, int ejercicio);

// The year's installed-data folder: PathAplicacion + "2023/".
QString CarpetaEjercicio(const AppState& app);

// PathAplicacion + "2023/QOX23.INI".
QString FicheroIniAyuda(const AppState& app);

// PathDatos + IdAplicacion + ".MDB".
QString RutaBDFacturas(const AppState& app);

// PathDatos + NombreBDGeneral.
QString RutaBDGeneral(const AppState& app);

// PathDatos + a database file name (previous year's and sibling databases).
QString RutaEnDatos(const AppState& app, const QString& nombreFichero);

// The model of a database: PathAplicacion + "2023/_" + its file name.
QString RutaModelo(const AppState& app, const QString& nombreBD);

}  // namespace ProgramFolders
