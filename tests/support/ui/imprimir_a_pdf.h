#pragma once

// Printing through Qt's own print service into a real PDF file, for tests that read back what a
// window printed: the print dialog is answered with a PDF printer writing to the given file
// (ImpresoraPdf), and ImprimirAPdf also expects the closing message that names the file.

#include "foundation/app_state.h"
#include "platform/report/ui/qt_print_service.h"
#include "tests/support/scripted_prompter.h"

#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

inline void ImpresoraPdf(AppState& app, ScriptedPrompter& prompter, const QString& pdf)
{
    app.setImpresion(std::make_unique<QtPrintService>([&prompter]() -> Prompter& { return prompter; }));
    prompter.onDialog(QStringLiteral("DialogoImprimir"), [pdf](QDialog& d) {
        QPrinter* p = static_cast<QPrintDialog&>(d).printer();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
}

inline void ImprimirAPdf(AppState& app, ScriptedPrompter& prompter, const QString& pdf)
{
    ImpresoraPdf(app, prompter, pdf);
    prompter.expect(QStringLiteral("La impresión se ha guardado en el fichero:\n\n") + pdf);
}

// What a command-line tool prints on its standard output (pdftotext, pdfinfo).
inline QString SalidaDe(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page of a PDF, laid out as on paper.
inline QStringList PaginasPdf(const QString& pdf)
{
    return SalidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}
