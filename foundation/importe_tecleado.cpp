#include "foundation/importe_tecleado.h"

#include "platform/core/spanish_format.h"

#include <QList>

namespace ImporteTecleado {

namespace {

using Accion = Resultado::Accion;

constexpr char16_t kEuro = u'\u20AC';

bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }
bool EsSeparador(QChar c) { return c == u',' || c == u'.'; }

Resultado Insertar(QChar c)
{
    Resultado r;
    r.accion = Accion::Insertar;
    r.caracter = c;
    return r;
}

Resultado Cambiar(const QString& texto, int cursor, int inicioSeleccion = -1, int largoSeleccion = 0)
{
    Resultado r;
    r.accion = Accion::Cambiar;
    r.campo = {texto, cursor, inicioSeleccion, largoSeleccion};
    return r;
}

Resultado Rechazar(Rechazo motivo)
{
    Resultado r;
    r.rechazo = motivo;
    return r;
}

Lectura NoEsImporte() { return {std::nullopt, Rechazo::NoEsImporte}; }

// The selection as a start and a length (length 0 and the caret when there is none).
std::pair<int, int> Seleccion(const Campo& c)
{
    if (c.inicioSeleccion >= 0 && c.largoSeleccion > 0)
        return {c.inicioSeleccion, c.largoSeleccion};
    return {c.cursor, 0};
}

// A group of one to three digits that a thousands point may follow.
bool GrupoInicial(const QString& g) { return g.size() >= 1 && g.size() <= 3 && g[0] != u'0'; }

// The digits and separators of a number without its sign as "integer digits.decimal digits";
// nullopt when it is not one number. `ambiguo` when a lone point could be either separator.
std::optional<QString> Cifras(const QString& t, int decimales, bool& ambiguo)
{
    ambiguo = false;
    QList<int> separadores;
    for (int i = 0; i < t.size(); ++i) {
        if (EsSeparador(t[i]))
            separadores << i;
        else if (!EsDigito(t[i]))
            return std::nullopt;
    }
    if (separadores.isEmpty())
        return t;
    if (separadores.size() == 1) {
        const int s = separadores.front();
        if (t[s] == u'.' && GrupoInicial(t.left(s)) && t.size() - s - 1 == 3) {
            if (decimales >= 3)
                ambiguo = true;
            return t.left(s) + t.mid(s + 1) + u'.';
        }
        return t.left(s) + u'.' + t.mid(s + 1);
    }
    // Several separators: the last is the decimal one when it differs from the marks before it.
    const QChar ultimo = t[separadores.back()];
    const QChar marca = t[separadores.front()];
    const bool conDecimales = ultimo != marca;
    if (!conDecimales && marca == u',')
        return std::nullopt;
    const int marcas = conDecimales ? int(separadores.size()) - 1 : int(separadores.size());
    const int fin = conDecimales ? separadores.back() : int(t.size());
    // "0,001.000" is no number: a leading 0 never heads a group of thousands.
    if (!GrupoInicial(t.left(separadores.front())))
        return std::nullopt;
    for (int k = 0; k < marcas; ++k) {
        if (t[separadores[k]] != marca)
            return std::nullopt;
        const int siguiente = k + 1 < marcas ? separadores[k + 1] : fin;
        if (siguiente - separadores[k] - 1 != 3)
            return std::nullopt;
    }
    QString entero = t.left(fin);
    entero.remove(marca);
    return entero + u'.' + (conDecimales ? t.mid(fin + 1) : QString());
}

// The text without a "€" at either end and its leading signs; `negativo` when they turn it over.
QString SinSigno(const QString& texto, bool& negativo)
{
    QString t = texto.trimmed();
    if (t.startsWith(kEuro))
        t = t.mid(1).trimmed();
    if (t.endsWith(kEuro))
        t = t.chopped(1).trimmed();
    negativo = false;
    while (t.startsWith(u'-')) {
        negativo = !negativo;
        t = t.mid(1).trimmed();
    }
    return t;
}

// Whether the text is only the zero a box is given ("0", or "0," and the box's decimals), with or
// without a sign; the position where that zero starts, or -1.
int CeroDado(const QString& texto, int decimales)
{
    bool negativo = false;
    const QString t = SinSigno(texto, negativo);
    const bool cero = t == u"0" || (decimales > 0 && t == QStringLiteral("0,") + QString(decimales, u'0'));
    return cero ? int(texto.indexOf(u'0')) : -1;
}

// Whether a text being typed is still the start of a number (the digits still to come completing
// its last group).
bool Empieza(const QString& texto, int decimales)
{
    for (const QString& resto : {QString(), QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("000")})
        if (Leer(texto + resto, true, decimales).rechazo != Rechazo::NoEsImporte)
            return true;
    return false;
}

}  // namespace

Lectura Leer(const QString& texto, bool negativos, int decimales)
{
    bool negativo = false;
    const QString t = SinSigno(texto, negativo);
    if (t.isEmpty() || t == u"," || t == u".")
        return {Currency(), Rechazo::Ninguno};
    bool ambiguo = false;
    const std::optional<QString> cifras = Cifras(t, decimales, ambiguo);
    if (!cifras)
        return NoEsImporte();
    const std::optional<Currency> importe =
        Currency::parse((negativo ? QStringLiteral("-") : QString()) + *cifras);
    if (!importe)
        return {std::nullopt, Rechazo::NoCabe};  // digits all, but too many for an amount
    if (ambiguo)
        return {std::nullopt, Rechazo::Ambiguo};
    if (*importe < Currency() && !negativos)
        return {std::nullopt, Rechazo::Negativo};
    return {importe, Rechazo::Ninguno};
}

namespace {

Resultado TeclearEn(const Campo& campo, QChar tecla, const Reglas& reglas)
{
    const QString& texto = campo.texto;
    if (tecla == QChar(8) || tecla == QChar(27) || tecla == QChar(13))
        return Insertar(tecla);
    const auto [inicio, largo] = Seleccion(campo);

    // A digit after the decimals of the box's zero was never meant there: a number typed at the
    // end of that zero replaces it, so that "0,00" and "1.000" make a thousand, as pasted. A zero
    // the user typed is meant: "0,00" typed and "5" are 0,005.
    if (const int cero = campo.delUsuario ? -1 : CeroDado(texto, reglas.decimales);
        cero >= 0 && largo == 0 && inicio == texto.size() && (EsDigito(tecla) || EsSeparador(tecla))) {
        Campo sobreCero = campo;
        sobreCero.inicioSeleccion = cero;
        sobreCero.largoSeleccion = int(texto.size()) - cero;
        Resultado r = TeclearEn(sobreCero, tecla, reglas);
        if (r.accion == Accion::Insertar) {
            const QString nuevo = texto.left(cero) + r.caracter;
            return Cambiar(nuevo, int(nuevo.size()));
        }
        return r;
    }
    const QString resto = texto.left(inicio) + texto.mid(inicio + largo);

    if (EsSeparador(tecla) && (resto.isEmpty() || resto == u"-")) {
        const QString nuevo = resto + QStringLiteral("0,");
        return Cambiar(nuevo + QString(reglas.decimales, u'0'), int(nuevo.size()) + reglas.decimales,
                       reglas.decimales > 0 ? int(nuevo.size()) : -1, reglas.decimales);
    }
    if (tecla == u',') {
        const int coma = int(resto.indexOf(u','));
        if (coma >= 0 && inicio <= coma)
            return Cambiar(texto, int(texto.indexOf(u',')) + 1);
    }
    if (EsDigito(tecla) || EsSeparador(tecla)) {
        const QString nuevo = texto.left(inicio) + tecla + texto.mid(inicio + largo);
        if (EsDigito(tecla) && Leer(nuevo, true, reglas.decimales).rechazo == Rechazo::NoCabe)
            return Rechazar(Rechazo::NoCabe);
        if (!Empieza(nuevo, reglas.decimales))
            return Rechazar(Rechazo::Ninguno);
        return Insertar(tecla);
    }

    if (tecla == u'-') {
        if (!reglas.negativos)
            return Rechazar(Rechazo::Negativo);
        const bool positivo = !texto.startsWith(u'-');
        const QString digitos = positivo ? texto : texto.mid(1);
        // Over the whole text the sign starts a negative number, whatever the sign it had.
        if (texto.isEmpty() || largo == texto.size())
            return Cambiar(u'-' + digitos, int(digitos.size()) + 1, digitos.isEmpty() ? -1 : 1,
                           int(digitos.size()));
        // The selection moves with the text, so that what is typed next still replaces it.
        const int paso = positivo ? 1 : -1;
        const QString nuevo = positivo ? u'-' + digitos : digitos;
        if (largo > 0)
            return Cambiar(nuevo, qMax(0, inicio + paso) + largo, qMax(0, inicio + paso), largo);
        return Cambiar(nuevo, qMax(0, campo.cursor + paso));
    }
    return Rechazar(Rechazo::Ninguno);
}

}  // namespace

Resultado Teclear(const Campo& campo, QChar tecla, const Reglas& reglas)
{
    Resultado r = TeclearEn(campo, tecla, reglas);
    // The sign turns the number over without typing any of it, and a caret moved types nothing:
    // the box's zero stays the box's.
    const bool edita = tecla != u'-' && tecla != QChar(27) && tecla != QChar(13)
                       && (r.accion == Accion::Insertar || (r.accion == Accion::Cambiar && r.campo.texto != campo.texto));
    r.delUsuario = campo.delUsuario || edita;
    return r;
}

Resultado Pegar(const Campo& campo, const QString& pegado, const Reglas& reglas)
{
    QString limpio = pegado;
    for (QChar& c : limpio)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    limpio = limpio.trimmed();
    auto [inicio, largo] = Seleccion(campo);
    // A paste is never joined to the box's zero ("0,00" and "1.000" are not "0,001.000"): it
    // replaces it, wherever the caret is.
    if (const int cero = campo.delUsuario ? -1 : CeroDado(campo.texto, reglas.decimales); cero >= 0 && largo == 0) {
        inicio = cero;
        largo = int(campo.texto.size()) - cero;
    }
    const QString resultante = campo.texto.left(inicio) + limpio + campo.texto.mid(inicio + largo);
    const Lectura l = Leer(resultante, reglas.negativos, reglas.decimales);
    if (!l.importe)
        return Rechazar(l.rechazo);
    const QString nuevo = resultante.trimmed().isEmpty() ? QString()
                                                           : SpanishFormat::formatNumber(*l.importe, QString());
    if (reglas.limite > 0 && nuevo.size() > reglas.limite)
        return Rechazar(Rechazo::NoCabe);
    Resultado r = Cambiar(nuevo, int(nuevo.size()));
    r.delUsuario = true;
    return r;
}

Final Terminar(const QString& texto, const Reglas& reglas)
{
    if (texto.trimmed().isEmpty())
        return {QString(), Rechazo::Ninguno};
    const Lectura l = Leer(texto, reglas.negativos, reglas.decimales);
    if (!l.importe)
        return {std::nullopt, l.rechazo};
    return {SpanishFormat::formatNumber(*l.importe, QString()), Rechazo::Ninguno};
}

QString Mensaje(Rechazo rechazo, const QString& nombre, const QString& texto)
{
    const QString campo = nombre.isEmpty() ? QStringLiteral("este campo") : QStringLiteral("el campo ") + nombre;
    const QString delCampo = nombre.isEmpty() ? QStringLiteral("de este campo") : QStringLiteral("del campo ") + nombre;
    switch (rechazo) {
    case Rechazo::Ninguno: return {};
    case Rechazo::NoEsImporte:
        return QStringLiteral("El texto «%1» no es un importe válido para %2.").arg(texto.trimmed(), campo);
    case Rechazo::Negativo:
        return nombre.isEmpty() ? QStringLiteral("Este campo no acepta números negativos.")
                                : QStringLiteral("El campo %1 no acepta números negativos.").arg(nombre);
    case Rechazo::NoCabe:
        return QStringLiteral("El importe «%1» no cabe en %2.").arg(texto.trimmed(), campo);
    case Rechazo::Ambiguo: {
        // The two readings: the point as the decimal comma, and as the thousands point.
        bool negativo = false;
        const QString t = SinSigno(texto, negativo);
        const QString signo = negativo ? QStringLiteral("-") : QString();
        const QString decimal = signo + QString(t).replace(u'.', u',');
        const std::optional<Currency> miles = Currency::parse(signo + QString(t).remove(u'.'));
        const QString mil = miles ? SpanishFormat::formatNumber(*miles, QStringLiteral("#,##0.00")) : t;
        return QStringLiteral("El texto «%1» %2 puede ser %3 o %4: escriba la coma decimal (%3) o el "
                              "importe sin punto (%5).")
            .arg(texto.trimmed(), delCampo, decimal, mil, signo + QString(t).remove(u'.'));
    }
    }
    return {};
}

}  // namespace ImporteTecleado
