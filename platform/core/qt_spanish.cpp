#include "platform/core/qt_spanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtSpanish(QCoreApplication& app)
{
    auto* catalogo = new QTranslator(&app);
    if (!catalogo->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(catalogo)) {
        delete catalogo;
        return false;
    }
    return true;
}
