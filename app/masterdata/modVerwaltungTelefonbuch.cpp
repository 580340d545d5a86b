/*
 * A condition is built from the given criteria, the read-only phone book is searched with at most
 * 100 rows, and the phone-book window shows the hits. ChooseEntry is the shared path for both
 * searches. It reports a failed read or an empty result and runs the window modally. It returns
 * the entry only when the window ends with intAuswahl set to 1. FindTelefonNummerInPhoneBook then
 * copies the entry into named fields of the order form.
 */
#include "app/masterdata/modVerwaltungTelefonbuch.h"

#include "app/masterdata/frmVerwaltungTelefonbuch.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormRegistry.h"

#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <memory>

namespace masterdata {

namespace {

// %1 only ever receives fixed column names and "?" placeholders, so every typed value travels as a
// bound value.
const QString kSelect = QStringLiteral(
    "SELECT txt_Name, txt_Vorname, txt_Strasse, txt_PLZ, txt_Ort, txt_Kanton, txt_Telefon, txt_Natel, "
    "txt_EMail FROM tbl_PhoneBook WHERE %1 LIMIT 100");

void RefuseUnknownNumber()
{
    forms::Message(QStringLiteral("Unbekannte Telefon Nummer"),
                   QStringLiteral("Diese Telefon Nummer steht in keinem Verzeichnis."));
}

// Lists the entries and lets the operator choose one; nullopt when nothing was found or chosen.
std::optional<TelefonbuchEintrag> ChooseEntry(const QString& condition, const QVariantList& values)
{
    // unique_ptr deletes the window on every return path, including after the modal run.
    auto window = std::make_unique<frmVerwaltungTelefonbuch>();
    try {
        window->LoadList(kSelect.arg(condition), values);
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Telefonbuch"),
                       QStringLiteral("Das Telefonbuch konnte nicht gelesen werden.\n\n") + error.text(),
                       forms::Icon::Critical);
        return std::nullopt;
    }
    window->FormatGrid();
    // With no hits, the operator is told the number is unknown instead of being shown an empty
    // list.
    if (window->RecordCount() == 0) {
        RefuseUnknownNumber();
        return std::nullopt;
    }
    // The value is reset before the modal run; only a window that ends with intAuswahl == 1 counts
    // as a choice.
    window->intAuswahl = 0;
    forms::ShowModal(window.get());
    if (window->intAuswahl != 1) {
        return std::nullopt;
    }
    return TelefonbuchEintrag{window->strName, window->strVorname, window->strStrasse, window->strPLZ,
                              window->strOrt,  window->strTelefon, window->strNatel,   window->strEMail};
}

void SetText(QWidget* form, const char* name, const QString& text)
{
    // A form without a field of this name is skipped silently. The text is set through Qt's
    // property system, so any widget with a "text" property works.
    if (QWidget* field = form->findChild<QWidget*>(QLatin1String(name))) {
        field->setProperty("text", text);
    }
}

} // namespace

std::optional<TelefonbuchEintrag> SearchPhoneBook(const QString& phone, const QString& name,
                                                  const QString& street, const QString& postcode,
                                                  const QString& place)
{
    QStringList parts;
    QVariantList values;
    // The phone is tested with isEmpty and the other texts with trimmed(). So a phone of blanks is
    // still searched, while a blank name is not.
    if (!phone.isEmpty()) {
        parts << QStringLiteral("(txt_Telefon = ? OR txt_Natel = ?)");
        values << phone << phone;
    }
    const std::pair<const char*, const QString*> likes[] = {
        {"txt_Name", &name}, {"txt_Strasse", &street}, {"txt_PLZ", &postcode}, {"txt_Ort", &place}};
    // Each text is bound as typed, untrimmed. For example, only place "Bern" gives "txt_Ort LIKE
    // ?" with the value "Bern".
    for (const auto& [column, value] : likes) {
        if (!value->trimmed().isEmpty()) {
            parts << QStringLiteral("%1 LIKE ?").arg(QLatin1String(column));
            values << *value;
        }
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    // Phone and place together give "(txt_Telefon = ? OR txt_Natel = ?) AND txt_Ort LIKE ?" with
    // values phone, phone, place.
    return ChooseEntry(parts.join(QStringLiteral(" AND ")), values);
}

void FindTelefonNummerInPhoneBook(const QString& number, QWidget* orderForm)
{
    const std::optional<TelefonbuchEintrag> entry =
        ChooseEntry(QStringLiteral("(txt_Telefon = ? OR txt_Natel = ?)"), {number, number});
    // The search and the window run even when orderForm is null; only the copying is skipped.
    if (!entry || !orderForm) {
        return;
    }
    SetText(orderForm, "txt_KundenName", entry->txt_Name);
    SetText(orderForm, "txt_KundenVorname", entry->txt_Vorname);
    SetText(orderForm, "txt_KundenStrasse", entry->txt_Strasse);
    SetText(orderForm, "txt_KundenPLZ", entry->txt_PLZ);
    SetText(orderForm, "txt_KundenOrt", entry->txt_Ort);
    const QWidget* suche = orderForm->findChild<QWidget*>(QStringLiteral("txt_SucheTelefonNummer"));
    // The searched text is taken from txt_SucheTelefonNummer when the form has that field;
    // otherwise number itself is used.
    SetText(orderForm, "txt_KundenTelefonnummer", suche ? suche->property("text").toString() : number);
    if (QWidget* box = orderForm->findChild<QWidget*>(QStringLiteral("box_SchnellerfassungKunde"))) {
        box->setVisible(true);
    }
}

} // namespace masterdata
