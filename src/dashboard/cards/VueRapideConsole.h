#pragma once

#include "dashboard/cards/VueRapideConsoleContent.h"
#include "platform/ui/controls/CardBackground.h"

#include <qcoro/qcorotask.h>

#include <functional>

class AdaptiveGridLayout;
class CartesRepliees;
class Console;
class QVBoxLayout;
class QWidget;

// The dashboard's console quick view: the server console's figures as tiles leading to their screens, and
// the unseen helpdesk events with the button that acknowledges them all. Shown only while the console is
// configured.
class VueRapideConsole : public CardBackground
{
    Q_OBJECT

public:
    /// `console` must outlive the tasks the card starts (the app's one does).
    VueRapideConsole(Console& console,
                     Language language,
                     std::function<void(const SidebarItem&)> pousser,
                     CartesRepliees* etat = nullptr,
                     QWidget* parent = nullptr);

    void afficher(const VueRapideConsoleContent& content);

    const VueRapideConsoleContent& content() const
    {
        return m_content;
    }

    /// Acknowledges every event on the server (an error is let go), then reloads the events all the same.
    static QCoro::Task<> marquerToutCommeVu(Console& console);

private:
    void dessinerTuiles();
    void dessinerNouveautes();
    QWidget* ligne(const NouveauteConsole& nouveaute);
    void ouvrir(const SidebarItem& cible);

    Console& m_console;
    std::function<void(const SidebarItem&)> m_pousser;
    QWidget* m_chargement;
    QWidget* m_tuiles;
    AdaptiveGridLayout* m_grille;
    QWidget* m_nouveautes;
    QVBoxLayout* m_lignes;
    VueRapideConsoleContent m_content;
};
