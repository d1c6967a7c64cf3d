#pragma once
// The client-code range windows "Seleccionar Clientes ...": Desde and Hasta (blank and "ZZZZZZZZZ"
// at first), the list button that moves beside the focused limit (Ctrl+L), Enter on Hasta as
// "&Aceptar", Esc as "&Salir". "&Aceptar" refuses two blank limits; otherwise the window leaves
// its answer in ValorRetorno and closes; "&Salir" leaves "".
//
// LimitesCodigos is the shared window; LimitesCod (the client list) adds the order options and
// answers ResultadoLimitesCod (collections/listados_ficha.h).

#include "collections/listados_ficha.h"

#include <QDialog>
#include <QSize>
#include <array>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TecladoCampos;

class LimitesCodigos : public QDialog {
    Q_OBJECT
public:
    void Form_Activate();
    void CmOp_Click(int indice);  // 0 "&Salir", 1 "&Aceptar"
    // The client list of the limit the button stands beside (its tag; none yet: Desde).
    void ImBrw_Click();

    std::array<QLineEdit*, 2> Cmp{};
    QLabel* ImBrw = nullptr;
    QFrame* ShCmp = nullptr;
    std::array<QPushButton*, 2> CmOp{};
    TecladoCampos* Teclado = nullptr;

    void reject() override;

protected:
    // `marco`: the frame around the two limits, in twips; the buttons go below it.
    LimitesCodigos(AppState& app, const QString& nombre, QSize twips, const QRect& marco, QWidget* parent);
    // Once the window's own controls are made: keys, field descriptors, look and field help.
    void Preparar();
    // The answer of two limits that passed the check.
    virtual QString Resultado(const QString& desde, const QString& hasta) const = 0;

    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    AppState& app_;

private:
    bool TeclaPropia(int indice, QKeyEvent* tecla);

    QString nombre_;
    int campoIcono_ = 0;
    bool activada_ = false;
};

class LimitesCod : public LimitesCodigos {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesCod");
    explicit LimitesCod(AppState& app, QWidget* parent = nullptr);

    // 0 "N.I.F.", 1 "Apellidos y nombre", 2 "Código" (chosen at first).
    std::array<QRadioButton*, 3> Op{};
    RutinasImp::OrdenClientes Orden() const;

protected:
    QString Resultado(const QString& desde, const QString& hasta) const override;
};
