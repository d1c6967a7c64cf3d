#pragma once
// The range windows of the billing listings: LimitesDiario ("Listado Diario de Cobrix"),
// LimitesResumen ("Listado Resumen Facturas") and LimitesIncidencias ("Listado Incidencias"). They
// share one base: day-month date fields completed on Enter, Esc as "&Salir", "&Listar" running the
// checks of collections/listados_facturacion.h and then the listing, after which the window stays
// open for another one with the focus on its first field.

#include "collections/listados_facturacion.h"

#include <QDialog>
#include <QString>
#include <array>
#include <vector>

class AppState;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TecladoCampos;

class LimitesListado : public QDialog {
    Q_OBJECT
public:
    // Buttons: 0 "&Salir", 1 "&Listar".
    void CmOp_Click(int indice);
    void Listar();
    void Salir();
    // Enter in a date field: true when the focus may move on.
    bool IntroEnCampo(int indice);
    // The set-up of the first activation (runs once).
    void Form_Activate();

    std::vector<QLineEdit*> Cmp;
    std::array<QPushButton*, 2> CmOp{};
    QFrame* ShCmp = nullptr;
    TecladoCampos* Teclado = nullptr;

    void reject() override;

protected:
    LimitesListado(AppState& app, const QString& nombre, const QString& titulo, QSize twips, QWidget* parent);

    // Built by the window, then installed by Preparar(): fields in index order, date fields first.
    QLineEdit* Campo(int indice, const QRect& twips);
    void Preparar(int camposFecha);

    virtual std::vector<QString> ValoresIniciales() const = 0;
    virtual ListadosFacturacion::Comprobacion Comprobar() = 0;
    virtual void Ejecutar() = 0;
    virtual bool TeclaPropia(int /*indice*/, QKeyEvent* /*tecla*/) { return false; }
    virtual void AlEntrarEnCampo(int /*indice*/) {}
    // False when the window cannot work (its data could not be opened): it closes on activation.
    bool abierta_ = true;

    std::vector<QString> Textos() const;
    void showEvent(QShowEvent* evento) override;

    AppState& app_;
    QString nombre_;

private:
    void PonerAyudas();
    int camposFecha_ = 0;
    bool activada_ = false;
};

class LimitesDiario : public LimitesListado {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesDiario");
    explicit LimitesDiario(AppState& app, QWidget* parent = nullptr);

    // The list of field 2, 3 (clients) or 5 (banks): the picture beside it, or Ctrl+L in it.
    void ImBrw_Click(int indice);
    std::array<QLabel*, 3> ImBrw{};
    QLabel* LbNotas = nullptr;

protected:
    std::vector<QString> ValoresIniciales() const override;
    ListadosFacturacion::Comprobacion Comprobar() override;
    void Ejecutar() override;
    bool TeclaPropia(int indice, QKeyEvent* tecla) override;
    void AlEntrarEnCampo(int indice) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    ListadosFacturacion::TextosDiario Campos() const;
};

class LimitesResumen : public LimitesListado {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesResumen");
    explicit LimitesResumen(AppState& app, QWidget* parent = nullptr);

    // 0 "N.I.F.", 1 "Apellidos y nombre" (chosen at first), 2 "Código".
    std::array<QRadioButton*, 3> Op{};

protected:
    std::vector<QString> ValoresIniciales() const override;
    ListadosFacturacion::Comprobacion Comprobar() override;
    void Ejecutar() override;
    bool TeclaPropia(int indice, QKeyEvent* tecla) override;
};

class LimitesIncidencias : public LimitesListado {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesIncidencias");
    explicit LimitesIncidencias(AppState& app, QWidget* parent = nullptr);

protected:
    std::vector<QString> ValoresIniciales() const override;
    ListadosFacturacion::Comprobacion Comprobar() override;
    void Ejecutar() override;
};
