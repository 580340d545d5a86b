/*
 * Reads the percentage, then applies it row by row to the order grid. Each discount is written
 * into the discount column, and the window's change handler recomputes the line.
 */
#include "app/orders/RabattBestellung.h"

#include "app/core/modFunctions.h"
#include "app/orders/BestellungRechnung.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "control/CCells.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"

namespace orders {

std::optional<double> RabattProzent(const QString& text)
{
    const std::optional<double> prozent = ReadAmount(text);
    // ReadAmount already refuses negative numbers, so only the upper bound is tested here; 100
    // itself passes.
    if (!prozent || *prozent > 100) {
        return std::nullopt;
    }
    return prozent;
}

void SetRabattBestellung(frmAuftragswesenAuftragserfassung& form, double prozent)
{
    tabulon::CTabulonCtrl* grid = form.BestellungGrid();
    const qint32 count = grid->RowSet().Count();
    for (qint32 row = 0; row < count; ++row) {
        const double preis = grid->CellSet().Item(row, form.lngColPreis).Value().toDouble();
        // A row with a price of exactly 0 keeps its discount cell as it is.
        if (preis == 0) {
            continue;
        }
        // Worked: 23.40 at 10 per cent gives 2.34, which core::RoundTo5Rappen then rounds in
        // place.
        double rabatt = preis * (prozent * 0.01);
        core::RoundTo5Rappen(rabatt);
        grid->CellSet().Item(row, form.lngColRabatt).SetValue(rabatt);
        // The handler is called explicitly for each written row, so that row's figures and the
        // totals are recomputed.
        form.BestellungGrid_Change(row, form.lngColRabatt);
    }
}

} // namespace orders
