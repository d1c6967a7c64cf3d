#pragma once
// The folder picker: a list of volumes, the folders of the chosen one, the files of the chosen
// folder (without the databases' lock files) and an editable path. Both programs show it, so it
// depends on nothing but Qt, the message layer and the name of the lock files; each caller gives
// it its own colours and takes the result from it.

#include <QColor>
#include <QDialog>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <array>

class Prompter;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The folder list: the chain of folders from "/" down to the current folder, then the current
// folder's sub-folders, indented by level. A double click (or Enter) on an entry makes it the
// current folder; a click only selects it.
class ListaDirectorios : public QListWidget {
    Q_OBJECT
public:
    explicit ListaDirectorios(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // False, and nothing changes, when `folder` is not a readable folder.
    bool setPath(const QString& folder);
    // The selected entry; the current folder when nothing else is selected.
    QString selectedPath() const;

signals:
    void pathChanged();
    void entryClicked();

private:
    void fill();
    QString path_;
};

// Colours of the picker; an invalid colour keeps the design colour.
struct AspectoSelecDir {
    QColor boton;       // button background
    QColor texto;       // captions
    QColor textoCampo;  // text of the lists and the path box
    QColor fondo;       // background of the lists and the path box
    QColor borde;       // frames
    bool fuenteBotones = false;  // buttons in the program's button font
};

class SelecDir : public QDialog {
    Q_OBJECT
public:
    static inline const QString CaptionPorDefecto = QStringLiteral("Seleccionar un directorio");

    explicit SelecDir(Prompter& prompter, QWidget* parent = nullptr);

    // The start folder; one that does not exist is ignored when the window opens.
    void setTag(const QString& carpeta) { tag_ = carpeta; }
    QString tag() const { return tag_; }
    // Pattern of the file list: "*.EXE", several separated by ";"; case is ignored.
    void setPatron(const QString& patron);
    QString patron() const { return patron_; }
    void aplicarAspecto(const AspectoSelecDir& aspecto);

    // The folder text accepted by the user; empty when the window was cancelled.
    QString seleccionado() const { return seleccionado_; }

    // The volumes offered: "/", the home folder and the mounted file systems, without repeats.
    static QStringList unidades();

    // Controls, under the names the rest of the program uses.
    std::array<QLabel*, 4> Lb{};
    QComboBox* Drive1 = nullptr;
    ListaDirectorios* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QPlainTextEdit* Cmp = nullptr;
    std::array<QFrame*, 4> Shape1{};
    std::array<QPushButton*, 2> CmOp{};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void Drive1_Change();
    void Dir1_Change();
    void Dir1_Click();
    void Cmp_Change();
    void CmOp_Click(int index);

    void llenarFicheros();
    void ponerCmp(const QString& texto);
    // Selects in Drive1, without running its change handler, the volume that holds `carpeta`.
    void seguirUnidad(const QString& carpeta);
    int indiceUnidad(const QString& carpeta) const;

    Prompter& prompter_;
    QString tag_;
    QString patron_ = QStringLiteral("*");
    QString seleccionado_;
    bool poniendoCmp_ = false;
    bool siguiendoCmp_ = false;
};
