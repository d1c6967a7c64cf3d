#pragma once
// The windows of the clients, invoicing, collections and utilities libraries that the options of
// the main window open. Each library's window is plugged in here with one line, for example
//     v.Bancos = AbrirModal<Bancos>;
// An entry left empty tells the user that the option is not available in this version.

#include "foundation/principal_opciones.h"

inline void InstalarVentanas(VentanasPrincipal& v)
{
    (void)v;
}
