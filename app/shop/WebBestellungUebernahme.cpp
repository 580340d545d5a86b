#include "app/shop/WebBestellungUebernahme.h"

#include "app/core/OrderEntrySearch.h"
#include "app/core/WorkingWindows.h"
#include "app/core/modMDI.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/orders/BestellTabellen.h"
#include "app/orders/WebUebernahmen.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "app/shop/modInternetBestellungen.h"
#include "app/shop/mod_InternetTransfer.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace shop {

namespace {

const QString kKunde = QStringLiteral("Kunde");
const QString kInternetBestellung = QStringLiteral("Internet Bestellung");

// The shop's prices are those of price group 1: the shop export publishes that group.
constexpr int kShopPreisGruppe = 1;

// False when the web order became an order or a pre-order before and the operator does not want to take
// it over again; also, after the message, when that cannot be read.
bool NochmalsUebernehmen(qint64 webBestellung)
{
    orders::WebUebernahmen uebernahmen;
    try {
        uebernahmen = orders::UebernahmenVon(core::MainConnection, webBestellung);
    } catch (const db::Error& error) {
        forms::Message(kInternetBestellung,
                       QStringLiteral("Es konnte nicht geprüft werden, ob die Internet Bestellung bereits "
                                      "übernommen wurde.\n\n") +
                           error.text(),
                       forms::Icon::Critical);
        return false;
    }
    if (uebernahmen.isEmpty()) {
        return true;
    }
    auto nummern = [](const QList<qint32>& liste) {
        QStringList texte;
        for (const qint32 nummer : liste) {
            texte.append(QString::number(nummer));
        }
        return texte.join(QStringLiteral(", "));
    };
    QStringList als;
    if (!uebernahmen.auftraege.isEmpty()) {
        als.append((uebernahmen.auftraege.size() == 1 ? QStringLiteral("als Auftrag %1")
                                                      : QStringLiteral("als Aufträge %1"))
                       .arg(nummern(uebernahmen.auftraege)));
    }
    if (!uebernahmen.vorbestellungen.isEmpty()) {
        als.append((uebernahmen.vorbestellungen.size() == 1 ? QStringLiteral("als Vorbestellung %1")
                                                            : QStringLiteral("als Vorbestellungen %1"))
                       .arg(nummern(uebernahmen.vorbestellungen)));
    }
    return forms::AskYesNo(kInternetBestellung,
                           QStringLiteral("Diese Internet-Bestellung wurde bereits %1 übernommen. Wollen Sie "
                                          "sie nochmals übernehmen ?")
                               .arg(als.join(QStringLiteral(" und "))),
                           forms::Icon::None);
}

// Tells the operator when the order's total in order entry is not the total the shop computed (a price
// changed since the last export, a charge of the shop's own).
void VergleicheTotal(frmAuftragswesenAuftragserfassung* auftrag, double webTotal)
{
    const double total = auftrag->BestellungAusMaske().Totale.TotalMitMWSt;
    if (std::llround(total * 100) == std::llround(webTotal * 100)) {
        return;
    }
    const QString waehrung = core::SystemEinstellungen.txt_Currency;
    forms::Message(kInternetBestellung,
                   QStringLiteral("Das Total der Bestellung (%1 %2) weicht vom Total der Internet-Bestellung "
                                  "(%3 %2) ab. Bitte prüfen Sie die Positionen.")
                       .arg(QString::number(total, 'f', 2), waehrung, QString::number(webTotal, 'f', 2)),
                   forms::Icon::Warning);
}

// Asks the operator for a customer number; nullopt (after the message) when the answer is no number of
// a customer.
std::optional<qint32> AskKundenID()
{
    const std::optional<QString> answer = forms::Dialogs::instance().InputBox(
        QStringLiteral("Geben Sie die Kunden-ID ein!"), kKunde, QString());
    const QString text = answer.value_or(QString()).trimmed();
    const bool numeric =
        !text.isEmpty() && text.size() < 10 &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    if (!numeric) {
        forms::Message(kKunde, QStringLiteral("Diese Kunden-ID ist ungültig."));
        return std::nullopt;
    }
    const qint32 id = text.toInt();
    if (masterdata::GetKundenAdresse(id).isEmpty()) {
        forms::Message(kKunde, QStringLiteral("Diese Kunden-ID existiert nicht!"));
        return std::nullopt;
    }
    return id;
}

void SetText(QWidget* form, const char* name, const QString& text)
{
    if (QWidget* field = form->findChild<QWidget*>(QLatin1String(name))) {
        field->setProperty("text", text);
    }
}

// Opens the customer window with the web customer's data, for the operator to complete and save.
void CaptureKunde(const WebBestellung& bestellung, const std::function<bool()>& etageInCombo)
{
    QWidget* kunden =
        core::ShowWorkingWindow(QStringLiteral("frmVerwaltungKunden"), core::WindowShow::ModelessToFront);
    if (!kunden) {
        return;
    }
    SetText(kunden, "txt_Firma", bestellung.firma);
    SetText(kunden, "txt_Name", bestellung.name);
    SetText(kunden, "txt_Vorname", bestellung.vorname);
    SetText(kunden, "txt_Strasse", bestellung.strasse);
    if (etageInCombo && etageInCombo()) {
        if (auto* etage = kunden->findChild<QComboBox*>(QStringLiteral("combo_Etage"))) {
            etage->setCurrentText(bestellung.etage);
        }
    }
    SetText(kunden, "txt_PLZ", bestellung.plzOrt.left(5).trimmed());
    SetText(kunden, "txt_Ort", bestellung.plzOrt.mid(5).trimmed());
    SetText(kunden, "txt_Telefon", core::NationalTelefonNummer(bestellung.telefon));
    SetText(kunden, "txt_EMail", bestellung.email);
}

} // namespace

void UebernehmeWebBestellung(const WebBestellung& bestellung, const std::function<bool()>& etageInCombo)
{
    bool ok = false;
    const qint64 id = bestellung.id.trimmed().toLongLong(&ok);
    if (ok && !NochmalsUebernehmen(id)) {
        return;
    }
    qint32 kunde = -1;
    try {
        // The shop's number read as the caller id reads a call's; without digits it matches no customer.
        const std::optional<double> number =
            masterdata::TelefonNummer(core::NationalTelefonNummer(bestellung.telefon));
        if (number && masterdata::KundeTelefonExists(*number)) {
            const qint32 found = masterdata::GetKundenIDByTelefon(*number);
            const QString frage =
                QStringLiteral(
                    "Dieser Kunde wurde in der Datenbank gefunden.\rMöchten Sie diesen Kunden für diese "
                    "Bestellung verwenden?\r\r") +
                masterdata::GetKundenAdresse(found);
            if (forms::Dialogs::instance().MsgBox(frage, forms::Buttons::YesNo, forms::Icon::None, kKunde) ==
                forms::Answer::Yes) {
                kunde = found;
            }
        } else if (forms::Dialogs::instance().MsgBox(
                       QStringLiteral(
                           "Dieser Kunde wurde nicht in der Kundendatenbank erkannt.\rMöchten Sie diesen "
                           "Kunden zuerst erfassen?"),
                       forms::Buttons::YesNo, forms::Icon::None, kKunde) == forms::Answer::Yes) {
            CaptureKunde(bestellung, etageInCombo);
            return;
        }
        if (kunde < 0) {
            const std::optional<qint32> named = AskKundenID();
            if (!named) {
                return;
            }
            kunde = *named;
        }
    } catch (const db::Error& error) {
        forms::Message(kKunde, QStringLiteral("Der Kunde konnte nicht gesucht werden.\n\n") + error.text(),
                       forms::Icon::Critical);
        return;
    }

    // Order entry starts a new order for the customer chosen, by its id (a family may share a number),
    // then takes the web order's lines; an order it shows that the operator keeps stops the take-over.
    QWidget* auftrag = core::OpenOrderEntryForKunde(kunde, core::WindowShow::Modeless);
    if (!auftrag) {
        return;
    }
    if (ok) {
        auto* erfassung = forms::Existing<frmAuftragswesenAuftragserfassung>();
        if (erfassung) {
            erfassung->SetWebBestellung(id);
        }
        if (LoadWebShopBestellungDetails(PostServerURL(
                ShopPageAddress(QStringLiteral("WebShopBestellungen_Details.asp?ID=%1").arg(id)))) &&
            erfassung) {
            VergleicheTotal(erfassung, bestellung.total);
        }
    }
    core::ShowWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                            core::WindowShow::ModelessToFront);
}

} // namespace shop

namespace shop {

bool LoadWebShopBestellungDetails(const QString& reply)
{
    const QString titel = QStringLiteral("Internet Bestellung");
    const std::optional<QList<WebBestellZeile>> zeilen = ParseWebShopBestellungDetails(reply);
    if (!zeilen) {
        forms::Message(
            titel,
            QStringLiteral("Die Positionen der Internet Bestellung konnten nicht gelesen werden. Die "
                           "Auftragserfassung enthält nur den Kunden."),
            forms::Icon::Critical);
        return false;
    }
    frmAuftragswesenAuftragserfassung* auftrag = forms::Existing<frmAuftragswesenAuftragserfassung>();
    if (!auftrag) {
        return false;
    }
    auftrag->SetPreisGruppe(kShopPreisGruppe);
    // Each line goes through the window's own line handling, as a picked or typed line would, so prices,
    // VAT and the totals follow. A line that cannot be completed (its product or extra is gone or has no
    // price in the price group) leaves no half line behind, and neither do the extras of such a product.
    const int zeilenImGrid = auftrag->BestellungGrid()->RowSet().Count();
    int row = 0;
    int gelesen = 0;
    int offen = 0;
    qint32 produkt = 0;
    bool produktGenommen = false;
    try {
        for (const WebBestellZeile& zeile : *zeilen) {
            if (row >= zeilenImGrid) {
                break;
            }
            ++gelesen;
            if (!auftrag->IsFree(row)) {
                ++row; // a row that already holds a line is not overwritten
                ++offen;
                continue;
            }
            bool genommen = false;
            if (zeile.isProdukt) {
                produkt = zeile.produktId;
                genommen = auftrag->TakeProductLine(row, produkt, masterdata::GetProduktKurzzeichen(produkt),
                                                    zeile.anzahl);
                produktGenommen = genommen;
            } else if (produktGenommen) {
                genommen =
                    auftrag->TakeExtraLine(row, produkt, zeile.produktId, zeile.bezeichnung, zeile.anzahl);
            }
            if (genommen) {
                ++row;
            } else {
                ++offen;
            }
        }
    } catch (const db::Error& error) {
        forms::Message(
            titel,
            QStringLiteral("Die Positionen der Internet Bestellung konnten nicht übernommen werden.\n\n") +
                error.text(),
            forms::Icon::Critical);
        return false;
    }
    const int ohneZeile = int(zeilen->size()) - gelesen;
    if (offen + ohneZeile > 0) {
        QString text =
            QStringLiteral("%1 von %2 Positionen der Internet Bestellung konnten nicht übernommen werden.")
                .arg(offen + ohneZeile)
                .arg(zeilen->size());
        if (ohneZeile > 0) {
            text += QLatin1Char('\n') + orders::ZuVielePositionenText();
        }
        forms::Message(titel, text, forms::Icon::Warning);
    }
    return true;
}

} // namespace shop
