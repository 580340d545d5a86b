#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

class QTabBar;
namespace forms {
class DataControl;
}

namespace orders {

// What an open order window offers of the master data, kept as a window opened now would offer it: the
// category tabs, the product list of the chosen tab and the extras list of the last product are read
// again whenever products, extras or categories are stored or deleted. The lines of the order are not
// touched: a line keeps the article and price it was taken with. Typed codes and names need nothing here,
// since each is looked up in the stores when it is typed.
class StammdatenFolgen : public QObject {
    Q_OBJECT
public:
    // produkteLesen reads the product list for the chosen tab, as a choice of a tab does.
    StammdatenFolgen(QTabBar* kategorien, forms::DataControl* produkte, forms::DataControl* extras,
                     std::function<void()> produkteLesen, QObject* parent);

    // Builds the tabs from the stored categories in their display order and chooses the tab of the
    // category with the id behalten, or the first tab when there is none such. No tab change reaches the
    // tab strip's listeners: the caller reads the product list itself. A failed read is said and leaves
    // no tab.
    void KategorienLaden(qint32 behalten = -1);
    // The category of the chosen tab; -1 when there is no tab.
    qint32 GewaehlteKategorie() const;
    // Keeps the courier of the order shown as the courier store has it: after each store or delete of a
    // courier, the courier with the id gezeigt() answers is shown under its code as stored now, and one that
    // is gone gives way to the default courier, as a new order takes it. gezeigt() answers -1 where the
    // shown courier is not to be followed.
    void KurierFolgen(std::function<qint32()> gezeigt, std::function<void(qint32, const QString&)> zeigen);

private:
    void KategorienGeaendert();
    // Reads the list again with its record source; nothing stays chosen, as after the list's first read.
    static void ListeLesen(forms::DataControl* liste);

    QTabBar* m_kategorien;
    forms::DataControl* m_produkte;
    forms::DataControl* m_extras;
    std::function<void()> m_produkteLesen;
};

} // namespace orders
