#pragma once
// The database search window: the text to look for, "&Buscar", the list of rows found in a
// fixed-pitch font and the progress label. The scan is utilities/buscar_valor.h; the window adds
// the found lines in batches, repainting at most every tenth of a second, so a search that lists
// every row still shows its progress. The record view (CmpVer) exists but "&Ver ..." stays hidden,
// so nothing opens it from the window.

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <array>

class AppState;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class Buscar : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("Buscar");

    explicit Buscar(AppState& app, QWidget* parent = nullptr);

    // 0 "&Salir", 1 "&Buscar", 2 "&Ver ...".
    void CmOp_Click(int indice);
    void BuscarValor();
    // The record view of a result line over the list (shown only while "&Ver ..." is visible when
    // asked from the list; called directly it always shows).
    void MostrarFicha(const QString& linea);
    void OcultarFicha();
    QString Buscado() const { return buscado_; }

    std::array<QLabel*, 2> Lb{};
    QLineEdit* Cmp0 = nullptr;
    QListWidget* LsRes = nullptr;
    QLabel* LbTabla = nullptr;
    std::array<QPushButton*, 3> CmOp{};
    QPlainTextEdit* CmpVer = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void VerSiVisible();
    void Volcar(bool forzar);

    AppState& app_;
    QString buscado_;
    QStringList pendientes_;
    QElapsedTimer ultimoRepintado_;
};
