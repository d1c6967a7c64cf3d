#pragma once
// The program-wide state of the billing program: the variables every window shares, under their
// own names, and the services through which the program talks to the user and the desktop.
// One instance per run; tests build a fresh one for each case.

#include "platform/core/clock.h"
#include "platform/core/locations.h"
#include "platform/core/storage.h"
#include "platform/core/thread_starter.h"
#include "platform/mail/mail_transport.h"
#include "platform/process/process_launcher.h"
#include "platform/core/prompter.h"
#include "platform/report/print_service.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class CloseWait;
class Database;
class Recordset;
struct InformesFicha;
struct Selectores;

class AppState {
public:
    // Constants of the build.
    static constexpr int Ejercicio = 2023;
    static constexpr int EjercicioAnterior = 2022;
    static inline const QString Version = QStringLiteral("1.00");
    static inline const QString TituloAplicacion = QStringLiteral("Cobrix 2023");

    AppState();
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Settings and folders. Folder texts always end in "/".
    QString FicheroIni = QStringLiteral("VRO.INI");
    QString PathAplicacion;
    QString FicheroIniAyuda;
    QString PathDatos;
    QString IdAplicacion = QStringLiteral("QOX23");
    QString NombreBDGeneral = QStringLiteral("GEN23.MDB");
    int AsesorActual = 0;

    // Databases and the cursors kept open for the whole run.
    std::shared_ptr<Database> BDGeneral;
    std::shared_ptr<Database> BDFacturas;
    std::shared_ptr<Database> BDTemporal;
    std::shared_ptr<Recordset> TablaContribuyentes;
    std::shared_ptr<Recordset> TablaConceptosGen;
    // While the start runs: the time its openings may spend, together, waiting for another
    // program to finish closing a database (a test gives a start a shorter one).
    std::shared_ptr<CloseWait> EsperaCierre;

    // The firm. MostrarCantidad is "Sí" or "No", its record's value as RutinasGen::LeerModoCantidad
    // reads it; every choice of the quantity variants asks ModoCantidad().
    QString MostrarCantidad = QStringLiteral("No");
    bool ModoCantidad() const { return MostrarCantidad == QStringLiteral("Sí"); }
    QString NombreEmpresa;

    // Colour theme (0..3) and its colours.
    int ColorAPL = 1;
    QColor ColorTitulo, ColorBoton, ColorTexto, ColorCampo, ColorFondo, ColorTextoCampo, ColorBlanco,
        ColorAcento, ColorBorde, ColorResalte;

    // The pickers and sub-windows windows open (foundation/ui/selectores.h: Selectores::De).
    std::shared_ptr<Selectores> selectores;

    // The client card's reports and their rows, kept loaded from one section to the next
    // (collections/listados_ficha.h); empty when none is loaded.
    std::shared_ptr<InformesFicha> informesFicha;
    // Releases them (RutinasImp::DescargarInformesFicha, set by the program). CerrarBDs runs it
    // before the databases close, and the maintenance windows after a card.
    std::function<void()> DescargarInformesFicha;

    // Shared results of dialogs and pickers ("" = cancelled).
    QVariant ValorRetorno;
    QString TextoRetorno;
    QString CadenaFactura;

    // The auto-save settings of the PDF printer as the user had them (saved by
    // RutinasImp::ConfigurarPDF24 for RestaurarPDF24) and as that routine wrote them.
    struct {
        QString DirGuardado;
        QString FicheroGuardado;
        QString DirNuevo;
        QString FicheroNuevo;
    } PDF24;

    // Last answer of the error handler or of a message box, one per shared module.
    struct {
        int RutinasGen = 0;
        int RutinasMnt = 0;
        int RutinasImp = 0;
        int RutinasProt = 0;
    } UltimaRespuesta;

    // Services. The defaults are the real ones; tests replace them. The prompter has no default:
    // a program's main installs QtPrompter (foundation/ui/qt_prompter.h), a test a scripted one.
    Locations locations;
    Prompter& prompter();
    ProcessLauncher& launcher() { return *launcher_; }
    MailTransport& mail() { return *mail_; }
    const Clock& clock() const { return *clock_; }
    const Storage& storage() const { return *storage_; }
    ThreadStarter& threads() { return *threads_; }
    // The program's printer, the report preview and printing. No default either: a program's main
    // installs QtPrintService (platform/report/ui/qt_print_service.h).
    PrintService& impresion();
    void setPrompter(std::unique_ptr<Prompter> p) { prompter_ = std::move(p); }
    void setLauncher(std::unique_ptr<ProcessLauncher> l) { launcher_ = std::move(l); }
    void setMail(std::unique_ptr<MailTransport> m) { mail_ = std::move(m); }
    void setClock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }
    void setStorage(std::unique_ptr<Storage> s) { storage_ = std::move(s); }
    void setThreads(std::unique_ptr<ThreadStarter> t) { threads_ = std::move(t); }
    void setImpresion(std::unique_ptr<PrintService> p) { impresion_ = std::move(p); }

private:
    std::unique_ptr<Prompter> prompter_;
    std::unique_ptr<ProcessLauncher> launcher_;
    std::unique_ptr<MailTransport> mail_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<ThreadStarter> threads_;
    std::unique_ptr<PrintService> impresion_;
};
