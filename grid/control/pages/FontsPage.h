// The Fonts page: the font of the control or of its current cell, as family, style, size, strikeout and
// underline, with a sample. Like the Colors page it keeps what the user chose for either object until the
// page applies, and writes into each edited control's font only the attributes the user changed.
#pragma once

#include "control/pages/PropertyPage.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tabulon {

class CFontPropPage : public CTBPropPage {
    Q_OBJECT

public:
    // The style values of the style list.
    static constexpr int kRegular = 64;
    static constexpr int kBold = 32;
    static constexpr int kItalic = 1;
    static constexpr int kBoldItalic = 33;

    explicit CFontPropPage(QWidget* parent = nullptr);

    QComboBox* objectBox() const { return object_; }
    QComboBox* propertyBox() const { return property_; }
    QComboBox* familyBox() const { return family_; }
    QComboBox* styleBox() const { return style_; }
    QComboBox* sizeBox() const { return size_; }
    QCheckBox* strikeoutBox() const { return strikeout_; }
    QCheckBox* underlineBox() const { return underline_; }
    QLabel* sample() const { return sample_; }

protected:
    void afterLoad() override;
    bool applyOwn() override;

private:
    // What the page shows for one object; an empty text, style -1 or a partly checked box: differing values.
    struct Shown {
        QString family;
        int style = -1;
        QString size;
        Qt::CheckState strikeout = Qt::PartiallyChecked;
        Qt::CheckState underline = Qt::PartiallyChecked;
        bool operator==(const Shown&) const = default;
    };

    static QString objectPath(int object);
    Shown read(int object) const;
    Shown fromWidgets() const;
    void show(const Shown& shown);
    void fillFamilies();
    void familyChosen();
    void rebuildSample();
    void userChanged();
    void selectObject(int object);
    // Writes the changed attributes of one object's font into every edited control: false when refused.
    bool applyObject(int object, const Shown& now);

    QComboBox* object_ = nullptr;
    QComboBox* property_ = nullptr;
    QComboBox* family_ = nullptr;
    QComboBox* style_ = nullptr;
    QComboBox* size_ = nullptr;
    QCheckBox* strikeout_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QLabel* sample_ = nullptr;
    int shownObject_ = 0;
    bool showing_ = false;
    std::array<Shown, 2> loaded_;
    std::array<Shown, 2> chosen_;
};

} // namespace tabulon
