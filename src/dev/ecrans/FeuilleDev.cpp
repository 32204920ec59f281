/*
 * Gives the Development section's sheets their shared frame: a modal dialog painted in the night
 * colour, a titled column, the name and address fields, and the closing row of buttons, all
 * labelled in the current interface language. When the user has chosen a colour scheme, that
 * scheme sets the appearance. When none is set, the appearance is applied again on each change of
 * the application palette. A subclass calls colonneTitree first, then adds its fields, then calls
 * ajouterBoutons.
 */
#include "dev/ecrans/FeuilleDev.h"

#include "dev/ecrans/AjoutSiteDev.h"
#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "platform/ui/typography/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

FeuilleDev::FeuilleDev(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    appliquerApparence();
}

QVBoxLayout* FeuilleDev::colonneTitree(const QString& titre)
{
    setWindowTitle(titre);
    // The layout is set on the sheet itself, so a sheet calls this once, before adding anything.
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 20, 20, 20);
    colonne->setSpacing(14);
    QLabel* label = themed::plainLabel(titre, Theme::text(), 1.0, QFont::Bold);
    label->setFont(textstyle::font(TextStyle::title3, QFont::Bold));
    colonne->addWidget(label);
    return colonne;
}

void FeuilleDev::ajouterChampsSite(QVBoxLayout& colonne, QLineEdit& nom, QLineEdit& url)
{
    const Language language = AppSettings::shared().language();
    nom.setObjectName(QStringLiteral("nomField"));
    nom.setAccessibleName(ajoutSiteDev::nom(language));
    nom.setPlaceholderText(ajoutSiteDev::nom(language));
    colonne.addWidget(&nom);
    url.setObjectName(QStringLiteral("urlField"));
    url.setAccessibleName(ajoutSiteDev::adresse());
    url.setPlaceholderText(ajoutSiteDev::adresse());
    url.setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhUrlCharactersOnly);
    colonne.addWidget(&url);
}

QPushButton* FeuilleDev::ajouterBoutons(QVBoxLayout& colonne, QPushButton& enregistrer)
{
    const Language language = AppSettings::shared().language();
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto* annuler = new QPushButton(ajoutSiteDev::annuler(language));
    annuler->setObjectName(QStringLiteral("annulerButton"));
    // With autoDefault off, Annuler does not become the default button when it has focus, so Enter
    // keeps pressing Enregistrer.
    annuler->setAutoDefault(false);
    enregistrer.setObjectName(QStringLiteral("enregistrerButton"));
    enregistrer.setText(ajoutSiteDev::enregistrer(language));
    // As the dialog's default button, Enregistrer is pressed by Enter from any field.
    enregistrer.setDefault(true);
    boutons->addWidget(annuler);
    boutons->addWidget(&enregistrer);
    colonne.addLayout(boutons);
    return annuler;
}

void FeuilleDev::paintEvent(QPaintEvent* event)
{
    // The backdrop is painted first, so what QDialog paints lands on top of it.
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}

void FeuilleDev::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Following the desktop, the sheet takes the application's new palette as it comes.
    if (event->type() == QEvent::ApplicationPaletteChange && !AppSettings::shared().schema()) {
        appliquerApparence();
    }
}

void FeuilleDev::appliquerApparence()
{
    // Left empty when no scheme is set, which hands the choice of appearance to
    // windowappearance::apply.
    std::optional<Appearance> apparence;
    if (const std::optional<AppSettings::ColorScheme> schema = AppSettings::shared().schema()) {
        apparence = *schema == AppSettings::ColorScheme::dark ? Appearance::dark : Appearance::light;
    }
    windowappearance::apply(*this, apparence, Theme::sky());
}
