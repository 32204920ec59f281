#pragma once

#include <QObject>

class UserDefaults;

// Whether the contacts screens list service accounts: the Boolean user default "vrn.contactsService", off
// when absent or not a Boolean. Every contacts screen reads and writes this one object, so a flip on one
// screen shows on the others at once. Main thread only.
class ReglageContactsService : public QObject
{
    Q_OBJECT

public:
    /// Reads the key from `store` now; `store` must outlive the object.
    explicit ReglageContactsService(UserDefaults& store, QObject* parent = nullptr);

    /// The app's one instance, on UserDefaults::standard(); created at first use.
    static ReglageContactsService& shared();

    bool valeur() const
    {
        return m_valeur;
    }
    /// Writes the key at once; changed() fires when the value really changes.
    void setValeur(bool valeur);

Q_SIGNALS:
    void changed();

private:
    UserDefaults& m_store;
    bool m_valeur = false;
};
