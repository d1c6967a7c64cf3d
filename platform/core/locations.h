#pragma once
// The folders that stand in for the Windows folder (VRO.INI, registry.ini, the database key file),
// the Windows system folder (the marker VRO2023.DLL) and the private temp folder (scratch database,
// Error.Txt). Each is overridable by an environment variable; every folder text ends in "/".

#include <QString>

struct Locations {
    QString windowsDir;  // FENDRAL_WINDOWS_DIR, default $XDG_CONFIG_HOME/fendral/
    QString systemDir;   // FENDRAL_SYSTEM_DIR, default <windowsDir>system/
    QString tempDir;     // FENDRAL_TEMP_DIR, default <system temp>/fendral-<uid>/ (mode 0700)

    // Reads the environment now (tests point the variables at fresh folders between cases).
    static Locations fromEnvironment();

    // A bare file name ("VRO.INI") means the Windows folder; a path is used as it is.
    QString resolve(const QString& fileName) const;

    // Creates the folders when missing; the temp folder with mode 0700. Throws LegacyError (75)
    // when the temp folder belongs to someone else or is open to others.
    void ensureExist() const;
};
