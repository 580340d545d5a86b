/*
 * Builds a plain widget whose children carry the object names of the order-entry window, so code
 * that finds them by name finds them here. Its invokable methods record each call in searched or
 * count it in asked, and return fixed answers.
 */
#include "OrderEntryStandIn.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace testsupport {

OrderEntryStandIn::OrderEntryStandIn()
{
    setObjectName(QStringLiteral("frmAuftragswesenAuftragserfassung"));
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    // Names the widget, adds it to the given layout or else the main one, and returns it so the
    // caller can cast or adjust it.
    auto add = [this, layout](QWidget* widget, const char* name, QLayout* into = nullptr) {
        widget->setObjectName(QLatin1String(name));
        (into ? into : layout)->addWidget(widget);
        return widget;
    };
    add(new QLineEdit, "txt_SucheTelefonNummer");
    add(new QLineEdit, "txt_KundenAdresse");
    auto* box = static_cast<QGroupBox*>(add(new QGroupBox, "box_SchnellerfassungKunde"));
    auto* boxLayout = new QVBoxLayout(box);
    add(new QLineEdit, "txt_KundenTelefonnummer", boxLayout);
    add(new QLineEdit, "txt_KundenName", boxLayout);
    // The quick-capture box starts hidden and the save button disabled.
    box->hide();
    add(new QPushButton(QStringLiteral("Speichern")), "cmdSave")->setEnabled(false);
}

void OrderEntryStandIn::txt_SucheTelefonNummer_KeyPress(int keyAscii)
{
    // Example: the text "0441" and key 13 record "0441/13".
    searched << findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"))->text() +
                    QStringLiteral("/%1").arg(keyAscii);
}

bool OrderEntryStandIn::NeueBestellungFuerKunde(qint32 kundenID)
{
    searched << QStringLiteral("kunde:%1").arg(kundenID);
    return true;
}

bool OrderEntryStandIn::DarfVerwerfen()
{
    ++asked;
    return verwerfen;
}

} // namespace testsupport
