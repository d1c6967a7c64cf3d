#pragma once
// The invoice generation window: the client code range, the incident period, the five client
// criteria, the invoice date, the series and its first number, and up to five periodicity codes of
// one run. "&Generar" checks the fields and starts the run (generacion_run.h); a finished run
// leaves its ResultadoGeneracion in ValorRetorno and closes the window, "&Salir" and Esc leave it
// empty.
//
// The set-up and the checks are plain functions of the field texts (invoicing/generacion_fac.h);
// the window only shows them.

#include "invoicing/generacion_fac.h"
#include "platform/db/recordset.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TecladoCampos;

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

    RutinasGeneracion::TextosCampos Textos() const;
    const RutinasGeneracion::DatosAsesoria& Asesoria() const { return asesoria_; }


    // Controls, under their names.
    std::array<QLineEdit*, RutinasGeneracion::kNumeroCampos> Cmp{};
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
    RutinasGeneracion::DatosAsesoria asesoria_;
    bool abierta_ = false;    // the cursors were opened
    bool activada_ = false;
};

