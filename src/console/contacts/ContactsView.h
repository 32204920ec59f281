#pragma once

#include "console/contacts/ContactsContent.h"
#include "platform/Result.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ConsoleAbsente;
class Console;
class ContactRowList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReglageContactsService;
class RienAMontrer;

// The people directory of the owner's sites, read from the console endpoint: one row per entry, a source
// filter, the service-accounts switch, a search and two counts, a copy button per address and a check box
// that subscribes or unsubscribes the address on the server. Stores nothing but the shared switch; each
// successful load also replaces the console's directory cache.
class ContactsView : public QWidget
{
    Q_OBJECT

public:
    /// What the page reads and calls outside itself.
    struct Environment
    {
        Console& console;
        ReglageContactsService& montrerService;
        /// Copies a text and clears the pasteboard again later (copierPresse).
        std::function<void(const QString&)> copier;
        /// Opens the settings page (the not-configured notice's button).
        std::function<void()> ouvrirReglages;
    };

    /// The whole directory, or only the entries whose site is `siteFiltre`.
    ContactsView(std::optional<QString> siteFiltre, Environment environment, QWidget* parent = nullptr);

    const ContactsEtat& etat() const
    {
        return m_etat;
    }
    const AnnuaireContacts& annuaire() const
    {
        return m_annuaire;
    }
    const ContactsContent& content() const
    {
        return m_content;
    }
    ContactRowList& liste() const
    {
        return *m_liste;
    }

    /// Loads the directory; on failure keeps the list and the cache and shows why.
    QCoro::Task<> charger();
    /// Asks the server to set the subscription of the person's address, unless a change of that address is
    /// already awaiting its answer.
    QCoro::Task<> basculer(Personne personne, bool abonne);

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* construireBarre();

    Environment m_environment;
    ContactsEtat m_etat;
    AnnuaireContacts m_annuaire;
    ContactsContent m_content;

    ConsoleAbsente* m_absente = nullptr;
    QWidget* m_corps = nullptr;
    QLineEdit* m_recherche = nullptr;
    QComboBox* m_sources = nullptr;
    QCheckBox* m_service = nullptr;
    QLabel* m_comptes = nullptr;
    QPushButton* m_recharger = nullptr;
    QLabel* m_erreur = nullptr;
    QWidget* m_spinner = nullptr;
    RienAMontrer* m_vide = nullptr;
    ContactRowList* m_liste = nullptr;
};
