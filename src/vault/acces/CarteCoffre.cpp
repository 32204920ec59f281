/*
 * Pieces the vault cards share: plain-text labels in a text style, the notice text of a copy
 * outcome, the copy-button texts, and NoticeCopie. NoticeCopie keeps the last CopieCarte and
 * redraws from it whenever afficher is called or the language setting changes. On a redraw, a
 * success's appended word follows the current language while the stored field name keeps the
 * language it was given in. A failure shows its message with a warning sign in the down colour.
 */
#include "vault/acces/CarteCoffre.h"

#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/editor/CredentialEditContent.h"

#include <QHBoxLayout>
#include <QLabel>

QLabel* carteLibelle(const QString& text, TextStyle style, const ThemeColor& colour)
{
    QLabel* label = themed::plainLabel(text, colour, 1.0, QFont::Normal);
    // The style's font replaces the font plainLabel set.
    label->setFont(textstyle::font(style));
    return label;
}

QString texteNoticeCopie(const CopieCarte& copie, Language language)
{
    // A failure message is shown exactly as stored. A success passes the field name and the
    // current language to editeurContenu::noticeCopie.
    if (copie.echec) {
        return copie.texte;
    }
    return editeurContenu::noticeCopie(copie.texte, language);
}

namespace copieCarte
{
QString identifiant(Language language)
{
    return pick(language,
                QStringLiteral("Identifiant"),
                QStringLiteral("Username"),
                QStringLiteral("Usuario"),
                QStringLiteral("Benutzername"));
}

QString copier(Language language)
{
    return pick(language,
                QStringLiteral("Copier"),
                QStringLiteral("Copy"),
                QStringLiteral("Copiar"),
                QStringLiteral("Kopieren"));
}

QString motDePasse(Language language)
{
    return pick(language,
                QStringLiteral("Mot de passe"),
                QStringLiteral("Password"),
                QStringLiteral("Contraseña"),
                QStringLiteral("Passwort"));
}

QString refus(Language language)
{
    return pick(language,
                QStringLiteral("Authentification refusée."),
                QStringLiteral("Authentication failed."),
                QStringLiteral("Autenticación rechazada."),
                QStringLiteral("Authentifizierung fehlgeschlagen."));
}
} // namespace copieCarte

NoticeCopie::NoticeCopie(QWidget* parent)
    : QWidget(parent)
    , m_icone(new QLabel)
    , m_texte(new QLabel)
{
    setObjectName(QStringLiteral("copyNotice"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_icone->setObjectName(QStringLiteral("copyNoticeSymbol"));
    m_texte->setObjectName(QStringLiteral("copyNoticeLabel"));
    // Plain text shows a field name or message literally, even if it looks like markup.
    m_texte->setTextFormat(Qt::PlainText);
    m_texte->setFont(textstyle::font(TextStyle::caption));
    layout->addWidget(m_icone);
    layout->addWidget(m_texte);
    // Only the languageChoice setting triggers a redraw; other settings leave the notice as it is.
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::languageChoice) {
            redessiner();
        }
    });
    // The first drawing uses an empty m_copie, so the notice starts hidden.
    redessiner();
}

void NoticeCopie::afficher(const CopieCarte& copie)
{
    m_copie = copie;
    redessiner();
}

QString NoticeCopie::texte() const
{
    return m_texte->text();
}

void NoticeCopie::redessiner()
{
    // echec picks the colour and the symbol together: down with the warning sign, ok with the
    // check mark.
    const ThemeColor& couleur = m_copie.echec ? Theme::down() : Theme::ok();
    m_symbole =
        m_copie.echec ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle.fill");
    m_texte->setText(texteNoticeCopie(m_copie, AppSettings::shared().language()));
    themed::setTextColour(*m_texte, couleur);
    themed::setSymbol(*m_icone, m_symbole, couleur, textstyle::pixelSize(TextStyle::caption));
    // The notice hides whenever texte is empty, whatever echec holds.
    setVisible(!m_copie.isEmpty());
}
