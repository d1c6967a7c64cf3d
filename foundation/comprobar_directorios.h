#pragma once
// The checks of a folder dialog's "Aceptar" on the program-folder and data-folder texts, before
// anything is written. Both programs' dialogs run them; each says how its program folder is
// recognised and what the user is told when it is not one.

#include <QString>
#include <functional>

// The checks' outcome: the first step that failed, or Correcto.
struct ComprobacionDirectorios {
    enum class Paso {
        Correcto,
        FaltaProgramas,         // program folder blank
        ProgramasNoInstalados,  // program folder without the programs
        FaltanDatos,            // data folder blank
        DatosNoExisten,         // data folder missing: the user is asked whether to create it
    };
    Paso paso = Paso::Correcto;
    QString programas;  // the program folder with its final "/" ("" when blank)
    QString datos;      // the data folder with its final "/" ("" when blank)
    int campo = -1;     // the box (Cmp index) that gets the focus when the folders are refused
    QString mensaje;    // what the user is told or asked; "" when correct
    QString titulo;
    // The program folder passed its checks.
    bool programasCorrectos() const { return paso >= Paso::FaltanDatos || paso == Paso::Correcto; }
};

// How a dialog recognises a program folder (given with its final "/"), and the message and title
// of the refusal of one that is not.
struct ReglaCarpetaProgramas {
    std::function<bool(const QString& carpeta)> instalada;
    std::function<QString(const QString& carpeta)> mensaje;
    std::function<QString(const QString& carpeta)> titulo;
};

ComprobacionDirectorios ComprobarDirectorios(const QString& programas, const QString& datos,
                                             const ReglaCarpetaProgramas& regla);

// The billing program's rule: the program folder holds the year's folder "2023/".
ReglaCarpetaProgramas ReglaCarpetaQox();

// ComprobarDirectorios with the billing program's rule.
ComprobacionDirectorios ComprobarDirectorios(const QString& programas, const QString& datos);
