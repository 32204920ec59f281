#include "platform/ui/controls/MenuContextuel.h"

#include <QMenu>

namespace menuContextuel
{
QMenu* ouvrir(QWidget& proprietaire, std::unique_ptr<QMenu> menu, const QPoint& globalPos)
{
    if (!menu || menu->isEmpty()) {
        return nullptr;
    }
    QMenu* montre = menu.release();
    montre->setParent(&proprietaire, montre->windowFlags()); // still a popup
    montre->setAttribute(Qt::WA_DeleteOnClose);
    montre->popup(globalPos); // no event loop of its own: redraws run while it shows
    return montre;
}
} // namespace menuContextuel
