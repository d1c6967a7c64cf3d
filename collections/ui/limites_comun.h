#pragma once
// The ground the remittance window and the receipts window stand on: a fixed-size window with
// the presentation and charge dates, the frame that chooses the invoices (a range of one series,
// or invoices picked one by one), the focus frame, the keys of the fields and the first
// activation. Each window places its own frames with the builders below, adds its own fields and
// buttons, and answers its buttons and its picker.
//
// Both windows number their fields alike: 2 and 3 the dates, 4 to 7 the range (the second series
// is never typed in), 9 the text (a box of several lines); the pictures 1 and 2 list the invoices
// of the first series into the fields 4-5 and 6-7, and a picture 0 belongs to field 0.

#include <QDialog>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TecladoCampos;

// A box of several lines for one line of text (the text of the debits or of the receipts): the
// text wraps at the box's width and never holds a line break (a pasted one, or a tab, becomes a
// blank), typing and pasting stop at the typing limit of the box (LongitudMaximaCampo), and Enter,
// Down and Up move between the fields as in a one-line field.
class TextoVariasLineas : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextoVariasLineas(QWidget* padre);

    QString text() const { return toPlainText(); }
    void setText(const QString& texto);

    std::function<void()> MostrarAyuda;  // F1

protected:
    void keyPressEvent(QKeyEvent* tecla) override;
    void insertFromMimeData(const QMimeData* origen) override;

private:
    // `texto` over the selection, as far as the typing limit lets it.
    void Insertar(const QString& texto);
};

class LimitesSeleccion : public QDialog {
    Q_OBJECT
public:
    // The field indexes both windows share.
    enum Campo : int { kFechaPresentacion = 2, kFechaCargo, kCanal1, kNumero1, kCanal2, kNumero2 };

    ~LimitesSeleccion() override;

    void Form_Activate();

    // Modes: 0 range (the range fields enabled, the picker button not), 1 code by code (the range
    // emptied and disabled, the picker opened at once).
    void OpSel_Click(int indice);
    // The picker of the window's invoices.
    virtual void CmSel_Click() = 0;
    // The buttons; 0 is "&Salir".
    virtual void CmOp_Click(int indice) = 0;
    // A picture (or Ctrl+L in its field): 1 and 2 the invoices of the series of field 4, into the
    // fields 4-5 or 6-7.
    virtual void ImBrw_Click(int indice);
    // Enter in a date field: "ddmmyyyy" becomes "dd-mm-yyyy"; a text that is not a date is refused
    // with "La fecha es incorrecta. " and emptied, and the field keeps the focus. True when the
    // focus may move on.
    bool IntroEnCampo(int indice);

    bool CodigoACodigo() const;

    std::vector<QLineEdit*> Cmp;            // by field index; null where the window has no such line
    TextoVariasLineas* CmpTexto = nullptr;  // field 9
    std::vector<QPushButton*> CmOp;         // by button number
    std::vector<QLabel*> ImBrw;             // by picture number; null where the window has none
    std::array<QRadioButton*, 2> OpSel{};
    std::array<QLabel*, 2> LbRango{};  // "Desde", "Hasta"
    QPushButton* CmSel = nullptr;
    QFrame* ShCmp = nullptr;
    TecladoCampos* Teclado = nullptr;

    void reject() override;

protected:
    LimitesSeleccion(AppState& app, const QString& nombre, const QString& titulo, QSize twips, int campos,
                     int botones, int imagenes, QWidget* parent);

    // ---- Builders (positions in twips) ----
    QLabel* Etiqueta(const QString& texto, int x, int y, int ancho, bool negrita = false);
    QLineEdit* Campo(int indice, int x, int y, int ancho);
    QFrame* Marco(int x, int y, int ancho, int alto);
    // The dates' frame; the two fields on the row at `yCampos`, the charge date's caption at
    // `xCargo`.
    void MarcoFechas(const QRect& marco, int yCampos, int xCargo);
    // The selection frame, full width from `y`: the two modes, the range with its pictures 1 and
    // 2, and "Seleccionar los &Códigos".
    void MarcoSeleccion(int y);
    QLabel* Imagen(int indice, int x, int y);
    QPushButton* Boton(int indice, const QString& texto, const QRect& twips);
    // Field 9, the text.
    TextoVariasLineas* CajaTexto(const QRect& twips);
    // The box of field `indice`: its line, or the text box.
    QWidget* Control(int indice) const;

    // Once every control is placed: the tab order (the fields, then the buttons), the keyboard
    // routines with the focus frame, the common look, the fields' descriptors and help, the
    // theme's pictures.
    void Preparar(std::initializer_list<int> campos, std::initializer_list<int> botones);
    // Made before the common look (the value list of a window that has one).
    virtual void AntesDelAspecto() {}
    virtual void DefinirCampos() = 0;
    // The first activation, before the range mode is chosen (the window's initial values).
    virtual void ValoresIniciales() {}
    // The window's own keys, before the common ones; true when the key was taken.
    virtual bool TeclaPropia(int indice, QKeyEvent* tecla);
    virtual void AlEntrarEnCampo(int indice);
    void AlSalirDeCampo(int indice);
    void Salir();

    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    AppState& app_;
    QString nombre_;
    int primerCampo_ = kFechaPresentacion;  // focused on the first activation

private:
    std::vector<int> campos_;
    bool activada_ = false;
};
