/*
 * A folder picker dialog with a combo of volumes, a ListaDirectorios folder list, a list of
 * matching files and an editable path box. Picking a volume moves the folder list, and a folder
 * change refreshes the files, re-selects the volume and rewrites the path box. Typing an existing
 * folder in the box moves the folder list. The flags poniendoCmp_ and siguiendoCmp_ stop these
 * handlers from feeding back into each other, and seguirUnidad blocks the combo's signals so
 * following a folder never re-runs the volume handler. Accepting stores the path box's text in
 * seleccionado_.
 */
#include "foundation/ui/selec_dir.h"

#include "platform/core/cursor.h"
#include "platform/core/prompter.h"
#include "platform/db/database.h"
#include "platform/ui/form_builder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Each list entry keeps its full path under this role, while its visible text is only the indented
// name.
constexpr int RolRuta = Qt::UserRole;

// Relative paths are resolved against the current directory and "." or ".." parts collapsed, so
// paths can be compared as plain strings: "docs/../img" from "/home" becomes "/home/img".
QString rutaLimpia(const QString& carpeta)
{
    return QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
}

// Matches whole path components: "/home/ana" contains "/home/ana/x" but not "/home/anabel". The
// root is handled apart because "/" plus "/" would give "//".
bool contiene(const QString& raiz, const QString& ruta)
{
    if (raiz == QLatin1String("/"))
        return ruta.startsWith(QLatin1Char('/'));
    return ruta == raiz || ruta.startsWith(raiz + QLatin1Char('/'));
}

// Mount points of the system itself, which are no place for the user's folders.
bool esDelSistema(const QString& raiz)
{
    static const char* const prefijos[] = {"/proc", "/sys", "/dev", "/run", "/snap", "/boot",
                                           "/var/lib", "/tmp"};
    // Removable media mounted under /run/media are user volumes and are kept, even though /run
    // itself is excluded.
    if (raiz.startsWith(QLatin1String("/run/media/")))
        return false;
    for (const char* p : prefijos) {
        const QString prefijo = QString::fromLatin1(p);
        if (raiz == prefijo || raiz.startsWith(prefijo + QLatin1Char('/')))
            return true;
    }
    return false;
}

// An invalid colour leaves the palette alone, which is how unset AspectoSelecDir fields keep the
// design colours.
void ponerColor(QWidget* w, QPalette::ColorRole rol, const QColor& color)
{
    if (!w || !color.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(rol, color);
    w->setPalette(p);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ListaDirectorios::ListaDirectorios(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Activation (double click or Enter) navigates into the entry; a single click only reports
    // itself so the dialog can show the selected path without moving.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item)
            setPath(item->data(RolRuta).toString());
    });
    connect(this, &QListWidget::itemClicked, this, [this] { emit entryClicked(); });
}

bool ListaDirectorios::setPath(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo fi(folder);
    // A folder whose execute permission is missing cannot be entered or listed, so it is refused
    // along with unreadable ones.
    if (!fi.isDir() || !fi.isReadable() || !fi.isExecutable())
        return false;
    const QString nueva = rutaLimpia(folder);
    // fill runs even when the path is unchanged, so setting the same folder again refreshes its
    // sub-folders, but pathChanged fires only on a real change.
    const bool cambia = nueva != path_;
    path_ = nueva;
    fill();
    if (cambia)
        emit pathChanged();
    return true;
}

QString ListaDirectorios::selectedPath() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->data(RolRuta).toString() : path_;
}

void ListaDirectorios::fill()
{
    // Signals are blocked so clearing and refilling the list does not fire selection signals
    // halfway through the rebuild.
    QSignalBlocker bloqueo(this);
    clear();
    // For "/home/ana" the chain is "/", "/home", "/home/ana", indented by 0, 2 and 4 spaces; its
    // sub-folders then get 6.
    QStringList cadena{QStringLiteral("/")};
    const QStringList partes = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString ruta;
    for (const QString& parte : partes) {
        ruta += QLatin1Char('/') + parte;
        cadena << ruta;
    }
    const QIcon abierta = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon cerrada = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QListWidgetItem* actual = nullptr;
    for (int nivel = 0; nivel < cadena.size(); ++nivel) {
        const QString& r = cadena[nivel];
        const QString nombre = nivel == 0 ? r : r.mid(r.lastIndexOf(QLatin1Char('/')) + 1);
        auto* item = new QListWidgetItem(abierta, QString(nivel * 2, QLatin1Char(' ')) + nombre, this);
        item->setData(RolRuta, r);
        // After the loop this is the last chain entry, the current folder, which becomes the
        // selected entry.
        actual = item;
    }
    const int nivelHijos = static_cast<int>(cadena.size());
    // Sub-folders are sorted by name ignoring case; a folder that cannot be listed just shows no
    // children.
    const QFileInfoList hijos = QDir(path_).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& h : hijos) {
        auto* item = new QListWidgetItem(cerrada, QString(nivelHijos * 2, QLatin1Char(' ')) + h.fileName(), this);
        item->setData(RolRuta, rutaLimpia(h.absoluteFilePath()));
    }
    setCurrentItem(actual);
}

// ---------------------------------------------------------------------------------------------

SelecDir::SelecDir(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("SelecDir"));
    setWindowTitle(CaptionPorDefecto);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    for (const QString& u : unidades())
        Drive1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), u, u);

    Dir1 = new ListaDirectorios(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setMinimumSize(260, 210);

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setMinimumSize(200, 262);
    QFont mono(QStringLiteral("Courier New"), 9);
    mono.setStyleHint(QFont::Monospace);
    File1->setFont(mono);

    Cmp = new QPlainTextEdit(this);
    Cmp->setObjectName(QStringLiteral("Cmp"));
    Cmp->setTabChangesFocus(true);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    Cmp->setFont(arial);
    // Tall enough for three lines of text plus 10 pixels of margin, so long paths wrap instead of
    // scrolling.
    Cmp->setFixedHeight(QFontMetrics(arial).lineSpacing() * 3 + 10);
    // The filter turns Enter in the path box into accepting the dialog (see eventFilter).
    Cmp->installEventFilter(this);

    const char* const textos[4] = {"&Unidades de disco", "&Directorios disponibles",
                                   "Lista de &Ficheros", "Directorio &seleccionado"};
    QWidget* const companeros[4] = {Drive1, Dir1, File1, Cmp};
    for (int i = 0; i < 4; ++i) {
        Lb[i] = new QLabel(QString::fromUtf8(textos[i]), this);
        Lb[i]->setObjectName(QStringLiteral("Lb_%1").arg(i));
        // The "&" in each caption gives a shortcut key that moves focus to the control below it.
        Lb[i]->setBuddy(companeros[i]);
        Shape1[i] = new QFrame(this);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* caja = new QVBoxLayout(Shape1[i]);
        caja->setContentsMargins(6, 4, 6, 6);
        caja->setSpacing(2);
        caja->addWidget(Lb[i]);
        caja->addWidget(companeros[i]);
    }

    const auto botones = FormBuilder(*this).acceptCancelRow();
    // The index order matters: CmOp_Click treats 1 as accept and 0 as cancel.
    CmOp[1] = botones.accept;
    CmOp[0] = botones.cancel;
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp_%1").arg(i));
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(Shape1[0], 0, 0);
    rejilla->addWidget(Shape1[1], 1, 0);
    rejilla->addWidget(Shape1[2], 0, 1, 2, 1);
    rejilla->addWidget(Shape1[3], 2, 0, 1, 2);
    rejilla->addLayout(botones.row, 3, 0, 1, 2);
    rejilla->setSizeConstraint(QLayout::SetFixedSize);

    // Design colours: lists on white, the path box on light orange.
    for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1),
                       static_cast<QWidget*>(File1)})
        ponerColor(w, QPalette::Base, Qt::white);
    ponerColor(Cmp, QPalette::Base, QColor(255, 224, 192));

    // The initial folder is set before the handlers are connected, so this setup runs none of
    // them.
    Dir1->setPath(QDir::currentPath());
    seguirUnidad(Dir1->path());
    llenarFicheros();

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Dir1, &ListaDirectorios::pathChanged, this, [this] { Dir1_Change(); });
    connect(Dir1, &ListaDirectorios::entryClicked, this, [this] { Dir1_Click(); });
    connect(Cmp, &QPlainTextEdit::textChanged, this, [this] { Cmp_Change(); });
}

void SelecDir::setPatron(const QString& patron)
{
    // A blank pattern means every file.
    patron_ = patron.trimmed().isEmpty() ? QStringLiteral("*") : patron.trimmed();
    llenarFicheros();
}

void SelecDir::aplicarAspecto(const AspectoSelecDir& a)
{
    for (QPushButton* b : CmOp) {
        ponerColor(b, QPalette::Button, a.boton);
        if (a.fuenteBotones)
            b->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    }
    for (QLabel* l : Lb)
        ponerColor(l, QPalette::WindowText, a.texto);
    for (QFrame* f : Shape1)
        ponerColor(f, QPalette::WindowText, a.borde);
    for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1),
                       static_cast<QWidget*>(File1), static_cast<QWidget*>(Cmp)}) {
        ponerColor(w, QPalette::Text, a.textoCampo);
        ponerColor(w, QPalette::Base, a.fondo);
    }
}

QStringList SelecDir::unidades()
{
    // "/" comes first, then the home folder unless it is "/", then the other mounted volumes
    // sorted ignoring case, skipping system mounts and any root already listed.
    QStringList lista{QStringLiteral("/")};
    const QString casa = rutaLimpia(QDir::homePath());
    if (!lista.contains(casa))
        lista << casa;
    QStringList volumenes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString raiz = rutaLimpia(v.rootPath());
        if (esDelSistema(raiz) || lista.contains(raiz) || volumenes.contains(raiz))
            continue;
        volumenes << raiz;
    }
    volumenes.sort(Qt::CaseInsensitive);
    return lista + volumenes;
}

void SelecDir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only shows caused by the program reset the dialog.
    if (!event->spontaneous())
        Form_Activate();
}

bool SelecDir::eventFilter(QObject* watched, QEvent* event)
{
    // The path box is multi-line only to show long paths: Enter presses the default button.
    if (watched == Cmp && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmOp[1]->click();
            // Returning true keeps the line break out of the text.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SelecDir::Form_Activate()
{
    Cursor::Normal();
    seleccionado_.clear();
    // A start folder that no longer exists is dropped, so tag() returns empty afterwards.
    if (!tag_.isEmpty() && !QFileInfo(tag_).isDir())
        tag_.clear();
    if (tag_.isEmpty()) {
        ponerCmp(QDir::currentPath());
        return;
    }
    ponerCmp(tag_);
    // The volume is selected before the move; setPath then fires Dir1_Change, which rewrites the
    // box with the cleaned path.
    seguirUnidad(tag_);
    Dir1->setPath(tag_);
}

void SelecDir::Drive1_Change()
{
    const QString raiz = Drive1->currentData().toString();
    const QStorageInfo volumen(raiz);
    // On success the folder list's pathChanged drives Dir1_Change; otherwise the user is told and
    // the combo returns to the volume of the folder still shown.
    if (volumen.isValid() && volumen.isReady() && Dir1->setPath(raiz))
        return;
    prompter_.ask({QStringLiteral("La unidad no está disponible."), MsgButtons::Ok,
                   MsgIcon::Information, QStringLiteral("Información       ")});
    seguirUnidad(Dir1->path());
}

void SelecDir::Dir1_Change()
{
    seguirUnidad(Dir1->path());
    llenarFicheros();
    // While the box is driving the list, it is not overwritten, so the user's typing and caret
    // stay as they are.
    if (!siguiendoCmp_)
        ponerCmp(Dir1->selectedPath());
}

void SelecDir::Dir1_Click()
{
    ponerCmp(Dir1->selectedPath());
}

void SelecDir::Cmp_Change()
{
    if (poniendoCmp_)
        return;
    const QString texto = Cmp->toPlainText().trimmed();
    // Only existing folders are followed, so a half-typed path leaves the list where it is.
    if (texto.isEmpty() || !QFileInfo(texto).isDir())
        return;
    siguiendoCmp_ = true;
    seguirUnidad(texto);
    Dir1->setPath(texto);
    siguiendoCmp_ = false;
}

void SelecDir::CmOp_Click(int index)
{
    if (index == 1) {
        QString texto = Cmp->toPlainText();
        texto.remove(QLatin1Char('\r'));
        texto.remove(QLatin1Char('\n'));
        // Line breaks from pasting are removed to give one path; the result is the box's text and
        // is not checked to exist.
        seleccionado_ = texto.trimmed();
        accept();
    } else {
        reject();
    }
}

void SelecDir::llenarFicheros()
{
    File1->clear();
    const QString carpeta = Dir1->path();
    if (carpeta.isEmpty())
        return;
    // Several patterns are separated by ";", as in "*.EXE;*.DLL"; without QDir::CaseSensitive in
    // the filter they match regardless of case.
    const QStringList filtros = patron_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QDir dir(carpeta);
    dir.setNameFilters(filtros);
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList nombres = dir.entryList();
    // Lock files of the databases are never offered.
    nombres.removeIf([](const QString& n) { return n.endsWith(kLockFileSuffix, Qt::CaseInsensitive); });
    File1->addItems(nombres);
}

void SelecDir::ponerCmp(const QString& texto)
{
    poniendoCmp_ = true;
    Cmp->setPlainText(texto);
    poniendoCmp_ = false;
}

// The longest containing root wins: "/home/ana/docs" lies under both "/" and "/home/ana", and
// picks the latter; -1 when no root contains it.
int SelecDir::indiceUnidad(const QString& carpeta) const
{
    const QString ruta = rutaLimpia(carpeta);
    int mejor = -1;
    int largo = -1;
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString raiz = Drive1->itemData(i).toString();
        if (contiene(raiz, ruta) && raiz.size() > largo) {
            mejor = i;
            largo = static_cast<int>(raiz.size());
        }
    }
    return mejor;
}

void SelecDir::seguirUnidad(const QString& carpeta)
{
    const int i = indiceUnidad(carpeta);
    if (i < 0)
        return;
    // Blocking the combo's signals keeps this selection from running Drive1_Change and moving the
    // folder list again.
    QSignalBlocker bloqueo(Drive1);
    Drive1->setCurrentIndex(i);
}
