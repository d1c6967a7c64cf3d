#pragma once
// Qt's own texts in Spanish: the standard buttons and the file, print and colour dialogs come from
// Qt, whose catalogues are installed apart from it (Debian's qt6-translations-l10n); the few texts
// that catalogue leaves in English are given here. The program speaks Spanish only, so Qt's
// dialogs write dates, numbers and sizes the Spanish (Spain) way whatever the user's settings.

class QCoreApplication;

// Qt reads the system locale as Spanish (Spain): the file dialog writes its dates and sizes in the
// system locale, not in the default one. Qt reads the system locale once, while the application
// object is made, so this goes before it; the process environment is left as it was, for the
// programs started from here.
void UseSpanishSystemLocale();

// The default locale becomes Spanish (Spain), and Qt's Spanish catalogue ("qtbase_es" in Qt's
// translations folder) and the texts it lacks are installed into the application; false, and
// Qt's texts stay in English, when the catalogue is not installed.
bool InstallQtSpanish(QCoreApplication& app);
