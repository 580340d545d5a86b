// The Colors page: one colour property of the control or of its current cell at a time, chosen from the
// 16 palette colours, the system colours, or none. Values chosen for several properties are kept until the
// page applies, and only those the user changed are written.
#pragma once

#include "control/pages/PropertyPage.h"

#include <QVariant>

#include <array>
#include <map>
#include <utility>

class QComboBox;
class QPushButton;

namespace tabulon {

class CColorPropPage : public CTBPropPage {
    Q_OBJECT

public:
    explicit CColorPropPage(QWidget* parent = nullptr);

    // The OLE colour of palette entry i (R + G x 256 + B x 65536).
    static std::int32_t PaletteColour(int i);

    QComboBox* objectBox() const { return object_; }
    QComboBox* propertyBox() const { return property_; }
    QComboBox* kindBox() const { return kind_; }
    QPushButton* paletteButton(int i) const { return buttons_[static_cast<std::size_t>(i)]; }

protected:
    void afterLoad() override;
    bool applyOwn() override;

private:
    QString objectPath() const;
    void fillProperties();
    void showCurrent();
    void remember();
    void selectButton(int i);
    // The value the page shows: -1 none, 0x80000000 + index a system colour, else a palette colour; invalid
    // while it shows differing values.
    QVariant shownValue() const;

    QComboBox* object_ = nullptr;
    QComboBox* property_ = nullptr;
    QComboBox* kind_ = nullptr;
    std::array<QPushButton*, 16> buttons_{};
    int selected_ = -1;
    int shownObject_ = 0;
    QString shownProperty_;
    QVariant read_; // the value read for the shown object and property
    std::map<std::pair<int, QString>, std::int32_t> chosen_;
};

} // namespace tabulon
