#pragma once
// The withholding rate conversion: for every client of the general database (of every program of
// the suite) a withholding rate of exactly 19 % becomes 15 %, after asking the user; VRO.INI
// remembers that the conversion was accepted, so that a later run asks "de nuevo". Invoices keep
// the rates they were made with. No option of the program opens the dialog; shown, it asks, acts
// and closes by itself.

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class AppState;
class Database;
class QLabel;
class QPushButton;

namespace CambioRetencion {

// VRO.INI [CambiarTipoRET2], key = the first three characters of IdAplicacion ("QOX").
inline const QString SeccionIni = QStringLiteral("CambiarTipoRET2");
QString ClaveIni(const AppState& app);
// True once a conversion was accepted.
bool YaConvertido(const AppState& app);
// The question, with " de nuevo " after a conversion already accepted.
QString Pregunta(bool deNuevo);
// 19 % into 15 % on every client; returns the clients changed. Throws LegacyError.
std::int64_t Convertir(Database& general);

}  // namespace CambioRetencion

class CambiarTipoIVA : public QDialog {
    Q_OBJECT
public:
    explicit CambiarTipoIVA(AppState& app, QWidget* parent = nullptr);

    QLabel* cLbOper = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QPushButton*, 1> cCmOp{};  // "&Salir", hidden

    // The activation: asks, converts on Yes, and closes the dialog.
    void IniProceso();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    AppState& app_;
    bool activado_ = false;
};
