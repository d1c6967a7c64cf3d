#pragma once
// A repair killed (kill -9) part-way, as a power cut or a killed program would leave it, or whose
// swap fails part-way.

#include "foundation/rutinas_gen_reparacion.h"
#include "platform/core/legacy_error.h"

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

// Runs RutinasGen::RepararBD on `ruta` in a child process that is killed as the repair reaches
// `etapa` (Compacting: once the rebuilt file of a damaged one has taken its name) or, for a
// damaged one, just before the rename `paso` of its swap. True when the child died by that kill.
inline bool RepararHastaMorir(AppState& app, const QString& ruta, std::optional<RepairStage> etapa,
                              std::optional<RepairSwap> paso = std::nullopt)
{
    const pid_t hijo = ::fork();
    if (hijo < 0)
        return false;
    if (hijo == 0) {
        try {
            RutinasGen::RepararBD(
                app, ruta,
                [&](RepairStage e) {
                    if (e == etapa)
                        ::raise(SIGKILL);
                },
                [&](RepairSwap p) {
                    if (p == paso)
                        ::raise(SIGKILL);
                });
        } catch (...) {
        }
        ::_exit(0);
    }
    int estado = 0;
    return ::waitpid(hijo, &estado, 0) == hijo && WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}

inline bool RepararHastaMorir(AppState& app, const QString& ruta, RepairSwap paso)
{
    return RepararHastaMorir(app, ruta, std::nullopt, paso);
}

// Runs RutinasGen::RepararBD on the damaged file `ruta` with the rename `paso` of its swap failing
// as a file that cannot be renamed makes it fail. True when the repair failed.
inline bool RepararConFalloAntesDe(AppState& app, const QString& ruta, RepairSwap paso)
{
    try {
        RutinasGen::RepararBD(app, ruta, {}, [&](RepairSwap p) {
            if (p == paso)
                throw LegacyError(ErrorNumbers::PermissionDenied, QStringLiteral("Permiso denegado: '%1'.").arg(ruta));
        });
    } catch (const LegacyError&) {
        return true;
    }
    return false;
}
