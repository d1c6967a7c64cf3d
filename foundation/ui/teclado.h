#pragma once
// The keyboard and focus behaviour every entry box of the billing program shares: Enter and Down
// move to the next field, Up to the previous one, F1 asks for the help page, typing is filtered by
// the field's type letter, and the text is selected on entry, however the field is entered (Tab,
// a click, the program, back from a picker). The fields of the maintenance windows also get the
// focus frame, their help line, the value list, the calculator on F4, the modified-record mark
// and Esc asking to save first (or closing an open value list).
//
// The routines work on Qt key codes and on typed characters ("key ascii": Backspace is 8, Esc 27,
// Enter 13); a key routine clears the key code to 0 when it has consumed the key, and a typing
// filter returns QChar() (0) to swallow the character. `TecladoCampos` is the event filter that
// runs them on a window's fields; it runs before the line edit, so it also sees the keys the line
// edit would take as its own.

#include "foundation/importe_tecleado.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>

class AppState;
class QContextMenuEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

// How a field takes part in the keyboard and focus routines.
struct OpcionesCampo {
    bool mantenimiento = false;  // maintenance keys (value list, F4, Esc) and the focus routines
                                 // with the modified mark and the help line
    bool filtrar = true;         // typing filtered by the type letter and the typing limit
    bool seleccionar = true;     // the whole text selected on entry
    bool marco = false;          // the focus frame ShCmp around the field while it has the focus
    QChar tipo;                  // the type letter; empty: the first character of the field's Tag
};

// The fields of one window as the keyboard and focus routines see them, with the state and the
// hooks of a maintenance window. Hooks left empty do nothing.
class TecladoCampos : public QObject {
    Q_OBJECT
public:
    TecladoCampos(AppState& app, QWidget* ventana);

    // Installs the routines on a field (Cmp(indice)).
    void Instalar(QLineEdit* campo, int indice, const OpcionesCampo& opciones = {});
    QLineEdit* Cmp(int indice) const;
    int IndiceDe(const QObject* campo) const;  // -1 when not installed
    QWidget* Ventana() const { return ventana_; }
    AppState& App() const { return app_; }

    // Gives the field the focus as Tab would: its entry routine runs even when the window is not
    // the active one yet (back from a picker), and a field that already has the focus is shown
    // and selected again.
    void Enfocar(int indice);

    // Places the focus frame 15 twips outside the field and shows it (nothing without a frame).
    void ColocarMarco(QWidget* campo);
    void OcultarMarco();

    QPointer<QFrame> ShCmp;  // the focus frame

    // State of a maintenance window.
    QString Modificado;    // "*" once the shown record was changed and not saved
    QString ValorEntrada;  // text of the focused field when the user entered it
    QString UltimoCampo;   // index of the last focused field ("" counts as field 1)

    // Hooks.
    std::function<bool(int indice, QKeyEvent* tecla)> TeclaPropia;  // the window's own keys,
                                                                       // before the common ones;
                                                                       // true = handled
    std::function<void()> MostrarAyuda;                      // F1: the help page
    std::function<void(const QString& valor)> MostrarCalculadora;  // F4: runs the calculator
                                                                   // modally on that value and
                                                                   // leaves the result (or "*")
                                                                   // in ValorRetorno
    std::function<void(int indice)> PresentarLista;  // on entry: the value list of a list field
    std::function<bool()> ListaVisible;              // the value list is shown
    std::function<void()> EntrarEnLista;             // Down: the focus into the value list
    std::function<void()> OcultarLista;              // Esc on a shown list: closes the list only
    std::function<void(int indice)> AyudaCampo;      // on entry: the field's help in the help line
    std::function<bool()> GrabarAntesDeSalir;        // Esc: true = stay in the window
    std::function<void(int indice)> AlEntrar;        // after the common entry routine
    std::function<void(int indice)> AlSalir;         // after the common exit routine

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entrada {
        QPointer<QLineEdit> campo;
        OpcionesCampo opciones;
    };
    bool TeclaPulsada(QLineEdit* campo, int indice, const Entrada& e, QKeyEvent* ke);
    void Entrar(QLineEdit* campo, int indice, const Entrada& e, Qt::FocusReason razon);
    void Salir(QLineEdit* campo, int indice, const Entrada& e);
    void Pegar(QLineEdit* campo, QChar tipo, const QString& texto);
    bool MenuContextual(QLineEdit* campo, QContextMenuEvent* evento);
    // Runs the entry routine of the field that receives keys without having been entered (the
    // focus moved while the window was inactive, so no focus event came).
    void AlcanzarFoco(QLineEdit* campo, int indice);
    // After a key moved the focus while the window was inactive (no focus events), the exit
    // routine of the field left and the entry routine of the field reached.
    void SeguirAlFoco();


    AppState& app_;
    QWidget* ventana_;
    std::map<int, Entrada> campos_;
    QPointer<QLineEdit> enPausa_;  // the field that had the focus when the window lost it
    QPointer<QLineEdit> dentro_;   // the field whose entry routine ran and whose exit has not
    QPointer<QLineEdit> porRaton_;  // entered by a click: selected once the button is released
};

namespace RutinasGen {

// ---- Keys ------------------------------------------------------------------------------------
// With Shift, Ctrl or Alt held nothing happens. Enter and Down move to the next control and Up to
// the previous one (key cleared); F1 calls `ayuda` and leaves the key.
void TeclasNavegacion(QWidget* campo, int& tecla, Qt::KeyboardModifiers estado,
                      const std::function<void()>& ayuda = {});
// Sends a key to a widget with Shift (or else Ctrl) held, and lets it be handled.
void EnviarTecla(QWidget* destino, int tecla, bool shift, bool ctrl);
// The key-down routine of maintenance fields: Down into a shown value list, F4 the calculator on
// number fields, Esc (no Shift) asks to save and closes the window; the rest as TeclasNavegacion.
void TeclasMantenimiento(TecladoCampos& ventana, int indice, int& tecla,
                         Qt::KeyboardModifiers estado);

// ---- Limit fields with a list icon -----------------------------------------------------------
// The list icon beside a field: 45 twips right of it and 15 twips above its top.
void ColocarIconoLista(QWidget* icono, const QWidget* campo);
// The keys of a window's limit fields: Enter (no modifier) in field `ultimo` runs `aceptar`,
// Ctrl+L in any of them `lista`. True when the key was taken.
bool TeclaLimite(QKeyEvent* tecla, int indice, int ultimo, const std::function<void()>& aceptar,
                 const std::function<void()>& lista);

// The focus frame "ShCmp" (a hidden box below the fields) and the list icon "ImBrw" (tooltip
// " Ctrl+L  Lista de Códigos ", a hand pointer, its events filtered by the window) of a range window.
void CrearMarcoEIcono(QWidget* ventana, QFrame*& marco, QLabel*& icono);

// The two limit fields of a range window with its list icon: descriptor "A09  ", the field help
// of the window's section `seccion` in the help INI as tooltip, the icon's picture, and the
// keyboard routines with the focus frame, F1 help, the window's own keys (`tecla`) and `alEntrar`
// after a field is entered. Returns the keyboard object (a child of the window).
TecladoCampos* InstalarCamposLimite(AppState& app, QWidget* ventana, const QString& seccion, QLineEdit* desde,
                                    QLineEdit* hasta, QFrame* marco, QLabel* icono,
                                    std::function<bool(int indice, QKeyEvent* tecla)> tecla,
                                    std::function<void(int indice)> alEntrar);

// ---- Typing filters --------------------------------------------------------------------------
// By the type letter (or the Tag's first character): A and F any key, N and n digits only, D and
// S the decimal rules, L nothing (but S and N, any case, put Sí and No into a yes/no list field);
// Enter is always swallowed.
QChar FiltrarTecla(QLineEdit* campo, QChar tecla, QChar tipo = QChar());
QChar SoloDigitos(QChar tecla);
// The amount rule (foundation/importe_tecleado.h) on a box of type D: negatives taken, the
// descriptor's decimals after "0,".
QChar TeclaDecimal(QLineEdit* campo, QChar tecla);
// "0" as many times as the descriptor's decimals (characters 4-5).
QString CerosDecimales(const QString& descriptor);
QChar SoloDecimales(const QString& valor, QChar tecla);
QChar TeclaEnteroSigno(QLineEdit* campo, QChar tecla);

// ---- Amounts ---------------------------------------------------------------------------------
// The amount rule applied to a box, a one-record field or a grid's cell editor alike. A typed key:
// the character the box then inserts itself (QChar() when the key was used up: the box changed,
// or the key refused, `rechazo` saying why).
QChar TeclaImporte(QLineEdit* campo, QChar tecla, const ImporteTecleado::Reglas& reglas,
                   ImporteTecleado::Rechazo* rechazo = nullptr);
// A pasted text, applied to the box when it reads as a number that fits; the refusal's message
// otherwise, naming the box by `nombre` ("" when it went in).
QString PegarImporte(QLineEdit* campo, const QString& texto, const ImporteTecleado::Reglas& reglas,
                     const QString& nombre);
// A box that is an amount by itself, not by a descriptor (a grid's cell editor): its rule and the
// caption its messages name it by are kept on the box.
void MarcarCampoImporte(QLineEdit* campo, const ImporteTecleado::Reglas& reglas, const QString& nombre);
bool EsCampoImporte(const QLineEdit* campo);
// A key typed into a marked box, its typing limit included: true when the key was used up, false
// when the box inserts it as it is; a refusal's message in `mensaje` ("" for none).
bool TeclaCampoImporte(QLineEdit* campo, QChar tecla, QString& mensaje);
// A text pasted into a marked box: the refusal's message, "" when it went in.
QString PegarCampoImporte(QLineEdit* campo, const QString& texto);
// What a marked box's text gives its cell once the user is done with it: the number's plain text
// ("" for a blank box), or nothing and the refusal's message naming the box.
std::optional<QString> TerminarCampoImporte(const QLineEdit* campo, QString& mensaje);
// The character a key types as the typing rules see it: QChar() for keys that type nothing, the
// decimal comma for the keypad's decimal key.
QChar CaracterTecleado(const QKeyEvent* tecla);
// The caption a message names a box by: the text of the label it is the buddy of, without its
// mnemonic and colon; "" when it has none.
QString RotuloDeCampo(const QWidget* campo);

// ---- Focus -----------------------------------------------------------------------------------
void SeleccionarTexto(QLineEdit* campo);
// Gives a field the focus back after a picker or a step of the program, as Tab would: the focus
// frame and the help line on it and its text selected (TecladoCampos::Enfocar for a field of
// the keyboard routines; else the window activated and the text selected).
void DevolverFoco(QLineEdit* campo);
// A box of its own outside the keyboard routines, from its window's event filter: selected when it
// is entered, and Enter/Down/Up/F1 as in the other fields. True when the event was used up.
bool FiltroCajaSuelta(QLineEdit* caja, QEvent* evento);
// The display-only fields the focus passes over ("GeneracionFac" 12 to 16, "TraspasoQoxMaz" 1 and
// 4): true for them, and the focus moves on from `campo` (back when it came backwards).
bool SaltoAutomatico(const QString& ventana, int indice, QWidget* campo = nullptr,
                     bool atras = false);
void CampoGotFocus(TecladoCampos& ventana, int indice, bool marco,
                   Qt::FocusReason razon = Qt::OtherFocusReason);
void CampoLostFocus(TecladoCampos& ventana, int indice);

// ---- Calculator ------------------------------------------------------------------------------
// Opens the calculator (`mostrarCalculadora`) on the field's number with the field highlighted;
// its result replaces the text unless it was cancelled ("*") or is a negative the field refuses
// ("Este campo no acepta números negativos.").
void LlamarCalculadora(AppState& app, QLineEdit* campo, bool negativos,
                       const std::function<void(const QString& valor)>& mostrarCalculadora);

// ---- Mouse wheel -----------------------------------------------------------------------------
// On a control named DBGRID or TEXT1 (any case), a wheel turn also calls moverData with "SIG"
// (towards the user) or "ANT"; the control keeps its own wheel behaviour. False for other names.
bool EngancharRueda(QWidget* control, std::function<void(const QString&)> moverData);
void DesengancharRueda(QWidget* control);

}  // namespace RutinasGen
