#pragma once
// The contract of a one-record maintenance window and the base class that implements it. A window
// derives from FormularioMnt, creates the controls it has (the helpers below give them their
// names), opens its recordset into `Registros` and overrides the hooks below: its field table and
// table, its checks, what it shows and writes besides its boxes, and the steps that differ from
// the engine's. The engine never asks which window it drives; its routines (rutinas_mnt.h) take
// the window and its recordset.
//
// What the engine keeps in the window, and the control tag each value stands for:
//   Modificado()     the modified mark (LbOp(1).Tag "*")
//   ValorEntrada     the text of the focused field on entry (LbOp(0).Tag), in Teclado
//   UltimoCampo()    the field that gets the focus back after an action (LbMov(0).Tag)
//   Peticion         the tab request a sub-window leaves for the window that opened it

#include "foundation/campos_mnt.h"
#include "platform/db/recordset.h"
#include "platform/ui/form_builder.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <set>

class AppState;
class Database;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QLineEdit;
class TecladoCampos;

// The problems found in a record before it is saved: one "=> ..." line each, and the field that
// gets the focus (the first one named).
struct ValidacionMnt {
    QStringList Lineas;
    int Foco = -1;
    std::set<int> Campos;  // fields that already have their line

    void Anadir(const QString& linea, int campo)
    {
        Lineas << linea;
        if (Foco < 0)
            Foco = campo;
        Campos.insert(campo);
    }
    bool Correcto() const { return Lineas.isEmpty(); }
};

// The request a sub-window leaves when the user picks the other tab: which tab (0 client
// concepts, 1 incidents; -1 none) and the key of the record to show first ("" = the first).
struct PeticionCarpeta {
    int Carpeta = -1;
    QString Clave;
};

class FormularioMnt : public QDialog {
    Q_OBJECT
public:
    // `nombre` is the window's name: the section of its help texts and the browse kind of its
    // search.
    FormularioMnt(AppState& app, const QString& nombre, QWidget* padre = nullptr);
    ~FormularioMnt() override;

    AppState& App() const { return app_; }
    QString Nombre() const { return objectName(); }

    // ---- What the window keeps (overridable; the defaults: none).
    // The window's field table (campos_mnt.h), in index order: DefineCamposMnt gives each box
    // its descriptor from it.
    virtual const QList<CampoMnt>& TablaCampos() const;
    // The table of its records, named in the error reports.
    virtual QString TablaDatos() const;

    // ---- Controls. A null entry is a control the window does not have.
    std::map<int, QWidget*> Cmp;  // the fields: QLineEdit, or QPlainTextEdit for a memo
    QWidget* Campo(int indice) const;
    // Windows whose new record starts by asking for its code show box 0 only while it is asked for.
    bool PidiendoCodigo() const;
    QString TextoCmp(int indice) const;  // "" for a missing field
    void PonerTextoCmp(int indice, const QString& texto);

    QListWidget* LsCmp = nullptr;  // the value list
    QFrame* ShCmp = nullptr;       // focus frame
    QLabel* LbAyuda = nullptr;     // help line
    QLabel* ImInfo = nullptr;      // its info icon
    QLabel* LbVRO = nullptr;       // year label
    QLabel* LbActualizando = nullptr;  // the brief "Actualizando ..." notice
    std::array<QLabel*, 7> LbOp{};   // 0 exit, 1 delete, 2 save, 3 new, 4 card, 5 and 6 own
    std::array<QLabel*, 5> LbMov{};  // 0 first, 1 previous, 2 search, 3 next, 4 last
    std::array<QLabel*, 2> LbMnt{};  // tabs 0 "CONCEPTOS", 1 "INCIDENCIAS"
    std::array<QFrame*, 2> Carpeta{};
    std::array<QLabel*, 9> ImOp{};
    std::array<QLabel*, 9> ImMov{};
    std::array<QCheckBox*, 6> ChInterviene{};  // 1..5, clients only
    QLabel* LbCodigo = nullptr;    // code of the shown record
    QLabel* LbCod = nullptr;       // client header of a sub-window
    QLabel* LbTitulo = nullptr;    // LbTitulo(0)
    QLabel* ImVistaGen = nullptr;

    // The keyboard and focus routines of the fields; they hold the entry value.
    TecladoCampos* Teclado = nullptr;

    // ---- Creating the controls with their names (parent: the window).
    QLineEdit* CrearCampo(int indice, const QRect& geometria);
    // The field and, when `rotulo` is not empty, its caption on its left from xRotulo ("LbCmp<i>",
    // kept in LbCmp), placed by the window's MetricasRotulos.
    QLineEdit* CrearCampo(int indice, const QRect& geometria, const QString& rotulo, int xRotulo);
    FormMetrics MetricasRotulos;
    std::map<int, QLabel*> LbCmp;  // the caption of each field
    QLabel* CrearOpcion(int indice, const QString& texto, const QString& ayuda, const QRect& geometria);
    QLabel* CrearMovimiento(int indice, const QString& texto, const QString& ayuda,
                            const QRect& geometria);
    // The two tabs over their shapes.
    void CrearCarpetas(const QRect& carpeta0, const QRect& carpeta1);
    // Registers a one-line field with the keyboard and focus routines of a maintenance field.
    void InstalarCampo(QLineEdit* campo, int indice);
    // Key preview: the window sees the keys of all its controls before they do.
    void ActivarVistaPreviaTeclas();

    // ---- Data.
    Recordset Registros;  // the shown record is its current one
    // The database of the window's recordset (transactions); default: the billing database.
    virtual Database* BaseDatos();
    QString CodigoCliente;  // client of a sub-window
    QString Parametro;      // own tab number of a sub-window ("0", "1")
    QString Tag;            // key of the record to show first in a sub-window
    PeticionCarpeta Peticion;

    // ---- State.
    bool Modificado() const;
    void MarcarModificado();
    void QuitarMarcaModificado();  // also ends NuevoSinGrabar: the record was saved or deleted
    // The record RegNuevoD added, not written by a save since.
    bool NuevoSinGrabar() const { return nuevoSinGrabar_; }
    void MarcarNuevoSinGrabar() { nuevoSinGrabar_ = true; }
    // Marks the record when the focused field's text differs from its text on entry (a change
    // not yet confirmed by leaving the field).
    void ActualizarMarca();
    // The field that gets the focus back (empty: 1).
    int UltimoCampo();
    // Focuses the field when it exists and is enabled.
    void EnfocarCampo(int indice);
    // How many saves the record's checks have refused (each refusal focuses the field to mend): a
    // step that moves the focus after a save leaves it there when the count grew.
    int Rechazos = 0;

    // ---- Members the engine calls (overridable).
    // Option labels (also Ctrl+letters): the engine's OpcionMnt, which checks that the label is in
    // use and calls the option's step below; "Grabar" is the engine's own.
    virtual void LbOp_Click(int opcion);
    // The steps of the options; the defaults are the engine's for a sub-window.
    virtual void OpcionSalir();     // 0: asks to save first; closes unless the user stays
    virtual void OpcionEliminar();  // 1: asks and deletes; closes when no record is left
    virtual void OpcionNuevo();     // 3: saves and adds a record for CodigoCliente
    virtual void OpcionFicha();     // 4: saves and prints the card of CodigoCliente
    virtual void OpcionPropia(int opcion);  // 5, 6: the window's own options; default: none
    // Navigation labels (also F5-F8, Ctrl+B). Default: the engine's move.
    virtual void LbMov_Click(int movimiento);
    // The window's own handling of a field getting the focus, after the common one.
    virtual void Cmp_GotFocus(int indice);
    // The window's own handling of a field losing the focus (Tab, a click away, Enter), after the
    // common one.
    virtual void Cmp_LostFocus(int indice);
    // Client concepts: the general concept's panel for a concept code.
    virtual void PresentarConGen(const QString& concepto);
    // Tab labels (mouse down). Default: the engine's tab change.
    virtual void LbMnt_MouseDown(int carpeta, Qt::MouseButton boton);
    // Click on the year label. Default: nothing (windows that offer the calculator there call
    // RutinasMnt::MostrarCalculadora).
    virtual void LbVRO_Click();
    // First activation of the window. Default: nothing.
    virtual void PrimeraActivacion();
    // Whether the window has the option and navigation keys (RutinasMnt::TeclasMnt). Default: yes.
    virtual bool TeclasOpciones() const;
    // The browse kind of the records of a tab (right click on a tab); "" when the tab has none
    // (the default).
    virtual QString TipoBrwCarpeta(int carpeta) const;
    // The year label goes beside the title (true) or above the tabs (false, the default); read by
    // RutinasMnt::AspectoMnt.
    bool EjercicioEnTitulo = false;

    // ---- Hooks of the engine's routines (overridable).
    // The checks of the record; default: none.
    virtual void Validar(ValidacionMnt& v);
    // Shows what is not in the field boxes once RegPresentar has filled them from the current
    // record (code label, check boxes, panels); default: nothing.
    virtual void PresentarExtra(Recordset& rs);
    // Writes what is not in the field boxes into the record being saved; default: nothing.
    virtual void GrabarExtra(Recordset& rs);
    // The fields of a record just added by RegNuevoD; default: the client code.
    virtual void IniciarNuevo(Recordset& rs, const QString& codigoCliente);
    // Positions on the record of a key (a first record asked for, a browse pick); false when it is
    // not there (the position is then undefined). Default: false.
    virtual bool SituarClave(Recordset& rs, const QString& clave);
    // The control digits and the IBAN prefix of an account (clients and banks).
    virtual QString ValidarDCBanco(QString entidad, QString oficina, const QString& dc,
                                   QString cuenta);
    virtual QString ValidarIBAN(const QString& pais, const QString& cuenta);
    // The browse-and-pick window: the key chosen, "" when cancelled.
    virtual QString BrwLlamada(const QString& tipo, const QString& codigo, const QString& otro);
    // Whether "No" to "¿ Grabar antes de Salir ?" takes away the record RegNuevoD added and no save
    // wrote (a window whose new record is an empty row until it is saved). Default: false.
    virtual bool DescartarNuevoAlSalir() const;
    // The record card of the shown record: the window's own listing through RutinasMnt::ImprimirFicha;
    // `cabecera` is the client header of a sub-window. Default: nothing printed.
    virtual void ImprimirFicha(const QString& codigo, const QString& cabecera);

    // ---- Closing.
    // The program closes the window: no question.
    void Cerrar();
    // The close box, Esc and the exit paths that ask: "¿ Grabar antes de Salir ?" when the record
    // is marked; Cancel (or a failed save) keeps the window open.
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    bool PreguntarSalida();

    AppState& app_;
    bool salidaDecidida_ = false;
    bool activacionPendiente_ = true;
    bool nuevoSinGrabar_ = false;
};
