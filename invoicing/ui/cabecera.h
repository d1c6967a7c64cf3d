#pragma once
// The invoice header dialog "Otros Datos de la Factura": it shows and edits the header data of one
// invoice that are not amounts (the copy of the client's data, the dates, the bank account) and
// writes no table. The header travels as CadenaCabecera: 34 text slots, slot i being the text of
// box i of the dialog (the slot constants are in invoicing/cabecera.h), never joined into one text.
//
// The set-up, the client copy, the date checks and what "&Guardar" corrects are plain functions of
// the slot texts (invoicing/cabecera.h); the dialog only shows them.

#include "invoicing/cabecera.h"
#include "platform/db/recordset.h"

#include <QDialog>
#include <QStringList>
#include <array>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TecladoCampos;

namespace CabeceraFactura {

// Opens the header dialog modally on `cadena` (an invoice's CadenaCabecera, or an empty list for a
// new invoice) and returns the edited CadenaCabecera (exactly kSlots values) when the user saved
// with "&Guardar", or an empty list when the dialog was left without saving. A test replaces the
// dialog with the entry Selectores::Cabecera.
QStringList PedirCabecera(AppState& app, const QStringList& cadena, QWidget* padre);

}  // namespace CabeceraFactura

class Cabecera : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("Cabecera");

    // `cadena`: the invoice's CadenaCabecera, or an empty list for a new invoice.
    Cabecera(AppState& app, const QStringList& cadena, QWidget* parent = nullptr);
    ~Cabecera() override;

    // The edited CadenaCabecera after "&Guardar"; empty when the dialog was left without saving.
    const QStringList& Resultado() const { return resultado_; }

    // The set-up of the first activation (runs once; the dialog closes when the clients could not
    // be opened).
    void Form_Activate();
    // Fills the boxes from the CadenaCabecera the dialog was opened on.
    void OmpleCmp();
    // Copies the client of that code into boxes 0 to 30 (the client the boxes already hold only
    // after asking, when the copy would change them); false when nothing was copied.
    bool ClienteACabecera(const QString& codigo);

    // Buttons: 0 "&Salir", 1 "&Guardar".
    void CmOp_Click(int indice);
    // The client list (the picture beside the code box, or Ctrl+L in it).
    void ImBrw_Click();
    // Enter in a box that acts on it (code, NIF, the dates); true when the focus may move on.
    bool IntroEnCampo(int indice);

    QStringList Textos() const;

    // Controls, under their names.
    std::array<QLineEdit*, CabeceraFactura::kSlots> Cmp{};
    std::array<QPushButton*, 2> CmOp{};
    QLabel* ImBrw = nullptr;
    QFrame* ShCmp = nullptr;
    std::array<QLabel*, 1> LbTitulo{};
    std::array<QFrame*, 4> Ln{};  // only Ln(0) and Ln(3)
    TecladoCampos* Teclado = nullptr;

    // The dialog's cursor on the clients.
    Recordset TablaContribuyentes;

    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CrearControles();
    void DefineCampos();
    bool AbrirFicheros();
    void PonerAyudas();
    bool TeclaPropia(int indice, QKeyEvent* tecla);
    // False, after the check's message and with the focus on the wrong box, when it found one.
    bool Correcto(const CabeceraFactura::Comprobacion& c);
    // The date check of the buttons and the close box.
    bool FechasCorrectas();
    // NombreCortado: copied, and the user was told that the shipping name had to be shortened (the
    // shipping name then has the focus).
    enum class Copia { Copiado, NombreCortado, Conservado, NoExiste, Error };
    Copia CopiarCliente(const QString& codigo);

    AppState& app_;
    QStringList cadena_;
    QString codigoFactura_;  // the client whose data the boxes hold: the invoice's, or the last copied
    QStringList resultado_;
    bool abierta_ = false;  // the clients' cursor was opened
    bool activada_ = false;
};
