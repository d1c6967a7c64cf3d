/*
 * Turns a theme number into its full colour set and moves it between the settings file and the
 * program state. Each theme row stores five colours as Windows BGR values. DeNumero converts them
 * and derives the rest: border and highlight copy the title, and the accent copies the text except
 * in the orange theme. CargarColores reads the stored number, falling back to the default, then
 * copies its colours into AppState.
 */
#include "foundation/colores.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"

namespace {

// Per theme, as Windows colour values: title, button, text, field, background.
struct FilaTema {
    quint32 titulo, boton, texto, campo, fondo;
};
constexpr FilaTema kTemas[Tema::Cantidad] = {
    {0xB77D59, 0xE7C6A8, 0x4B1C01, 0xE7C6A8, 0xF4EFE0},  // blue
    {0x28AC47, 0x5EE882, 0x008000, 0xAFF2BF, 0xCBFCCE},  // green
    {0x31AAF0, 0x5DCAFF, 0x9A6863, 0x9BD4FF, 0xD5EEFC},  // orange
    {0x6E21BE, 0xA474EA, 0x610B75, 0xDCC8F3, 0xEADEFA},  // pink
};
constexpr quint32 kTextoCampo = 0x000000;
constexpr quint32 kBlanco = 0xFFFFFF;
constexpr quint32 kAcentoNaranja = 0x0084FF;
constexpr int kTemaNaranja = 2;

QString Seccion() { return QStringLiteral("General"); }
QString Clave() { return QStringLiteral("Color2023"); }

}  // namespace

namespace Tema {

QColor DesdeBGR(quint32 bgr)
{
    // The low byte is red, the next green and the third blue, so 0x112233 gives red 0x33, green
    // 0x22 and blue 0x11; the top byte is ignored.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

ColoresTema DeNumero(int tema)
{
    // Clamps rather than failing, so AsignaColorAPL with 7 or -1 loads the default theme.
    if (tema < 0 || tema >= Cantidad)
        tema = PorDefecto;
    const FilaTema& f = kTemas[tema];
    ColoresTema c;
    c.Titulo = DesdeBGR(f.titulo);
    c.Boton = DesdeBGR(f.boton);
    c.Texto = DesdeBGR(f.texto);
    c.Campo = DesdeBGR(f.campo);
    c.Fondo = DesdeBGR(f.fondo);
    c.TextoCampo = DesdeBGR(kTextoCampo);
    c.Blanco = DesdeBGR(kBlanco);
    c.Borde = c.Titulo;
    c.Resalte = c.Titulo;
    c.Acento = tema == kTemaNaranja ? DesdeBGR(kAcentoNaranja) : c.Texto;
    return c;
}

int RetornaColorAPL(const AppState& app)
{
    const QString valor = RutinasGen::LeerIni(app, app.FicheroIni, Seccion(), Clave()).trimmed();
    bool ok = false;
    const int tema = valor.toInt(&ok);
    // A missing value, text such as "2x", and out-of-range numbers such as 9 all give the default;
    // surrounding spaces were already trimmed.
    if (!ok || tema < 0 || tema >= Cantidad)
        return PorDefecto;
    return tema;
}

void AsignaColorAPL(AppState& app, int tema)
{
    const ColoresTema c = DeNumero(tema);
    app.ColorTitulo = c.Titulo;
    app.ColorBoton = c.Boton;
    app.ColorTexto = c.Texto;
    app.ColorCampo = c.Campo;
    app.ColorFondo = c.Fondo;
    app.ColorTextoCampo = c.TextoCampo;
    app.ColorBlanco = c.Blanco;
    app.ColorBorde = c.Borde;
    app.ColorResalte = c.Resalte;
    app.ColorAcento = c.Acento;
}

void CargarColores(AppState& app)
{
    app.ColorAPL = RetornaColorAPL(app);
    AsignaColorAPL(app, app.ColorAPL);
}

void GuardarColorAPL(const AppState& app, int tema)
{
    RutinasGen::EscribirIni(app, app.FicheroIni, Seccion(), Clave(), QString::number(tema));
}

}  // namespace Tema
