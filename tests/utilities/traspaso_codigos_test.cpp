// The export and import runs over the year databases: the golden export, the round trip, the
// range and its order, the existing-file and existing-client questions, the folder and free-space
// checks over a stand-in storage, the list of importable files, and the hostile files.

#include "tests/utilities/traspaso_fixture.h"
#include "utilities/traspaso_codigos.h"

#include <QDirIterator>

using namespace TraspasoCodigos;
using namespace traspaso_fixture;

namespace {

// The closing message of a run that finishes; runs ended by Cancel or by a failure queue no such
// expectation.
const QString kFin = QStringLiteral("El proceso ha finalizado correctamente.");

// The wrappers pass the fixture's application and its export or import settings. avisar turns on
// the question asked when a code's file or client already exists.
class TraspasoCodigosTest : public TraspasoTest {
protected:
    bool Exportar(const QStringList& codigos, bool avisar = false)
    {
        return ExportarCodigos(app(), Exportacion(), codigos, avisar);
    }
    bool Importar(const QStringList& codigos, bool avisar = false)
    {
        return ImportarCodigos(app(), Importacion(), codigos, avisar);
    }
};

TEST_F(TraspasoCodigosTest, ExportacionIgualAlFicheroDeReferencia)
{
    // ÑU1 carries rows of every kind, while B2 is a second client whose rows must not leak into
    // ÑU1's file.
    ClienteCompleto(app(), QStringLiteral("ÑU1"));
    Cliente(app(), QStringLiteral("B2"), QStringLiteral("Otro"), QStringLiteral("Cliente"));
    Concepto(app(), QStringLiteral("B2"), QStringLiteral("C1"), Currency::fromUnits(1));
    prompter().expect(kFin);
    ASSERT_TRUE(Exportar({QStringLiteral("ÑU1")}));

    // The written file is named after the code, with the .QOX extension, in the files folder.
    const QByteArray escrito = Leer(ficheros + QStringLiteral("ÑU1.QOX"));
    const QString golden = Golden(QStringLiteral("exportar_cliente_completo")) + QStringLiteral("esperado.QOX");
    // When the golden-update environment variable is set, the golden file is first rewritten from
    // this run's output, so the comparison then passes by construction. Otherwise any byte
    // difference fails.
    if (qEnvironmentVariableIsSet("FENDRAL_ACTUALIZAR_GOLDEN"))
        Escribir(golden, escrito);
    EXPECT_EQ(escrito, Leer(golden));
    // Nothing but the file is left in the folder (the temporary name was renamed).
    EXPECT_EQ(QDir(ficheros).entryList(QDir::Files), QStringList{QStringLiteral("ÑU1.QOX")});
}

TEST_F(TraspasoCodigosTest, IdaYVueltaDevuelveCadaFila)
{
    ClienteCompleto(app(), QStringLiteral("ÑU1"));
    Cliente(app(), QStringLiteral("B2"), QStringLiteral("Otro"), QStringLiteral("Cliente"));
    Concepto(app(), QStringLiteral("B2"), QStringLiteral("C1"), Currency::fromUnits(1));
    // Both clients' rows are captured before the export: ÑU1's must come back exactly and B2's
    // must stay untouched.
    const QStringList antes = FilasCliente(app(), QStringLiteral("ÑU1"));
    const QStringList otro = FilasCliente(app(), QStringLiteral("B2"));
    prompter().expect(kFin);
    ASSERT_TRUE(Exportar({QStringLiteral("ÑU1")}));

    // The client changes afterwards; the import brings back what the file holds.
    app().BDFacturas->execute(QStringLiteral("DELETE FROM ConceptosCliente WHERE Concepto = 'C2'"));
    app().BDGeneral->execute(QStringLiteral("UPDATE Contribuyentes SET Nombre = 'Cambiado' WHERE Codigo = 'ÑU1'"));
    // C9 is not in the file, yet the expected rows equal the snapshot, so the import replaces the
    // client's rows rather than merging into them.
    Concepto(app(), QStringLiteral("ÑU1"), QStringLiteral("C9"), Currency::fromUnits(3));
    prompter().expect(kFin);
    ASSERT_TRUE(Importar({QStringLiteral("ÑU1")}));
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("ÑU1")), antes);
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("B2")), otro);
}

TEST_F(TraspasoCodigosTest, CodigosEntreLimitesEnOrdenDeLaBaseDeDatos)
{
    for (const char* c : {"abc", "ñu1", "Z9", "M5", "N7", "O1"})
        Cliente(app(), QString::fromUtf8(c), QStringLiteral("X"), QStringLiteral("Y"));
    // With these extra arguments, M6 appears in none of the expected lists below, so
    // CodigosEntreLimites must leave it out.
    Cliente(app(), QStringLiteral("M6"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral(" "), 0);

    struct Caso {
        const char* desde;
        const char* hasta;
        QStringList esperado;
    };
    // Order follows the database collation: case is ignored and ñu1 sorts between N7 and O1. The
    // lower-case bound "n" still reaches N7, while O1 lies above "O" and is excluded. The quoted
    // string sorts before every letter, so as a low bound it returns every code.
    const Caso casos[] = {
        {"", "ZZZZZZZZZ", {"abc", "M5", "N7", "ñu1", "O1", "Z9"}},
        {"B", "Z", {"M5", "N7", "ñu1", "O1"}},
        {"Z", "B", {"O1", "ñu1", "N7", "M5"}},  // Desde after Hasta: descending
        {"n", "O", {"N7", "ñu1"}},
        {"' OR ''='", "ZZZZZZZZZ", {"abc", "M5", "N7", "ñu1", "O1", "Z9"}},  // a bound, not SQL
    };
    for (const Caso& c : casos) {
        // RangoCodigos builds the single range string that CodigosEntreLimites reads.
        const QString rango = RangoCodigos(QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta));
        EXPECT_EQ(CodigosEntreLimites(app(), rango), c.esperado) << c.desde << " - " << c.hasta;
    }
    // Desde is padded with spaces to nine characters before the comma ("A" plus eight spaces), and
    // Hasta follows as given.
    EXPECT_EQ(RangoCodigos(QStringLiteral("A"), QStringLiteral("ZZZZZZZZZ")), QStringLiteral("A        ,ZZZZZZZZZ"));
}

TEST_F(TraspasoCodigosTest, AvisoDeFicheroExistente)
{
    Cliente(app(), QStringLiteral("A1"), QStringLiteral("Uno"), QStringLiteral("A"));
    Cliente(app(), QStringLiteral("B2"), QStringLiteral("Dos"), QStringLiteral("B"));
    const QString a1 = ficheros + QStringLiteral("A1.QOX"), b2 = ficheros + QStringLiteral("B2.QOX");
    // Both files exist before exporting so that avisar=true asks about each one.
    Escribir(a1, "viejo");
    Escribir(b2, "viejo");

    // No keeps the file and goes on; Cancel ends the run without its closing message.
    prompter().expect(QStringLiteral("Ya existe el código A1 en la unidad destino."), MsgAnswer::No);
    prompter().expect(QStringLiteral("Ya existe el código B2 en la unidad destino."), MsgAnswer::Cancel);
    EXPECT_FALSE(Exportar({QStringLiteral("A1"), QStringLiteral("B2")}, true));
    EXPECT_EQ(Leer(a1), "viejo");
    EXPECT_EQ(Leer(b2), "viejo");
    // The first message shown is A1's question. It offers Yes, No and Cancel, uses button index 1
    // as the default and explains what No does.
    const MsgRequest& pregunta = t->prompter->shown().front().request;
    EXPECT_EQ(pregunta.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(pregunta.defaultButton, 1);
    EXPECT_TRUE(pregunta.text.contains(QStringLiteral("          No, para conservar el valor")));

    // Yes replaces it; without the warning nothing is asked.
    prompter().expect(QStringLiteral("Ya existe el código A1"), MsgAnswer::Yes).expect(kFin);
    EXPECT_TRUE(Exportar({QStringLiteral("A1")}, true));
    EXPECT_TRUE(Leer(a1).startsWith("[Control]\r\n"));
    prompter().expect(kFin);
    // With avisar false, the existing B2 file is replaced without asking.
    EXPECT_TRUE(Exportar({QStringLiteral("B2")}, false));
    EXPECT_TRUE(Leer(b2).startsWith("[Control]\r\n"));
}

TEST_F(TraspasoCodigosTest, UnCodigoQueNoEsDeClienteNoNombraUnFichero)
{
    // Written by another program of the suite: "../x" would name a file outside the folder.
    Cliente(app(), QStringLiteral("../x"), QStringLiteral("Fuera"), QStringLiteral("F"));
    Cliente(app(), QStringLiteral("A1"), QStringLiteral("Uno"), QStringLiteral("A"));
    // A code unusable as a file name is listed as an incident and skipped. The run continues with
    // A1 and still ends with the closing message.
    prompter().expect(QStringLiteral("Se han producido incidencias en los siguientes códigos:\n\n../x: no es un código "
                                     "válido para nombrar su fichero; no se ha traspasado"));
    prompter().expect(kFin);
    EXPECT_TRUE(Exportar({QStringLiteral("../x"), QStringLiteral("A1")}));
    EXPECT_EQ(QDir(ficheros).entryList(QDir::Files), QStringList{"A1.QOX"});
    // Nothing is written in the parent folder, where "../x" would have pointed.
    EXPECT_FALSE(QFile::exists(t->folders.root() + QStringLiteral("x.QOX")));
}

TEST_F(TraspasoCodigosTest, EspacioLibre)
{
    struct Caso {
        Modo modo;
        qint64 libres;
        bool pasa;
    };
    // Export needs more than 150,000 free bytes and import more than 600,000, so exactly the limit
    // fails. The 5,000,000,000 case passes because the capped figure is still above the import
    // limit.
    const Caso casos[] = {{Modo::Exportar, 150000, false}, {Modo::Exportar, 150001, true},
                          {Modo::Importar, 600000, false}, {Modo::Importar, 600001, true},
                          {Modo::Importar, 5'000'000'000LL, true}};
    for (const Caso& c : casos) {
        almacen->unidad.bytesAvailable = static_cast<std::uint64_t>(c.libres);
        // The refusal shows the figure with dots as thousands separators, so 150000 appears as
        // "150.000".
        if (!c.pasa)
            prompter().expect(QStringLiteral("No hay suficiente espacio libre en la unidad '") + ficheros
                              + QStringLiteral("' para continuar el traspaso de códigos.\n\nEl espacio libre en el "
                                               "disco es sólo de ")
                              + (c.libres == 150000 ? QStringLiteral("150.000") : QStringLiteral("600.000"))
                              + QStringLiteral(" bytes."));
        EXPECT_EQ(UnidadPreparada(app(), ficheros, c.modo), c.pasa) << c.libres;
    }
    // Free space that cannot be told is an error of the test itself, not "0 bytes free".
    almacen->disponible = false;
    // Error reports are allowed here so that the prompter records this one. Exactly one must
    // arrive, naming the module and the routine.
    prompter().allowErrorReports();
    EXPECT_FALSE(UnidadPreparada(app(), ficheros, Modo::Exportar));
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].module, QStringLiteral("TraspasarCodigos"));
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("UnidadPreparada%()"));
    almacen->disponible = true;

    // More than 2 GB is reported as the program's 32-bit figure.
    almacen->unidad.bytesAvailable = 5'000'000'000ULL;
    // 5,000,000,000 exceeds 2,147,483,647, the largest signed 32-bit value, so BytesLibres returns
    // that cap.
    EXPECT_EQ(BytesLibres(app(), ficheros), 2147483647);
}

TEST_F(TraspasoCodigosTest, ExportacionSinEspacioPideOtroDiscoSoloEnUnidadExtraible)
{
    Cliente(app(), QStringLiteral("A1"), QStringLiteral("Uno"), QStringLiteral("A"));
    // The volume is not removable yet, so a shortage simply ends the export and leaves no file.
    almacen->unidad.bytesAvailable = 150000;
    prompter().expect(QStringLiteral("El espacio libre en el disco es sólo de 150.000 bytes."));
    EXPECT_FALSE(Exportar({QStringLiteral("A1")}));
    EXPECT_FALSE(QFile::exists(ficheros + QStringLiteral("A1.QOX")));

    // A removable volume: another disk, then the file goes on it.
    almacen->unidad.kind = VolumeKind::Removable;
    prompter().expect(QStringLiteral("Inserte un nuevo disco en la unidad '/media/usb/'"), MsgAnswer::Ok);
    prompter().expect(QStringLiteral("Inserte un nuevo disco"), MsgAnswer::Ok).expect(kFin);
    // The first disk is still full; the second has room.
    almacen->alConsultar = [&] {
        if (t->prompter->shown().size() >= 3)
            almacen->unidad.bytesAvailable = 10'000'000;
    };
    EXPECT_TRUE(Exportar({QStringLiteral("A1")}));
    EXPECT_TRUE(QFile::exists(ficheros + QStringLiteral("A1.QOX")));

    almacen->alConsultar = nullptr;
    // With the callback gone and only 1000 bytes free, Cancel at the insert prompt ends the export
    // with false.
    almacen->unidad.bytesAvailable = 1000;
    prompter().expect(QStringLiteral("Inserte un nuevo disco"), MsgAnswer::Cancel);
    EXPECT_FALSE(Exportar({QStringLiteral("A1")}));
}

TEST_F(TraspasoCodigosTest, CarpetasDeLaExportacionPorTipoDeUnidad)
{
    struct Caso {
        VolumeKind tipo;
        MsgAnswer respuesta;  // Ok: no question expected
        const char* mensaje;  // "" none
        bool pasa;
    };
    const Caso casos[] = {
        {VolumeKind::Removable, MsgAnswer::Ok, "", true},
        {VolumeKind::Fixed, MsgAnswer::Yes, "La partición Destino no existe. ¿Desea crearla ahora?", true},
        {VolumeKind::Fixed, MsgAnswer::No, "La partición Destino no existe. ¿Desea crearla ahora?", false},
        {VolumeKind::Network, MsgAnswer::Yes, "La partición Destino no existe. ¿Desea crearla ahora?", true},
        {VolumeKind::Optical, MsgAnswer::Ok, "La unidad Destino /media/usb/ es incorrecta.", false},
        {VolumeKind::Ram, MsgAnswer::Ok, "La unidad Destino /media/usb/ es incorrecta.", false},
    };
    // n numbers the destinations so that each case starts from a folder that does not exist yet.
    int n = 0;
    for (const Caso& c : casos) {
        almacen->unidad.kind = c.tipo;
        const QString destino = t->folders.root() + QStringLiteral("nueva%1/sub").arg(++n);
        // An empty mensaje means no question is expected. Removable volumes get the folder created
        // silently, fixed and network volumes ask first, and optical and RAM volumes are refused.
        if (*c.mensaje)
            prompter().expect(QString::fromUtf8(c.mensaje), c.respuesta);
        // Surrounding spaces are trimmed from both folders, and the destination gains a trailing
        // slash whether or not the case passes.
        Carpetas carpetas{QStringLiteral("  ") + app().PathDatos + QStringLiteral("  "), destino + QStringLiteral(" ")};
        EXPECT_EQ(PrepararCarpetas(app(), Modo::Exportar, carpetas), c.pasa) << n;
        // The nested folder exists only when the case passes.
        EXPECT_EQ(QFileInfo(destino).isDir(), c.pasa) << n;
        EXPECT_EQ(carpetas.destino, destino + QLatin1Char('/'));
        EXPECT_EQ(carpetas.origen, app().PathDatos);
    }

    // An existing destination passes without any question.
    Carpetas existente{app().PathDatos, ficheros};
    EXPECT_TRUE(PrepararCarpetas(app(), Modo::Exportar, existente));
    // A relative destination is refused, and the message already shows the appended slash.
    Carpetas relativa{app().PathDatos, QStringLiteral("QOX")};
    prompter().expect(QStringLiteral("La unidad Destino QOX/ no existe."));
    EXPECT_FALSE(PrepararCarpetas(app(), Modo::Exportar, relativa));
    // A destination of only spaces counts as empty once trimmed.
    Carpetas vacia{app().PathDatos, QStringLiteral("   ")};
    prompter().expect(QStringLiteral("Se ha de informar la partición Destino."));
    EXPECT_FALSE(PrepararCarpetas(app(), Modo::Exportar, vacia));
    // When the volume's details are unavailable, the destination is refused as a missing unit.
    almacen->disponible = false;
    Carpetas sinUnidad{app().PathDatos, t->folders.root() + QStringLiteral("otra")};
    prompter().expect(QStringLiteral("La unidad no existe o no está disponible."));
    EXPECT_FALSE(PrepararCarpetas(app(), Modo::Exportar, sinUnidad));
    // The files folder holds no GEN23.MDB, so it fails as an export origin, and the message ends
    // with that folder.
    Carpetas sinBases{ficheros, t->folders.root()};
    prompter().expect(QStringLiteral("No existe la base de datos GEN23.MDB en la partición Origen:\n\n") + ficheros);
    EXPECT_FALSE(PrepararCarpetas(app(), Modo::Exportar, sinBases));
}

TEST_F(TraspasoCodigosTest, CarpetasDeLaImportacion)
{
    // For import, the origin is checked first for being empty and then for existing.
    Carpetas vacia{QString(), app().PathDatos};
    prompter().expect(QStringLiteral("Se ha de informar la partición Origen."));
    EXPECT_FALSE(PrepararCarpetas(app(), Modo::Importar, vacia));
    Carpetas noExiste{t->folders.root() + QStringLiteral("no"), app().PathDatos};
    prompter().expect(QStringLiteral("La partición Origen no existe o puede ser errónea."));
    EXPECT_FALSE(PrepararCarpetas(app(), Modo::Importar, noExiste));
    // With QOX23.MDB gone from the data folder, the import destination is refused. The origin,
    // given without its trailing slash, comes back with the slash.
    QFile::remove(app().PathDatos + QStringLiteral("QOX23.MDB"));
    Carpetas sinFacturas{ficheros.chopped(1), app().PathDatos};
    prompter().expect(QStringLiteral("No existe la base de datos QOX23.MDB en la partición Destino:"));
    EXPECT_FALSE(PrepararCarpetas(app(), Modo::Importar, sinFacturas));
    EXPECT_EQ(sinFacturas.origen, ficheros);
}

// ---- Import ---------------------------------------------------------------------------------

class ImportacionTest : public TraspasoCodigosTest {
protected:
    // After the export, the files hold a1 and b2 while the databases hold a1Cambiado and
    // b2Cambiado. Tests expect the first pair where an import should happen and the second where
    // it should not.
    void SetUp() override
    {
        TraspasoCodigosTest::SetUp();
        Cliente(app(), QStringLiteral("A1"), QStringLiteral("Uno"), QStringLiteral("A"));
        Concepto(app(), QStringLiteral("A1"), QStringLiteral("C1"), Currency::fromUnits(10));
        Cliente(app(), QStringLiteral("B2"), QStringLiteral("Dos"), QStringLiteral("B"));
        Concepto(app(), QStringLiteral("B2"), QStringLiteral("C1"), Currency::fromUnits(20));
        Incidencia(app(), QStringLiteral("B2"), QStringLiteral("Visita"), QDate(2023, 5, 2), Currency::fromUnits(7));
        prompter().expect(kFin);
        EXPECT_TRUE(Exportar({QStringLiteral("A1"), QStringLiteral("B2")}));
        a1 = FilasCliente(app(), QStringLiteral("A1"));
        b2 = FilasCliente(app(), QStringLiteral("B2"));
        // Both clients change after the export.
        Concepto(app(), QStringLiteral("A1"), QStringLiteral("C8"), Currency::fromUnits(1));
        Concepto(app(), QStringLiteral("B2"), QStringLiteral("C8"), Currency::fromUnits(2));
        a1Cambiado = FilasCliente(app(), QStringLiteral("A1"));
        b2Cambiado = FilasCliente(app(), QStringLiteral("B2"));
    }
    QStringList a1, b2, a1Cambiado, b2Cambiado;
};

TEST_F(ImportacionTest, CancelarEnLaSegundaPreguntaImportaSoloElPrimero)
{
    // Yes imports A1, and Cancel at B2's question stops before B2, so only A1 returns to its
    // exported rows and the run returns false.
    prompter().expect(QStringLiteral("Ya existe el código A1"), MsgAnswer::Yes, QStringLiteral("Traspasar Códigos"));
    prompter().expect(QStringLiteral("Ya existe el código B2"), MsgAnswer::Cancel, QStringLiteral("Traspasar Códigos"));
    EXPECT_FALSE(Importar({QStringLiteral("A1"), QStringLiteral("B2")}, true));
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("A1")), a1);
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("B2")), b2Cambiado);
}

TEST_F(ImportacionTest, FalloAlGrabarElSegundoDejaElPrimeroYDeshaceElSegundo)
{
    // A concept line repeated in B2's file: its second insertion breaks the table's key.
    QByteArray bytes = Leer(ficheros + QStringLiteral("B2.QOX"));
    const QList<QByteArray> lineas = bytes.split('\n');
    QByteArray concepto;
    for (const QByteArray& l : lineas)
        if (FicheroQox::DesencriptarASC(l.toStdString()).rfind("01-0|", 0) == 0)
            concepto = l;
    ASSERT_FALSE(concepto.isEmpty());
    bytes += concepto + '\n';
    Escribir(ficheros + QStringLiteral("B2.QOX"), bytes);

    prompter().allowErrorReports();
    // No closing message is queued, because the failure ends the run with false.
    EXPECT_FALSE(Importar({QStringLiteral("A1"), QStringLiteral("B2")}));
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    // Adding a row of the file is reported under its own label, naming the table.
    EXPECT_EQ(prompter().errorReports()[0].module, QStringLiteral("TraspasarCodigos"));
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("TablaAscMdb()"));
    EXPECT_TRUE(prompter().errorReports()[0].description.contains(QStringLiteral("ConceptosCliente")))
        << qPrintable(prompter().errorReports()[0].description);
    EXPECT_EQ(prompter().errorReports()[0].number, 3022);
    // A1, imported before the failure, keeps the file's rows, while B2's partial import is undone
    // and its changed rows remain.
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("A1")), a1);
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("B2")), b2Cambiado);
}

TEST_F(ImportacionTest, FicheroDesaparecidoSeAvisaYSigue)
{
    QFile::remove(ficheros + QStringLiteral("A1.QOX"));
    // A missing file is announced together with the folder to check later. The run then goes on
    // with B2 and ends normally, and A1 keeps its changed rows.
    prompter().expect(QStringLiteral("No existe el código A1\n\nAnote este código y al final del proceso verifique si "
                                     "existe en la siguiente partición: ")
                      + ficheros);
    prompter().expect(kFin);
    EXPECT_TRUE(Importar({QStringLiteral("A1"), QStringLiteral("B2")}));
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("A1")), a1Cambiado);
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("B2")), b2);
}

TEST_F(ImportacionTest, FicheroDatSoloCuandoNoHayQox)
{
    // The lower-case .dat name is found for code A1, so the match ignores case; it is used only
    // because no A1.QOX exists.
    QFile::rename(ficheros + QStringLiteral("A1.QOX"), ficheros + QStringLiteral("a1.dat"));
    EXPECT_EQ(FicheroDeCodigo(ficheros, QStringLiteral("A1")), ficheros + QStringLiteral("a1.dat"));
    prompter().expect(kFin);
    EXPECT_TRUE(Importar({QStringLiteral("A1")}));
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("A1")), a1);
}

TEST_F(ImportacionTest, SinEspacioEnLosDatosTerminaSinGrabar)
{
    // 600,000 is exactly the import limit, which fails, so nothing reaches the databases.
    almacen->unidad.bytesAvailable = 600000;
    prompter().expect(QStringLiteral("El espacio libre en el disco es sólo de 600.000 bytes."));
    EXPECT_FALSE(Importar({QStringLiteral("A1")}));
    EXPECT_EQ(FilasCliente(app(), QStringLiteral("A1")), a1Cambiado);
}

// Each folder golden/importar_<case> holds one client file and esperado.txt: "rechazado: <reason>",
// "omitidas: <n>" or "correcto". The client A1 and the client B2 are in the databases; the file must change
// nothing but its own client's rows, and those only when it passes.
TEST_F(ImportacionTest, FicherosHostiles)
{
    // Each golden/importar_* folder under the source tree is one case.
    QDirIterator it(SourceDir() + QStringLiteral("/tests/utilities/golden"), {QStringLiteral("importar_*")}, QDir::Dirs);
    int casos = 0;
    while (it.hasNext()) {
        const QString carpeta = it.next() + QLatin1Char('/');
        SCOPED_TRACE(carpeta.toStdString());
        ++casos;
        const QString esperado = QString::fromUtf8(Leer(carpeta + QStringLiteral("esperado.txt"))).trimmed();
        const QStringList qox = QDir(carpeta).entryList({QStringLiteral("*.QOX")}, QDir::Files);
        ASSERT_EQ(qox.size(), 1);
        const QString codigo = CodigoDeNombreFichero(qox.front());
        ASSERT_EQ(codigo, QStringLiteral("A1"));
        // The old A1.QOX is removed first, because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(ficheros + QStringLiteral("A1.QOX"));
        ASSERT_TRUE(QFile::copy(carpeta + qox.front(), ficheros + QStringLiteral("A1.QOX")));
        // A1's rows before this case, which may already include what an earlier passing case
        // imported.
        const QStringList antes = FilasCliente(app(), QStringLiteral("A1"));

        if (esperado.startsWith(QStringLiteral("rechazado: "))) {
            // mid(11) drops "rechazado: ", so "rechazado: x" expects "A1: x; no se ha traspasado".
            prompter().expect(QStringLiteral("Se han producido incidencias en los siguientes códigos:\n\nA1: ")
                              + esperado.mid(11) + QStringLiteral("; no se ha traspasado"));
        } else if (esperado != QStringLiteral("correcto")) {
            // mid(10) drops "omitidas: ", so "omitidas: 2" expects "A1: 2 fila(s) omitida(s)".
            prompter().expect(QStringLiteral("A1: %1 fila(s) omitida(s)").arg(esperado.mid(10)));
        }
        prompter().expect(kFin);
        // Even a rejected file lets the run finish normally and return true.
        EXPECT_TRUE(Importar({QStringLiteral("A1")}));
        const QString apellido = app().BDGeneral->scalar(QStringLiteral("SELECT Apellido1 FROM Contribuyentes "
                                                                          "WHERE Codigo = 'A1'")).toString();
        if (esperado.startsWith(QStringLiteral("rechazado: "))) {
            EXPECT_EQ(FilasCliente(app(), QStringLiteral("A1")), antes);
        } else {
            // Every passing file sets A1's first surname to "Nuevo" and changes its rows.
            EXPECT_EQ(apellido, QStringLiteral("Nuevo"));
            EXPECT_NE(FilasCliente(app(), QStringLiteral("A1")), antes);
        }
        EXPECT_EQ(FilasCliente(app(), QStringLiteral("B2")), b2Cambiado);
    }
    // At least six cases must be found, so a wrong source path cannot pass with none.
    EXPECT_GE(casos, 6);
}

// ---- The list of importable files ------------------------------------------------------------

TEST_F(ImportacionTest, ListaDeFicherosImportables)
{
    const QByteArray valido = Leer(ficheros + QStringLiteral("A1.QOX"));
    QByteArray otroAno = valido;
    // The marker is swapped for one with another year and one with another edition, and both files
    // must be left out of the list.
    otroAno.replace("..QOX2023..", "..QOX2022..");
    QByteArray otraEdicion = valido;
    otraEdicion.replace("..QOX2023..", "..MAZ2023..");
    Escribir(ficheros + QStringLiteral("C3.QOX"), otroAno);
    Escribir(ficheros + QStringLiteral("C4.QOX"), otraEdicion);
    Escribir(ficheros + QStringLiteral("D.5.QOX"), valido);    // a name with a dot
    Escribir(ficheros + QStringLiteral("E6.DAT"), valido);     // the other extension
    Escribir(ficheros + QStringLiteral("F7X.QX"), valido);     // a short extension
    Escribir(ficheros + QStringLiteral("'OR''='.QOX"), valido);  // not a client code
    Escribir(ficheros + QStringLiteral("LARGO12345.QOX"), valido);  // too long for a code
    Escribir(ficheros + QStringLiteral("notas.txt"), "[Control]\r\nIdentificador=otro\r\n");
    // A folder named like a client file must be skipped.
    QDir().mkpath(ficheros + QStringLiteral("G8.QOX"));

    // Only A1, B2, D.5, E6.DAT and F7X.QX are listed, in name order. The other year, the other
    // edition, the non-code name, the too-long name, the text file and the folder are all left
    // out.
    const QStringList lineas = FicherosImportables(ficheros);
    const QString nombre = QStringLiteral("Uno   A");  // the blank second surname stays between
    EXPECT_EQ(lineas, (QStringList{LineaLista(QStringLiteral("A1.QOX"), nombre), LineaLista(QStringLiteral("B2.QOX"), QStringLiteral("Dos   B")),
                                   LineaLista(QStringLiteral("D.5.QOX"), nombre), LineaLista(QStringLiteral("E6.DAT"), nombre),
                                   LineaLista(QStringLiteral("F7X.QX"), nombre)}));
    // The file name is padded to fifteen characters before the client name, so "D.5" is followed
    // by twelve spaces.
    EXPECT_EQ(lineas[2], QStringLiteral("D.5            Uno   A"));
    QStringList codigos;
    for (const QString& l : lineas)
        codigos << CodigoDeLinea(l);
    // The code read back from a line stops at the dot, so "D.5" gives "D", and "F7X.QX" gives
    // "F7".
    EXPECT_EQ(codigos, (QStringList{"A1", "B2", "D", "E6", "F7"}));
}

TEST(ListaImportables, AvanceCadaVeinteLineas)
{
    TempFolders carpetas;
    const QString origen = carpetas.root();
    const QByteArray control = "[Control]\r\nIdentificador=..QOX2023..\r\nNombre=X\r\n";
    // The names run from C00 to C44 with zero padding, so they sort in numeric order.
    for (int i = 0; i < 45; ++i)
        Escribir(origen + QStringLiteral("C%1.QOX").arg(i, 2, 10, QLatin1Char('0')), control);
    QList<int> avances;
    EXPECT_EQ(FicherosImportables(origen, [&](int n) { avances << n; }).size(), 45);
    // With 45 files, the callback receives 1, 21 and 41: the first line and every twentieth line
    // after it.
    EXPECT_EQ(avances, (QList<int>{1, 21, 41}));
}

}  // namespace
