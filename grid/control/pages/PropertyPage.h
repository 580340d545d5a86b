// The base of the grid control's property pages: a page edits properties of the controls it is given (or of
// their sub-objects, named by a path such as "RowSet" or "ColumnSet.Item(-5)") only through late-bound
// access by name. Fields bound to a property are read when the page loads: a value all edited controls
// share is shown, differing values leave the field empty. Applying writes only the fields the user changed,
// into every edited control, so an untouched apply changes nothing and differing values of the others stay.
// A write the control refuses is shown on the page.
#pragma once

#include "control/Dispatch.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tabulon {

class CTabulonCtrl;

// A drop-down list of these items, none chosen.
QComboBox* MakeCombo(const QStringList& items);

// The dispatch table of the control or of one of its sub-objects; null for any other object.
const DispatchTable* DispatchOf(QObject* object);

class CTBPropPage : public QWidget {
    Q_OBJECT

public:
    explicit CTBPropPage(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    // The controls the page edits, in order; the page loads at once.
    void setObjects(const QList<CTabulonCtrl*>& controls);
    const QList<QPointer<CTabulonCtrl>>& objects() const { return controls_; }

    // Reads every field from the edited controls and clears the modified state and the page's messages.
    void load();
    // Writes the fields the user changed: false when a value was not taken (the page says which).
    bool apply();
    bool isModified() const;
    // The widget bound to a property (null when the page has none).
    QWidget* field(const QString& path, const QString& name, const QVariantList& index = {}) const;
    // The refusals of the last apply, or what the last load could not show, as the page shows them.
    const QStringList& errors() const { return errors_; }

    // Late-bound access to one object: the property read, or an invalid value when the object has no such
    // property or refuses to answer.
    QVariant getPropertyOf(QObject* object, const QString& name, const QVariantList& index = {}) const;
    // Writes in the method form (the value after the index arguments); false and a shown refusal when the
    // object refuses.
    bool setPropertyOf(QObject* object, const QString& name, const QVariant& value,
                       const QVariantList& index = {});
    // The object a path names below a control ("" is the control itself); null when a step fails.
    QObject* resolve(CTabulonCtrl* control, const QString& path) const;

signals:
    void changed();

protected:
    enum class Kind { Combo, Check, Integer, Floating };
    // The area a page lays its controls out in; the page's messages show below it.
    QWidget* body() const { return body_; }
    // Binds a widget to a property of the object at path in every edited control.
    void bind(QWidget* widget, Kind kind, const QString& path, const QString& name,
              const QVariantList& index = {});
    void bindCombo(QComboBox* box, const QString& path, const QString& name, const QVariantList& index = {});
    void bindCheck(QCheckBox* box, const QString& path, const QString& name, const QVariantList& index = {});
    void bindNumber(QLineEdit* edit, bool floating, const QString& path, const QString& name,
                    const QVariantList& index = {});
    // What a page does after its bound fields were loaded (its own fields, enabling rules), and what it
    // writes of its own after them (false when a value was not taken).
    virtual void afterLoad() {}
    virtual bool applyOwn() { return true; }
    // The shown value of a field's widget and showing a value in it (an invalid value: differing values).
    static QVariant widgetValue(QWidget* widget, Kind kind);
    static void showValue(QWidget* widget, Kind kind, const QVariant& value);
    void report(const QString& text);
    void clearMessages();
    void markModified();
    // Values of one property in all edited controls: the shared value, or an invalid one when they differ.
    QVariant sharedValue(const QString& path, const QString& name, const QVariantList& index) const;
    // Writes one value into every edited control: false when any refused.
    bool setProperty(const QString& path, const QString& name, const QVariant& value,
                     const QVariantList& index = {});

private:
    struct Field {
        QWidget* widget;
        Kind kind;
        QString path;
        QString name;
        QVariantList index;
        QVariant loaded; // the widget's value right after loading
    };
    QString caption_;
    QList<QPointer<CTabulonCtrl>> controls_;
    std::vector<Field> fields_;
    QStringList errors_;
    QWidget* body_ = nullptr;
    QLabel* status_ = nullptr;
    bool modified_ = false;
    bool loading_ = false;
};

} // namespace tabulon
