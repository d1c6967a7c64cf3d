// The checks and the field rules of the remittance window, as plain functions.

#include "collections/limites_remesa.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace RutinasLimitesRemesa;

namespace {

// Decodes a UTF-8 literal, so that accented messages and values compare equal to the QStrings
// returned by the checks.
QString U(const char* t) { return QString::fromUtf8(t); }

// Returns a field set that passes every check: bank 1, presentation 10-03-2023, charge 20-03-2023,
// invoices A 1 to 9, file REMESA in /tmp/, no suffix and the initial debit type. Each case changes
// only what it tests.
TextosCampos Correctos()
{
    TextosCampos c;
    c[kBanco] = U("1");
    c[kSufijo] = U("");
    c[kFechaPresentacion] = U("10-03-2023");
    c[kFechaCargo] = U("20-03-2023");
    c[kCanal1] = U("A");
    c[kNumero1] = U("1");
    c[kNumero2] = U("9");
    c[kFichero] = U("REMESA");
    c[kParti] = U("/tmp/");
    c[kTipoAdeudo] = kTipoAdeudoInicial;
    return c;
}

// Each row: a change to correct fields, the button, the mode, whether the bank and the folder
// exist, and the message and focus expected.
TEST(LimitesRemesaChecks, OrdenDeLasComprobaciones)
{
    using RutinasRemesa::kGrabarSepa;
    using RutinasRemesa::kListarResumen;
    // codigo selects the code-to-code mode, and banco and carpeta say whether the bank and the
    // folder exist. pregunta expects the folder question instead of a message. In "banco gana" a
    // bad date and an empty file are also present, yet the bank message wins, so the bank is
    // checked first. "carpeta inexistente" gives no message but does give the kParti focus and the
    // question. The summary needs neither a file nor a folder.
    struct Caso {
        const char* nombre;
        std::function<void(TextosCampos&)> cambio;
        int opcion;
        bool codigo;
        bool banco;
        bool carpeta;
        const char* mensaje;
        int foco;
        bool pregunta = false;
    } casos[] = {
        {"banco gana", [](TextosCampos& c) { c[kFechaCargo] = U("x"); c[kFichero].clear(); }, kGrabarSepa, false,
         false, false, "El código del banco informado no existe.", kBanco},
        {"cargo sin separador", [](TextosCampos& c) { c[kFechaCargo] = U("20032023"); }, kGrabarSepa, false, true,
         true, "La fecha de cargo no es correcta.", kFechaCargo},
        {"presentación", [](TextosCampos& c) { c[kFechaPresentacion] = U("31-13-2023"); }, kGrabarSepa, false, true,
         true, "La fecha de presentación no es correcta.", kFechaPresentacion},
        {"31-02", [](TextosCampos& c) { c[kFechaCargo] = U("31-02-2023"); }, kGrabarSepa, false, true, true,
         "La fecha de cargo no es correcta.", kFechaCargo},
        {"rango al revés", [](TextosCampos& c) { c[kNumero1] = U("10"); c[kNumero2] = U("9"); }, kGrabarSepa, false,
         true, true, "El número de factura inicial es mayor que el final.", kNumero1},
        {"rango en código a código", [](TextosCampos& c) { c[kNumero1] = U("10"); c[kNumero2] = U(""); }, kGrabarSepa,
         true, true, true, "", -1},
        // The run covers the first series only: a range whose last invoice is of another one is
        // refused before anything is written or stamped. A second series never set is the first.
        {"dos series", [](TextosCampos& c) { c[kCanal2] = U("B"); }, kListarResumen, false, true, true,
         "Las series inicial y final deben ser iguales.", kCanal1},
        {"dos series, la primera en blanco", [](TextosCampos& c) { c[kCanal1].clear(); c[kCanal2] = U("A"); },
         kGrabarSepa, false, true, true, "Las series inicial y final deben ser iguales.", kCanal1},
        {"una serie con blancos y minúscula", [](TextosCampos& c) { c[kCanal2] = U("a "); }, kGrabarSepa, false,
         true, true, "", -1},
        {"dos series en código a código", [](TextosCampos& c) { c[kCanal2] = U("B"); }, kGrabarSepa, true, true,
         true, "", -1},
        {"sin fichero", [](TextosCampos& c) { c[kFichero] = U(" "); c[kParti].clear(); }, kGrabarSepa, false, true,
         false, "El nombre del fichero debe estar informado.", kFichero},
        {"fichero pegado", [](TextosCampos& c) { c[kFichero] = U("../x"); }, kGrabarSepa, false, true, true,
         "El nombre del fichero no es correcto.", kFichero},
        {"sin carpeta", [](TextosCampos& c) { c[kParti] = U(" "); }, kGrabarSepa, false, true, false,
         "El directorio debe estar informado.", kParti},
        {"carpeta inexistente", [](TextosCampos&) {}, kGrabarSepa, false, true, false, "", kParti, true},
        {"resumen sin fichero ni carpeta", [](TextosCampos& c) { c[kFichero].clear(); c[kParti].clear(); },
         kListarResumen, false, true, false, "", -1},
        {"sufijo pegado", [](TextosCampos& c) { c[kSufijo] = U("-5"); }, kGrabarSepa, false, true, true,
         "El sufijo no es correcto.", kSufijo},
    };
    // Each case starts from a fresh copy of Correctos, so the changes never pile up. SCOPED_TRACE
    // names the case that failed.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        TextosCampos c = Correctos();
        k.cambio(c);
        const Comprobacion r = ComprobarBoton(c, k.opcion, k.codigo, k.banco, k.carpeta);
        EXPECT_EQ(r.Mensaje, U(k.mensaje));
        EXPECT_EQ(r.Foco, k.foco);
        EXPECT_EQ(r.PreguntarCarpeta, k.pregunta);
    }
}

TEST(LimitesRemesaChecks, Fechas)
{
    struct {
        const char* tecleado;
        const char* texto;
        bool valida;
    } casos[] = {{"15032023", "15-03-2023", true}, {"32132023", "32-13-2023", false}, {"1/3/2023", "01-03-2023", true},
                 {"", "", true},                   {"31-02-2023", "31-02-2023", false}};
    // The text is completed even when the date is invalid ("32132023" becomes "32-13-2023" and is
    // marked not valid). An empty field counts as valid, and "1/3/2023" is padded to "01-03-2023".
    for (const auto& c : casos) {
        const FechaTecleada f = CompletarFecha(U(c.tecleado));
        EXPECT_EQ(f.Texto, U(c.texto)) << c.tecleado;
        EXPECT_EQ(f.Valida, c.valida) << c.tecleado;
    }
}

TEST(LimitesRemesaChecks, SufijoFicheroYParametros)
{
    // The minus sign and the space are dropped and letters are upper-cased, so "a b" becomes "AB".
    EXPECT_EQ(FiltrarSufijo(U("-5")), U("5"));
    EXPECT_EQ(FiltrarSufijo(U("a b")), U("AB"));
    // Ñ counts as a file-name character, but the dot and the slash do not, which is why "../x" is
    // refused above.
    EXPECT_TRUE(CaracterDeFichero(u'Ñ'));
    EXPECT_FALSE(CaracterDeFichero(u'.'));
    EXPECT_FALSE(CaracterDeFichero(u'/'));

    TextosCampos c = Correctos();
    c[kSufijo] = U("7");
    c[kNumero1] = U("");
    c[kTipoAdeudo] = U("COR1 19154");
    // The suffix "7" is padded to "007", an empty first number becomes 0, and the debit type text
    // is stored as its trailing number, a dash and the full text: "COR1 19154" becomes "19154-COR1
    // 19154".
    const RutinasRemesa::ParametrosRemesa p = ParametrosDeCampos(c, false);
    EXPECT_EQ(p.Sufijo, U("007"));
    EXPECT_EQ(p.Numero1, 0);
    EXPECT_EQ(p.Numero2, 9);
    EXPECT_EQ(p.Banco, 1);
    EXPECT_EQ(p.FechaCargo, QDate(2023, 3, 20));
    EXPECT_EQ(p.TipoAdeudo, U("19154-COR1 19154"));
    EXPECT_EQ(ValorTipoAdeudo(kTipoAdeudoInicial), U("19143-Estándar 19143"));
}

TEST(LimitesRemesaChecks, Carpetas)
{
    // A trailing slash is added only when it is missing, and an empty folder stays empty.
    EXPECT_EQ(NormalizarCarpeta(U("/home/Ana/Remesas")), U("/home/Ana/Remesas/"));
    EXPECT_EQ(NormalizarCarpeta(U("/home/Ana/Remesas/")), U("/home/Ana/Remesas/"));
    EXPECT_EQ(NormalizarCarpeta(U("")), U(""));
}

class LimitesRemesaApp : public AppTest {};

TEST_F(LimitesRemesaApp, CarpetaInicialYUnidad)
{
    // Writes PathRemesa under General in the ini file. CarpetaInicial reads it back with the
    // trailing slash added.
    RutinasGen::EscribirIni(app(), app().FicheroIni, U("General"), U("PathRemesa"), U("/srv/Remesas"));
    EXPECT_EQ(CarpetaInicial(app()), U("/srv/Remesas/"));

    // An existing folder passes the check, and nothing named XXX is left inside it afterwards.
    EXPECT_TRUE(ComprobarUnidad(app(), t->folders.root()));
    EXPECT_TRUE(QDir(t->folders.root()).entryList({U("XXX")}).isEmpty());
    // A folder that does not exist shows the "no está preparada" message and returns false.
    prompter().expect(U("no está preparada"));
    EXPECT_FALSE(ComprobarUnidad(app(), t->folders.root() + U("no/existe/")));
}

}  // namespace
