#pragma once

#include "sites/detail/SiteEditForm.h"

#include <QDialog>

class AnalyticsStore;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QSpinBox;
class Site;
class SiteGroup;

namespace store
{
class ModelContext;
}

// The sheet that creates a site (`site` null, in `defaultGroup` or the first group) or edits or deletes one.
// It edits a copy of the site's fields and writes them only on Save; Cancel writes nothing. The WordPress
// application password goes to the keychain, never to the store.
class SiteEditView : public QDialog
{
    Q_OBJECT

public:
    SiteEditView(Site* site,
                 SiteGroup* defaultGroup,
                 store::ModelContext& context,
                 AnalyticsStore& analytics,
                 QWidget* parent = nullptr);

    /// The form as the fields hold it now.
    const SiteEditForm& form() const
    {
        return m_form;
    }

    /// Writes the form and closes; does nothing while the form is not valid. When the keychain refuses the
    /// application password nothing is written and the sheet stays open, saying so.
    void save();
    /// Asks to confirm, then deletes the site and closes; only for an existing site.
    void confirmDelete();

private:
    void build();
    void follow();

    Site* m_site;
    store::ModelContext& m_context;
    AnalyticsStore& m_analytics;
    QList<SiteGroup*> m_groups;
    SiteEditForm m_form;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_admin = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_technology = nullptr;
    QCheckBox* m_monitored = nullptr;
    QSpinBox* m_code = nullptr;
    QComboBox* m_contentKind = nullptr;
    QComboBox* m_propertyPicker = nullptr;
    QLineEdit* m_propertyField = nullptr;
    QLineEdit* m_wpUser = nullptr;
    QLineEdit* m_wpPassword = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_saveButton = nullptr;
    QLabel* m_refusal = nullptr;
};
