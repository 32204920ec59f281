#pragma once

#include "hosting/domains/AjoutDomaine.h"

#include <QDialog>
#include <QList>

#include <functional>

class Fournisseur;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace store
{
class ModelContext;
}

// The sheet that adds one managed domain: name, host, end date and auto-renewal. "Enregistrer" inserts it
// after every other domain, saves, re-plans the reminders and closes; "Annuler" writes nothing.
class FeuilleAjoutDomaine : public QDialog
{
    Q_OBJECT

public:
    FeuilleAjoutDomaine(store::ModelContext& context,
                        const QString& hebergeurParDefaut,
                        std::function<QDateTime()> now = {},
                        QWidget* parent = nullptr);

    const AjoutDomaine& form() const
    {
        return m_form;
    }
    const QList<Fournisseur*>& hebergeurs() const
    {
        return m_hebergeurs;
    }

    void enregistrer();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rafraichir();
    void appliquerApparence();

    store::ModelContext& m_context;
    AjoutDomaine m_form;
    QList<Fournisseur*> m_hebergeurs;
    bool m_preselectionne = false;
    QLineEdit* m_nom;
    QComboBox* m_hebergeur;
    QDateEdit* m_date;
    QCheckBox* m_auto;
    QPushButton* m_enregistrer;
};
