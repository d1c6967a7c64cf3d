#include "platform/core/qt_spanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QLocale kEspanol(QLocale::Spanish, QLocale::Spain);

// The texts of Qt's file and print dialogs that Qt's Spanish catalogue leaves in English.
struct TextoQt {
    const char* contexto;
    const char* original;
    const char* espanol;
};
constexpr TextoQt kTextosQueFaltan[] = {
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    {"QAbstractFileIconProvider", "Alias", "Enlace"},
    {"QAbstractFileIconProvider", "Unknown", "Desconocido"},
    {"QPrintSettingsOutput", "Pages", "Páginas"},
    // The catalogue's "Set de páginas" is not Spanish: all, odd or even pages.
    {"QPrintSettingsOutput", "Page Set:", "Páginas:"},
    {"QPrintDialog",
     "Options 'Pages Per Sheet' and 'Page Set' cannot be used together.\nPlease turn one of those options off.",
     "Las opciones «Páginas por hoja» y «Páginas» no pueden usarse a la vez.\nDesactive una de ellas."},
    {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble cara"},
    {"QPrintSettingsOutput", "Off", "No"},
    {"QPrintSettingsOutput", "Long side binding", "Encuadernado por el lado largo"},
    {"QPrintSettingsOutput", "Short side binding", "Encuadernado por el lado corto"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indique páginas o intervalos separados por comas; un intervalo son dos números separados por un guion. "
     "Por ejemplo: 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
    {"QPrintPropertiesWidget", "Advanced", "Avanzado"},
};

// Installed after Qt's catalogue, so that it is asked first; every other text falls through to
// the catalogue.
class TextosQueFaltan : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* original, const char*, int) const override
    {
        for (const TextoQt& t : kTextosQueFaltan)
            if (qstrcmp(contexto, t.contexto) == 0 && qstrcmp(original, t.original) == 0)
                return QString::fromUtf8(t.espanol);
        return {};
    }
};

}  // namespace

void UseSpanishSystemLocale()
{
    // LC_ALL outranks every other locale variable; Qt's first look at the system locale reads it
    // and keeps what it read.
    const bool habia = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray antes = qgetenv("LC_ALL");
    qputenv("LC_ALL", "es_ES.UTF-8");
    (void)QLocale::system();
    if (habia)
        qputenv("LC_ALL", antes);
    else
        qunsetenv("LC_ALL");
}

bool InstallQtSpanish(QCoreApplication& app)
{
    QLocale::setDefault(kEspanol);
    auto* catalogo = new QTranslator(&app);
    if (!catalogo->load(kEspanol, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(catalogo)) {
        delete catalogo;
        return false;
    }
    QCoreApplication::installTranslator(new TextosQueFaltan(&app));
    return true;
}
