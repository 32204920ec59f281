#pragma once

#include "console/affiliation/AffiliationContent.h"

#include <QWidget>

#include <functional>

class Credential;
class Feuille;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class VaultSession;
class Verrou;

namespace store
{
class ModelContext;
class LiveQueryBase;
template <typename M>
class LiveQuery;
} // namespace store

// The owner's affiliate programmes: the vault entries of kind affiliation, one card each with the partner,
// the copyable identifier and tracking code and the dashboard's open button, behind the vault lock. The
// password is never shown here; the credential editor reads it.
class AffiliationView : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        store::ModelContext& context;
        VaultSession& session;
        /// Copies a text and clears the pasteboard again later (copierPresse).
        std::function<void(const QString&)> copier;
        /// Presents a sheet of the sheet registry (the credential editor).
        std::function<void(const Feuille&)> presenterFeuille;
    };

    explicit AffiliationView(Environment environment, QWidget* parent = nullptr);

    Verrou& verrou() const
    {
        return *m_verrou;
    }
    /// Whether the list (not the lock card) is shown.
    bool listeVisible() const;
    /// The label of the field copied last; empty before any copy.
    const QString& copie() const
    {
        return m_copie;
    }
    /// The affiliate entries, by label in plain text order.
    QList<Credential*> programmes() const;

    /// A field's copy button: copies `valeur` as stored and names `label` in the banner.
    void copier(const QString& label, const QString& valeur);
    /// Opens the editor on `entry`, or on a new affiliate entry when null.
    void editer(Credential* entry);

public Q_SLOTS:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* carte(const CarteProgramme& content, Language language);
    QWidget* champ(const ChampAffiliation& content);

    Environment m_environment;
    store::LiveQuery<Credential>* m_programmes;
    QString m_copie;
    QStackedWidget* m_stack;
    Verrou* m_verrou;
    QWidget* m_liste;
    QWidget* m_banniere;
    QLabel* m_banniereTexte;
    QLabel* m_vide;
    QVBoxLayout* m_cartes;
};
