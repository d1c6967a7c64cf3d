#pragma once
// The main window of the billing program: three columns of option labels, a bottom bar of further
// options, the data folder and a few pop-up menus. It runs the start-up on its first activation
// and ends the program when it closes.

#include "foundation/ui/principal_opciones.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class QAction;
namespace Arranque {
class Secuencia;
}
namespace CopiaSeguridad {
class EnCurso;
struct Plan;
}
class QFrame;
class QLabel;
class QMenu;

class Principal : public QWidget {
    Q_OBJECT
public:
    explicit Principal(AppState& app, VentanasPrincipal ventanas = VentanasPrincipal::Predeterminadas(),
                       QWidget* parent = nullptr);
    ~Principal() override;

    AppState& app() { return app_; }
    VentanasPrincipal& ventanas() { return ventanas_; }
    // The command line the program was started with ("ED1").
    void setLineaComandos(const QString& linea) { lineaComandos_ = linea; }
    // The start the program began before building the window (its early opening); without one the
    // first activation makes its own.
    void setArranque(std::unique_ptr<Arranque::Secuencia> arranque);

    // Window state that other windows set.
    bool CierreProgramado = true;   // no exit question while true
    int AplicacionSalida = -1;      // sibling label to start at exit
    bool ActualizarAlSalir = false;
    // The program started at exit after a manual update; an empty program starts nothing.
    struct Comando {
        QString programa;
        QStringList argumentos;
    };
    Comando ComandoActualizacion;

    // ---- Start-up
    // The first activation: the whole start-up (Arranque::Secuencia); the window closes when it
    // fails.
    void Form_Activate();
    bool PedirNuevoDirectorio();
    // While the opening waits for another program to finish closing a database, the data-folder
    // line says so ("" once it no longer waits): drawn at once, as the window draws nothing else
    // while the start waits.
    void MostrarEspera(const QString& texto);
    void ReformatearDbApl() {}
    void ProcesarLineaComandos();

    // ---- The weekly backup, run beside the window once the databases are open. While it runs,
    // LbCopia says so and the window shows the busy pointer. It tells the window when it ends;
    // every way into an option (Elegir) and the exit wait for that end first.
    void IniciarCopiaSeguridad(CopiaSeguridad::Plan plan);
    bool CopiaSeguridadEnCurso() const;
    void EsperarCopiaSeguridad();

    // ---- Options
    // The one way into an option: the labels, the menus, the keys and the command line come through
    // here, and so wait for a backup still running.
    void Elegir(const std::function<void()>& opcion);
    void LbOp_Click(int index);
    void LlamarOpcion(const QString& letra, std::optional<int> numero = std::nullopt);
    void MnCod_Click(int index);
    void MnBD_Click(int index);
    void CambiarDirectorioDatos();
    void TraspasoDatos();
    void MostrarAcercaDe();
    void MostrarAyuda();
    void CambiarColorApli();
    void CerrarVentana();
    void TraspasoMazerine();
    void MostrarMenuCodigos();
    void MostrarMenuBD();
    void EjecutarEditor(const QString& titulo, const QString& programa);
    void EjecutarExe(const QString& titulo, const QString& programa, const QStringList& argumentos = {});
    // Opens a window of the table; an empty entry tells the user that the option is not available.
    void Abrir(const VentanasPrincipal::Ventana& ventana);

    // ---- Exit and other programs
    bool Form_QueryUnload();
    void Form_Unload();
    void AccederAplicacion(int index);
    void BuscarExesAnteriores();
    void MnExes_Click(int index);

    // ---- Updates
    // A manual update closes the program, and the exit starts `comando`; [Actualizaciones]
    // EjecutarEXE of the settings names the income-tax program meanwhile.
    void ActualizarVersion(const Comando& comando);
    // The automatic update has started the updater itself: the program closes, starts nothing
    // more and leaves EjecutarEXE as it was.
    void CerrarParaActualizar();

    // ---- Theme
    void AsignarRestoColores();

    // Bold for label `index`, normal for the others (-1: all normal).
    void ResaltarOpcion(int index);

    // ---- Controls, under their names. Indexes without a label hold null.
    std::array<QLabel*, 131> LbOp{};
    std::array<QLabel*, 5> LbTit{};
    std::vector<QLabel*> LbPunto;
    QLabel* LbEjercicio = nullptr;
    QLabel* LbVer = nullptr;
    QLabel* LbPathDatos = nullptr;
    QLabel* LbCopia = nullptr;  // "Copia de seguridad semanal en curso", while it runs
    QLabel* LbFecha = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* ImApli = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* ImNav = nullptr;
    QLabel* ImAyuda = nullptr;
    QLabel* ImTema = nullptr;
    QLabel* ImMnt = nullptr;
    std::array<QFrame*, 5> LineaSup{};
    QFrame* LineaInferior = nullptr;
    QMenu* MnCodigos = nullptr;   // "Gestión de Códigos"
    std::array<QAction*, 16> MnCod{};
    QMenu* MnBaseDatos = nullptr;  // "Utilidades para Base de Datos"
    std::array<QAction*, 11> MnBD{};
    QMenu* MnExesAnteriores = nullptr;  // "Exes anteriores"
    std::array<QAction*, 6> MnExes{};

signals:
    // The window has been unloaded: the program ends.
    void programaTerminado();
    // The start-up has ended well: the databases are open and the options answer.
    void arranqueListo();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Initialize();
    void construir();
    QLabel* crearOpcion(int index, bool hermano = false);
    QLabel* crearPunto(bool hermano);
    void mostrarMenu(QMenu* menu);

    AppState& app_;
    VentanasPrincipal ventanas_;
    QString lineaComandos_;
    std::unique_ptr<Arranque::Secuencia> arranque_;
    bool arrancado_ = false;
    bool descargada_ = false;
    void terminarCopiaSeguridad();

    std::vector<QLabel*> separadores_;  // "|" of the bottom bar, by the option that follows
    std::unique_ptr<CopiaSeguridad::EnCurso> copia_;
};
