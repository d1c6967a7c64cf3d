#pragma once
// The SEPA direct-debit message (ISO 20022 customer direct debit initiation) written from the
// template Norma19.Xml and the bank list Bancos.Txt of the year's folder. The template holds the
// header, the marker "<?P1?>", the block of one debit, "<?P2?>", the trailer and "<?P3?>"; the
// writer fills its placeholders, repeats the block for each debit, removes what stayed unfilled
// and writes the whole document as one line and CR LF.

#include "collections/remesa_fichero.h"

#include <QHash>
#include <utility>

class AppState;
class Clock;

namespace Remesa {

inline const QString kPlantillaXml = QStringLiteral("Norma19.Xml");
inline const QString kListaBancos = QStringLiteral("Bancos.Txt");

// The two files as text, or the message that names the first one missing ("Faltan ficheros
// para la generación del XML. ..."). A file that exists but cannot be read throws LegacyError.
struct FicherosXml {
    QString Plantilla;
    QString Bancos;
    QString Error;
    bool Leidos() const { return Error.isEmpty(); }
};
FicherosXml LeerFicherosXml(const AppState& app);
// The same from a given folder (ending in "/").
FicherosXml LeerFicherosXml(const QString& carpeta);

// The bank list: a line per entity, its four digits first and the BIC in the next twelve
// characters. The first line of an entity wins; a line with no BIC is not an entry.
class ListaBancos {
public:
    explicit ListaBancos(const QString& texto);
    // The BIC of an entity (BancoEntidad as stored: zero-padded to four, its last four kept);
    // "" when the list does not have it.
    QString Bic(const QString& entidad) const;

private:
    QHash<QString, QString> bic_;
};

// A BIC as the message takes it: six capital letters, a capital or a digit 2-9, a capital other
// than O or a digit, then optionally three capitals or digits.
bool BicCorrecto(const QString& bic);

// The creditor side of the message: ComprobarAcreedor, and the BIC the bank list gives the firm's
// entity, when it gives one, must be well formed (an entity the list lacks goes as NOTPROVIDED).
Acreedor ComprobarAcreedorXml(const DatosRemesa& remesa, const ListaBancos& lista);

struct DocumentoXml : FicheroRemesa {
    bool EntidadAsesoriaDesconocida = false;
    QString EntidadAsesoria;  // the firm's four-digit entity
    // Each debit whose entity is not in the list: its client code and the four-digit entity.
    std::vector<std::pair<QString, QString>> EntidadesDesconocidas;
    // The one message that names the unknown entities; "" when every entity was found.
    QString MensajeEntidades() const;
};

// The document for the remittance and its admitted debits, in the order given. Refused, with
// nothing written, when the template lacks one of its markers, the suffix is wrong, or a debit is
// below 0.01 or above 999,999,999.99. The clock gives the document's time and each debit's.
// A template of the usual form (FormaHabitual) is written in one pass: the header and the trailer
// are cleaned on their own and each debit block from the cleaned block of its kind; any other
// template is filled whole and cleaned at once. Both give the same bytes.
DocumentoXml EscribirRemesaXml(const QString& plantilla, const QString& bancos,
                               const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos,
                               const Clock& reloj);
// The document filled whole and cleaned at once, whatever the template: what the one pass must
// give, kept for the templates it does not take and for the tests that compare the two.
DocumentoXml EscribirRemesaXmlEntero(const QString& plantilla, const QString& bancos,
                                     const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos,
                                     const Clock& reloj);

// The template is of the usual form, in which a debit block cleaned on its own gives what it
// gives inside the document, and its values do not change what the clean-up removes: ASCII text,
// its three markers in order, the header and the block ending in CR LF; every line tabs and then
// one of: a start tag, an end tag, an element with its text on one line ("#" only in such a text;
// in the block, only in its own placeholders) or, first in the document, the XML declaration; the
// elements nested in the header and trailer together and in the block on its own; no start tag
// that the clean-up could take for the end of another, and no two lines that it could join before
// the tabs go (the same element indented one tab more).
bool FormaHabitual(const QString& plantilla);

// Value rules of the placeholders, exposed for their tests.
QString ImporteXml(Currency importe, int enteros);  // "#AT-06#" (3) and "#TOTREM#" (4)
QString NombreAsesoriaXml(const QString& nombre);   // "#Nm#"
QString NombreClienteXml(const QString& nombre);    // "#CLIENTE#"

}  // namespace Remesa
