#pragma once

#include "app/reports/ReportQuery.h"
#include "app/reports/Zeitfenster.h"

#include <optional>

// The grouped queries of the two product turnover windows: order lines summed by product (its short
// code) or by category (its name), over the orders of a period and of one courier or one customer.
// Every line counts, extra lines in the group of the product they carry; by product, a line whose
// product no longer exists forms a group with an empty name; by category, only lines whose product and
// category exist count, and categories of the same name share a row. Every value is bound.
namespace reports {

enum class Gliederung { Produkte, Kategorien };

// Rows Gruppe, TotalMenge, Ccy, TotalUmsatz, TotalMWST of the orders whose dbl_BestellDatumNow lies in
// the window of time, of one courier or all.
Query ArtikelUmsatzQuery(Gliederung gliederung, const Zeitfenster& zeitfenster, std::optional<qint32> kurier,
                         const QString& currency);

// Rows Produkte, TotalMenge, Ccy, TotalUmsatz of the customer's orders of the days fromDay to toDay.
Query KundenArtikelUmsatzQuery(Gliederung gliederung, qint32 kunde, int fromDay, int toDay,
                               const QString& currency);
// The customer's total in the same period: one TotalUmsatz per product, or per category id of the
// products that exist (lines of a product whose category is gone still count here, in no row).
Query KundenArtikelUmsatzTotalQuery(Gliederung gliederung, qint32 kunde, int fromDay, int toDay);

} // namespace reports
