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

// The digits and separators of a number without its sign as "integer digits.decimal digits";
// nullopt when it is not one number.
std::optional<QString> Cifras(const QString& t)
{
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
        return t.left(s) + u'.' + t.mid(s + 1);
    }
    // Several separators: the last is the decimal comma when it differs from the marks before it.
    const QChar ultimo = t[separadores.back()];
    const QChar marca = t[separadores.front()];
    const bool conDecimales = ultimo != marca;
    const int marcas = conDecimales ? int(separadores.size()) - 1 : int(separadores.size());
    const int fin = conDecimales ? separadores.back() : int(t.size());
    const int primero = separadores.front();
    if (primero < 1 || primero > 3)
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

}  // namespace

Lectura Leer(const QString& texto, bool negativos)
{
    QString t = texto.trimmed();
    if (t.startsWith(kEuro))
        t = t.mid(1).trimmed();
    if (t.endsWith(kEuro))
        t = t.chopped(1).trimmed();
    const bool negativo = t.startsWith(u'-');
    if (negativo)
        t.remove(0, 1);
    if (t.isEmpty() || t == u"," || t == u".")
        return {Currency(), Rechazo::Ninguno};
    const std::optional<QString> cifras = Cifras(t);
    if (!cifras)
        return NoEsImporte();
    const std::optional<Currency> importe =
        Currency::parse((negativo ? QStringLiteral("-") : QString()) + *cifras);
    if (!importe)
        return NoEsImporte();
    if (*importe < Currency() && !negativos)
        return {std::nullopt, Rechazo::Negativo};
    return {importe, Rechazo::Ninguno};
}

Resultado Teclear(const Campo& campo, QChar tecla, const Reglas& reglas)
{
    const QString& texto = campo.texto;
    if (EsDigito(tecla) || tecla == QChar(8) || tecla == QChar(27) || tecla == QChar(13))
        return Insertar(tecla);
    const auto [inicio, largo] = Seleccion(campo);

    if (EsSeparador(tecla)) {
        const QString resto = texto.left(inicio) + texto.mid(inicio + largo);
        const int coma = int(resto.indexOf(u','));
        if (coma < 0) {
            if (!resto.isEmpty() && resto != u"-")
                return Insertar(u',');
            const QString nuevo = resto + QStringLiteral("0,");
            return Cambiar(nuevo + QString(reglas.decimales, u'0'), int(nuevo.size()) + reglas.decimales,
                           reglas.decimales > 0 ? int(nuevo.size()) : -1, reglas.decimales);
        }
        if (inicio <= coma)
            return Cambiar(texto, int(texto.indexOf(u',')) + 1);
        const QString decimales = resto.mid(coma + 1);
        const QString entero = resto.left(coma);
        const bool conCifras = !entero.isEmpty() && entero != u"-";
        if (largo == 0 && inicio == resto.size() && conCifras && decimales.size() == 3
            && SpanishFormat::isAsciiDigits(decimales)) {
            const QString nuevo = entero + decimales + u',';
            return Cambiar(nuevo, int(nuevo.size()));
        }
        return Rechazar(Rechazo::Ninguno);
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
        if (positivo)
            return Cambiar(u'-' + digitos, campo.cursor + 1);
        return Cambiar(digitos, qMax(0, campo.cursor - 1));
    }
    return Rechazar(Rechazo::Ninguno);
}

Resultado Pegar(const Campo& campo, const QString& pegado, const Reglas& reglas)
{
    QString limpio = pegado;
    for (QChar& c : limpio)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    limpio = limpio.trimmed();
    const auto [inicio, largo] = Seleccion(campo);
    const QString resultante = campo.texto.left(inicio) + limpio + campo.texto.mid(inicio + largo);
    const Lectura l = Leer(resultante, reglas.negativos);
    if (!l.importe)
        return Rechazar(l.rechazo);
    const QString nuevo = resultante.trimmed().isEmpty() ? QString()
                                                           : SpanishFormat::formatNumber(*l.importe, QString());
    if (reglas.limite > 0 && nuevo.size() > reglas.limite)
        return Rechazar(Rechazo::NoCabe);
    return Cambiar(nuevo, int(nuevo.size()));
}

QString Mensaje(Rechazo rechazo, const QString& nombre, const QString& texto)
{
    const QString campo = nombre.isEmpty() ? QStringLiteral("este campo") : QStringLiteral("el campo ") + nombre;
    switch (rechazo) {
    case Rechazo::Ninguno: return {};
    case Rechazo::NoEsImporte:
        return QStringLiteral("El texto «%1» no es un importe válido para %2.").arg(texto.trimmed(), campo);
    case Rechazo::Negativo:
        return nombre.isEmpty() ? QStringLiteral("Este campo no acepta números negativos.")
                                : QStringLiteral("El campo %1 no acepta números negativos.").arg(nombre);
    case Rechazo::NoCabe:
        return QStringLiteral("El importe «%1» no cabe en %2.").arg(texto.trimmed(), campo);
    }
    return {};
}

}  // namespace ImporteTecleado
