#pragma once
// What a PDF page shows, word by word, with the place of each word as pdftotext finds it: enough to
// see that no text of a printed page is drawn over another, or outside the box it was given.

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

struct PalabraPdf {
    QString texto;
    QRectF caja;  // twips from the top left corner of the paper
};

// The words of one page (from 1), in the order pdftotext reads them.
std::vector<PalabraPdf> PalabrasPdf(const QString& pdf, int pagina = 1);

// The words of the page drawn over one another, as "«a» sobre «b»" (none on a clean page). Words
// that only touch at an edge do not count.
QStringList PalabrasSolapadas(const std::vector<PalabraPdf>& palabras);
