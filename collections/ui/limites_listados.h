#pragma once
// The range windows of the billing listings: LimitesDiario ("Listado Diario de Cobrix"),
// LimitesResumen ("Listado Resumen Facturas") and LimitesIncidencias ("Listado Incidencias"). On
// the range window's ground (foundation/ui/ventana_limites.h), "&Listar" runs the checks of
// collections/listados_facturacion.h and then the listing, after which the window stays open for
// another one with the focus on its first field.

#include "collections/listados_facturacion.h"
#include "foundation/ui/ventana_limites.h"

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

class LimitesListado : public VentanaLimites {
    Q_OBJECT
public:
    // "&Listar": the checks, then the listing; the focus back on field 0.
    void Listar();

protected:
    LimitesListado(AppState& app, const QString& nombre, const QString& titulo, QSize twips, QWidget* parent);

    // Fields 0 and 1, the dates "dd-mm" ("F05  "): they also take a date typed with its year,
    // which Enter brings to "dd-mm".
    void DefinirFechas();
    virtual ListadosFacturacion::Comprobacion Comprobar() = 0;
    virtual void Ejecutar() = 0;
    void Accion() override { Listar(); }
};

class LimitesDiario : public LimitesListado {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesDiario");
    explicit LimitesDiario(AppState& app, QWidget* parent = nullptr);

    // The list of field 2, 3 (clients) or 5 (banks): the picture beside it, or Ctrl+L in it.
    void ImBrw_Click(int indice) override;
    QLabel* LbNotas = nullptr;

protected:
    std::vector<QString> ValoresIniciales() const override;
    ListadosFacturacion::Comprobacion Comprobar() override;
    void Ejecutar() override;
    bool TeclaPropia(int indice, QKeyEvent* tecla) override;
    void AlEntrarEnCampo(int indice) override;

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
