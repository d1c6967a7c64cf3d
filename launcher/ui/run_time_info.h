#pragma once
// The window shown when the database engine check fails: the suite's database library is missing
// or does not work, the Debian package that provides it, and two links to the maker's
// customer-area page. F1 shows or hides the failure text.

#include <QDialog>
#include <QString>
#include <array>

class AppState;
class QLabel;

namespace Vro {

class RunTimeInfo : public QDialog {
    Q_OBJECT
public:
    explicit RunTimeInfo(AppState& app, QWidget* parent = nullptr);

    // The failure text, shown in LbError when the window is activated.
    void setTag(const QString& texto) { tag_ = texto; }
    QString tag() const { return tag_; }

    // Controls under the window's own names: Lb[0] the maker's name, Lb[1..3] the text lines,
    // lbWeb[0..1] the links, LbError the failure text (hidden).
    QLabel* ImApli = nullptr;
    std::array<QLabel*, 4> Lb{};
    std::array<QLabel*, 2> lbWeb{};
    QLabel* LbError = nullptr;

    void lbWeb_Click(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& app_;
    QString tag_;
    bool activado_ = false;
};

}  // namespace Vro
