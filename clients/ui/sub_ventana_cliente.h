#pragma once
// What the two windows of one client's records share (client concepts and incidents): the client,
// the tab asked for first, the option, navigation and tab labels with their icon buttons and the
// hover frame, the browse button beside the concept field, the client header, and the recordset of
// the client's rows ordered by concept.
//
// The clients window builds one of them for its current client and the key to show first, shows it
// modally and, once it has closed, reads `Peticion`: the tab the user picked (0 client concepts,
// 1 incidents) and its key, or Carpeta -1 when the user simply left.

#include "foundation/ui/formulario_mnt.h"

#include <QString>
#include <map>

class QFrame;
class QLabel;
class QLineEdit;

class SubventanaCliente : public FormularioMnt {
    Q_OBJECT
public:
    // The client header shown in LbCod ("code - surnames, name  "). Read from the general database
    // when the window is built; the opener may set its own text before showing the window.
    QString TituloCli;

    QLabel* ImBrw = nullptr;    // " Ctrl+L  Lista de Ayuda ", beside the concept field only
    QFrame* ShOp = nullptr;     // frame around the icon button under the mouse

    bool AperturaFallida() const { return aperturaFallida_; }

    // The client header of a code from the general database; the code alone when it cannot be read.
    static QString LeerTituloCliente(AppState& app, const QString& codigo);

    // The browse button's action.
    virtual void ImBrw_Click() = 0;

    // ---- The engine's hooks: the calculator on the year label, the other tab's browse list.
    void LbVRO_Click() override;
    QString TipoBrwCarpeta(int carpeta) const override;

protected:
    // `parametro` is the window's own tab ("0" or "1"), `clave` the key of the record to show first.
    SubventanaCliente(AppState& app, const QString& nombre, const QString& titulo,
                      const QString& codigoCliente, const QString& parametro, const QString& clave,
                      QWidget* parent);

    // The tabs, the option and navigation labels over their icon buttons, the client header, the
    // hover frame and the browse button. `ayudaFicha` is the tooltip of option 4.
    void CrearControlesComunes(const QString& ayudaFicha);
    // A field with its caption on the left, in the given row of the field column.
    QLineEdit* CrearCampoFila(int indice, const QString& caption, int fila, int ancho);
    QRect RectFila(int fila, int ancho) const;
    // Opens the client's rows of the table, ordered by concept. False (and the opening marked as
    // failed) when the user gave up on the error.
    bool AbrirRegistros(const QString& tabla);
    // Shows the browse button 45 twips right of the field and 15 twips above its top.
    void ColocarImBrw(QWidget* campo);
    void OcultarImBrw();
    // Caption " - Registros" and the client header.
    void TituloYCabecera();
    bool MostrarCantidad() const;

    bool eventFilter(QObject* objeto, QEvent* evento) override;

    bool aperturaFallida_ = false;
};
