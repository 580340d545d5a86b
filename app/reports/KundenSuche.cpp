/*
 * Helpers for the report windows that pick a customer by number or by phone. They look the
 * customer up, show the address, set the buttons, and keep the address in step with later changes
 * to that customer. KundenNummerFeld ties a digits-only field to a lookup callback that runs on
 * leaving the field or on Enter.
 */
#include "app/reports/KundenSuche.h"

#include "app/masterdata/modVerwaltungKunden.h"
#include "app/reports/ReportQuery.h"
#include "platform/db/Connection.h"
#include "platform/forms/Keyboard.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace reports {

namespace {

bool IsNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // After trimming, one or more ASCII digits; empty text fails.
    return digits.match(text.trimmed()).hasMatch();
}

} // namespace

KundenTreffer LoadKundenStammKundenStats(const QString& text, bool kundenNummer)
{
    if (!IsNumber(text))
        return {};
    const QString number = text.trimmed();
    qint32 id = -1;
    if (kundenNummer)
        id = number.size() < 8 ? number.toInt() : -1;
    else
        id = masterdata::GetKundenIDByTelefon(number.toDouble());
    KundenTreffer treffer;
    // The address is fetched for whatever id came out, but the id is kept only when the customer
    // exists.
    treffer.adresse = masterdata::GetKundenAdresse(id);
    treffer.id = masterdata::KundeExists(id) ? id : -1;
    return treffer;
}

qint32 ShowKunde(const QString& text, bool kundenNummer, QPlainTextEdit* adresse, QPushButton* show,
                 QPushButton* print)
{
    KundenTreffer treffer;
    try {
        treffer = LoadKundenStammKundenStats(text, kundenNummer);
    } catch (const db::Error& error) {
        ShowQueryFailure(error);
    }
    adresse->setPlainText(treffer.adresse);
    show->setEnabled(treffer.id >= 0);
    // Print is only ever disabled here, never enabled.
    if (treffer.id < 0)
        print->setEnabled(false);
    return treffer.id;
}

void AdresseFolgen(QPlainTextEdit* adresse, std::function<qint32()> kunde)
{
    masterdata::KundeFolgen(
        adresse,
        [adresse, kunde = std::move(kunde)] { return adresse->toPlainText().isEmpty() ? -1 : kunde(); },
        [adresse](const std::optional<masterdata::Kunde>& stand) {
            adresse->setPlainText(stand ? masterdata::KundenAdresse(*stand) : QString());
        },
        ShowQueryFailure);
}

void GroupOptions(QWidget* window, const QList<QRadioButton*>& options)
{
    // The group is parented to the window, which deletes it. QButtonGroup is exclusive by default,
    // so only one option can be checked at a time.
    auto* group = new QButtonGroup(window);
    for (QRadioButton* option : options)
        group->addButton(option);
}

KundenNummerFeld::KundenNummerFeld(QLineEdit* field, std::function<void()> lookup, QObject* parent)
    : QObject(parent), m_field(field), m_lookup(std::move(lookup))
{
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    forms::SelectAllOnFocus({field});
    field->installEventFilter(this);
}

bool KundenNummerFeld::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusOut) {
            m_lookup();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter runs the lookup and is consumed, so it goes no further. Losing focus also runs
            // the lookup but still passes the event on.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_lookup();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace reports
