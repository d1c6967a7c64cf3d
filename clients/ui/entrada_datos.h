#pragma once
// The clients window: one client of the general database at a time on the maintenance engine.
// Moving forwards and backwards passes over the clients that do not take part in this program
// (Apl3 = 0); a client created here takes part in it. From here the user reaches the client's
// concepts and incidents (the tabs), the invoice notes, the jump to a code, the municipality and
// bank lists and the client's summary card.
//
// The tabs and the command line "ED<n>" leave a request in `HelpContextID` (-1 none, 0 client
// concepts, 1 incidents) and `Tag` (the key of the record to show first); the sub-window loop
// opens the requested window and, when that window closes on its own tab, the other one.

#include "foundation/ui/formulario_mnt.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class Principal;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

class EntradaDatos : public FormularioMnt {
    Q_OBJECT
public:
    explicit EntradaDatos(AppState& app, QWidget* padre = nullptr);
    // Closes the cursors and remembers the shown code in VRO.INI [General] UltimoCodigoQox.
    ~EntradaDatos() override;

    // ---- The sub-window request; set after building the window and before showing it.
    int HelpContextID = -1;

    // ---- Controls (besides the engine's).
    QLineEdit* CmpCodigo() const;                // Cmp(0), visible only while a new code is typed
    std::array<QLabel*, 6> LbCriterio{};         // 1..5: captions of the selection criteria
    std::array<QLabel*, 1> Im{};                 // Im(0): jump to a code
    QLabel* ImBrw = nullptr;                     // browse button beside fields 15, 16 and 25
    int ImBrwTag = -1;                           // the field the browse button belongs to
    QLabel* LbEnvio = nullptr;                   // copy the address into the shipping fields
    QFrame* ShOp = nullptr;                      // frame around the icon button under the mouse

    bool AperturaFallida() const { return aperturaFallida_; }

    // ---- Options and moves (also the engine's keys).
    void OpcionSalir() override;
    void OpcionEliminar() override;
    void OpcionNuevo() override;
    void OpcionFicha() override;
    void OpcionPropia(int opcion) override;  // 5: notes
    void LbMov_Click(int movimiento) override;
    void LbMnt_MouseDown(int carpeta, Qt::MouseButton boton) override;
    void Cmp_GotFocus(int indice) override;
    void Cmp_LostFocus(int indice) override;  // the code box's mark, the NIF's letter, the town
    void PrimeraActivacion() override;
    // ---- The engine's hooks.
    const QList<CampoMnt>& TablaCampos() const override;
    QString TablaDatos() const override;
    Database* BaseDatos() override;  // the general database
    void LbVRO_Click() override;      // the calculator
    QString TipoBrwCarpeta(int carpeta) const override;
    void PresentarExtra(Recordset& rs) override;
    void Validar(ValidacionMnt& v) override;
    void GrabarExtra(Recordset& rs) override;
    bool SituarClave(Recordset& rs, const QString& clave) override;
    void ImprimirFicha(const QString& codigo, const QString& cabecera) override;
    // The close box: asks to save a changed client; while a code is asked for it simply closes.
    void reject() override;

    void Nuevo();
    // Enter on the code box: creates the client of the typed code.
    void AceptarCodigo();
    // Esc on the code box: back to a shown client, or closing when there is none.
    void AbandonarCodigo();
    void Eliminar();
    void Anotar();
    void Salir();
    void SaltarACodigo();   // Im(0), Ctrl+U
    void CopiarDatosEnvio();  // LbEnvio
    void ImBrw_Click();
    // Opens the sub-window asked for (HelpContextID), then the one that sub-window asks for, and so
    // on; a failure is reported through the error handler.
    void BucleSubventanas();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void AbrirSubventanas();
    void CrearControles();
    void AbrirFicheros();
    void LeerCriterios();
    void Colores();
    // Shows the client of UltimoCodigoQox (or the first), or asks to create one when there is none.
    // False when the window closes.
    bool MostrarInicial();
    void ModoRegistro();  // fields and options on, code label instead of the code box
    bool TeclaCampo(int indice, QKeyEvent* tecla);
    bool TeclaCodigo(QKeyEvent* tecla);
    bool CrearCliente(const QString& codigo);
    // Moves over the clients of other programs; falls back to the first or last record.
    void AnteriorQox();
    void SiguienteQox();
    bool EsDeQox();
    void ColocarImBrw(int indice);
    // Field 25 holds 0 or a bank of the firm.
    bool BancoRemesaExiste();

    Recordset bancos_;
    bool aperturaFallida_ = false;
    bool activada_ = false;
    bool descargada_ = false;
};

// The main window's clients option and the command line "ED<n>": the window, modally, with the
// sub-window request when there is one.
void AbrirEntradaDatos(Principal& principal, std::optional<int> peticion);
