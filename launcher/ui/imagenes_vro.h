#pragma once
// The launcher's pictures, drawn at run time: the four program banners, the backup and repair
// pictures, the window background, the suite's mark (Image1, the window icon, RunTimeInfo's
// picture) and the commemorative picture (Image2).

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace ImagenesVro {

// The suite's colour (&H4522B2): the selection frame and the year.
inline const QColor ColorMarca{178, 34, 69};

inline constexpr QSize TamBanner{270, 72};  // 4050 x 1080 twips

// Item 0..3: the program banners; 4: backup; 5: repair.
QPixmap Item(int item, QSize tam = TamBanner);
QPixmap Fondo(QSize tam);
QPixmap Marca(QSize tam);
QPixmap Conmemorativa(QSize tam);
QIcon Icono();

}  // namespace ImagenesVro
