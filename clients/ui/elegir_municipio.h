#pragma once
// The municipality picker as the address fields of the maintenance windows call it: the picker
// opens on the text of the field the user is in, and the municipality picked lands in the window's
// municipality code, municipality and province fields.

#include <QString>

class FormularioMnt;

// Opens the municipality picker (the entry Selectores::Municipio, or Municipios::SeleccionarMunicipio
// when it is empty; either returns "code;municipality;province;", or "" when nothing was picked) on
// the text of field
// `indiceCampo`, and applies its result to the window of that code ("ENT", "ASE", "BAN") through
// AsignarMunicipio. A municipality or province name longer than its field is cut to
// the field's size, so that what the user sees is what the save stores. The focus goes back to
// the field.
void ElegirMunicipio(FormularioMnt& w, int indiceCampo, const QString& codigoVentana);

// Puts the municipality picked (TextoRetorno "code;municipality;province;") into the address
// fields of the window of that code ("ENT", "ASE", "BAN"), marking the record when a value
// changed, and empties TextoRetorno.
void AsignarMunicipio(FormularioMnt& w, const QString& codigoVentana);

// A municipality's code and province go with the town they were picked with or the record was shown
// with: MunicipioPresentado remembers the town shown; ComprobarMunicipio (leaving the town, saving)
// clears the code and the province, marking the record, once the town is another one (compared as
// the databases compare texts: case and accents aside).
void MunicipioPresentado(FormularioMnt& w, const QString& codigoVentana);
void ComprobarMunicipio(FormularioMnt& w, const QString& codigoVentana);
