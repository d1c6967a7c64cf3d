#pragma once
// The invoice generation run: for every client of this program in a code range that passes the
// five criteria, gathers its recurring concepts (filtered by periodicity codes) and its incidents of
// a period, and writes one invoice per client numbered in a series, skipping used numbers. Runs
// without a window: its questions and messages go through the application's prompter.
//
// Before writing, a run whose clients earlier invoices already billed what it is about to bill them
// asks whether to bill them again ("No" by default writes nothing and says so), naming the series
// and dates of the invoices found and, when not all its clients are concerned, which; the rule, by
// the class of each client concept and by each incident's own line, is in invoicing/facturadas.h.
// The question about the series' invoices at or above the first number says which would be deleted
// and defaults to "No" (they are kept and their numbers skipped). The series' counter then goes on
// after the series' highest invoice, never back for a run typed below it (invoicing/contador_factura.h).
// A client concept the catalogue lacks is billed with the client's own amounts (no description, its
// flags set) unless its line would be wholly 0,00; the run names such concepts once.
// Writes in one transaction on the billing database: an invoice is written whole (header, lines and
// counter) or not at all, and one left out leaves no gap in the series. The write lock is taken
// before the free numbers are looked for; a run that then finds invoices of its series written by
// another program since it asked about higher numbers writes nothing.
//
// Before its questions the run keeps, per client, only the few values each line needs; the header
// data of the clients is read again a batch at a time while the invoices are written, so that what
// it holds per client stays small; the first batches are read and computed while the write lock is
// asked for, so that the lock is held only to write. Every question and message comes before the
// write lock. The queue between those two threads and the reads shared with a side connection are
// in invoicing/generacion_hilos.h.

#include "foundation/importes_factura.h"

#include <QString>
#include <array>
#include <cstdint>

class AppState;

namespace RutinasGeneracion {

using ImportesFactura::LineaGenerada;

// What the generation window hands to the run, as its fields hold them.
struct ParametrosGeneracion {
    QString CodigoI;       // client code range, compared as texts, both ends included
    QString CodigoF;
    QString FechaInicial;  // incident period "dd-mm" of the fiscal year; incidents are billed only
    QString FechaFinal;    // when both are filled
    std::array<QString, 5> CodigoSeleccion;  // the five criteria: "Sí", "No" or blank
    QString FechaFactura;  // invoice date "dd-mm" of the fiscal year
    QString Canal;         // the series (at most two characters); blank is stored as two blanks
    std::int64_t NumeroFactura = 0;       // the first number to use (whole, above 0)
    std::array<QString, 5> Periodicidad;  // up to five one-letter codes, any case; all blank = every concept
};

struct EstadoGeneracion {
    // -1 when the run finished (also after a run-level error it reported); otherwise the index of
    // the window field that takes the focus while the window stays open, nothing written (0: no
    // client in the range; 9, or 2 with an incident period: the user chose not to bill again clients
    // already billed, see above; 11: another program wrote into the series meanwhile).
    int TomaFoco = -1;
    // The series' next number after the run (the number after the last invoice written).
    std::int64_t NumFac = 0;
    // "series trimmed|first number|NumFac" when TomaFoco is -1, with ";" and the numbers of the
    // invoices it kept inside that range (IntercambioFactura::ResultadoGeneracion); "" when the
    // window stays open. A finished run that wrote no invoice still gives its range (the browser
    // then shows nothing).
    QString ResultadoGeneracion;
    int FacturasGeneradas = 0;
    std::int64_t LineasGeneradas = 0;
    // The write phase, from the lock: numbering, rows (their header data read and amounts computed
    // alongside, begun just before the lock), counter, commit.
    double SegundosEscritura = 0;
};

// The run, on app.BDGeneral (clients, read on a second thread meanwhile) and app.BDFacturas
// (concepts, incidents, invoices, firm). Reports its own errors; it does not throw.
EstadoGeneracion GeneraFactura(AppState& app, const ParametrosGeneracion& parametros);

// The criteria test of one client, given its CodigoSeleccion1..5 values.
bool CumpleSeleccion(const std::array<QString, 5>& criteriosVentana,
                     const std::array<QString, 5>& criteriosCliente);

}  // namespace RutinasGeneracion
