#pragma once

#include "writing/compose/ComposeContent.h"

#include <QDialog>

#include <memory>

class ComposeEngine;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;
class Site;

// The sheet in which one blog article is written, illustrated and published for one site: the inputs and
// subject suggestions, the progress of the writing, the preview with its pictures, then the link to the new
// post. It shares one engine with the operations it starts, which go on when it closes. Closing it (Cancel,
// Escape, the window's button) is refused while the article is being published.
class ComposeView : public QDialog
{
    Q_OBJECT

public:
    explicit ComposeView(const Site& site, QWidget* parent = nullptr);
    ~ComposeView() override;

    const ComposeForm& form() const
    {
        return m_form;
    }
    ComposeEngine& engine() const
    {
        return *m_engine;
    }
    /// The screen as shown now.
    const ComposeScreen& screen() const
    {
        return m_screen;
    }

    /// Runs a subject search: the blog's latest titles, then the writing engine's suggestions.
    void proposer();
    void generer();
    void publier();
    void ouvrirArticle();

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void lireAlentours();
    void rafraichir();
    void remplirPropositions();
    void remplirApercu();
    void appliquerApparence();

    std::shared_ptr<Site> m_site; // a copy: the record may change or go while the sheet is open
    std::shared_ptr<ComposeEngine> m_engine;
    ComposeForm m_form;
    ComposeSurroundings m_alentours;
    ComposeScreen m_screen;
    bool m_categoriesDemandees = false;

    QLabel* m_titre = nullptr;
    QPushButton* m_annuler = nullptr;
    QStackedWidget* m_pages = nullptr;
    // inputs
    QLabel* m_sujetLabel = nullptr;
    QPlainTextEdit* m_sujet = nullptr;
    QLabel* m_consignesLabel = nullptr;
    QPlainTextEdit* m_consignes = nullptr;
    QPushButton* m_proposer = nullptr;
    QVBoxLayout* m_erreurPropositionZone = nullptr;
    QWidget* m_propositionsSection = nullptr;
    QLabel* m_propositionsTitre = nullptr;
    QVBoxLayout* m_propositionsListe = nullptr;
    QList<SujetPropose> m_propositionsMontrees;
    QLabel* m_nombreLabel = nullptr;
    QSpinBox* m_nombre = nullptr;
    QLabel* m_categorieLabel = nullptr;
    QComboBox* m_categorie = nullptr;
    QCheckBox* m_publierMaintenant = nullptr;
    QVBoxLayout* m_messagesSaisie = nullptr;
    QPushButton* m_generer = nullptr;
    // progress
    QLabel* m_progression = nullptr;
    // preview
    QVBoxLayout* m_apercu = nullptr;
    // done
    QLabel* m_termine = nullptr;
    QPushButton* m_ouvrir = nullptr;
    QPushButton* m_ok = nullptr;
};
