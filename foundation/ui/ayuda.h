#pragma once
// The program's help page (the year's manual in HTML) and the small busy window shown while the
// program downloads an update.

#include <QDialog>
#include <QString>
#include <memory>

class AppState;
class QFrame;
class QLabel;

namespace RutinasGen {

// The help page: PathAplicacion + "2023/" + IdAplicacion + ".HTM" ("QOX23.HTM"); an existing file
// whose name differs only in case is taken instead.
QString RutaAyuda(const AppState& app);

// Opens the help page with the desktop's default program: non-zero when the desktop took it.
// A missing page is told to the user ("No se ha encontrado el fichero de ayudas:" and its path)
// and gives 0; so is a page that no program opened ("No se ha podido abrir el fichero de
// ayudas:"), also when the desktop gives up only after the call has returned.
int MostrarAyuda(AppState& app);

}  // namespace RutinasGen

// The busy window: a message in bold beside the program's picture. Shown without blocking; the
// caller closes it when the work is done.
class EnProceso : public QDialog {
    Q_OBJECT
public:
    explicit EnProceso(AppState& app, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* LbMsg = nullptr;
    QFrame* Shape1[2] = {};
};

namespace RutinasGen {

// Shows the busy window with the message ("En proceso ...") and lets it paint; the program goes
// on at once. The window closes when the returned pointer is released.
std::unique_ptr<EnProceso> MostrarEnProceso(AppState& app, const QString& mensaje,
                                            QWidget* parent = nullptr);

}  // namespace RutinasGen
