#pragma once
// The four-function calculator with percent that F4 opens on a number field. It can take the
// field's value ("V") and hands its readout back to the field ("Aceptar"); "*" means cancelled.
//
// `MotorCalculadora` holds the whole logic and knows nothing of widgets; the window `Calculadora`
// maps keys and clicks onto it. The readout uses the decimal comma whatever the system's settings.
// "V" takes the field's value exactly, with its decimals (12,50 stays 12,50).

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QFrame;
class QLabel;
class QPushButton;
class TecladoCampos;

// The keys of the calculator.
enum class TeclaCalculadora {
    Ninguna,      // swallowed
    Number,       // a digit (indice 0..9)
    PDecimal,     // "."
    Operator,     // indice 0 "/", 1 "+", 2 "x", 3 "-", 4 "="
    Percent,      // "%"
    Cancel,       // "C"
    CancelEntry,  // "CE"
    Importar,     // "V"
    Aceptar,      // Insert, Enter
    Cancelar,     // Esc
};

struct PulsacionCalculadora {
    TeclaCalculadora tecla = TeclaCalculadora::Ninguna;
    int indice = 0;
};

class MotorCalculadora {
public:
    static inline const std::array<QString, 5> Operadores = {
        QStringLiteral("/"), QStringLiteral("+"), QStringLiteral("x"), QStringLiteral("-"),
        QStringLiteral("=")};

    // `valorCampo`: the field's text (the window's Tag); a text that is not a number disables
    // "V" and "Aceptar".
    explicit MotorCalculadora(const QString& valorCampo = QStringLiteral("0"));

    // The key a typed character stands for: digits, "." "/" "+" "*" "X" "x" "-" "=" "I" "i"
    // "%" "P" "p" "C" "c" "E" "e" "V" "v"; any other character (the comma too) is Ninguna.
    static PulsacionCalculadora TeclaDeCaracter(QChar c);

    // Runs a key; false when it was a division by zero (the caller tells the user).
    bool Pulsar(const PulsacionCalculadora& p);

    void Number(int digito);
    void PDecimal();
    // False when the pending division had a zero divisor; the first operand then stays.
    bool Operator(int indice);
    void Percent();
    void CancelEntry();
    void Cancel();
    void Importar();
    // Applies "=" and gives the readout to hand back; `divisionPorCero` tells whether "=" divided
    // by zero.
    QString Aceptar(bool* divisionPorCero = nullptr);

    QString Readout() const { return readout_; }
    bool ValorNumerico() const { return numerico_; }
    QString ValorCampo() const { return valorCampo_; }

    // The state, for tests.
    double PrimerOperando() const { return op1_; }
    int NumeroOperandos() const { return numOps_; }
    QString UltimaEntrada() const { return ultimaEntrada_; }
    QString OperadorPendiente() const { return operador_; }

    // A number as the readout shows a result: up to 15 significant digits, decimal comma.
    static QString TextoNumero(double v);
    // The readout read as a number ("12,5", "7,", "-0,", "1E+16").
    static double LeerNumero(const QString& readout);

private:
    void Iniciar();

    QString valorCampo_;
    bool numerico_ = false;
    double op1_ = 0;
    double op2_ = 0;
    QString guardado_;
    bool decimal_ = false;
    int numOps_ = 0;
    QString ultimaEntrada_;
    QString operador_;
    QString readout_;
};

class Calculadora : public QDialog {
    Q_OBJECT
public:
    static inline const QString MensajeDivision = QStringLiteral("No se puede dividir por cero.");

    // `tag`: the field's value as text ("0" when the field holds no number).
    Calculadora(AppState& app, const QString& tag, QWidget* parent = nullptr);

    // Runs the calculator modally on a field's value and leaves the readout in ValorRetorno, or
    // "*" when cancelled. This is what the F4 key of a number field calls.
    static void Mostrar(AppState& app, const QString& valor, QWidget* parent = nullptr);

    // Activation: "V" and "Aceptar" are enabled only on a numeric Tag.
    void Form_Activate();
    // A typed character or key, as the keyboard of the window handles it; false when swallowed.
    bool Teclear(QChar c);
    bool TeclaEspecial(int qtKey);
    // A click on a key.
    void Clic(const PulsacionCalculadora& p);

    const MotorCalculadora& Motor() const { return motor_; }
    QString Tag() const { return motor_.ValorCampo(); }

    // Controls, under the names the rest of the program uses.
    QLabel* Readout = nullptr;
    std::array<QPushButton*, 10> Number{};
    QPushButton* PDecimal = nullptr;
    std::array<QPushButton*, 5> Operator{};
    QPushButton* Percent = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* CancelEntry = nullptr;
    QPushButton* Importar = nullptr;
    std::array<QPushButton*, 2> CmOp{};
    QLabel* ImEuro = nullptr;
    std::array<QFrame*, 1> Ln{};

public slots:
    void reject() override;  // closing the window counts as "Cancelar"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* BotonDe(const PulsacionCalculadora& p) const;
    bool TeclaPulsada(QKeyEvent* event);
    void Actualizar();

    AppState& app_;
    MotorCalculadora motor_;
    bool activada_ = false;
};

// Makes F4 on the number fields of a window open the calculator.
void ConectarCalculadora(TecladoCampos& teclado);
