/*
 * Routes windows' requests for pickers and sub-windows through the Selectores held by the program
 * state. Each Pedir routine calls the matching entry when it is set. Otherwise it opens the
 * program's own window or, for the client card and its listings, tells the user the option is
 * unavailable. Entries are read at each call, so one replaced after a window was built still takes
 * effect.
 */
#include "foundation/ui/selectores.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/calculadora.h"

Selectores& Selectores::De(AppState& app)
{
    // Created once on first request; every later call returns the same object, so entries set on
    // it persist.
    if (!app.selectores)
        app.selectores = std::make_shared<Selectores>();
    return *app.selectores;
}

QString Selectores::PedirBrw(AppState& app, const QString& tipo, const QString& codigo, const QString& otro)
{
    const Selectores& s = Selectores::De(app);
    return s.Brw ? s.Brw(tipo, codigo, otro) : RutinasMnt::BrwLlamada(app, tipo, codigo, otro);
}

void Selectores::PedirCalculadora(AppState& app, const QString& valor, QWidget* padre)
{
    const Selectores& s = Selectores::De(app);
    if (s.Calculadora)
        s.Calculadora(valor, padre);
    else
        Calculadora::Mostrar(app, valor, padre);
}

void Selectores::PedirAyuda(AppState& app)
{
    const Selectores& s = Selectores::De(app);
    if (s.Ayuda)
        s.Ayuda();
    else
        RutinasGen::MostrarAyuda(app);
}

void Selectores::PedirFichaCliente(AppState& app, const QString& codigo, const QString& nombre, QWidget* padre)
{
    const Selectores& s = Selectores::De(app);
    if (s.FichaCliente)
        s.FichaCliente(codigo, nombre, padre);
    else
        RutinasGen::AvisoOpcionNoDisponible(app);
}

void Selectores::PedirListarSubFicha(AppState& app, int tipo, const QString& codigo, const QString& texto,
                                     bool dialogo, bool vista)
{
    const Selectores& s = Selectores::De(app);
    if (s.ListarSubFicha)
        s.ListarSubFicha(tipo, codigo, texto, dialogo, vista);
    else
        RutinasGen::AvisoOpcionNoDisponible(app);
}
