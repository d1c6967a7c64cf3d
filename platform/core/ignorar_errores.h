#pragma once
// A step whose failure does no harm, run so that the failure is ignored on purpose: the call
// names the error numbers it may fail with (none named: any LegacyError) and says why ignoring
// them is right. Any other error goes on to the caller. True when the step ran to its end.
//
//     IgnorarErrores("the window is closing: nothing is left to undo", [&] { Registros.close(); });
//     IgnorarErrores({3021}, "no current record: the box stays empty", [&] { ... });
//
// A failure the user must hear about goes to RutinasGen::TratarError instead.

#include "platform/core/legacy_error.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

template <class Paso>
bool IgnorarErrores(std::initializer_list<int> numeros, const char* motivo, Paso&& paso)
{
    (void)motivo;  // the reason is for the reader
    try {
        std::forward<Paso>(paso)();
        return true;
    } catch (const LegacyError& e) {
        if (numeros.size() != 0 && std::find(numeros.begin(), numeros.end(), e.number()) == numeros.end())
            throw;
        return false;
    }
}

template <class Paso>
bool IgnorarErrores(const char* motivo, Paso&& paso)
{
    return IgnorarErrores({}, motivo, std::forward<Paso>(paso));
}
