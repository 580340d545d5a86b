/*
 * Fills a position box with numbers, reads its text back as an int, and refuses a missing one.
 */
#include "app/masterdata/ReihenfolgeCombo.h"

#include "platform/forms/Dialogs.h"

#include <QComboBox>
#include <QRegularExpressionValidator>

namespace masterdata {

void FillReihenfolge(QComboBox* combo, int last)
{
    for (int i = 1; i <= last; ++i) {
        combo->addItem(QString::number(i));
    }
    combo->setCurrentIndex(0);
    // Only an editable box has text to type; at most six digits pass.
    if (combo->isEditable()) {
        combo->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), combo));
    }
}

std::optional<int> ReihenfolgeOf(const QComboBox* combo)
{
    bool ok = false;
    // Trimmed text " 12" gives 12; empty or non-numeric text gives nullopt.
    const int value = combo->currentText().trimmed().toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

void RefuseReihenfolge()
{
    forms::Message(QStringLiteral("Fehlerhafte Eingabe"),
                   QStringLiteral("Bitte geben Sie eine Reihenfolge ein."));
}

} // namespace masterdata
