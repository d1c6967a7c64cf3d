#pragma once
// The firm's data window: the firm's one record in the billing database (identity and address, the
// two invoice series with their next numbers, copies, the captions of the five client selection
// criteria, notes, the folder for mailed invoices and the quantity mode). It has no navigation and
// no deletion: it shows the record, creating it when it is missing, and saves it in one
// transaction with its own routine. The program-wide quantity mode (and the firm's name) follow
// the record once the save has committed.

#include "foundation/ui/formulario_mnt.h"

#include <QString>
#include <array>
#include <functional>
#include <map>

class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class Asesoria : public FormularioMnt {
    Q_OBJECT
public:
    explicit Asesoria(AppState& app, QWidget* parent = nullptr);
    ~Asesoria() override;

    // ---- Controls (the fields are FormularioMnt::Cmp; 27, the notes, is a multi-line box).
    std::array<QPushButton*, 2> CmOp{};  // 0 "&Salir" (the cancel button), 1 "&Aceptar"
    QLabel* ImBrw = nullptr;             // " Ctrl+L  Lista de Ayuda ", beside fields 9 and 10
    QFrame* Linea = nullptr;             // the line under the title
    QPlainTextEdit* Notas() const;


    bool AperturaFallida() const { return aperturaFallida_; }

    // Shows the firm's record, creating it with its defaults when it is missing. False when it
    // could not be read or created (the window then closes).
    bool PresentarAsesoria();
    // Writes the boxes into the firm's record in one transaction (the record is added when it is
    // missing). True once committed; a failed save is rolled back and leaves the boxes as typed.
    // Checks are the caller's.
    bool GrabarAsesoria();
    // The buttons: 0 Salir, 1 Aceptar (checks, saves and closes; a failed save keeps the window).
    void CmOp_Click(int indice);
    // The browse button: the municipality picker on field 9 or 10.
    void ImBrw_Click();

    void PrimeraActivacion() override;
    void Cmp_GotFocus(int indice) override;
    void Cmp_LostFocus(int indice) override;  // the NIF's letter, the town, the series' letters
    // ---- The engine's hooks.
    const QList<CampoMnt>& TablaCampos() const override;
    QString TablaDatos() const override;
    void Validar(ValidacionMnt& v) override;
    bool TeclasOpciones() const override;  // none: the window has buttons
    // Salir, Esc and the close box: "¿ Grabar antes de Salir ?" when the record was changed.
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void Construir();
    bool TeclaCampo(int indice, QKeyEvent* tecla);
    // True = leave the window.
    bool PreguntarSalida();
    void NotasConFoco();
    // Leaving a series' letter (0 or 1): a letter changed takes its own series' next number, told.
    void SerieCambiada(int serie);

    bool aperturaFallida_ = false;
    bool salidaDecidida_ = false;
    int campoBrw_ = 9;
    // Per series: the letter and counter as stored, and the letter the number box's counter is for.
    std::array<QString, 2> serieGuardada_;
    std::array<QString, 2> contadorGuardado_;
    std::array<QString, 2> serieDelContador_;
};
