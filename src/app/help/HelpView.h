#pragma once

#include "model/Language.h"

#include <QSet>
#include <QString>
#include <QWidget>

struct HelpCard;
struct HelpContent;
class QLabel;
class TitreDePage;
class QLineEdit;
class QVBoxLayout;

// The Help page: a search field over a column of collapsible chapter cards, and a footer pointing to the
// product's web site. The first chapter starts open each time the page is built. Texts follow the interface
// language read when the page is built (a change of language rebuilds the window).
class HelpView : public QWidget
{
    Q_OBJECT

public:
    explicit HelpView(QWidget* parent = nullptr);

    QLineEdit* rechercheField() const
    {
        return m_recherche;
    }
    const QSet<QString>& ouverts() const
    {
        return m_ouverts;
    }
    /// The page header.
    TitreDePage* titre() const
    {
        return m_titre;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void basculer(const QString& id);
    QWidget* carte(const HelpCard& carte);
    QWidget* pied(const HelpContent& content);

    Language m_language;
    QSet<QString> m_ouverts{QStringLiteral("presentation")};
    TitreDePage* m_titre;
    QLineEdit* m_recherche;
    QWidget* m_colonne;
    QVBoxLayout* m_cartes;
};
