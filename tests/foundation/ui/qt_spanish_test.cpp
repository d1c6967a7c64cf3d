// Qt's own windows speak Spanish once the program has installed Qt's Spanish catalogue.

#include "platform/core/qt_spanish.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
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

}  // namespace
