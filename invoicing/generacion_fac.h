#pragma once
// The invoice generation window: the client code range, the incident period, the five client
// criteria, the invoice date, the series and its first number, and up to five periodicity codes of
// one run. "&Generar" checks the fields and starts the run (generacion_run.h); a finished run
// leaves its ResultadoGeneracion in ValorRetorno and closes the window, "&Salir" and Esc leave it
// empty.
//
// The set-up and the checks are plain functions of the field texts, so they are tested without a
// screen; the window only shows them.

#include "invoicing/generacion_run.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class AppState;
class Database;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TecladoCampos;

namespace GeneracionFac {

// The fields of the window, by index.
enum IndiceCampo : int {
    kCodigoI = 0,
    kCodigoF = 1,
    kFechaInicial = 2,
    kFechaFinal = 3,
    kCodigoSeleccion1 = 4,  // to 8
    kFechaFactura = 9,
    kCanal = 10,
    kNumeroFactura = 11,
    kSeleccion1 = 12,       // to 16, the criteria's names (display only)
    kPeriodicidad1 = 17,    // to 21
    kNumeroCampos = 22,
};

using TextosCampos = std::array<QString, kNumeroCampos>;

// What the window takes from the firm's record.
struct DatosAsesoria {
    bool Existe = false;
    QString CanalFactura1;
    std::int64_t NumeroFactura1 = 0;
    QString CanalFactura2;
    std::int64_t NumeroFactura2 = 0;
    std::array<QString, 5> Seleccion;  // the names of the five client criteria
};

// The firm's record (Asesor 0) through a table cursor on Asesoria; Existe false when it is missing.
// Throws LegacyError.
DatosAsesoria LeerAsesoria(Recordset& asesoria);

// The fields as the window starts, and which of the five criteria can be set.
struct ValoresIniciales {
    TextosCampos Campos;
    std::array<bool, 5> CriterioActivo{};
};
inline const QString kCriterioSinAsignar = QStringLiteral("Criterio sin asignar");
ValoresIniciales CalcularValoresIniciales(const DatosAsesoria& asesoria, const QString& ultimoCodigo,
                                          const QDate& hoy);

// A number as the window shows it: plain digits, empty for 0.
QString TextoNumero(std::int64_t numero);

// A day and month of the fiscal year ("31-03", "31/03", "3103", "1-3"); nullopt for anything else.
std::optional<QDate> FechaEjercicio(const QString& texto);
// Enter in a date field: the text as "dd-mm" ("" for an empty field); nullopt when it is not a day
// and month of the fiscal year.
std::optional<QString> CompletarFecha(const QString& texto);

// Enter in the series field: the next number of that series as the window shows it; nullopt when
// the firm has no such series.
std::optional<QString> NumeroDeCanal(const DatosAsesoria& asesoria, const QString& canal);

// The first check of "&Generar" that fails: its message (title "Validar"), whether a beep comes
// first, and the field that takes the focus. An empty message: every check passed.
struct Comprobacion {
    QString Mensaje;
    int Foco = -1;
    bool Pitido = false;
    bool Correcta() const { return Mensaje.isEmpty(); }
};
inline const QString kTituloValidar = QStringLiteral("Validar");
Comprobacion ComprobarCampos(const TextosCampos& campos);

// The first number typed: a whole number above 0 that an invoice number can hold; nullopt otherwise
// (blank, 0, negative, decimal or not a number).
std::optional<std::int64_t> PrimerNumero(const QString& texto);

// The run's parameters from fields that passed the checks.
ParametrosGeneracion ParametrosDeCampos(const TextosCampos& campos);

// ---------------------------------------------------------------------------------------------

class GeneracionFac : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("GeneracionFac");

    explicit GeneracionFac(AppState& app, QWidget* parent = nullptr);
    ~GeneracionFac() override;

    // The set-up of the first activation (runs once; the window closes when its cursors could not
    // be opened).
    void Form_Activate();

    // Buttons: 0 "&Salir", 1 "&Generar".
    void CmOp_Click(int indice);
    void Generar();
    void Salir();
    // The client picker of field 0 or 1 (the picture beside it, or Ctrl+L in the field).
    void ImBrw_Click(int indice);
    // Enter in a field that checks its text (2, 3, 9, 10); true when the focus may move on.
    bool IntroEnCampo(int indice);
    // The value list's choice goes into its field and the focus moves on.
    void AceptarLista();

    TextosCampos Textos() const;
    const DatosAsesoria& Asesoria() const { return asesoria_; }

    // The client picker; empty: the program's browse-and-pick window.
    std::function<QString(const QString& tipo, const QString& codigo)> Brw;

    // Controls, under their names.
    std::array<QLineEdit*, kNumeroCampos> Cmp{};
    std::array<QPushButton*, 2> CmOp{};
    std::array<QLabel*, 2> ImBrw{};
    QFrame* ShCmp = nullptr;
    QListWidget* LsCmp = nullptr;
    std::array<QFrame*, 2> Shape1{};  // only Shape1(1)
    QListWidget* List1 = nullptr;     // hidden and unused
    TecladoCampos* Teclado = nullptr;

    // The window's cursors on the billing database.
    Recordset TablaAsesoria;
    Recordset TablaLineas;
    Recordset TablaCabeceras;

    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CrearControles();
    void DefinirCampos();
    bool AbrirFicheros();
    void CerrarFicheros();
    bool TeclaPropia(int indice, QKeyEvent* tecla);
    void AlEntrarEnCampo(int indice);
    void PonerAyudas();

    AppState& app_;
    DatosAsesoria asesoria_;
    bool abierta_ = false;    // the cursors were opened
    bool activada_ = false;
};

}  // namespace GeneracionFac
