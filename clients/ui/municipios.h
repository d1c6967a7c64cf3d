#pragma once
// The municipality picker `TipoMUNI`: the list of Spanish municipalities shipped in the program
// folder's 2023/ (MUNICIPIOS.TAB, and PROVINCIAS.TAB for the province names), a search box, and the
// pick handed back as `CadenaMunicipio` "code;municipality;province;" in TextoRetorno.
//
// The address windows (clients "ENT", firm "ASE", banks "BAN") open it through
// `Municipios::SeleccionarMunicipio`, cut the pick to the sizes of their fields
// (`RecortarCadenaMunicipio`) and write it with AsignarMunicipio (elegir_municipio.h). The reading, the
// search and the result string are plain functions.

#include <QDialog>
#include <QString>
#include <QStringList>

class AppState;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Municipios {

inline const QString FicheroMunicipios = QStringLiteral("MUNICIPIOS.TAB");
inline const QString FicheroMunicipiosIgic = QStringLiteral("MUNICIPIOS_IGIC.TAB");
inline const QString FicheroProvincias = QStringLiteral("PROVINCIAS.TAB");

// The folder of the tables: PathAplicacion followed by "2023/".
QString CarpetaTablas(const AppState& app);

// The lines of a municipality table that are not blank, as they stand (without their line end).
// The tables are Windows-1252; a file that is valid UTF-8 is read as UTF-8. Lines end in CR LF
// or LF.
QStringList LineasMunicipios(const QByteArray& contenido);
// The province table as a flat list, code and name alternating: every line end and every tab
// separates, so the name of province d is the element 2d - 1.
QStringList ListaProvincias(const QByteArray& contenido);
// The province name for a municipality line: d = the number of "0" and the line's first two
// characters; the element 2d - 1 of the list when d is 1 to 52, else "".
QString ProvinciaDeLinea(const QString& linea, const QStringList& provincias);
// "code;municipality;province;": the first five characters, the trimmed text from the seventh,
// the province name.
QString CadenaMunicipio(const QString& linea, const QStringList& provincias);

// The first line after `seleccionada` (from the first line when it is -1) that contains the text
// as given, without regard to case or accents as the databases compare names ("alcala" finds
// "Alcalá"; Ñ stays apart from N); -1 when none does. No wrapping around.
int BuscarLinea(const QStringList& lineas, const QString& texto, int seleccionada);

// A pick cut to the sizes of the fields it goes into (code, municipality, province); a size of
// 0 or less leaves that part whole.
QString RecortarCadenaMunicipio(const QString& cadena, int largoCodigo, int largoMunicipio,
                                int largoProvincia);

// Opens the picker modally with `parametro` as the search text; leaves the pick in TextoRetorno
// and returns it ("" when nothing was chosen, or when the municipality table is missing).
// `tag` "IGIC" reads MUNICIPIOS_IGIC.TAB instead of MUNICIPIOS.TAB.
QString SeleccionarMunicipio(AppState& app, const QString& parametro, QWidget* padre = nullptr,
                             const QString& tag = {});

}  // namespace Municipios

class TipoMUNI : public QDialog {
    Q_OBJECT
public:
    explicit TipoMUNI(AppState& app, QWidget* parent = nullptr);

    // Set by the caller before it shows the window.
    QString Parametro;  // the text of the field the picker was opened from
    QString Tag;        // "IGIC": the Canary Islands table

    // Reads the tables into the list and the province list; a missing file is told to the user
    // and stops the reading. False when the municipality table could not be read.
    bool CargarValores();
    // First activation: selects the first line and puts the trimmed Parametro into the search
    // box. False when the list is empty (the window then closes).
    bool Form_Activate();
    // "&Siguiente" and Enter in the search box.
    void CmSig_Click();
    // Double click or Enter on the list: the selected line becomes the result and the window
    // closes; nothing without a selection.
    void Aceptar();
    // The selected line, -1 when none.
    int FilaSeleccionada() const;
    const QStringList& Provincias() const { return provincias_; }

    QLabel* LbBuscar = nullptr;
    QLineEdit* Cmp = nullptr;
    QPushButton* CmSig = nullptr;
    QListWidget* List1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Cmp_GotFocus();

    AppState& app_;
    QStringList lineas_;
    QStringList provincias_;
    bool activacionPendiente_ = true;
    QString cargado_;  // the table the list holds
};
