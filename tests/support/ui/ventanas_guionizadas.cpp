/*
 * Runs a modal dialog by handing it to the callback registered under its objectName, and returns
 * that callback's result as the dialog's.
 */
#include "tests/support/ui/ventanas_guionizadas.h"

#include <QDialog>
#include <gtest/gtest.h>

int EjecutarVentanaGuionizada(ScriptedPrompter& prompter, QDialog& dialog)
{
    const QString name = dialog.objectName();
    const auto* callback = prompter.dialogShown(name);
    if (!callback) {
        ADD_FAILURE() << "Window shown modally without a test callback: " << name.toStdString();
        return QDialog::Rejected;
    }
    return (*callback)(dialog);
}
