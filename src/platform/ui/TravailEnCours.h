#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Long work of the whole app that the main windows show while it runs (a busy bar and the work's name), such
// as a backup started from the File menu. Main thread only.
class TravailEnCours : public QObject
{
    Q_OBJECT

public:
    static TravailEnCours& shared();

    /// The name of the most recent work still running; empty when none runs.
    QString nom() const;

    /// Marks work as running for the life of the object.
    class Jeton
    {
        Q_DISABLE_COPY_MOVE(Jeton)

    public:
        explicit Jeton(const QString& nom);
        ~Jeton();

    private:
        quint64 m_numero;
    };

Q_SIGNALS:
    /// The shown name changed (empty: nothing runs any more).
    void changed(const QString& nom);

private:
    TravailEnCours() = default;
    void retirer(quint64 numero);

    struct Travail
    {
        quint64 numero;
        QString nom;
    };
    QList<Travail> m_travaux;
    quint64 m_suivant = 0;
};
