#pragma once
// The carry-over window: last year and this year, the client range (Desde blank, Hasta
// "ZZZZZZZZZ") with last year's client list, the boxes for incidents, general concepts, banks and
// the repeat warning, the code being carried and "&Inicio"/"&Salir". On its first activation it
// opens last year's files (utilities/traspaso_ejer.h) and closes itself when there is nothing to
// carry or they cannot be opened; the run is RutinasTraspasoEjer::Traspasar.

#include "utilities/traspaso_ejer.h"

#include <QDialog>
#include <array>

class AppState;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TecladoCampos;

class TraspasoEjer : public QDialog {
    Q_OBJECT
public:
    explicit TraspasoEjer(AppState& app, QWidget* padre = nullptr);
    ~TraspasoEjer() override;

    QLabel* LbAct = nullptr;               // this year
    QLabel* LbAnt = nullptr;               // last year
    std::array<QLabel*, 3> Lb{};           // [0] "&Desde", [1] "&Hasta", [2] "T r a s p a s o"
    QComboBox* CbTras = nullptr;           // display only
    std::array<QLineEdit*, 2> Cmp{};       // Desde, Hasta
    QLabel* ImBrw = nullptr;               // " Ctrl+L  Lista de Códigos "
    QFrame* ShCmp = nullptr;               // focus frame
    QCheckBox* ChInciden = nullptr;
    QCheckBox* ChCon = nullptr;
    QCheckBox* ChBan = nullptr;
    QCheckBox* ChAviso = nullptr;
    QLabel* Label1 = nullptr;              // red warning
    QLabel* LbCod = nullptr;               // the code being carried, shown during a run
    std::array<QPushButton*, 2> CmOp{};    // [0] "&Inicio", [1] "&Salir"
    TecladoCampos* Teclado = nullptr;

    // "&Inicio": the run with the window's fields.
    void Inicio();
    // Last year's client list for the field the icon stands beside.
    void ImBrw_Click();
    // The first activation: last year's files and the boxes; false when the window closes.
    bool Form_Activate();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    bool TeclaCampo(int indice, QKeyEvent* tecla);
    void ColocarIcono(int indice);

    AppState& app_;
    RutinasTraspasoEjer::BasesTraspaso bases_;
    int campoIcono_ = 0;
    bool activada_ = false;
};
