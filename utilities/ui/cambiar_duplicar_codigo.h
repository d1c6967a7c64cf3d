#pragma once
// The window that changes or duplicates a client code (tag "C" or "D"): the current and the new
// code, the progress line and "&Aceptar"/"&Salir". The checks and the run are the routines of
// utilities/cambiar_duplicar_codigo.h; the window stays open after a run for further codes.

#include "utilities/cambiar_duplicar_codigo.h"

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TecladoCampos;

class CambiarDuplicarCodigo : public QDialog {
    Q_OBJECT
public:
    CambiarDuplicarCodigo(AppState& app, const QString& etiqueta, QWidget* padre = nullptr);

    std::array<QLineEdit*, 2> Cmp{};      // 0 "Código Actual", 1 "Código Nuevo"
    std::array<QLabel*, 2> LbCmp{};
    QLabel* LbMsg = nullptr;              // progress text, empty at rest
    QLabel* ImBrw = nullptr;              // " Ctrl+L  Lista de Códigos "
    QFrame* ShCmp = nullptr;              // focus frame
    std::array<QPushButton*, 2> CmOp{};   // 0 "&Salir", 1 "&Aceptar"
    TecladoCampos* Teclado = nullptr;

    RutinasCambioCodigo::Modo Modo() const { return modo_; }

    void Aceptar();
    // The client list: the chosen code goes into the field the icon stands beside.
    void ImBrw_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    bool TeclaCampo(int indice, QKeyEvent* tecla);
    void ColocarIcono(int indice);

    AppState& app_;
    RutinasCambioCodigo::Modo modo_;
    int campoIcono_ = 0;
    bool activada_ = false;
};

// The code menu's "Duplicar" ("D") and "Cambiar" ("C"): the window, modally over `padre`.
void AbrirCambiarDuplicarCodigo(AppState& app, QWidget* padre, const QString& etiqueta);
