// Qt's own windows speak Spanish once the program has installed Qt's Spanish catalogue, with the
// program's own texts for what the catalogue leaves in English, and write dates the Spanish way.
// The window tests run in the Spanish system locale that both programs set up before their
// application object (tests/main/test_main_ui.cpp).

#include "platform/core/qt_spanish.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(QtEnEspanol, StandardButtonsAndDialogsSpeakSpanish)
{
    ASSERT_TRUE(InstallQtSpanish(*QCoreApplication::instance()))
        << "Qt's Spanish catalogue is missing: the install step puts the package qt6-translations-l10n";
    QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save
                             | QDialogButtonBox::Yes | QDialogButtonBox::No);
    auto texto = [&](QDialogButtonBox::StandardButton b) { return botones.button(b)->text().remove(QLatin1Char('&')); };
    EXPECT_EQ(texto(QDialogButtonBox::Cancel), QStringLiteral("Cancelar"));
    EXPECT_EQ(texto(QDialogButtonBox::Save), QStringLiteral("Guardar"));
    EXPECT_EQ(texto(QDialogButtonBox::Yes), QStringLiteral("Sí"));

    QFileDialog ficheros;
    ficheros.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel* buscarEn = ficheros.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_TRUE(buscarEn);
    EXPECT_EQ(buscarEn->text(), QStringLiteral("Ver en:"));

    QColorDialog colores;
    colores.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_EQ(colores.windowTitle(), QStringLiteral("Selecciona color"));
}

// What the file dialog lists: a folder's type, and a file's date as Spanish writes it ("14/12/23",
// not "14 Dec 2023"); the print dialog's page range.
TEST(QtEnEspanol, FileAndPrintDialogsShowTypesDatesAndPagesInSpanish)
{
    ASSERT_TRUE(InstallQtSpanish(*QCoreApplication::instance()));
    EXPECT_EQ(QLocale().name(), QStringLiteral("es_ES"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Datos")));
    const QDateTime fecha(QDate(2023, 12, 14), QTime(10, 30));
    QFile fichero(dir.filePath(QStringLiteral("notas.txt")));
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    fichero.write("nota");
    ASSERT_TRUE(fichero.flush());
    ASSERT_TRUE(fichero.setFileTime(fecha, QFileDevice::FileModificationTime));
    fichero.close();

    QFileSystemModel modelo;
    const QModelIndex raiz = modelo.setRootPath(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return modelo.rowCount(raiz) == 2; }));
    const QModelIndex carpeta = modelo.index(dir.filePath(QStringLiteral("Datos")), 2);
    const QModelIndex nota = modelo.index(dir.filePath(QStringLiteral("notas.txt")), 3);
    EXPECT_EQ(carpeta.data().toString(), QStringLiteral("Carpeta"));
    EXPECT_EQ(nota.data().toString(), QStringLiteral("14/12/23 10:30"));

    QPrinter impresora;
    QPrintDialog imprimir(&impresora);
    const auto* paginas = imprimir.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
    ASSERT_TRUE(paginas);
    EXPECT_EQ(paginas->text(), QStringLiteral("Páginas"));

    // The choice of all, odd or even pages, in the options: no "Set de páginas".
    QStringList rotulos;
    for (const QLabel* l : imprimir.findChildren<QLabel*>())
        rotulos << l->text();
    EXPECT_FALSE(rotulos.join(QLatin1Char('|')).contains(QStringLiteral("Set de"), Qt::CaseInsensitive))
        << rotulos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rotulos.contains(QStringLiteral("Páginas:"))) << rotulos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog",
                                          "Options 'Pages Per Sheet' and 'Page Set' cannot be used together.\n"
                                          "Please turn one of those options off."),
              QStringLiteral("Las opciones «Páginas por hoja» y «Páginas» no pueden usarse a la vez.\n"
                             "Desactive una de ellas."));
}

}  // namespace
