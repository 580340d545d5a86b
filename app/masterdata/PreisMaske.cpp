/*
 * Builds and operates the shared price frame of ten price boxes and ten VAT lists. PreisOf is the
 * single price parser. The focus-out rewrite, Read and UngueltigeGruppe all use it, so a box the
 * rewrite leaves alone is exactly one that Read refuses and UngueltigeGruppe reports. Each VAT
 * list's position equals its code. The constructor must run before the other members, since the
 * control arrays start out null.
 */
#include "app/masterdata/PreisMaske.h"

#include "app/core/modSystemEinstellungen.h"
#include "app/masterdata/ReihenfolgeCombo.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Keyboard.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <cmath>

namespace masterdata {

namespace {

// Rewrites a price box as "12.50" when it loses the focus. A text that is no price stays as typed, so
// the operator sees it and saving refuses it with a message.
class PreisFormat final : public QObject {
public:
    using QObject::QObject;

protected:
    // Only FocusOut is handled. The base result, false, lets the event still reach the box.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            if (auto* box = qobject_cast<QLineEdit*>(watched)) {
                if (const std::optional<double> preis = PreisOf(box->text())) {
                    box->setText(PreisText(*preis));
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Q_ASSERT_X checks only in debug builds; a release build returns null for a missing control.
template <class T> T* Control(QWidget* window, const QString& name)
{
    T* control = window->findChild<T*>(name);
    Q_ASSERT_X(control, "PreisMaske", qPrintable(name));
    return control;
}

} // namespace

QString MWStEintrag(int code)
{
    // A code without a rate shows 0.00. Example: code 2 gives "2 (0.00%)".
    const double rate = core::GetMWStSatz(code).value_or(0.0);
    return QStringLiteral("%1 (%2%)").arg(code).arg(QString::number(rate, 'f', 2));
}

std::optional<double> PreisOf(const QString& text)
{
    QString number = text.trimmed();
    if (number.isEmpty()) {
        return 0.0; // an emptied box holds no price
    }
    // A comma becomes the decimal point only when there is no dot and exactly one comma: "12,5"
    // reads as 12.5.
    if (!number.contains(QLatin1Char('.')) && number.count(QLatin1Char(',')) == 1) {
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // Rejects NaN and infinity, negative values and anything above 99999.99. "-1" gives nothing.
    if (!ok || !std::isfinite(value) || value < 0.0 || value > kHoechstPreis) {
        return std::nullopt;
    }
    return value;
}

QString PreisText(double preis)
{
    return QString::number(preis, 'f', 2);
}

PreisMaske::PreisMaske(QWidget* window)
{
    // One filter, owned by the window, serves all ten boxes and is deleted with the window.
    auto* format = new PreisFormat(window);
    QList<QWidget*> boxes;
    for (int gruppe = 1; gruppe <= kPreisGruppen; ++gruppe) {
        QLineEdit* preis = Control<QLineEdit>(window, QStringLiteral("txt_Preis%1").arg(gruppe));
        QComboBox* mwst = Control<QComboBox>(window, QStringLiteral("combo_MWSt%1").arg(gruppe));
        // Adding the items in code order makes the list position the code. Show sets the index
        // from lng_MWSt, and Read takes the index back as the code.
        for (int code = 0; code <= 2; ++code) {
            mwst->addItem(MWStEintrag(code));
        }
        mwst->setCurrentIndex(0);
        preis->setText(PreisText(0.0));
        preis->installEventFilter(format);
        m_preis[gruppe - 1] = preis;
        m_mwst[gruppe - 1] = mwst;
        boxes << preis;
    }
    forms::SelectAllOnFocus(boxes);
}

QList<QWidget*> PreisMaske::PreisFelder() const
{
    return QList<QWidget*>(m_preis.begin(), m_preis.end());
}

QList<QWidget*> PreisMaske::MWStFelder() const
{
    return QList<QWidget*>(m_mwst.begin(), m_mwst.end());
}

void PreisMaske::Clear()
{
    for (int i = 0; i < kPreisGruppen; ++i) {
        m_preis[i]->setText(PreisText(0.0));
        m_mwst[i]->setCurrentIndex(0);
    }
}

void PreisMaske::Show(const PreiseJeGruppe& preise)
{
    for (int i = 0; i < kPreisGruppen; ++i) {
        m_preis[i]->setText(PreisText(preise[i].dbl_Preis));
        m_mwst[i]->setCurrentIndex(preise[i].lng_MWSt);
    }
}

std::optional<PreiseJeGruppe> PreisMaske::Read() const
{
    PreiseJeGruppe preise{};
    for (int i = 0; i < kPreisGruppen; ++i) {
        const std::optional<double> preis = PreisOf(m_preis[i]->text());
        if (!preis) {
            return std::nullopt;
        }
        preise[i].dbl_Preis = *preis;
        // currentIndex is -1 when nothing is selected, and max turns that into code 0.
        preise[i].lng_MWSt = std::max(m_mwst[i]->currentIndex(), 0);
    }
    return preise;
}

std::optional<int> PreisMaske::UngueltigeGruppe() const
{
    // Searches from group 1, the same order Read uses, so the group reported is the first one Read
    // stumbles on.
    for (int gruppe = 1; gruppe <= kPreisGruppen; ++gruppe) {
        if (!PreisOf(Preis(gruppe)->text())) {
            return gruppe;
        }
    }
    return std::nullopt;
}

void PreisMaske::RefuseUngueltigenPreis() const
{
    // If every price is valid after all, group 1 is named and focused.
    const int gruppe = UngueltigeGruppe().value_or(1);
    forms::Message(QStringLiteral("Ungültige Eingabe"),
                   QStringLiteral("Der Preis der Gruppe %1 ist ungültig. Bitte geben Sie überall einen "
                                  "gültigen Preis ein.")
                       .arg(gruppe),
                   forms::Icon::None);
    QLineEdit* box = Preis(gruppe);
    box->setFocus();
    box->selectAll();
}

void FillArtikelListen(QWidget* window, int reihenfolgeBis)
{
    // The controls are used without a null check, so the window must contain all four lists.
    auto* gruppen = window->findChild<QComboBox*>(QStringLiteral("combo_Sort_Gruppe"));
    for (int gruppe = 1; gruppe <= kPreisGruppen; ++gruppe)
        gruppen->addItem(QString::number(gruppe));
    gruppen->setCurrentIndex(0);

    auto* stueckelung = window->findChild<QComboBox*>(QStringLiteral("combo_Stückelung"));
    for (const char* text : {"Stk.", "Paar", "Dose", "Pack"})
        stueckelung->addItem(QString::fromUtf8(text));
    stueckelung->setCurrentIndex(0);

    // The unit list always runs from 1 to 25; only the position list depends on reihenfolgeBis.
    FillReihenfolge(window->findChild<QComboBox*>(QStringLiteral("combo_Einheit")), 25);
    FillReihenfolge(window->findChild<QComboBox*>(QStringLiteral("combo_Reihenfolge")), reihenfolgeBis);
}

} // namespace masterdata
