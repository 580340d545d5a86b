/*
 * Cleans telephone numbers for order entry and drives the order-entry window by object name and
 * method name through Qt's meta-object system, without knowing its class. Both openers first ask
 * OrderEntryMayDiscard, which looks for an existing window among the top-level widgets and their
 * children. They then open the window through ShowWorkingWindow and either fill and trigger its
 * telephone search or call its new-order method.
 */
#include "app/core/OrderEntrySearch.h"

#include "platform/callerid/Source.h"
#include "platform/settings/Config.h"

#include <QApplication>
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
    // A "+" counts only before the first digit and only once; any other "+" fails the separator
    // test and makes the answer empty.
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
    // The leading "+" is put back so NationalNumber can tell the international form; "+41 44 201
    // 11 22" reaches it as "+41442011122".
    return callerid::NationalNumber(international ? QLatin1Char('+') + digits : digits, countryCode);
}

namespace {

const QString kAuftragserfassung = QStringLiteral("frmAuftragswesenAuftragserfassung");

// The order-entry window when it exists, shown or not; it is not created.
QWidget* ExistingOrderEntry()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == kAuftragserfassung) {
            return top;
        }
        if (auto* auftrag = top->findChild<QWidget*>(kAuftragserfassung)) {
            return auftrag;
        }
    }
    return nullptr;
}

} // namespace

bool OrderEntryMayDiscard()
{
    QWidget* auftrag = ExistingOrderEntry();
    // Without the window, or when the window has no DarfVerwerfen(), nothing can be lost, so
    // discarding is allowed.
    if (!auftrag || auftrag->metaObject()->indexOfMethod("DarfVerwerfen()") < 0) {
        return true;
    }
    bool darf = false;
    // The call runs synchronously, together with any question it asks the operator; if the call
    // fails, darf stays false and the order is kept.
    QMetaObject::invokeMethod(auftrag, "DarfVerwerfen", Qt::DirectConnection, Q_RETURN_ARG(bool, darf));
    return darf;
}

QWidget* OpenOrderEntryForNumber(const QString& number, WindowShow how)
{
    // An empty number only opens the window and leaves the shown order alone, so nothing is asked.
    if (!number.isEmpty() && !OrderEntryMayDiscard()) {
        return nullptr;
    }
    QWidget* auftrag = ShowWorkingWindow(kAuftragserfassung, how);
    if (!auftrag || number.isEmpty()) {
        return auftrag;
    }
    if (QWidget* suche = auftrag->findChild<QWidget*>(QStringLiteral("txt_SucheTelefonNummer"))) {
        suche->setProperty("text", number);
    }
    // Passes 13, the Enter key code, to the window's key handler to stand for the Enter press that
    // starts the search; the call's result is not looked at.
    QMetaObject::invokeMethod(auftrag, "txt_SucheTelefonNummer_KeyPress", Q_ARG(int, 13));
    return auftrag;
}

QWidget* OpenOrderEntryForKunde(qint32 kundenID, WindowShow how)
{
    if (!OrderEntryMayDiscard()) {
        return nullptr;
    }
    QWidget* auftrag = ShowWorkingWindow(kAuftragserfassung, how);
    if (!auftrag) {
        return nullptr;
    }
    bool neu = false;
    // When the method is missing or the call fails, neu stays false, so the caller gets nullptr
    // even though the window is shown.
    if (!QMetaObject::invokeMethod(auftrag, "NeueBestellungFuerKunde", Qt::DirectConnection,
                                   Q_RETURN_ARG(bool, neu), Q_ARG(qint32, kundenID))) {
        qWarning("The order-entry window has no NeueBestellungFuerKunde(qint32)");
    }
    return neu ? auftrag : nullptr;
}

} // namespace core
