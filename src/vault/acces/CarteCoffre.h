#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"
#include "platform/ui/typography/TextStyle.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class VaultSession;

namespace store
{
class ModelContext;
}

// What the vault's cards (a site's access card, a client mock-up) share: what they read outside their
// entries, the outcome of their last copy with its notice, and their texts.

/// What a vault card reads and calls outside its entries.
struct EnvironnementCarte
{
    store::ModelContext& context;
    VaultSession& session;
    /// Copies a text and clears the pasteboard again later (copierPresse).
    std::function<void(const QString&)> copier;
};

/// A new label of plain text in the text style `style` and `colour`.
QLabel* carteLibelle(const QString& text, TextStyle style, const ThemeColor& colour);

/// The outcome of a card's last copy: the name of the copied field, or the message of a failure, each in
/// the language of the moment of the action. The marker tells the two apart, so the copied word can follow
/// the language of each drawing while the name keeps its own.
struct CopieCarte
{
    QString texte;
    bool echec = false; // `texte` is a failure message, shown alone

    bool isEmpty() const
    {
        return texte.isEmpty();
    }
    bool operator==(const CopieCarte&) const = default;
};

/// The notice line of `copie` in `language`: "<field> — copié" after a copy, the message alone after a
/// failure, "" when nothing was copied.
QString texteNoticeCopie(const CopieCarte& copie, Language language);

// The texts the copy buttons of the vault's cards share.
namespace copieCarte
{
/// The user-name field's name, also the tooltip of its copy button on the site's card.
QString identifiant(Language language);
/// The tooltip of every copy button.
QString copier(Language language);
QString motDePasse(Language language);
/// The owner's authentication was refused, cancelled or failed.
QString refus(Language language);
} // namespace copieCarte

// The copy notice of a card's header, in the caption style: the check mark and "<field> — copié" in the ok
// colour, or a failure message alone after a warning sign in the down colour; hidden while nothing was
// copied. The copied word is drawn again in the new language when the language changes.
class NoticeCopie : public QWidget
{
    Q_OBJECT

public:
    explicit NoticeCopie(QWidget* parent = nullptr);

    void afficher(const CopieCarte& copie);
    const CopieCarte& copie() const
    {
        return m_copie;
    }
    /// The text shown now.
    QString texte() const;
    /// The symbol shown before the text.
    const QString& symbole() const
    {
        return m_symbole;
    }

private:
    void redessiner();

    CopieCarte m_copie;
    QString m_symbole;
    QLabel* m_icone;
    QLabel* m_texte;
};
