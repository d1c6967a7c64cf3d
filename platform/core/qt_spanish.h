#pragma once
// Qt's own texts in Spanish: the standard buttons and the file, print and colour dialogs come from
// Qt, whose catalogues are installed apart from it (Debian's qt6-translations-l10n).

class QCoreApplication;

// Installs Qt's Spanish catalogue ("qtbase_es" in Qt's translations folder) into the application;
// false, and the texts stay in English, when the catalogue is not installed.
bool InstallQtSpanish(QCoreApplication& app);
