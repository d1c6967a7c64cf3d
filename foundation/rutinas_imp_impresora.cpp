/*
 * Printer, registry and PDF printer settings routines over the program's print service and the
 * registry store held by AppState. Printer choice and job settings go through app.impresion().
 * Opening a raw job hands a RawPrintJob back to the caller, who passes the same pointer to
 * CerrarImpresora. Registry reads and writes use a ClaveRegistro built by the local helper Clave.
 * ConfigurarPDF24 must run before RestaurarPDF24, because it saves the values the restore writes
 * back.
 */
#include "foundation/rutinas_imp_impresora.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/prompter.h"

namespace RutinasImp {

namespace {
const QString ClavePDF = QStringLiteral("Software\\PDFPrint");

// Pairs the store of the program's locations with a hive and a key path, so every registry routine
// below reaches the same store.
ClaveRegistro Clave(AppState& app, RegistryStore::Hive raiz, const QString& ruta)
{
    return {RegistryStore::of(app.locations), raiz, ruta};
}
}  // namespace

void ConfigurarImpresora(AppState& app, int duplex, int orientacion)
{
    // A duplex code other than 2 or 3 means simplex, and an orientation other than 2 means
    // portrait: ConfigurarImpresora(app, 5, 0) sets a portrait simplex job.
    const Duplex d = duplex == 2 ? Duplex::Vertical : duplex == 3 ? Duplex::Horizontal : Duplex::Simplex;
    app.impresion().setNextJob(orientacion == 2 ? QPageLayout::Landscape : QPageLayout::Portrait, d);
}

int EstablecerImpresoraDefecto(AppState& app, const QString& nombre)
{
    // A blank name returns before the print service is asked, so nothing changes and the result is
    // 0.
    if (nombre.trimmed().isEmpty())
        return 0;
    const QString entrada = app.impresion().printerEntry(nombre);
    QString driver, puerto;
    SepararDriverPuerto(entrada, driver, puerto);
    // The printer is selected only when the entry splits into both parts; the entry's length is
    // returned either way.
    if (!driver.isEmpty() && !puerto.isEmpty())
        GrabarImpresoraDefecto(app, nombre, driver, puerto);
    return static_cast<int>(entrada.size());
}

void SepararDriverPuerto(const QString& entrada, QString& driver, QString& puerto)
{
    driver.clear();
    puerto.clear();
    // Example: "drv,LPT1:,x" gives driver "drv" and port "LPT1:"; "drv,LPT1:" gives driver "drv"
    // and an empty port, since no second comma follows; "drv" leaves both empty.
    const int coma = static_cast<int>(entrada.indexOf(QLatin1Char(',')));
    if (coma < 0)
        return;
    driver = entrada.left(coma);
    const int segunda = static_cast<int>(entrada.indexOf(QLatin1Char(','), coma + 1));
    if (segunda >= 0)
        puerto = entrada.mid(coma + 1, segunda - coma - 1);
}

bool GrabarImpresoraDefecto(AppState& app, const QString& nombre, const QString&, const QString&)
{
    return app.impresion().selectPrinter(nombre);
}

bool ComprobarImpresoraMatricial(AppState& app)
{
    PrintService& impresion = app.impresion();
    if (impresion.isTractorFeed())
        return true;
    const MsgAnswer r = app.prompter().ask(
        {QStringLiteral("Impresora ") + impresion.printerName() +
             QStringLiteral("\r\rLa impresora por defecto no es del tipo matricial. \r"
                            "¿Desea seleccionar ahora una impresora de este estilo?"),
         MsgButtons::YesNoCancel, MsgIcon::Question, QStringLiteral("Información")});
    // Cancel stops the caller and No keeps the current printer and goes on; Yes opens the printer
    // dialog, whose result is returned.
    if (r == MsgAnswer::Cancel)
        return false;
    if (r == MsgAnswer::No)
        return true;
    return impresion.choosePrinter();
}

bool AbrirImpresora(AppState& app, const QString& documento, const QString& impresora,
                    std::unique_ptr<RawPrintJob>& trabajo)
{
    // Assigning replaces any job the pointer held, which the unique_ptr destroys; a null result
    // means the print service could not open that printer.
    trabajo = app.impresion().openJob(documento, impresora);
    if (!trabajo) {
        app.prompter().info(QStringLiteral("No se reconoce el tipo de impresora."), QStringLiteral("Información"));
        return false;
    }
    return true;
}

bool CerrarImpresora(std::unique_ptr<RawPrintJob>& trabajo)
{
    if (!trabajo)
        return false;
    // The pointer is reset even when close fails, so a second call finds it empty and returns
    // false.
    const bool ok = trabajo->close();
    trabajo.reset();
    return ok;
}

long ConsultarValorClave(const ClaveRegistro& clave, const QString& nombre, QVariant& valor)
{
    RegistryStore::Value v;
    const long r = clave.almacen.queryValue(clave.raiz, clave.ruta, nombre, v);
    // A failed query passes the store's own code through, so callers test for 0 rather than for
    // one error value.
    if (r != RegistryStore::Success)
        return r;
    switch (v.type) {
    case RegistryStore::String: valor = v.text; return 0;
    case RegistryStore::DWord: valor = v.number; return 0;
    default: return -1;
    }
}

long EscribirValorClave(const ClaveRegistro& clave, const QString& nombre, int tipo, const QVariant& valor)
{
    RegistryStore almacen = clave.almacen;
    switch (tipo) {
    case RegistryStore::String:
        return almacen.setValue(clave.raiz, clave.ruta, nombre, RegistryStore::Value::ofText(valor.toString()));
    case RegistryStore::DWord:
        return almacen.setValue(clave.raiz, clave.ruta, nombre,
                                RegistryStore::Value::ofNumber(static_cast<quint32>(valor.toLongLong())));
    default:
        return RegistryStore::InvalidParameter;
    }
}

QString LeerValorRegistro(AppState& app, const QString& clave, const QString& nombre)
{
    QVariant v;
    if (ConsultarValorClave(Clave(app, RegistryStore::Hive::CurrentUser, clave), nombre, v) != 0)
        return {};
    return v.toString();
}

long GrabarValorRegistro(AppState& app, const QString& clave, const QString& nombre, const QVariant& valor,
                         int tipo)
{
    const ClaveRegistro k = Clave(app, RegistryStore::Hive::CurrentUser, clave);
    // Nothing here creates the key, so a write under a missing key returns NotFound without
    // reaching the store's setValue.
    if (!k.almacen.keyExists(k.raiz, k.ruta))
        return RegistryStore::NotFound;
    return EscribirValorClave(k, nombre, tipo, valor);
}

QString DirectorioPDF24(AppState& app)
{
    QVariant v;
    if (ConsultarValorClave(Clave(app, RegistryStore::Hive::LocalMachine, ClavePDF), QStringLiteral("InstallDir"), v) != 0)
        return {};
    return v.toString();
}

void ConfigurarPDF24(AppState& app)
{
    // The user's folder and file name are read before the new ones are written, so RestaurarPDF24
    // can put them back; a missing value is saved as an empty string.
    app.PDF24.DirGuardado = LeerValorRegistro(app, ClavePDF, QStringLiteral("PDFPrinterAutoSaveDir"));
    app.PDF24.DirNuevo = RutinasGen::DirectorioTemporal(app);
    app.PDF24.FicheroGuardado = LeerValorRegistro(app, ClavePDF, QStringLiteral("PDFPrinterAutoSaveFilename"));
    app.PDF24.FicheroNuevo = QStringLiteral("VroTmp");
    const std::pair<QString, QString> valores[] = {
        {QStringLiteral("PDFPrinterAutoSave"), QStringLiteral("1")},
        {QStringLiteral("PDFPrinterAutoSaveShowProgress"), QStringLiteral("1")},
        {QStringLiteral("PDFPrinterAutoSaveOpenDir"), QStringLiteral("0")},
        {QStringLiteral("PDFPrinterAutoSaveDir"), app.PDF24.DirNuevo},
        {QStringLiteral("PDFPrinterAutoSaveFilename"), app.PDF24.FicheroNuevo},
    };
    // Results are ignored, so under a missing key every write fails without notice.
    for (const auto& [nombre, valor] : valores)
        GrabarValorRegistro(app, ClavePDF, nombre, valor, RegistryStore::String);
}

void RestaurarPDF24(AppState& app)
{
    GrabarValorRegistro(app, ClavePDF, QStringLiteral("PDFPrinterAutoSaveDir"), app.PDF24.DirGuardado,
                        RegistryStore::String);
    GrabarValorRegistro(app, ClavePDF, QStringLiteral("PDFPrinterAutoSaveFilename"), app.PDF24.FicheroGuardado,
                        RegistryStore::String);
}

bool ComprobarPDF24(AppState&)
{
    return true;
}

QString BooleanoATexto(bool valor)
{
    return valor ? QStringLiteral("1") : QStringLiteral("0");
}

bool NoEsRutaRed(const QString& ruta)
{
    // The literal is two backslashes: "\\server\share" gives false, "C:\datos" gives true.
    return !ruta.contains(QStringLiteral("\\\\"));
}

QStringList PiezasNulos(const QString& texto)
{
    // Empty pieces are kept: "a\0b\0" gives "a", "b" and "".
    return texto.split(QChar(u'\0'));
}

}  // namespace RutinasImp
