/*
 * Keeps a box's descriptor, bound field, help number and typing limit as dynamic Qt properties on
 * the widget, and moves text between the box and record values through the descriptor routines.
 * DefineCampo must run first, because the other helpers read the Tag it sets; an unset property
 * reads as an empty string or 0.
 */
#include "foundation/ui/descriptor_campo.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

constexpr char kTag[] = "Tag";
constexpr char kDataField[] = "DataField";
constexpr char kHelpContextId[] = "HelpContextID";
constexpr char kMaxLength[] = "MaxLength";

}  // namespace

QString TagCampo(const QWidget* campo) { return campo->property(kTag).toString(); }
QString DataFieldCampo(const QWidget* campo) { return campo->property(kDataField).toString(); }
int HelpContextIdCampo(const QWidget* campo) { return campo->property(kHelpContextId).toInt(); }
int LongitudMaximaCampo(const QWidget* campo) { return campo->property(kMaxLength).toInt(); }
void PonerLongitudMaximaCampo(QWidget* campo, int longitud) { campo->setProperty(kMaxLength, longitud); }

QString TextoCampo(const QWidget* campo)
{
    if (auto* e = qobject_cast<const QLineEdit*>(campo))
        return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(campo))
        return m->toPlainText();
    return {};
}

void PonerTextoCampo(QWidget* campo, const QString& texto)
{
    if (auto* e = qobject_cast<QLineEdit*>(campo)) {
        // Text is written only when it changed, so a box that already shows it is left as it is.
        if (e->text() != texto)
            e->setText(texto);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(campo)) {
        if (m->toPlainText() != texto)
            m->setPlainText(texto);
    }
}

namespace RutinasMnt {

void DefineCampo(const AppState& app, QWidget* campo, int ayuda, const QString& campoBD,
                 const QString& tipo, const QString& lista)
{
    campo->setProperty(kHelpContextId, ayuda);
    campo->setProperty(kDataField, campoBD);
    // For a type of up to five characters the list part starts at the sixth character. For
    // example, tipo "N" with lista "2" gives "N    2".
    const QString tag = tipo.leftJustified(5, QLatin1Char(' ')) + lista;
    campo->setProperty(kTag, tag);
    PonerColorTexto(campo, app.ColorTextoCampo);
    PonerColorFondo(campo, app.ColorFondo);
    // A negative limit leaves MaxLength as it was, which for a fresh box reads as 0.
    const int maximo = DescriptorCampo::Leer(tag).LongitudMaxima();
    if (maximo >= 0)
        campo->setProperty(kMaxLength, maximo);
}

void CampoATexto(QWidget* campo, const DbValue& valor)
{
    // When the descriptor gives no text for the value, the box keeps its current text.
    if (auto t = TextoDeValor(TagCampo(campo), valor))
        PonerTextoCampo(campo, *t);
}

void FormatearCampo(QWidget* campo, bool miles)
{
    PonerTextoCampo(campo, TextoFormateado(TagCampo(campo), TextoCampo(campo), miles));
}

}  // namespace RutinasMnt
