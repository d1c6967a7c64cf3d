#pragma once
// The client export and import window: the origin and destination folders (Ctrl+B or the folder
// picture opens the folder picker on the current field), the warning box and the run button. The
// caller sets `Parametro` ("I" import, "E" export) and the tag ("T"; "C" and "R" only change the
// captions) before showing it. The run is utilities/traspaso_codigos.h; the window only shows it.

#include "collections/ui/limites_cod.h"
#include "utilities/traspaso_codigos.h"

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TecladoCampos;

namespace TraspasoCodigos {

// The window's caption by its tag and Parametro, and the run button's caption by its tag.
QString CaptionVentana(const QString& parametro, const QString& tag);
QString CaptionBoton(const QString& tag);

// The range of an export without the tag "T": every code.
inline const QString kRangoCompleto = QStringLiteral("         ,ZZZZZZZZZ");

}  // namespace TraspasoCodigos

class TraspasarCodigos : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("TraspasarCodigos");

    explicit TraspasarCodigos(AppState& app, QWidget* parent = nullptr);

    QString Parametro;            // "I" or "E"
    QString Tag = QStringLiteral("T");

    void Form_Activate();
    // 0 "&Salir", 1 the run.
    void CmOp_Click(int indice);
    // The folder picker on the current field.
    void Image1_Click();
    TraspasoCodigos::Modo Modo() const;

    std::array<QLabel*, 2> Lb{};
    std::array<QLineEdit*, 2> Cmp{};
    QCheckBox* ChAviso = nullptr;
    QToolButton* Image1 = nullptr;
    QLabel* LbTras = nullptr;
    std::array<QPushButton*, 2> CmOp{};
    TecladoCampos* Teclado = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void CrearControles();
    bool TeclaPropia(int indice, QKeyEvent* tecla);
    void AlEntrarEnCampo(int indice);
    void Ejecutar();
    void Exportar(TraspasoCodigos::Carpetas& carpetas);
    void Importar(TraspasoCodigos::Carpetas& carpetas);
    void MostrarProgreso(const QString& texto);

    AppState& app_;
    int campoActual_ = 0;
    bool activada_ = false;
};

// The code range of an export: Desde and Hasta, answered as RangoCodigos in ValorRetorno ("" when
// cancelled).
class LimitesTra : public LimitesCodigos {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("LimitesTra");

    explicit LimitesTra(AppState& app, QWidget* parent = nullptr);

protected:
    QString Resultado(const QString& desde, const QString& hasta) const override;
};

// The importable files of the origin folder (`Parametro`); the user strikes off lines and accepts
// the rest: ListaCodigos (the codes joined by "|") in ValorRetorno, "" when cancelled.
class SelecCodigosASCII : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("SelecCodigosASCII");

    explicit SelecCodigosASCII(AppState& app, QWidget* parent = nullptr);

    QString Parametro;  // the origin folder
    QString Tag;        // the destination folder (kept, not used)

    void Form_Activate();
    void CmOp_Click(int indice);  // 0 "&Salir", 1 "&Aceptar", 2 "&Eliminar"
    void Eliminar();

    std::array<QLabel*, 2> Lb{};
    QListWidget* LsLimites = nullptr;
    QLabel* LbNumCod = nullptr;
    std::array<QPushButton*, 3> CmOp{};

    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MostrarNumero();
    AppState& app_;
    bool activada_ = false;
};
