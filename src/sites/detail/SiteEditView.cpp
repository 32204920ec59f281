/*
 * A dialog that edits an existing site or creates a new one. The constructor fetches the groups
 * sorted by order, loads the form, builds the widgets and calls follow once. From then on, every
 * input's change signal calls follow, which copies all widgets into m_form and enables Save only
 * while isValid holds. save writes m_form through saveSiteEditForm and closes, or stays open and
 * shows the keychain refusal; confirmDelete asks for confirmation, deletes the site and closes.
 */
#include "sites/detail/SiteEditView.h"

#include "analytics/AnalyticsStore.h"
#include "model/AppSettings.h"
#include "model/TextesTrousseau.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace
{
// Returns a group box with a form layout installed on it; the layout comes back through form so
// the caller can add rows, and an empty title gives an untitled section.
QGroupBox* siteEditSection(const QString& title, QFormLayout*& form)
{
    auto* box = new QGroupBox(title);
    form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return box;
}

// Single-line field shared by the URL, admin, property and WordPress username inputs; the
// instances differ only in object name.
QLineEdit* siteEditAddressField(const QString& objectName)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    // Addresses and identifiers are typed as they are: no completion, no correction.
    field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    return field;
}
} // namespace

SiteEditView::SiteEditView(Site* site,
                           SiteGroup* defaultGroup,
                           store::ModelContext& context,
                           AnalyticsStore& analytics,
                           QWidget* parent)
    : QDialog(parent)
    , m_site(site)
    , m_context(context)
    , m_analytics(analytics)
{
    setObjectName(QStringLiteral("siteEditView"));
    setMinimumSize(480, 540);
    m_groups = context.fetch<SiteGroup>();
    // A stable sort keeps groups with equal order in fetch order; from here on, the group picker's
    // indices match m_groups.
    std::stable_sort(m_groups.begin(), m_groups.end(), [](const SiteGroup* a, const SiteGroup* b) {
        return a->order < b->order;
    });
    // defaultGroup is read only when site is null.
    m_form = loadSiteEditForm(site, defaultGroup, m_groups);
    build();
    // Run once after build so that Save's enabled state matches the loaded form; a new site with
    // an empty name starts with Save disabled.
    follow();
}

void SiteEditView::build()
{
    const Language language = AppSettings::shared().language();
    // Whether a site was given decides between the editing title and the creation title.
    setWindowTitle(m_site ? pick(language,
                                 QStringLiteral("Modifier"),
                                 QStringLiteral("Edit"),
                                 QStringLiteral("Editar"),
                                 QStringLiteral("Bearbeiten"))
                          : pick(language,
                                 QStringLiteral("Nouveau site"),
                                 QStringLiteral("New site"),
                                 QStringLiteral("Nuevo sitio"),
                                 QStringLiteral("Neue Website")));
    auto* column = new QWidget;
    auto* sections = new QVBoxLayout(column);

    QFormLayout* form = nullptr;
    // siteEditSection reassigns form, so each later addRow lands in the most recent section.
    sections->addWidget(siteEditSection(QString(), form));
    m_name = new QLineEdit(m_form.name);
    m_name->setObjectName(QStringLiteral("nameField"));
    form->addRow(
        pick(language, QStringLiteral("Nom"), QStringLiteral("Name"), QStringLiteral("Nombre"), QStringLiteral("Name")),
        m_name);
    m_url = siteEditAddressField(QStringLiteral("urlField"));
    m_url->setText(m_form.urlString);
    form->addRow(pick(language,
                      QStringLiteral("Adresse (URL)"),
                      QStringLiteral("Address (URL)"),
                      QStringLiteral("Dirección (URL)"),
                      QStringLiteral("Adresse (URL)")),
                 m_url);
    m_admin = siteEditAddressField(QStringLiteral("adminField"));
    m_admin->setText(m_form.adminURLString);
    form->addRow(pick(language,
                      QStringLiteral("Console d'administration"),
                      QStringLiteral("Admin console"),
                      QStringLiteral("Consola de administración"),
                      QStringLiteral("Admin-Konsole")),
                 m_admin);

    sections->addWidget(siteEditSection(QString(), form));
    m_group = new QComboBox;
    m_group->setObjectName(QStringLiteral("groupPicker"));
    for (const SiteGroup* group : std::as_const(m_groups)) {
        m_group->addItem(group->name);
    }
    // indexOf gives -1 when groupRef is null or not among the groups, which leaves the picker with
    // no selection; follow maps -1 back to no group.
    m_group->setCurrentIndex(int(m_groups.indexOf(m_form.groupRef)));
    form->addRow(pick(language,
                      QStringLiteral("Groupe"),
                      QStringLiteral("Group"),
                      QStringLiteral("Grupo"),
                      QStringLiteral("Gruppe")),
                 m_group);
    m_technology = new QLineEdit(m_form.technology);
    m_technology->setObjectName(QStringLiteral("technologyField"));
    form->addRow(pick(language,
                      QStringLiteral("Technologie"),
                      QStringLiteral("Technology"),
                      QStringLiteral("Tecnología"),
                      QStringLiteral("Technologie")),
                 m_technology);
    m_monitored = new QCheckBox;
    m_monitored->setObjectName(QStringLiteral("monitoredSwitch"));
    m_monitored->setChecked(m_form.isMonitored);
    form->addRow(pick(language,
                      QStringLiteral("Surveillé"),
                      QStringLiteral("Monitored"),
                      QStringLiteral("Supervisado"),
                      QStringLiteral("Überwacht")),
                 m_monitored);
    m_code = new QSpinBox;
    m_code->setObjectName(QStringLiteral("expectedCodeField"));
    // The full int range with no step buttons turns the field into a plain numeric entry that
    // accepts any int.
    m_code->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_code->setGroupSeparatorShown(false);
    m_code->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The stored qint64 is clamped into the int range for display; since follow runs right after
    // build, an out-of-range value is saved back as the nearest bound.
    m_code->setValue(
        int(std::clamp<qint64>(m_form.expectedCode, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    form->addRow(pick(language,
                      QStringLiteral("Code HTTP attendu"),
                      QStringLiteral("Expected HTTP code"),
                      QStringLiteral("Código HTTP esperado"),
                      QStringLiteral("Erwarteter HTTP-Code")),
                 m_code);
    m_contentKind = new QComboBox;
    m_contentKind->setObjectName(QStringLiteral("contentKindPicker"));
    m_contentKind->addItems(contentKindChoices(language));
    // Raw values 0 to 3 select the matching choice; any other value leaves no selection, and
    // follow then keeps the stored raw value unchanged.
    m_contentKind->setCurrentIndex(m_form.contentKindRaw >= 0 && m_form.contentKindRaw <= 3 ? int(m_form.contentKindRaw)
                                                                                            : -1);
    form->addRow(pick(language,
                      QStringLiteral("Suivi de contenu"),
                      QStringLiteral("Content tracking"),
                      QStringLiteral("Seguimiento de contenido"),
                      QStringLiteral("Inhaltsverfolgung")),
                 m_contentKind);

    const QString propertyTitle = pick(language,
                                       QStringLiteral("Propriété Google Analytics"),
                                       QStringLiteral("Google Analytics property"),
                                       QStringLiteral("Propiedad de Google Analytics"),
                                       QStringLiteral("Google-Analytics-Property"));
    sections->addWidget(siteEditSection(propertyTitle, form));
    const QList<GAPropertySummary>& properties = m_analytics.properties();
    // With properties loaded, the property is chosen in a picker whose item data is the property
    // id, led by a None item with empty data; otherwise it is typed into a text field.
    if (!properties.isEmpty()) {
        m_propertyPicker = new QComboBox;
        m_propertyPicker->setObjectName(QStringLiteral("propertyPicker"));
        m_propertyPicker->addItem(pick(language,
                                       QStringLiteral("Aucune"),
                                       QStringLiteral("None"),
                                       QStringLiteral("Ninguna"),
                                       QStringLiteral("Keine")),
                                  QString());
        for (const GAPropertySummary& property : properties) {
            m_propertyPicker->addItem(property.displayName, property.property);
        }
        // findData gives -1 for a property that is not listed, leaving the picker without a
        // selection; follow then keeps m_form.gaProperty as it was.
        m_propertyPicker->setCurrentIndex(m_propertyPicker->findData(m_form.gaProperty));
        form->addRow(propertyTitle, m_propertyPicker);
    } else {
        m_propertyField = siteEditAddressField(QStringLiteral("propertyField"));
        m_propertyField->setPlaceholderText(QStringLiteral("properties/123456789"));
        m_propertyField->setText(m_form.gaProperty);
        form->addRow(m_propertyField);
    }

    QGroupBox* wordpress = siteEditSection(pick(language,
                                                QStringLiteral("Compte WordPress"),
                                                QStringLiteral("WordPress account"),
                                                QStringLiteral("Cuenta de WordPress"),
                                                QStringLiteral("WordPress-Konto")),
                                           form);
    sections->addWidget(wordpress);
    m_wpUser = siteEditAddressField(QStringLiteral("wpUserField"));
    m_wpUser->setText(m_form.wpUsername);
    form->addRow(pick(language,
                      QStringLiteral("Identifiant"),
                      QStringLiteral("Username"),
                      QStringLiteral("Usuario"),
                      QStringLiteral("Benutzername")),
                 m_wpUser);
    // Filled with the password that loadSiteEditForm read from the keychain; the echo mode hides
    // it on screen, but text() still returns it to follow.
    m_wpPassword = new QLineEdit(m_form.wpPassword);
    m_wpPassword->setObjectName(QStringLiteral("wpPasswordField"));
    m_wpPassword->setEchoMode(QLineEdit::Password);
    const QString passwordTitle = pick(language,
                                       QStringLiteral("Mot de passe d'application"),
                                       QStringLiteral("Application password"),
                                       QStringLiteral("Contraseña de aplicación"),
                                       QStringLiteral("Anwendungspasswort"));
    form->addRow(passwordTitle, m_wpPassword);
    auto* footer = new QLabel(pick(
        language,
        QStringLiteral("À créer dans wp-admin → Utilisateurs → Profil → Mots de passe d'application. Conservé dans "
                       "le trousseau."),
        QStringLiteral("Create it in wp-admin → Users → Profile → Application passwords. Stored in the keychain."),
        QStringLiteral("Créela en wp-admin → Usuarios → Perfil → Contraseñas de aplicación. Se guarda en el llavero."),
        QStringLiteral("In wp-admin → Benutzer → Profil → Anwendungspasswörter erstellen. Im Schlüsselbund "
                       "gespeichert.")));
    // Plain-text format, so the label's text is never interpreted as rich text.
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setFont(textstyle::font(TextStyle::caption));
    QPalette palette = footer->palette();
    // The colour is resolved against this dialog once, at build time.
    palette.setColor(QPalette::WindowText, Theme::secondaryText().resolved(this));
    footer->setPalette(palette);
    form->addRow(footer);

    const QString notesTitle = pick(language,
                                    QStringLiteral("Notes"),
                                    QStringLiteral("Notes"),
                                    QStringLiteral("Notas"),
                                    QStringLiteral("Notizen"));
    sections->addWidget(siteEditSection(notesTitle, form));
    m_notes = new QPlainTextEdit(m_form.notes);
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlaceholderText(notesTitle);
    // The notes field is between 3 and 8 lines tall, plus 12 pixels; a 16-pixel line spacing gives
    // 60 to 140 pixels.
    const int line = m_notes->fontMetrics().lineSpacing();
    m_notes->setMinimumHeight(3 * line + 12);
    m_notes->setMaximumHeight(8 * line + 12);
    form->addRow(m_notes);

    // The delete button exists only for an existing site.
    if (m_site) {
        sections->addWidget(siteEditSection(QString(), form));
        auto* remove = new QPushButton(motsCommuns::supprimer(language));
        remove->setObjectName(QStringLiteral("deleteButton"));
        QPalette red = remove->palette();
        red.setColor(QPalette::ButtonText, Theme::down().resolved(this));
        remove->setPalette(red);
        connect(remove, &QPushButton::clicked, this, &SiteEditView::confirmDelete);
        form->addRow(remove);
    }
    sections->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(column);

    m_buttons = new QDialogButtonBox;
    m_saveButton = m_buttons->addButton(pick(language,
                                             QStringLiteral("Enregistrer"),
                                             QStringLiteral("Save"),
                                             QStringLiteral("Guardar"),
                                             QStringLiteral("Sichern")),
                                        QDialogButtonBox::AcceptRole);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // As the default button, Save is triggered by Enter in the dialog, which emits accepted.
    m_saveButton->setDefault(true);
    QPushButton* cancel = m_buttons->addButton(motsCommuns::annuler(language), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // accepted goes to save rather than to accept, so save decides whether the dialog closes.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SiteEditView::save);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &SiteEditView::reject);

    // Shown when the keychain refused the password at a save: the sheet stays open on what was typed.
    m_refusal = new QLabel(textesTrousseau::ecritureRefusee(passwordTitle, language));
    m_refusal->setObjectName(QStringLiteral("keychainRefusalLabel"));
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->setWordWrap(true);
    QPalette alarm = m_refusal->palette();
    alarm.setColor(QPalette::WindowText, Theme::down().resolved(this));
    m_refusal->setPalette(alarm);
    m_refusal->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_refusal);
    layout->addWidget(m_buttons);

    // Every text field reports its edits to follow, keeping m_form and the Save button in step
    // with the widgets.
    for (QLineEdit* field : {m_name, m_url, m_admin, m_technology, m_wpUser, m_wpPassword}) {
        connect(field, &QLineEdit::textChanged, this, &SiteEditView::follow);
    }
    // Exactly one of the two property widgets exists, depending on whether properties were loaded.
    if (m_propertyField) {
        connect(m_propertyField, &QLineEdit::textChanged, this, &SiteEditView::follow);
    }
    if (m_propertyPicker) {
        connect(m_propertyPicker, &QComboBox::currentIndexChanged, this, &SiteEditView::follow);
    }
    connect(m_group, &QComboBox::currentIndexChanged, this, &SiteEditView::follow);
    connect(m_contentKind, &QComboBox::currentIndexChanged, this, &SiteEditView::follow);
    connect(m_monitored, &QCheckBox::toggled, this, &SiteEditView::follow);
    connect(m_code, &QSpinBox::valueChanged, this, &SiteEditView::follow);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &SiteEditView::follow);
}

void SiteEditView::follow()
{
    m_form.name = m_name->text();
    m_form.urlString = m_url->text();
    m_form.adminURLString = m_admin->text();
    m_form.technology = m_technology->text();
    m_form.isMonitored = m_monitored->isChecked();
    m_form.expectedCode = m_code->value();
    const int group = m_group->currentIndex();
    // A -1 or out-of-range index means no group.
    m_form.groupRef = group >= 0 && group < m_groups.size() ? m_groups.at(group) : nullptr;
    // A -1 index leaves the stored raw value alone, so an unknown kind is not overwritten.
    if (m_contentKind->currentIndex() >= 0) {
        m_form.contentKindRaw = m_contentKind->currentIndex();
    }
    if (m_propertyPicker) {
        if (m_propertyPicker->currentIndex() >= 0) {
            m_form.gaProperty = m_propertyPicker->currentData().toString();
        }
    } else {
        // In text mode, the property is taken exactly as typed.
        m_form.gaProperty = m_propertyField->text();
    }
    m_form.wpUsername = m_wpUser->text();
    m_form.wpPassword = m_wpPassword->text();
    m_form.notes = m_notes->toPlainText();
    // Save's enabled state is recomputed on every change.
    m_saveButton->setEnabled(isValid(m_form));
}

void SiteEditView::save()
{
    // Reads the widgets again and rechecks validity here, without relying on the Save button's
    // enabled state.
    follow();
    if (!isValid(m_form)) {
        return;
    }
    // Passes the properties the store holds now, so the display name is resolved against the
    // latest list.
    if (!saveSiteEditForm(m_form, m_site, m_context, m_analytics.properties())) {
        m_refusal->show(); // nothing was written: the typed values stay for another try
        return;
    }
    accept(); // also when the store refused the save: the banner reports it
}

void SiteEditView::confirmDelete()
{
    if (!m_site) {
        return;
    }
    const Language language = AppSettings::shared().language();
    // Only a result of 0, the single Delete button listed, goes on; any other value, or an empty
    // optional, returns without deleting.
    const std::optional<int> choice =
        Presenter::choose(this,
                          QMessageBox::Warning,
                          pick(language,
                               QStringLiteral("Supprimer ce site et tout son historique ?"),
                               QStringLiteral("Delete this site and all its history?"),
                               QStringLiteral("¿Eliminar este sitio y todo su historial?"),
                               QStringLiteral("Diese Website und ihren gesamten Verlauf löschen?")),
                          QString(),
                          {motsCommuns::supprimer(language)});
    if (choice != 0) {
        return;
    }
    (void)deleteSite(*m_site, m_context);
    accept();
}
