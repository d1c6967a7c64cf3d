#pragma once
// The pickers and sub-windows that windows open: the browse-and-pick window, the calculator, the
// help, the municipality picker and a client's sub-windows. One service, held by the program state
// (AppState::selectores); an empty entry opens the program's own window. A test replaces an
// entry in one place, before or after it builds the window:
//
//     Selectores::De(app()).Brw = [](const QString& tipo, const QString& codigo, const QString&) {
//         return QStringLiteral("C1");
//     };
//
// A window asks through the Pedir... routines, which fall back to the program's own window
// (those of other libraries beside their windows: clients/ui/elegir_municipio.h, ...).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppState;
class FormularioMnt;
class QWidget;

struct Selectores {
    // The browse-and-pick window of a kind ("EntradaDatos", "Bancos", ...) on a code: the key
    // picked, "" when cancelled.
    std::function<QString(const QString& tipo, const QString& codigo, const QString& otro)> Brw;
    // The calculator, opened on a value.
    std::function<void(const QString& valor, QWidget* padre)> Calculadora;
    // The program's help.
    std::function<void()> Ayuda;
    // The municipality picker on a text: "code;municipality;province;", "" when nothing was picked.
    std::function<QString(const QString& parametro, QWidget* padre)> Municipio;
    // A client's sub-window (0 client concepts, 1 incidents) for its code and the window's key.
    std::function<std::unique_ptr<FormularioMnt>(int carpeta, const QString& codigo,
                                                 const QString& clave, QWidget* padre)>
        SubventanaCliente;
    // The invoice header dialog on a CadenaCabecera (empty for a new invoice): the edited
    // CadenaCabecera, or an empty list when it was left without saving.
    std::function<QStringList(const QStringList& cadena, QWidget* padre)> Cabecera;
    // The listings of the maintenance windows, which live in a later library: the card window of a
    // client (its code and display name), and one section of the card or a master list (kind, code,
    // client text, printer dialog, preview; RutinasImp::ListarSubFicha). The program fills them;
    // left empty, the option tells the user it is not available.
    std::function<void(const QString& codigo, const QString& nombre, QWidget* padre)> FichaCliente;
    std::function<void(int tipo, const QString& codigo, const QString& texto, bool dialogo, bool vista)>
        ListarSubFicha;

    // The service of the program state (an empty one the first time it is asked for).
    static Selectores& De(AppState& app);

    // What windows call: the entry, or the program's own window when it is empty.
    static QString PedirBrw(AppState& app, const QString& tipo, const QString& codigo,
                            const QString& otro = {});
    static void PedirCalculadora(AppState& app, const QString& valor, QWidget* padre);
    static void PedirAyuda(AppState& app);
    static void PedirFichaCliente(AppState& app, const QString& codigo, const QString& nombre, QWidget* padre);
    static void PedirListarSubFicha(AppState& app, int tipo, const QString& codigo, const QString& texto,
                                    bool dialogo, bool vista);
};
