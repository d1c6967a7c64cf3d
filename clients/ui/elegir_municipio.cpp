/*
 * Fills a maintenance window's municipality code, municipality and province fields from a
 * municipality chooser, picking the three fields by the window's code. The chooser's ';'-separated
 * answer is cut to the fields' maximum lengths and passes through app.TextoRetorno to
 * AsignarMunicipio. AsignarMunicipio writes the fields, clears TextoRetorno and remembers the town
 * text on the town box. ComprobarMunicipio later compares the town box with that remembered text
 * and blanks the code and province when another town has been typed.
 */
#include "clients/ui/elegir_municipio.h"

#include "clients/ui/municipios.h"
#include "foundation/app_state.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/formulario_mnt.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "platform/db/text_collation.h"

#include <array>

namespace {

// The fields that receive the municipality code, the municipality and the province.
std::array<int, 3> Destinos(const QString& codigoVentana)
{
    if (codigoVentana == QLatin1String("ASE"))
        return {10, 9, 11};
    if (codigoVentana == QLatin1String("BAN"))
        return {11, 10, 12};
    if (codigoVentana == QLatin1String("ENT"))
        return {16, 15, 17};
    // For any other window all three indices are -1, so AsignarMunicipio and ComprobarMunicipio
    // leave every field alone.
    return {-1, -1, -1};
}

// The town the code and province in the window go with, kept on the town's box.
const char kPoblacionDelCodigo[] = "poblacionDelCodigo";

void RecordarPoblacion(FormularioMnt& w, int poblacion)
{
    if (QWidget* caja = w.Campo(poblacion))
        caja->setProperty(kPoblacionDelCodigo, w.TextoCmp(poblacion));
}

int Tamano(const FormularioMnt& w, int indice)
{
    const QWidget* campo = w.Campo(indice);
    // 0 when the window has no such field.
    return campo ? LongitudMaximaCampo(campo) : 0;
}

}  // namespace

void ElegirMunicipio(FormularioMnt& w, int indiceCampo, const QString& codigoVentana)
{
    AppState& app = w.App();
    const QString parametro = w.TextoCmp(indiceCampo);
    const auto& selector = Selectores::De(app).Municipio;
    // A selector registered in Selectores takes the place of the standard chooser.
    const QString cadena =
        selector ? selector(parametro, &w) : Municipios::SeleccionarMunicipio(app, parametro, &w);
    const std::array<int, 3> d = Destinos(codigoVentana);
    // An empty answer leaves TextoRetorno empty, so AsignarMunicipio changes nothing.
    app.TextoRetorno = cadena.isEmpty() ? QString()
                                        : Municipios::RecortarCadenaMunicipio(cadena, Tamano(w, d[0]),
                                                                              Tamano(w, d[1]), Tamano(w, d[2]));
    AsignarMunicipio(w, codigoVentana);
    w.EnfocarCampo(indiceCampo);
}

void AsignarMunicipio(FormularioMnt& w, const QString& codigoVentana)
{
    AppState& app = w.App();
    if (app.TextoRetorno.isEmpty())
        return;
    // Municipality code, municipality, province.
    const std::array<int, 3> d = Destinos(codigoVentana);
    if (d[0] >= 0) {
        // Missing parts become empty strings through value(): "28079;Madrid" leaves the province
        // empty.
        const QStringList partes = app.TextoRetorno.split(QLatin1Char(';'));
        RutinasMnt::AsignarCampos(w, {{d[0], partes.value(0)}, {d[1], partes.value(1)}, {d[2], partes.value(2)}});
        RecordarPoblacion(w, d[1]);
    }
    app.TextoRetorno.clear();
}

void MunicipioPresentado(FormularioMnt& w, const QString& codigoVentana)
{
    const int poblacion = Destinos(codigoVentana)[1];
    if (poblacion >= 0)
        RecordarPoblacion(w, poblacion);
}

void ComprobarMunicipio(FormularioMnt& w, const QString& codigoVentana)
{
    const std::array<int, 3> d = Destinos(codigoVentana);
    QWidget* caja = d[1] >= 0 ? w.Campo(d[1]) : nullptr;
    if (!caja)
        return;
    const QString del = caja->property(kPoblacionDelCodigo).toString();
    // The town still matches its code under Spanish collation, ignoring surrounding blanks.
    if (SpanishText::equal(w.TextoCmp(d[1]).trimmed(), del.trimmed()))
        return;
    // The new town is remembered, so a later check does not blank the fields again.
    RecordarPoblacion(w, d[1]);
    RutinasMnt::AsignarCampos(w, {{d[0], QString()}, {d[2], QString()}});
}
