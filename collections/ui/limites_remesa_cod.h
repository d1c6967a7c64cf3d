#pragma once
// The invoice picker "Selección de Facturas - Código a Código": the firm's invoices of one bank
// (or of every bank) on the left, the picked ones on the right, both sorted as text; lines move
// with the four buttons, a double click, Enter (left) and Delete (right). "&Aceptar" answers the
// picked invoices in the order of the right-hand list. When the invoices cannot be read the error is
// reported and the window closes as it opens.

#include "collections/limites_remesa.h"

#include <QDialog>
#include <array>

class AppState;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class LimitesRemesaCod : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesRemesaCod");

    // `tag`: the bank code whose invoices are listed ("" = every invoice); `parametro`: its name.
    LimitesRemesaCod(AppState& app, const QString& tag, const QString& parametro, QWidget* parent = nullptr);

    // Buttons: 0 ">>", 1 "->", 2 "<-", 3 "<<".
    void CmSel_Click(int indice);
    // 0 "&Salir", 1 "&Aceptar".
    void CmOp_Click(int indice);

    // The picked invoices once accepted.
    const RutinasRemesa::SeleccionFacturas& Resultado() const { return resultado_; }

    QListWidget* LsLim = nullptr;
    QListWidget* LsLimSel = nullptr;
    std::array<QLabel*, 5> Lb{};
    std::array<QPushButton*, 4> CmSel{};
    std::array<QPushButton*, 2> CmOp{};

    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The firm's invoices (of the bank) into the left list; false when they could not be read.
    bool Cargar();
    static void Mover(QListWidget* a, const QList<QListWidgetItem*>& lineas);

    AppState& app_;
    QString tag_;
    RutinasRemesa::SeleccionFacturas resultado_;
    bool cargada_ = false;
};
