#pragma once
// The phone and e-mail list: every client of the general database (of every program of the suite)
// and every bank of the firm that has a name, with NIF, telephone, e-mail and the table it comes
// from, sorted by name, from which the user can start a mail to the selected row. Nothing is
// written back to the databases.

#include <QDialog>
#include <QString>
#include <array>
#include <vector>

class AppState;
class Database;
class QPushButton;
class QStandardItemModel;
class QTableView;

// One entry of the list.
struct EntradaTelEmail {
    QString Nombre;
    QString Nif;
    QString Telefono;
    QString Email;
    QString Tipo;  // "Contribuyentes" or "Bancos"

    // "name|Nif|Telefono|Email|Tipo": the text the list is sorted by.
    QString Linea() const;
};

namespace RutinasTelEmail {

// The clients' name: both surnames and the first name joined by blanks; a Null part gives a Null
// name, so that client is not listed. A name is listed with one blank between its words.
inline const QString NombreClientes = QStringLiteral("(Apellido1||' '||Apellido2||' '||Nombre)");
inline const QString NombreBancos = QStringLiteral("NombreBanco");

// Adds the rows of one table whose name is not blank. A table without rows is a success; an error
// goes to the error handler (99 retries) and gives false.
bool CargarRegistros(AppState& app, Database* bd, const QString& expresionNombre,
                     const QString& tabla, std::vector<EntradaTelEmail>& entradas);
// The clients and then the banks, sorted by their whole line; false when either read failed.
bool BuscarRegistros(AppState& app, std::vector<EntradaTelEmail>& entradas);
// The telephone as the list shows it: trimmed, without blanks, points, dashes and brackets.
QString TelefonoLimpio(const QString& telefono);

}  // namespace RutinasTelEmail

class TelEmail : public QDialog {
    Q_OBJECT
public:
    explicit TelEmail(AppState& app, QWidget* parent = nullptr);
    ~TelEmail() override;

    QTableView* DbGrid = nullptr;
    // 0 "&Salir", 1 "Enviar un &Email", 2 "Llamar por &Teléfono" (hidden, no action).
    std::array<QPushButton*, 3> CmOp{};

    // First activation: gathers the entries and fills the grid; closes the window when there are
    // none or the reading failed.
    void Form_Activate();
    void LlenarGrid();
    void CmOp_Click(int indice);
    // A new mail to the current row's address, subject "De " and the firm's name.
    void EnviarEmail();

    // The selected row numbers (from 0) as ";n;m;"; "" when none is selected.
    QString FilasSeleccionadas() const;
    // Removes the selected rows from the list shown, last first.
    void EliminarSeleccionadas();

    const std::vector<EntradaTelEmail>& Entradas() const { return entradas_; }
    QStandardItemModel* Modelo() const { return modelo_; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    AppState& app_;
    QStandardItemModel* modelo_ = nullptr;
    std::vector<EntradaTelEmail> entradas_;
    bool activado_ = false;
};
