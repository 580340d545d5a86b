#pragma once

#include <QString>

#include <optional>

class frmAuftragswesenAuftragserfassung;

// The discount on a whole order: a percentage turned into a discount amount on every priced line.
namespace orders {

// The percentage the operator typed: a plain decimal number ("10", "2.5", "2,5") from 0 to 100;
// nullopt for anything else ("", "abc", "1e3", "-10", "150").
std::optional<double> RabattProzent(const QString& text);

// Gives every line with a price the discount price x percentage / 100, rounded to 5 Rappen, and
// recomputes the line and the totals through the window's line handler. A new percentage replaces the
// earlier discount of each line.
void SetRabattBestellung(frmAuftragswesenAuftragserfassung& form, double prozent);

} // namespace orders
