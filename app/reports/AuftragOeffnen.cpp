#include "app/reports/AuftragOeffnen.h"

#include "app/core/OrderEntrySearch.h"
#include "app/core/WorkingWindows.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QWidget>

namespace reports {

void OpenBestellung(const QString& auftragsNr)
{
    bool ok = false;
    const qint32 number = auftragsNr.trimmed().toInt(&ok);
    if (!ok)
        return;
    // The order shown in order entry goes only when the operator lets it go; then neither the window nor
    // its number field changes.
    if (!core::OrderEntryMayDiscard())
        return;
    QWidget* window = core::ShowWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                              core::WindowShow::ModelessToFront);
    if (!window)
        return;
    if (auto* field = window->findChild<QLineEdit*>(QStringLiteral("txt_AuftragsNr")))
        field->setText(auftragsNr.trimmed());
    if (auto* auftrag = qobject_cast<frmAuftragswesenAuftragserfassung*>(window))
        auftrag->LoadBestellung(number);
    else if (!QMetaObject::invokeMethod(window, "LoadBestellung", Q_ARG(qint32, number)))
        qWarning("The order-entry window has no LoadBestellung(qint32)");
}

} // namespace reports
