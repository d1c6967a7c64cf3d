#pragma once
// What a report page draws as text, piece by piece, with the box each piece takes and the frame it
// was clipped to: a text cut by its frame shows here as a box that runs past the frame, where a PDF
// reader would still give the whole text back.

#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

struct TextoDibujado {
    QString texto;
    QRectF caja;   // twips, from the top left corner of the paper
    QRectF marco;  // the clip it was drawn in; empty when it had none
};

// The texts of page `pagina` (from 1) of the report over these rows, as the renderer draws them.
std::vector<TextoDibujado> TextosDibujados(const Report& informe, const ReportData& filas, int pagina = 1);

// The texts that run past their frame, as "«texto» caja … marco …" (none on a clean page). A
// fraction of a twip does not count.
QStringList TextosCortados(const std::vector<TextoDibujado>& textos);
