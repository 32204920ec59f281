#pragma once

#include "hosting/catalogue/ChoixFournisseur.h"

#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace store
{
class ModelContext;
}

/// One entry cell of the catalogue sheet: the pictogram tile, the name and, for a present entry, the check
/// mark, on a rounded panel. A present entry is drawn at half opacity and cannot be clicked.
class CelluleCatalogueBouton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CelluleCatalogueBouton(const ModeleFournisseur& modele, QWidget* parent = nullptr);

    void setCellule(const CelluleCatalogue& cellule);
    const CelluleCatalogue& cellule() const
    {
        return m_cellule;
    }
    /// The opacity the cell is drawn at.
    qreal opacite() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CelluleCatalogue m_cellule;
};

// The sheet that adds one provider account: an entry of the built-in catalogue, by family and with a search,
// or a provider outside it by name and address. Each choice inserts one provider, saves and closes;
// "Annuler" writes nothing. The entries already present follow the store as it changes.
class FeuilleCatalogueFournisseurs : public QDialog
{
    Q_OBJECT

public:
    explicit FeuilleCatalogueFournisseurs(store::ModelContext& context, QWidget* parent = nullptr);

    const ChoixFournisseur& choix() const
    {
        return m_choix;
    }
    const ChoixFournisseurContent& contenu() const
    {
        return m_contenu;
    }
    /// The cell of the catalogue entry named `nom` exactly; null for a name outside the catalogue.
    CelluleCatalogueBouton* cellule(const QString& nom) const;
    /// The title of a family, shown only while the family has a visible entry.
    QLabel* titreFamille(CategorieFournisseur categorie) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rafraichir();
    void appliquerApparence();

    store::ModelContext& m_context;
    ChoixFournisseur m_choix;
    ChoixFournisseurContent m_contenu;
    QMap<CategorieFournisseur, QWidget*> m_familles; // a family's title and grid, hidden together
    QMap<CategorieFournisseur, QLabel*> m_titresFamille;
    QMap<QString, CelluleCatalogueBouton*> m_cellules;
    QLineEdit* m_recherche;
    QLineEdit* m_autreNom;
    QLineEdit* m_autreURL;
    QPushButton* m_ajouter;
};
