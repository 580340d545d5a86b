/*
 * Keeps each registered line edit's designed length limit and lifts the field's own limit; Pruefen
 * checks the fields in the order Add registered them.
 */
#include "app/masterdata/Textlaengen.h"

#include "platform/forms/Dialogs.h"

#include <QLineEdit>

namespace masterdata {

namespace {

// What a line edit takes when nothing limits it.
constexpr int kOhneGrenze = 32767;

} // namespace

void Textlaengen::Add(QLineEdit* field, const QString& name)
{
    // The designed limit is read before it is raised; the other order would store kOhneGrenze as
    // the limit.
    m_felder.append(Feld{field, name, field->maxLength()});
    field->setMaxLength(kOhneGrenze);
}

bool Textlaengen::Pruefen() const
{
    for (const Feld& feld : m_felder) {
        const qsizetype laenge = feld.field->text().size();
        // Limit 10 and 12 characters: the message names 12 and 10.
        if (laenge <= feld.limit)
            continue;
        forms::Message(QStringLiteral("Fehlerhafte Eingabe"),
                       QStringLiteral("Die Eingabe im Feld \"%1\" ist zu lang (%2 Zeichen). Bitte geben Sie "
                                      "höchstens %3 Zeichen ein.")
                           .arg(feld.name)
                           .arg(laenge)
                           .arg(feld.limit),
                       forms::Icon::None);
        feld.field->setFocus();
        return false;
    }
    return true;
}

} // namespace masterdata
