#pragma once

#include <QList>
#include <QString>

class QLineEdit;

namespace masterdata {

// The designed length limits of a mask's text fields, kept by the save instead of by the fields: a field
// takes any text, typed, pasted or loaded from a stored record, so nothing is ever cut without a word,
// and the save refuses a text longer than its field's limit with a message.
class Textlaengen {
public:
    // The field's designed maxLength becomes its limit, and the field itself takes any length from now
    // on. name is the field's caption as the window shows it.
    void Add(QLineEdit* field, const QString& name);

    // True when every field keeps to its limit. Otherwise tells the user which field is too long and what
    // its limit is, puts the focus in that field, and gives false.
    bool Pruefen() const;

private:
    struct Feld {
        QLineEdit* field = nullptr;
        QString name;
        int limit = 0;
    };
    QList<Feld> m_felder;
};

} // namespace masterdata
