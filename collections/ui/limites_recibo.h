#pragma once
// The receipts window "Listado de recibos": the presentation and charge dates printed on the
// receipts, a range of invoices of one series or invoices picked one by one (of every bank), and
// a text printed on every receipt. "&Listar Recibos" shows the receipts and stamps the listed
// invoices with the charge date (collections/limites_recibo.h); the window stays open for another
// listing, and a second listing without a new pick lists the same invoices.

#include "collections/limites_recibo.h"

#include <QDialog>
#include <array>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TecladoCampos;

class LimitesRecibo : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesRecibo");

    explicit LimitesRecibo(AppState& app, QWidget* parent = nullptr);
    ~LimitesRecibo() override;

    void Form_Activate();

    // Buttons: 0 "&Salir", 1 "&Listar Recibos".
    void CmOp_Click(int indice);
    // Modes: 0 range, 1 code by code (opens the picker).
    void OpSel_Click(int indice);
    // The invoice picker with every invoice of the firm.
    void CmSel_Click();
    // The pictures 1 and 2: the invoices of the series of field 4, into fields 4-5 or 6-7.
    void ImBrw_Click(int indice);
    // Enter in a date field; true when the focus may move on.
    bool IntroEnCampo(int indice);

    RutinasLimitesRecibo::TextosCampos Textos() const;
    bool CodigoACodigo() const;
    // The last pick, kept for the next listing.
    const RutinasRemesa::SeleccionFacturas& Seleccion() const { return seleccion_; }

    // Fields 2 to 7 and 9; the others are null.
    std::array<QLineEdit*, RutinasLimitesRecibo::kNumeroCampos> Cmp{};
    std::array<QPushButton*, 2> CmOp{};
    std::array<QRadioButton*, 2> OpSel{};
    std::array<QLabel*, 3> ImBrw{};  // 1 and 2
    std::array<QLabel*, 2> LbRango{};  // "Desde", "Hasta"
    QPushButton* CmSel = nullptr;
    QFrame* ShCmp = nullptr;
    TecladoCampos* Teclado = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CrearControles();
    void DefinirCampos();
    void PonerAyudas();
    bool TeclaPropia(int indice, QKeyEvent* tecla);
    void AlEntrarEnCampo(int indice);
    void AlSalirDeCampo(int indice);
    void Salir();

    AppState& app_;
    RutinasRemesa::SeleccionFacturas seleccion_;
    bool activada_ = false;
};
