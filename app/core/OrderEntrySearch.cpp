#include "app/core/OrderEntrySearch.h"

#include "platform/callerid/Source.h"
#include "platform/settings/Config.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>

namespace core {

bool IsTelefonNummer(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

QString NationalTelefonNummer(const QString& text)
{
    QString digits;
    bool international = false;
    for (const QChar c : text.trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c == QLatin1Char('+') && digits.isEmpty() && !international) {
            international = true;
        } else if (!QStringLiteral(" -/.()").contains(c)) {
            return QString();
        }
    }
    if (digits.isEmpty()) {
        return QString();
    }
    const int countryCode =
        settings::Config::Int(QStringLiteral("CallerId"), QStringLiteral("CountryCode"), 41);
    return callerid::NationalNumber(international ? QLatin1Char('+') + digits : digits, countryCode);
}

QWidget* OpenOrderEntryForNumber(const QString& number, WindowShow how)
{
    QWidget* auftrag = ShowWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"), how);
    if (!auftrag || number.isEmpty()) {
        return auftrag;
    }
    if (QWidget* suche = auftrag->findChild<QWidget*>(QStringLiteral("txt_SucheTelefonNummer"))) {
        suche->setProperty("text", number);
    }
    QMetaObject::invokeMethod(auftrag, "txt_SucheTelefonNummer_KeyPress", Q_ARG(int, 13));
    return auftrag;
}

} // namespace core
