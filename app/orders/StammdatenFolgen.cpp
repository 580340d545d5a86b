/*
 * Listens to the master-data change signals and re-reads what the window offers. A product store
 * refreshes the product and extras lists, and an extras store refreshes only the extras list. A
 * category store rebuilds the tabs, keeping the chosen category, and then re-reads the products
 * through the callback. Every connection uses this object as its context, so it ends with the
 * object. KurierFolgen adds one more connection on each call.
 */
#include "app/orders/StammdatenFolgen.h"

#include "app/masterdata/modProdukte.h"
#include "app/masterdata/modProdukteExtras.h"
#include "app/masterdata/modProdukteKategorien.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/orders/ArtikelSuche.h"
#include "platform/db/Connection.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DatabaseRead.h"
#include "platform/forms/Dialogs.h"

#include <QSignalBlocker>
#include <QTabBar>

namespace orders {

StammdatenFolgen::StammdatenFolgen(QTabBar* kategorien, forms::DataControl* produkte,
                                   forms::DataControl* extras, std::function<void()> produkteLesen,
                                   QObject* parent)
    : QObject(parent), m_kategorien(kategorien), m_produkte(produkte), m_extras(extras),
      m_produkteLesen(std::move(produkteLesen))
{
    // A product's store changes the product list (status, price, order, category) and the extras it offers.
    connect(&masterdata::ProdukteGeaendert(), &masterdata::StammdatenSignal::changed, this, [this](qint32) {
        ListeLesen(m_produkte);
        ListeLesen(m_extras);
    });
    // Only the extras list depends on the extras store.
    connect(&masterdata::ProduktExtrasGeaendert(), &masterdata::StammdatenSignal::changed, this,
            [this](qint32) { ListeLesen(m_extras); });
    // Category changes rebuild the tabs and re-read the products through KategorienGeaendert.
    connect(&masterdata::ProduktKategorienGeaendert(), &masterdata::StammdatenSignal::changed, this,
            [this](qint32) { KategorienGeaendert(); });
}

void StammdatenFolgen::KurierFolgen(std::function<qint32()> gezeigt,
                                    std::function<void(qint32, const QString&)> zeigen)
{
    // The lambda holds its own copies of the callbacks and does not use this; the connection still
    // ends with the object through its context.
    connect(&masterdata::KuriereGeaendert(), &masterdata::StammdatenSignal::changed, this,
            [gezeigt = std::move(gezeigt), zeigen = std::move(zeigen)](qint32) {
                const qint32 id = gezeigt();
                // A negative id means the shown courier is not followed, so nothing is read.
                if (id < 0) {
                    return;
                }
                try {
                    // A renamed courier is shown under its new code, so the order stores the courier it
                    // names.
                    if (const QString code = masterdata::GetKurierKurzzeichen(id); !code.isEmpty()) {
                        zeigen(id, code);
                        return;
                    }
                    // The fallback shows the default courier's code together with the id looked up
                    // for that code.
                    const QString standard = masterdata::GetDefaultKurier();
                    zeigen(masterdata::GetKurierID(standard), standard);
                } catch (const db::Error& error) {
                    forms::ReportReadFailure(QStringLiteral("Kurier"), error);
                }
            });
}

void StammdatenFolgen::KategorienLaden(qint32 behalten)
{
    QList<Kategorie> liste;
    try {
        // On failure liste stays empty, so the code below removes every tab and adds none.
        liste = ProduktKategorienListe();
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Produkte"),
                       QStringLiteral("Die Kategorien konnten nicht gelesen werden.\n\n") + error.text(),
                       forms::Icon::Critical);
    }
    // The blocker silences the tab strip until the function returns, so removing, adding and
    // choosing tabs emits no change signal.
    const QSignalBlocker stumm(m_kategorien);
    // Removing index 0 repeatedly empties the strip whatever its count.
    while (m_kategorien->count() > 0) {
        m_kategorien->removeTab(0);
    }
    for (const Kategorie& kategorie : liste) {
        const int tab = m_kategorien->addTab(kategorie.txt_ProduktGruppe);
        m_kategorien->setTabData(tab, kategorie.lng_ID);
        // When no category has the id behalten, the tab strip keeps the first added tab as
        // current.
        if (kategorie.lng_ID == behalten) {
            m_kategorien->setCurrentIndex(tab);
        }
    }
}

qint32 StammdatenFolgen::GewaehlteKategorie() const
{
    const int tab = m_kategorien->currentIndex();
    return m_kategorien->count() > 0 && tab >= 0 ? m_kategorien->tabData(tab).toInt() : -1;
}

void StammdatenFolgen::KategorienGeaendert()
{
    // The chosen category is read before the rebuild, so it stays chosen after a rename or
    // reorder; a deleted category falls back to the first tab.
    KategorienLaden(GewaehlteKategorie());
    // Needed because the blocked signals cannot start the product read themselves.
    m_produkteLesen();
}

void StammdatenFolgen::ListeLesen(forms::DataControl* liste)
{
    // A list not read yet (the extras before the first product) has nothing to follow.
    if (liste->RecordSource().isEmpty()) {
        return;
    }
    liste->Refresh();
    liste->Move(-1);
}

} // namespace orders
