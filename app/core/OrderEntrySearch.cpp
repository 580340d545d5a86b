#include "app/core/OrderEntrySearch.h"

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
