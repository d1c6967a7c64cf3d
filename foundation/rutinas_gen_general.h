#pragma once
// The small shared routines for text, numbers, files, folders and processes.

#include "platform/core/currency.h"

#include <QString>
#include <QStringList>

class AppState;

namespace RutinasGen {

// Text
int Trocear(const QString& texto, QChar delimitador, QStringList& piezas);
QString Reemplazar(const QString& texto, const QString& buscar, const QString& reemplazo);
QString QuitarCaracter(QString& texto, const QString& caracter);
void DepurarXml(QString& texto);
QString UnirLineasXml(const QStringList& lineas);
void VaciarElementosCon(QStringList& lista, const QString& buscar);
QString PonerPuntoNif(const QString& codigo);
QString QuitarPuntoNif(const QString& codigo);
QString NombreMes(int mes);

// Numbers
Currency Redondear(Currency importe, const QString& modo = {});
double EspacioLibreEnDisco(AppState& app, const QString& ruta);

// Files and processes
bool ExisteFichero(const QString& ruta);
QByteArray LeerFichero(const QString& ruta);
void GrabarFichero(const QString& ruta, const QString& texto);
int VerFicheroTexto(AppState& app, const QString& ruta);  // 0 when the viewer could not start
bool EjecutarYEsperar(AppState& app, const QString& programa, const QStringList& argumentos,
                      int milisegundos);
int FicheroEnUso(AppState& app, const QString& ruta);

// Folders (ending in "/")
QString DirectorioTemporal(const AppState& app);
QString DirectorioSistema(const AppState& app);
QString DirectorioWindows(const AppState& app);
bool CrearDirectorio(AppState& app, const QString& ruta);

// Others
void Esperar(double segundos);
void AvisoOpcionNoDisponible(AppState& app);

}  // namespace RutinasGen
