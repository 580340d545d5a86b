/*
 * Provides the period fields and the courier combo of the report windows. PeriodFields filters
 * focus-out on its two date fields and wires four buttons to one-day steps; VonDay and BisDay
 * normalise a field before reading it, so a field still being edited gives the same day as one
 * already left. All the date helpers parse with core::ToDate and write with core::FormatDatum, so
 * every path decides by the same rule whether a text is a date. FillKurierComboMitAlle and
 * SelectedKurier share one layout: "Alle" at index 0 and the couriers after it.
 */
#include "app/reports/ReportFilter.h"

#include "app/core/modFunctions.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/reports/ReportQuery.h"
#include "platform/db/Connection.h"
#include "platform/forms/Keyboard.h"
#include "platform/util/Clock.h"
#include "platform/util/OleDate.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace reports {

PeriodFields::PeriodFields(QLineEdit* von, QLineEdit* bis, QPushButton* vonBack, QPushButton* vonFwd,
                           QPushButton* bisBack, QPushButton* bisFwd, QObject* parent)
    : QObject(parent), m_von(von), m_bis(bis)
{
    forms::SelectAllOnFocus({von, bis});
    von->installEventFilter(this);
    bis->installEventFilter(this);
    // Each lambda captures only its own field, so each button steps just that field, and
    // StepDateField leaves a field without a date alone.
    connect(vonBack, &QPushButton::clicked, this, [von] { StepDateField(von, -1); });
    connect(vonFwd, &QPushButton::clicked, this, [von] { StepDateField(von, 1); });
    connect(bisBack, &QPushButton::clicked, this, [bis] { StepDateField(bis, -1); });
    connect(bisFwd, &QPushButton::clicked, this, [bis] { StepDateField(bis, 1); });
}

void PeriodFields::SetToday()
{
    const QString today = core::FormatDatum(util::Now().date());
    m_bis->setText(today);
    m_von->setText(today);
}

int PeriodFields::VonDay()
{
    return FieldDay(m_von);
}

int PeriodFields::BisDay()
{
    return FieldDay(m_bis);
}

bool PeriodFields::eventFilter(QObject* watched, QEvent* event)
{
    // The cast holds because watched has just been matched against the two line edits.
    if (event->type() == QEvent::FocusOut && (watched == m_von || watched == m_bis))
        NormaliseDateField(static_cast<QLineEdit*>(watched));
    // The base result is passed on, so the focus-out still reaches the field and its own handling
    // runs.
    return QObject::eventFilter(watched, event);
}

int FieldDay(QLineEdit* field)
{
    NormaliseDateField(field);
    return util::OleDay(core::ToDate(field->text()));
}

void NormaliseDateField(QLineEdit* field)
{
    const QDate date = core::ToDate(field->text());
    // A valid text goes through FormatDatum itself, which reads a two-digit year its own way.
    const QString text =
        date.isValid() ? core::FormatDatum(field->text()) : core::FormatDatum(util::Now().date());
    // An unchanged text is not set again, because setText would clear the field's undo history and
    // selection for nothing.
    if (field->text() != text)
        field->setText(text);
}

void StepDateField(QLineEdit* field, int days)
{
    const QDate date = core::ToDate(field->text());
    if (date.isValid())
        field->setText(core::FormatDatum(date.addDays(days)));
}

void FillKurierComboMitAlle(QComboBox* combo)
{
    combo->clear();
    try {
        masterdata::FillKurierCombo(combo);
    } catch (const db::Error& error) {
        ShowQueryFailure(error);
    }
    // "Alle" goes in after the fill and always lands at index 0, so the couriers start at index 1;
    // after a failed fill it is the only entry.
    combo->insertItem(0, QStringLiteral("Alle"), -1);
    combo->setCurrentIndex(0);
}

std::optional<qint32> SelectedKurier(const QComboBox* combo, int first)
{
    const int index = combo->currentIndex();
    // With "Alle" at 0, a caller passes first = 1 and index 0 gives none; with first = 0, only
    // index -1 (nothing selected) gives none.
    if (index < first)
        return std::nullopt;
    return combo->itemData(index).toInt();
}

} // namespace reports
