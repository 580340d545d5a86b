#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmOnlineShopSettingsDokumente;
}

// "Online Shop - Texte / Dokumente": a tree of the shop's documents and the confirmation e-mail's
// subject and body; the selected document is edited in one text box. The text box's "Tag" property
// holds the key of the document shown, empty when none can be saved.
class frmOnlineShopSettingsDokumente : public QWidget {
    Q_OBJECT
public:
    explicit frmOnlineShopSettingsDokumente(QWidget* parent = nullptr);
    ~frmOnlineShopSettingsDokumente() override;

    // Shows the document with this key; a group's key leaves the text as it is, with saving disabled.
    void ActiveMenuSelection(const QString& key);

private:
    void BuildTree();
    void cmdSave_Click();
    void cmdDefault_Click();
    QString Load(const QString& key, qint32 id);

    std::unique_ptr<Ui::frmOnlineShopSettingsDokumente> ui;
};
