#pragma once
// "Traspaso desde Cobrix a Mazerine": invoices of one series and number range become income
// records of one taxpayer in the estimates-and-VAT program's database MAZ23.MDB. The user gives
// the taxpayer's code (Enter), picks one of its activities and one of its income concepts, the
// series, the range and a comment; "&Ver Facturas" stages the invoices and shows them, and
// "&Traspasar" writes them. The work is in utilities/traspaso_maz.h; the window only shows it.
//
// The sibling database is opened (made from its model when missing) at the first activation and
// stays open while the window is; a failure closes the window.

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "utilities/traspaso_maz.h"

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class AppState;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class RecordsetTableModel;
class TecladoCampos;

class TraspasoQoxMaz : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = TraspasoMaz::kVentana;

    // The fields, by index.
    enum Campo : int {
        kCodigo = 0,
        kNom = 1,
        kActividad = 2,
        kNumConcepto = 3,
        kConcepto = 4,
        kSerie = 5,
        kNumeroInicial = 6,
        kNumeroFinal = 7,
        kDesActividad = 8,
        kNumeroCampos = 9,
    };

    explicit TraspasoQoxMaz(AppState& app, QWidget* parent = nullptr);
    ~TraspasoQoxMaz() override;

    // The set-up of the first activation (runs once; the window closes when the sibling database
    // cannot be opened).
    void Form_Activate();

    // Buttons: 0 "&Salir", 1 "&Ver Facturas", 2 "&Traspasar".
    void CmOp_Click(int indice);
    void VerFacturas();
    void Traspasar();
    // Picture 0 (or Ctrl+L on the code): the client list; picture 1 (or Ctrl+L on the concept):
    // the concept pick-list.
    void ImBrw_Click(int indice);
    // Enter on the code: a known taxpayer's name and concepts, then the activity.
    void IntroCodigo();
    // Enter on the concept number; true when the focus may move on.
    bool IntroConcepto();
    // The activity browse of the code's taxpayer (runs when the activity field takes the focus).
    void BuscarActividad();
    // The concept pick-list: shown under the concept field, or the message when it has no line.
    void PresentarConceptos();
    // The pick-list's current line goes into the concept fields.
    void AceptarConcepto();

    // What the window holds.
    const TraspasoMaz::NombresConceptos& Conceptos() const { return conceptos_; }
    QString CodigoConfirmado() const { return codigoConfirmado_; }
    Database* BDMaz() { return bdMaz_.get(); }
    RecordsetTableModel* Modelo() const { return modelo_; }

    // Controls, under their names.
    std::array<QLineEdit*, kNumeroCampos> Cmp{};
    std::array<QPushButton*, 3> CmOp{};
    std::array<QLabel*, 2> ImBrw{};
    std::array<QGroupBox*, 2> Frame1{};
    QTableView* Dg = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* LsCmp = nullptr;  // the generic value list: never filled here
    QFrame* ShCmp = nullptr;
    TecladoCampos* Teclado = nullptr;

    // The sibling database's cursors.
    Recordset TablaConceptos;
    Recordset TablaActividades;

    // The activity picked (its Contador; "0" when none).
    QString TagActividad() const { return tagActividad_; }

    // Closing writes the code to UltimoCodigoQox and closes the sibling database.
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CrearControles();
    void DefinirCampos();
    void PonerAyudas();
    bool AbrirBDMaz();
    void CerrarBDMaz();
    bool TeclaPropia(int indice, QKeyEvent* tecla);
    void AlEntrarEnCampo(int indice);
    void AlSalirDeCampo(int indice);
    void MostrarBoton(bool traspasar);
    void VaciarRejilla();

    AppState& app_;
    RecordsetTableModel* modelo_ = nullptr;
    std::unique_ptr<Database> bdMaz_;
    TraspasoMaz::NombresConceptos conceptos_;
    QString codigoConfirmado_;
    QString tagActividad_ = QStringLiteral("0");
    bool activada_ = false;
    bool abierta_ = false;  // the sibling database was opened
    bool cerrada_ = false;
};
