/*
 * A certificate picker. SeleccionCertificado lists the given names, preselects the first, enables
 * "&Aceptar" only when there is at least one name, and also accepts on a double click.
 * SeleccionarCertificado reads the names from the folder, reports a failed read, and returns the
 * current item's text only when the window is accepted.
 */
#include "utilities/ui/seleccionar_certificado.h"

#include "foundation/app_state.h"
#include "platform/core/cursor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SeleccionCertificado::SeleccionCertificado(const QStringList& nombres, QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("SeleccionCertificado"));
    setWindowTitle(QStringLiteral("Seleccionar certificado"));
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(new QLabel(QStringLiteral("Certificados personales instalados:"), this));
    Lista = new QListWidget(this);
    Lista->addItems(nombres);
    if (Lista->count() > 0)
        Lista->setCurrentRow(0);
    Lista->setMinimumWidth(420);
    capa->addWidget(Lista);
    auto* botones = new QDialogButtonBox(this);
    QPushButton* aceptar = botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    // With an empty list the default button is disabled, so the window can only be cancelled.
    aceptar->setEnabled(Lista->count() > 0);
    aceptar->setDefault(true);
    capa->addWidget(botones);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Lista, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString SeleccionCertificado::Elegido() const
{
    const QListWidgetItem* i = Lista->currentItem();
    // No current item gives an empty string.
    return i ? i->text() : QString();
}

namespace RutinasProt {

QString SeleccionarCertificado(AppState& app, QWidget* padre, const QString& carpeta)
{
    const std::optional<QStringList> nombres = CertificadosPersonales(carpeta);
    // The normal cursor is restored before either the message or the window appears.
    Cursor::Normal();
    // An empty optional means the list could not be read. This is different from an empty list,
    // which still opens the window.
    if (!nombres) {
        app.prompter().info(QStringLiteral("No se ha podido acceder a la lista de certificados."));
        return QString();
    }
    SeleccionCertificado ventana(*nombres, padre);
    if (app.prompter().exec(ventana) != QDialog::Accepted)
        return QString();
    return ventana.Elegido();
}

}  // namespace RutinasProt
