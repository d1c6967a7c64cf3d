#pragma once
// The client card "Listado de la Ficha": the code bar, the three sections (client data, concepts,
// incidents; all ticked at first) and the cover page (not ticked). "&Imprimir" runs
// RutinasImp::ImprimirFicha (collections/listados_ficha.h) and the window stays open; "&Salir"
// and Esc close it, F1 opens the help. Closing releases the card's reports.
//
// The caller sets Tag (the client code) and Parametro (the client's name) before showing it.
//
// The entry routines of the listings live here too: the client list from the main window, the
// card from the main window, and the installation of the maintenance windows' listings.

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QCheckBox;
class QLabel;
class QPushButton;

class Ficha : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("Ficha");
    explicit Ficha(AppState& app, QWidget* parent = nullptr);
    ~Ficha() override;

    QString Tag;        // the client code
    QString Parametro;  // the client's name

    void CmOp_Click(int indice);  // 0 "&Salir", 1 "&Imprimir"

    QLabel* LbCod = nullptr;
    std::array<QCheckBox*, 3> ChOp{};
    QCheckBox* OpPortada = nullptr;
    std::array<QPushButton*, 2> CmOp{};

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    AppState& app_;
};

namespace RutinasImp {

// "Listado de clientes": LimitesCod, then the client list of its answer.
void ListadoContribuyentes(AppState& app, QWidget* padre);
// "Listado de la ficha del cliente": the client list picker, then the card of each client picked
// that exists.
void ListarFichasClientes(AppState& app, QWidget* padre);
// The card window of a client.
void AbrirFicha(AppState& app, const QString& codigo, const QString& nombre, QWidget* padre);
// Fills the listings the maintenance windows open (Selectores) and the release of the card's
// reports that CerrarBDs runs.
void InstalarListados(AppState& app);

}  // namespace RutinasImp
